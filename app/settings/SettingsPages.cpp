/*
 * Holds the fixed facts about each settings page and builds the sidebar from them. A page's enum
 * value is its index into one table, which pageInfo reads and the sidebar lines take their titles
 * and icons from.
 */
#include "app/settings/SettingsPages.h"

#include "app/model/QmlValue.h"

namespace vusk::settings {

namespace {

using app::SettingsPage;

// Rows must stand in the order of the SettingsPage enum, because pageInfo indexes by its value.
constexpr auto pageTable = std::to_array<PageInfo>({
    {"Profile", "person", PageGroup::you, 660},
    {"Notifications", "bell", PageGroup::you, 660},
    {"Appearance", "paintpalette", PageGroup::you, 760},
    {"Account and devices", "key", PageGroup::you, 660},
    {"General", "building.columns", PageGroup::workspace, 760},
    {"Members", "person", PageGroup::workspace, 760},
    {"Theme", "paintpalette", PageGroup::workspace, 760},
    {"Statuses and labels", "checkmark.circle", PageGroup::workspace, 760},
    {"Security", "checkmark.shield", PageGroup::workspace, 760},
});
// Catches a missing or extra row as long as security is the last page; it cannot notice two rows
// swapped.
static_assert(pageTable.size() == std::size_t(SettingsPage::security) + 1);

SidebarLine lineOf(SettingsPage page, SidebarLine::Kind kind) {
  const PageInfo& info = pageInfo(page);
  return {kind, app::qs(app::text(page)), app::qs(info.title), app::qs(info.icon)};
}

// The kind goes out as a plain number: heading 0, row 1, later 2.
const std::array<app::RowRole<SidebarLine>, 4> sidebarRoles{{
    {"kind", [](const SidebarLine& l) { return QVariant(int(l.kind)); }},
    {"page", [](const SidebarLine& l) { return QVariant(l.page); }},
    {"title", [](const SidebarLine& l) { return QVariant(l.title); }},
    {"icon", [](const SidebarLine& l) { return QVariant(l.icon); }},
}};

}  // namespace

const PageInfo& pageInfo(app::SettingsPage page) { return pageTable[std::size_t(page)]; }

// Both cases give 11 lines, 2 headings and 4 + 5 pages, with the same keys; only the kind of the
// workspace pages differs.
std::vector<SidebarLine> sidebarLines(bool isAdmin) {
  std::vector<SidebarLine> lines;
  lines.push_back({SidebarLine::Kind::heading, {}, QStringLiteral("You"), {}});
  for (SettingsPage p : youPages) lines.push_back(lineOf(p, SidebarLine::Kind::row));
  lines.push_back({SidebarLine::Kind::heading, {}, QStringLiteral("Workspace \u00B7 admins"), {}});
  for (SettingsPage p : workspacePages)
    lines.push_back(lineOf(p, isAdmin ? SidebarLine::Kind::row : SidebarLine::Kind::later));
  return lines;
}

}  // namespace vusk::settings

std::span<const vusk::app::RowRole<vusk::settings::SidebarLine>>
vusk::app::RowTraits<vusk::settings::SidebarLine>::roles() {
  return settings::sidebarRoles;
}

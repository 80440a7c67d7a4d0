#pragma once
// The settings area's pages: each one's title, symbol, group and column width, the two groups the
// sidebar lists, and the sidebar's rows as a keyed list.

#include <QString>
#include <array>
#include <span>
#include <string_view>

#include "app/model/KeyedList.h"
#include "app/model/Routing.h"

namespace vusk::settings {

enum class PageGroup : std::uint8_t { you, workspace };

struct PageInfo {
  std::string_view title;
  std::string_view icon;
  PageGroup group;
  int columnWidth;  // points at text scale 1
};

[[nodiscard]] const PageInfo& pageInfo(app::SettingsPage page);

inline constexpr auto youPages =
    std::to_array<app::SettingsPage>({app::SettingsPage::profile, app::SettingsPage::notifications,
                                      app::SettingsPage::appearance, app::SettingsPage::account});
inline constexpr auto workspacePages = std::to_array<app::SettingsPage>(
    {app::SettingsPage::general, app::SettingsPage::members, app::SettingsPage::theme,
     app::SettingsPage::statuses, app::SettingsPage::security});

inline constexpr std::string_view laterHelp = "Only admins change workspace settings";

// One line of the sidebar: a group heading, a page's clickable row, or a workspace page shown
// dimmed and inert to someone who is not an admin.
struct SidebarLine {
  enum class Kind : std::uint8_t { heading, row, later };
  Kind kind = Kind::row;
  QString page;  // the page's text; empty for a heading
  QString title;
  QString icon;
  bool operator==(const SidebarLine&) const = default;
};

// The sidebar's lines, top to bottom, for an admin or anyone else.
[[nodiscard]] std::vector<SidebarLine> sidebarLines(bool isAdmin);

}  // namespace vusk::settings

template <>
struct vusk::app::RowTraits<vusk::settings::SidebarLine> {
  static QString key(const settings::SidebarLine& l, std::size_t) {
    return l.page.isEmpty() ? QStringLiteral("heading:") + l.title : l.page;
  }
  static std::span<const RowRole<settings::SidebarLine>> roles();
};

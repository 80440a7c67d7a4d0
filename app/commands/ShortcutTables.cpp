#include "app/commands/ShortcutTables.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QVariantList>
#include <QVariantMap>

namespace vusk::commands {

namespace {

// The caps as the keys work here: Ctrl for the command key, Alt for the option key.
const QString ctrl = QStringLiteral("Ctrl");
const QString alt = QStringLiteral("Alt");
const QString shift = QStringLiteral("\u21E7");
const QString up = QStringLiteral("\u2191");
const QString down = QStringLiteral("\u2193");
const QString enter = QStringLiteral("\u21B5");

QString lowerFull(const QString& text) {
  icu::UnicodeString s(reinterpret_cast<const UChar*>(text.utf16()),
                       static_cast<int32_t>(text.size()));
  s.toLower(icu::Locale::getRoot());
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

bool blank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}  // namespace

const std::vector<ShortcutGroup>& leftShortcuts() {
  static const std::vector<ShortcutGroup> groups{
      {"General",
       {{"Command menu", {ctrl, "K"}},
        {"Keyboard shortcuts", {ctrl, "/"}},
        {"Settings", {ctrl, ","}},
        {"Bigger / smaller text", {ctrl, "+", QStringLiteral("\u2212")}},
        {"Actual text size", {ctrl, "0"}}}},
      {"Go to",
       {{"Inbox", {ctrl, "1"}},
        {"Chat", {ctrl, "2"}},
        {"Projects", {ctrl, "3"}},
        {"Docs", {ctrl, "4"}},
        {"Back", {ctrl, "["}},
        {"Forward", {ctrl, "]"}},
        {"Previous / next in sidebar", {alt, up, down}}}},
      {"Calls",
       {{"Huddle in this channel", {ctrl, shift, "H"}},
        {"Mute / unmute", {ctrl, "D"}},
        {"Camera on / off", {ctrl, "E"}},
        {"Open the call window", {ctrl, shift, "F"}},
        {"Leave the call", {ctrl, shift, "L"}}}},
  };
  return groups;
}

const std::vector<ShortcutGroup>& rightShortcuts() {
  static const std::vector<ShortcutGroup> groups{
      {"Create",
       {{"New task, in Projects", {ctrl, "N"}},
        {"New channel, in Chat and Inbox", {ctrl, "N"}},
        {"New page, in Docs", {ctrl, "N"}},
        {"New project", {ctrl, shift, "N"}}}},
      {"On a task",
       {{"Task actions", {ctrl, "K"}},
        {"Copy ID", {ctrl, shift, "C"}},
        {"Delete task", {ctrl, QStringLiteral("\u232B")}}}},
      {"Writing",
       {{"Send a message", {enter}},
        {"New line", {shift, enter}},
        {"Post or create", {ctrl, enter}},
        {"Cancel", {"esc"}}}},
      {"In a doc",
       {{"Blocks menu", {"/"}},
        {"Move block up / down", {alt, shift, up, down}},
        {"Select to top / bottom", {ctrl, shift, up, down}}}},
  };
  return groups;
}

QString shortcutQuery(const QString& query) {
  qsizetype from = 0;
  qsizetype to = query.size();
  while (from < to && blank(query[from])) ++from;
  while (to > from && blank(query[to - 1])) --to;
  return lowerFull(query.mid(from, to - from));
}

std::vector<ShortcutGroup> filtered(const std::vector<ShortcutGroup>& groups,
                                    const QString& query) {
  const QString q = shortcutQuery(query);
  if (q.isEmpty()) return groups;
  std::vector<ShortcutGroup> out;
  for (const auto& group : groups) {
    if (lowerFull(group.title).contains(q)) {
      out.push_back(group);
      continue;
    }
    ShortcutGroup kept{group.title, {}};
    for (const auto& row : group.items)
      if (lowerFull(row.label).contains(q)) kept.items.push_back(row);
    if (!kept.items.empty()) out.push_back(std::move(kept));
  }
  return out;
}

ShortcutsSheetLogic::ShortcutsSheetLogic(QObject* parent)
    : QObject(parent),
      left_(app::KeyedList::of<ShownGroup>(this)),
      right_(app::KeyedList::of<ShownGroup>(this)) {
  show();
}

void ShortcutsSheetLogic::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  show();
  Q_EMIT queryChanged();
}

void ShortcutsSheetLogic::show() {
  bool any = false;
  const auto shown = [&](const std::vector<ShortcutGroup>& table) {
    const auto kept = filtered(table, query_);
    std::vector<ShownGroup> out;
    for (const auto& g : table) {
      ShownGroup row{&g, false, {}};
      for (const auto& k : kept)
        if (k.title == g.title) {
          row.shown = any = true;
          for (const auto& item : k.items) row.shownLabels.append(item.label);
        }
      out.push_back(std::move(row));
    }
    return out;
  };
  left_->assign(shown(leftShortcuts()));
  right_->assign(shown(rightShortcuts()));
  nothing_ = !any;
}

QString ShortcutsSheetLogic::nothingText() const {
  return QStringLiteral("No shortcut matches \u201C") + query_ + QStringLiteral("\u201D");
}

}  // namespace vusk::commands

std::span<const vusk::app::RowRole<vusk::commands::ShownGroup>>
vusk::app::RowTraits<vusk::commands::ShownGroup>::roles() {
  using G = vusk::commands::ShownGroup;
  static const RowRole<G> list[] = {
      {"title", [](const G& g) { return QVariant(g.group->title); }},
      {"items",
       [](const G& g) {
         QVariantList rows;
         for (const auto& r : g.group->items)
           rows.append(
               QVariantMap{{QStringLiteral("label"), r.label}, {QStringLiteral("keys"), r.keys}});
         return QVariant(rows);
       }},
      {"shown", [](const G& g) { return QVariant(g.shown); }},
      {"shownLabels", [](const G& g) { return QVariant(g.shownLabels); }}};
  return list;
}

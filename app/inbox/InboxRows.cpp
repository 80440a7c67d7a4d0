/*
 * Writes a complete set of inbox rows each time it is asked to show the items. show() builds one
 * row per item through rowOf(), which gets its section label from day(), and hands the finished
 * rows to assign(). Rows hold their own copies of the items, and their texts are as of the clock
 * at that call, so they move on only when show() runs again.
 */
#include "app/inbox/InboxRows.h"

#include "app/inbox/InboxGadgets.h"
#include "app/kit/Days.h"
#include "app/kit/InboxTime.h"
#include "app/model/QmlFace.h"

namespace vusk::app {

// Declared ahead of roleNamesOf and the other uses of these traits. The roles stand in the order
// of InboxRows::Role.
template <>
struct RowTraits<inbox::InboxRow> {
  using Row = inbox::InboxRow;
  static QString key(const Row& r, std::size_t) { return qs(r.item.id); }
  static std::span<const RowRole<Row>> roles() {
    static const RowRole<Row> list[] = {
        {"item", [](const Row& r) -> QVariant { return toQml(r.item); }},
        {"itemId", [](const Row& r) -> QVariant { return qs(r.item.id); }},
        {"day", [](const Row& r) -> QVariant { return r.day; }},
        {"time", [](const Row& r) -> QVariant { return r.time; }},
        {"accessibleName", [](const Row& r) -> QVariant { return r.accessibleName; }},
        {"selected", [](const Row& r) -> QVariant { return r.selected; }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::inbox {

// Calendar days are compared first, so an event at 23:50 reads "Yesterday" ten minutes after
// midnight.
QString day(const kit::Days& days, std::int64_t seconds) {
  const QDateTime instant = QDateTime::fromSecsSinceEpoch(seconds, days.zone());
  const QDate on = days.day(instant);
  const QDate today = days.today();
  if (on == today) return QStringLiteral("Today");
  if (on == today.addDays(-1)) return QStringLiteral("Yesterday");
  // Six calendar days back at the same wall time, not 6 × 24 hours.
  const QDateTime now = days.now().toTimeZone(days.zone());
  const QDateTime limit(now.date().addDays(-6), now.time(), days.zone());
  // An instant exactly on the limit, or a limit that is no valid time, falls through to month and
  // day.
  if (limit.isValid() && instant > limit) return days.format("EEEE", instant);
  return days.format("MMMMd", instant);
}

InboxRow rowOf(const kit::Days& days, const InboxItem& item,
               const std::optional<std::string>& selected) {
  InboxRow row;
  row.item = item;
  row.day = day(days, item.latestAt);
  // A snoozed item shows when its snooze ends instead of the age of its latest event.
  row.time = item.snoozedUntil
                 ? QStringLiteral("until ") +
                       kit::InboxTime::shortAt(
                           days, QDateTime::fromSecsSinceEpoch(*item.snoozedUntil, days.zone()))
                 : kit::InboxTime::ago(days, item.latestAt);
  row.accessibleName = (item.unread ? QStringLiteral("Unread, ") : QString()) +
                       app::qs(item.title) + QStringLiteral(", ") + app::qs(item.summary);
  row.selected = selected == item.id;
  return row;
}

InboxRows::InboxRows(QObject* parent) : KeyedList(app::roleNamesOf<InboxRow>(), parent) {}

// Unchanged items get their texts written again too; an empty `items` assigns an empty list.
void InboxRows::show(const kit::Days& days, const std::vector<InboxItem>& items,
                     const std::optional<std::string>& selected) {
  std::vector<InboxRow> next;
  next.reserve(items.size());
  for (const InboxItem& item : items) next.push_back(rowOf(days, item, selected));
  assign(next);
}

// Searches from the top and stops at the first match.
int InboxRows::indexOf(const QString& id) const {
  const std::string key = app::str(id);
  for (int i = 0; i < count(); ++i) {
    if (row(i).item.id == key) return i;
  }
  return -1;
}

}  // namespace vusk::inbox

/*
 * Turns inbox items into list rows and keeps a row already written for as long as its texts hold.
 * show() gives assignFrom three functions: one keys an item by its id, one tells whether the shown
 * row still stands, and one writes a new row. rowOf() writes the texts and freshUntil() sets the
 * clock reading at which they expire. Items are shared with the rows, not copied, when they come
 * in as shared pointers.
 */
#include "app/inbox/InboxRowModel.h"

#include "app/inbox/InboxGadgets.h"
#include "app/kit/Days.h"
#include "app/kit/InboxTime.h"
#include "app/model/QmlValue.h"

namespace vusk::app {

// This has to stand before the first use of the row's traits below. The roles run in the order of
// InboxRowModel::Role; keep the two in step.
template <>
struct RowTraits<inbox::InboxRow> {
  using Row = inbox::InboxRow;
  // The same form of key that show() makes for an incoming item, so the two meet by id.
  static KeyRef key(const Row& r, std::size_t) { return {{}, r.item->id}; }
  static std::span<const RowRole<Row>> roles() {
    // Static, because the returned span only points at it.
    static const RowRole<Row> list[] = {
        {"item", [](const Row& r) -> QVariant { return toQml(*r.item); }},
        {"itemId", [](const Row& r) -> QVariant { return qs(r.item->id); }},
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

QString day(const kit::Days& days, std::int64_t seconds) {
  const QDateTime instant = QDateTime::fromSecsSinceEpoch(seconds, days.zone());
  const QDate on = days.day(instant);
  const QDate today = days.today();
  if (on == today) return QStringLiteral("Today");
  if (on == today.addDays(-1)) return QStringLiteral("Yesterday");
  // Six calendar days back at the same wall time, not 6 × 24 hours.
  const QDateTime now = days.now().toTimeZone(days.zone());
  // On a Wednesday at 10:00 the limit is the Thursday before at 10:00: an event at 11:00 that day
  // shows its weekday, one at 10:00 or earlier its month and day.
  const QDateTime limit(now.date().addDays(-6), now.time(), days.zone());
  if (limit.isValid() && instant > limit) return days.format("EEEE", instant);
  return days.format("MMMMd", instant);
}

// Leaves the row's clock span at zero; show() fills it in.
InboxRow rowOf(const kit::Days& days, SharedInboxItem shared,
               const std::optional<std::string>& selected) {
  InboxRow row;
  row.item = std::move(shared);
  const InboxItem& item = *row.item;
  row.day = day(days, item.latestAt);
  row.time = item.snoozedUntil
                 ? QStringLiteral("until ") +
                       kit::InboxTime::shortAt(
                           days, QDateTime::fromSecsSinceEpoch(*item.snoozedUntil, days.zone()))
                 : kit::InboxTime::ago(days, item.latestAt);
  row.accessibleName = (item.unread ? QStringLiteral("Unread, ") : QString()) +
                       app::qs(item.title) + QStringLiteral(", ") + app::qs(item.summary);
  // With nothing selected the optional is empty and equals no id.
  row.selected = selected == item.id;
  return row;
}

InboxRowModel::InboxRowModel(QObject* parent) : KeyedList(app::roleNamesOf<InboxRow>(), parent) {}

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
// Instants the rows' texts can show (9999-12-31T23:59:59Z either side of 1970).
constexpr std::int64_t kLimitSeconds = 253402300799;

// The next whole minute after `nowMs`, counted from `seconds`.
std::int64_t nextMinuteFrom(std::int64_t seconds, std::int64_t nowMs) {
  // Counted from second 100, a clock at 230,000 ms is 130,000 ms on, two whole minutes, so the
  // next falls at 280,000. A clock exactly on a minute gets the one after it. Before the start, at
  // 10,000, the division gives -1 and the floor -2, hence 40,000 rather than 100,000.
  const std::int64_t fromMs = seconds * 1000;
  const std::int64_t elapsed = nowMs - fromMs;
  std::int64_t minutes = elapsed / kMinuteMs;
  if (elapsed % kMinuteMs != 0 && elapsed < 0) --minutes;  // floor
  return fromMs + (minutes + 1) * kMinuteMs;
}

}  // namespace

std::int64_t freshUntil(const InboxItem& item, std::int64_t nowMs, std::int64_t midnightMs) {
  const auto inRange = [](std::int64_t s) { return s >= -kLimitSeconds && s <= kLimitSeconds; };
  // Returning `nowMs` makes the span empty, so such a row is written again at each show(). The
  // range also keeps the product with 1000 from overflowing.
  if (!inRange(item.latestAt) || (item.snoozedUntil && !inRange(*item.snoozedUntil))) return nowMs;
  std::int64_t until = std::min(midnightMs, nextMinuteFrom(item.latestAt, nowMs));
  if (item.snoozedUntil) until = std::min(until, nextMinuteFrom(*item.snoozedUntil, nowMs));
  return until;
}

void InboxRowModel::show(const kit::Days& days, const std::vector<InboxItem>& items,
                         const std::optional<std::string>& selected) {
  std::vector<SharedInboxItem> shared;
  shared.reserve(items.size());
  // New pointers are made on each call, so an unchanged item is recognised by comparing its
  // contents.
  for (const InboxItem& item : items) shared.push_back(std::make_shared<const InboxItem>(item));
  show(days, shared, selected);
}

void InboxRowModel::show(const kit::Days& days, const std::vector<SharedInboxItem>& items,
                         const std::optional<std::string>& selected) {
  const QDateTime now = days.now();
  const std::int64_t nowMs = now.toMSecsSinceEpoch();
  const std::int64_t midnightMs =
      QDateTime(now.date().addDays(1), QTime(0, 0), days.zone()).toMSecsSinceEpoch();
  const QString written = QString::fromUtf8(days.zone().id()) + u' ' + days.locale().name();
  // Rows written in another zone or locale are written again.
  const bool rewrite = written != written_;
  written_ = written;
  assignFrom<InboxRow>(
      items,
      [](const SharedInboxItem& item, std::size_t) {
        return app::KeyRef{{}, item->id};
      },
      [&](const InboxRow& shown, const SharedInboxItem& item) {
        // A clock set back before `madeAtMs` also ends the span. Pointers are compared first, and
        // the contents only when they differ.
        return !rewrite && shown.madeAtMs <= nowMs && nowMs < shown.freshUntilMs &&
               shown.selected == (selected == item->id) &&
               (shown.item == item || *shown.item == *item);
      },
      [&](const SharedInboxItem& item) {
        InboxRow row = rowOf(days, item, selected);
        row.madeAtMs = nowMs;
        row.freshUntilMs = freshUntil(*item, nowMs, midnightMs);
        return row;
      });
}

int InboxRowModel::indexOf(const QString& id) const {
  // The id is converted once, rather than each row's for the comparison.
  const std::string key = app::str(id);
  for (int i = 0; i < count(); ++i) {
    if (row(i).item->id == key) return i;
  }
  return -1;
}

}  // namespace vusk::inbox

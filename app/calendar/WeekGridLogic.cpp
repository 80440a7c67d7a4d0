/*
 * Turns the state's visible calendar items into positioned rows for the day and week grids, and
 * turns gestures on those grids back into event changes. The free functions do the geometry and
 * hold no state; `WeekGridLogic::rebuild` feeds them the shown days, the column width, the scale
 * and the theme, and stores what they return in keyed lists. Nearly every change of input ends in
 * a rebuild, run at once or queued. On the way back, a pick or a drag is snapped to slots or steps
 * and handed to `CalendarState`, whose signals bring about the next rebuild. The role tables at
 * the end expose the rows to the views and work out texts and colours when a role is read.
 */
#include "app/calendar/WeekGridLogic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "app/calendar/CalendarGadgets.h"
#include "app/calendar/CalendarLook.h"
#include "app/calendar/CalendarState.h"
#include "app/kit/Days.h"
#include "app/kit/TextSize.h"
#include "app/model/SessionCore.h"

namespace vusk::calendar {

namespace {

double scaled(double n, double scale) { return kit::TextSize::round(n * scale); }

QDateTime instant(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

bool weekend(QDate day) { return kit::Days::weekday(day) >= 5; }

}  // namespace

double hourHeight(double scale) { return scaled(64, scale); }

// Goes by the clock in the calendar's zone, not by seconds elapsed since midnight. With an hour 64
// high, 10:30 gives 10.5 * 64 = 672.
double timeY(const kit::Days& days, std::int64_t at, double hour) {
  const QTime t = instant(at).toTimeZone(days.zone()).time();
  return (t.hour() * 60 + t.minute()) / 60.0 * hour;
}

// ---------------------------------------------------------------------------------------------
// All-day lanes

std::vector<Lane> allDayLanes(const kit::Days& days, std::span<const QDate> shown,
                              std::span<const CalendarItem* const> items) {
  std::vector<Lane> out;
  // `shown.front()` below needs at least one day.
  if (shown.empty() || items.empty()) return out;
  const QDate first = shown.front();
  const int last = int(shown.size()) - 1;
  std::vector<std::vector<std::pair<int, int>>> lanes;
  for (const CalendarItem* item : items) {
    // Places are day counts from the first shown day, so the shown days must be consecutive and
    // ascending. An item that began earlier is cut to place 0.
    const int from = std::max(0, kit::Days::between(first, days.day(instant(item->startsAt))));
    // The end is exclusive: an item from Wednesday 00:00 to Friday 00:00 ends, less one second, on
    // Thursday. In a week from Monday it covers places 2 to 3, a span of 2.
    const int to = std::min(last, kit::Days::between(first, days.day(instant(item->endsAt - 1))));
    // Items wholly outside the shown days end up here: in a seven-day week, one that ended the day
    // before has `to` = -1 against `from` = 0, and one that starts the day after has `from` = 7
    // against `to` = 6.
    if (to < from) continue;
    // Both ends are inclusive, so two bars that share a single day collide.
    const auto overlaps = [&](const std::pair<int, int>& r) {
      return to >= r.first && r.second >= from;
    };
    // Bars over places 0-2, 1-3 and 3-4, in that order, get lanes 0, 1 and 0: the third starts
    // after the first has ended and reuses its lane.
    std::size_t lane = 0;
    while (lane < lanes.size() && std::ranges::any_of(lanes[lane], overlaps)) ++lane;
    if (lane == lanes.size()) lanes.emplace_back();
    lanes[lane].emplace_back(from, to);
    out.push_back({item, from, to - from + 1, int(lane)});
  }
  return out;
}

// The pitch is rounded before it is multiplied, as in `laneFrame`, so area and bars stay in step
// at fractional scales. Three lanes at scale 1 take 8 + 3 * 20 = 68.
double laneAreaHeight(int lanes, double scale) {
  return scaled(8, scale) + scaled(20, scale) * std::max(lanes, 1);
}

// At scale 1 with columns 100 wide, a bar with first 2, span 2 and lane 1 gets x 203, y 24, width
// 194 and height 18.
QRectF laneFrame(const Lane& lane, double column, double scale) {
  return {column * lane.first + scaled(3, scale), scaled(4, scale) + scaled(20, scale) * lane.lane,
          column * lane.span - scaled(6, scale), scaled(18, scale)};
}

// ---------------------------------------------------------------------------------------------
// Day columns

std::vector<Placed> dayLayout(const kit::Days& days, QDate day,
                              std::span<const CalendarItem* const> items) {
  std::vector<const CalendarItem*> sorted(items.begin(), items.end());
  // The column search below relies on ascending starts. Among equal starts the longer item comes
  // first and so takes the column further left; full ties keep the order they came in.
  std::ranges::stable_sort(sorted, [](const CalendarItem* a, const CalendarItem* b) {
    if (a->startsAt != b->startsAt) return a->startsAt < b->startsAt;
    return a->endsAt > b->endsAt;
  });
  // A fixed 24 hours, also on a day whose clock changes.
  const std::int64_t dayStart = days.start(day).toSecsSinceEpoch();
  const std::int64_t dayEnd = dayStart + 86400;

  std::vector<Placed> out;
  out.reserve(sorted.size());
  // Indices rather than pointers into `out`, whose entries get their x and width only when the
  // cluster closes.
  std::vector<std::pair<std::size_t, int>> cluster;  // the entry in `out`, its column
  // For each column of the open cluster, the end of the last item put in it.
  std::vector<std::int64_t> columnEnds;
  std::int64_t clusterEnd = 0;
  // Closes a cluster: only now is its number of columns known, and all its items share the width
  // equally. Columns 0 and 1 give k = 2, so widths of 0.5 at x 0 and 0.5. On an empty cluster it
  // changes nothing.
  const auto flush = [&] {
    int k = 1;
    for (const auto& [at, column] : cluster) k = std::max(k, column + 1);
    for (const auto& [at, column] : cluster) {
      out[at].x = double(column) / k;
      out[at].width = 1.0 / k;
    }
    cluster.clear();
    columnEnds.clear();
  };
  for (const CalendarItem* item : sorted) {
    const std::int64_t start = std::max(item->startsAt, dayStart);
    // The 15-minute minimum is applied before the cut at the day's end, so an item from 23:50 to
    // 23:55 is shown for 10 minutes, not 15.
    const std::int64_t end = std::min(dayEnd, std::max(item->endsAt, start + 900));
    // Starts ascend, so an item that starts at or after the latest end so far overlaps nothing in
    // the cluster, and neither can a later one. Touching items, one ending at 10:00 and one
    // starting then, count as apart.
    if (!cluster.empty() && start >= clusterEnd) flush();
    // Takes the leftmost column that is free by this start. For 9:00-11:00, 9:30-10:00 and
    // 10:00-10:30 the columns are 0, 1 and 1: the third finds column 0 taken until 11:00 and
    // column 1 just freed.
    int column = 0;
    while (column < int(columnEnds.size()) && columnEnds[std::size_t(column)] > start) ++column;
    if (column == int(columnEnds.size())) {
      columnEnds.push_back(end);
    } else {
      columnEnds[std::size_t(column)] = end;
    }
    // Must run before the item joins the cluster: emptiness marks the first item of a new one,
    // whose end replaces the previous cluster's.
    clusterEnd = cluster.empty() ? end : std::max(clusterEnd, end);
    // `out.size()` is the index the entry pushed next will have, so these two lines must keep
    // their order.
    cluster.emplace_back(out.size(), column);
    out.push_back({item, int((start - dayStart) / 60), int((end - start) / 60), 0, 1});
  }
  // The loop closes a cluster only when a later item starts a new one, so the last is closed here.
  flush();
  return out;
}

// At scale 1 in a column 108 wide, 100 is usable: top 540, length 90, x 0.5 and width 0.5 give x
// 53, y 577, width 50 and height 94. The minimum sizes win for small blocks: 15 minutes would come
// to 14 high and is drawn 18 high.
QRectF blockFrame(const Placed& p, double column, double scale) {
  const double usable = column - scaled(8, scale);
  const double hour = hourHeight(scale);
  return {scaled(3, scale) + p.x * usable, p.top / 60.0 * hour + scaled(1, scale),
          std::max(scaled(20, scale), p.width * usable),
          std::max(scaled(18, scale), p.length / 60.0 * hour - scaled(2, scale))};
}

int slot(double y, double hour) {
  // Written as negated comparisons so that NaN also gives slot 0.
  if (!(hour > 0) || !(y > 0)) return 0;
  // The cap comes before the conversion, so a height far below the grid cannot overflow the int.
  // With an hour of 64, y = 330 is 10.3 half hours, which is slot 10, from 5:00.
  return int(std::min(y / (hour / 2), 47.0));
}

// The upper slot is included, hence the + 1: slots 18 to 20 run from minute 540 to minute 630,
// 9:00 to 10:30. The caller must pass `lower` no greater than `upper`.
std::pair<QDateTime, QDateTime> pickSpan(const kit::Days& days, QDate day, int lower, int upper) {
  return {days.at(day, 30 * lower), days.at(day, 30 * (upper + 1))};
}

// Rounds to the nearest step, halves away from zero. With an hour of 64 a quarter is 16, so dy =
// 25 is 1.56 steps and is drawn at 32.
QPointF dragOffset(double dx, double dy, double column, int columns, double hour) {
  const double q = hour / 4;
  const double down = q > 0 ? std::round(dy / q) * q : 0;
  const double sideways = columns >= 2 && column > 0 ? std::round(dx / column) * column : 0;
  return {sideways, down};
}

// Must round just as `dragOffset` does, or an event would land elsewhere than its block was drawn.
// With an hour of 64 and columns 100 wide, dy = 25 and dx = -90 give two quarters down and one
// column left: 1800 - 86400 = -84600.
std::int64_t dragShift(double dx, double dy, double column, int columns, double hour) {
  const double q = hour / 4;
  const auto steps = q > 0 ? std::int64_t(std::round(dy / q)) : 0;
  const auto shift = columns >= 2 && column > 0 ? std::int64_t(std::round(dx / column)) : 0;
  return 60 * 15 * steps + 86400 * shift;
}

std::vector<DayHeader> weekHeaders(const kit::Days& days, std::span<const QDate> shown) {
  const QDate today = days.today();
  std::vector<DayHeader> out;
  out.reserve(shown.size());
  for (const QDate& d : shown) {
    out.push_back({d, days.format("EEE", days.start(d)).toUpper(), d.day(), d == today, weekend(d),
                   QStringLiteral("Open ") + days.cellLabel(d)});
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The views' cells

WeekGridLogic::WeekGridLogic(QObject* parent) : WeekGridLogic(CalendarState::of(), parent, false) {}

// For a caller that has the state at hand: built before the constructor returns, with no wait for
// `componentComplete`.
WeekGridLogic::WeekGridLogic(CalendarState* state, QObject* parent)
    : WeekGridLogic(state, parent, true) {}

WeekGridLogic::WeekGridLogic(CalendarState* state, QObject* parent, bool build)
    : QObject(parent),
      state_(state),
      headers_(app::KeyedList::of<DayHeader>()),
      lanes_(app::KeyedList::of<LaneRow>()),
      columns_(app::KeyedList::of<ColumnRow>()) {
  if (state_) {
    // New items rebuild at once, while a new range only queues a rebuild. If the items arrive
    // before the queued call runs, `rebuild` withdraws the request and the call does nothing.
    connect(state_, &CalendarState::visibleChanged, this, &WeekGridLogic::rebuild);
    connect(state_, &CalendarState::rangeChanged, this,
            [this] { range_.ask(this, [this] { rebuild(); }); });
  }
  if (build) rebuild();
}

void WeekGridLogic::setAreaWidth(double w) {
  if (w == area_) return;
  area_ = w;
  // Sent before the rebuild: `columnWidth` is computed from `area_` when read, so it is already
  // current, while the frames kept in the rows are not.
  Q_EMIT geometryChanged();
  rebuild();
}

void WeekGridLogic::setScale(double s) {
  // The second test turns away zero, negative and NaN scales.
  if (s == scale_ || !(s > 0)) return;
  scale_ = s;
  Q_EMIT geometryChanged();
  // `laneHeight` depends on the scale too but is announced by this signal, even when the lane
  // count stays the same.
  Q_EMIT lanesChanged();
  rebuild();
}

void WeekGridLogic::setDark(bool d) {
  if (d == dark_) return;
  dark_ = d;
  Q_EMIT darkChanged();
  // Each row carries its own `dark`, from which its colours are read, so the rows have to be
  // renewed.
  rebuild();
}

void WeekGridLogic::rebuild() {
  // Comes before the early returns, so each call settles a queued request, even one that builds
  // nothing.
  range_.done();
  // While a view is still setting properties, nothing is built; `componentComplete` clears the
  // flag and rebuilds.
  if (building_) return;
  // Between the mode's change and the grid's going, the month's 42 days are no columns.
  if (!state_ || state_->calendarMode() == CalendarMode::month) return;
  const kit::Days& days = state_->days();
  const std::vector<QDate> shown = state_->calendarDays();
  // Only the number of days counts here: a step from one week to the next leaves column width and
  // `dayCount` as they were.
  const bool newDays = shown.size() != days_.size();
  days_ = shown;
  if (newDays) Q_EMIT geometryChanged();

  // Every visible item goes to one area: all-day items to the lanes, timed ones to the column of
  // the day they start on.
  const std::size_t n = shown.size();
  // One boundary more than there are days, the last being the end of the final day. Each is asked
  // of the calendar, not reckoned in steps of 86400, so days of 23 or 25 hours sort correctly.
  std::vector<std::int64_t> starts(n + 1);
  for (std::size_t i = 0; i < n; ++i) starts[i] = days.start(shown[i]).toSecsSinceEpoch();
  if (n > 0) starts[n] = days.start(shown[n - 1].addDays(1)).toSecsSinceEpoch();
  std::vector<const CalendarItem*> allDay;
  std::vector<std::vector<const CalendarItem*>> timed(n);
  for (const CalendarItem& item : state_->visibleCalendarItems()) {
    if (item.allDay) {
      // The pointers gathered in this loop are read until the columns are done, so the state's
      // items must stay in place until then, also through the signals sent on the way.
      allDay.push_back(&item);
      continue;
    }
    // Finds the first boundary after the start; the day before it is the item's. A start exactly
    // on `starts[2]` finds `starts[3]` and goes to day 2.
    const auto after = std::upper_bound(starts.begin(), starts.end(), item.startsAt);
    // Starts before the first day or at or after the end of the last are left out. With no days
    // shown the single boundary sends every timed item this way.
    if (after == starts.begin() || after == starts.end()) continue;
    timed[std::size_t(after - starts.begin() - 1)].push_back(&item);
  }

  headers_->assign(weekHeaders(days, shown));

  // Reads `days_`, so it has to follow the assignment above.
  const double column = columnWidth();
  const std::vector<Lane> lanes = allDayLanes(days, shown, allDay);
  int count = 0;
  for (const Lane& l : lanes) count = std::max(count, l.lane + 1);
  // Kept by place as the blocks are: a step hands the bars made its new items.
  bool made = false;
  lanes_->assignFrom<LaneRow>(
      lanes, [](const Lane&, std::size_t place) { return QString::number(place); },
      [&](const LaneRow& r, const Lane& l) {
        // Compares field by field so that an unchanged bar costs no copy of its item. A field
        // added to `LaneRow` that affects what is shown must be added here too, or its changes
        // would go unnoticed.
        return r.first == l.first && r.span == l.span && r.lane == l.lane && r.dark == dark_ &&
               r.frame == laneFrame(l, column, scale_) && r.item == *l.item;
      },
      [&](const Lane& l) {
        made = true;
        return LaneRow{*l.item, l.first, l.span, l.lane, laneFrame(l, column, scale_),
                       dark_,   &days};
      });
  // `made` is set only where a row is built, so a rebuild that alters no bar sends nothing.
  if (made) Q_EMIT rowsUpdated(lanes_.get());
  if (count != laneCount_) {
    laneCount_ = count;
    Q_EMIT lanesChanged();
  }

  while (blocks_.size() < n) blocks_.push_back(app::KeyedList::of<BlockRow>(this).release());
  std::vector<ColumnRow> columns(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<Placed> placed = dayLayout(days, shown[i], timed[i]);
    const auto draggable = [](const CalendarItem& item) {
      return item.kind == "event" && item.canEdit;
    };
    // Blocks are kept by place: a changed row hands its delegate the new item, so neither a
    // reload nor a step makes or drops blocks beyond the change in their count.
    made = false;
    blocks_[i]->assignFrom<BlockRow>(
        placed, [](const Placed&, std::size_t place) { return QString::number(place); },
        [&](const BlockRow& b, const Placed& p) {
          // `draggable` is not compared because it follows from the item, which is.
          return b.top == p.top && b.length == p.length && b.x == p.x && b.width == p.width &&
                 b.dark == dark_ && b.frame == blockFrame(p, column, scale_) && b.item == *p.item;
        },
        [&](const Placed& p) {
          made = true;
          return BlockRow{*p.item,  p.top,
                          p.length, p.x,
                          p.width,  blockFrame(p, column, scale_),
                          dark_,    draggable(*p.item),
                          &days};
        });
    if (made) Q_EMIT rowsUpdated(blocks_[i]);
    // The list for a place stays the same object once made, so this row differs from the last one
    // only when its day does, not when its blocks do.
    columns[i] = {shown[i], weekend(shown[i]), blocks_[i]};
  }
  columns_->assign(columns);
  // Held back until the columns are in place, so whoever reacts to `dayCount` finds as many
  // columns.
  if (newDays) Q_EMIT daysChanged();
}

// 45 minutes or more, by the item's own times.
bool blockTwoLine(const BlockRow& b) { return b.item.endsAt - b.item.startsAt > 2699; }

namespace {

// An instant's wall time is found through its zone, which costs far more than the text: a crowded
// week's first frame writes hundreds of times, most of them again and again, so each is written
// once for its zone and locale and kept (for the thread that asks).
class KeptTimes {
 public:
  // `kind` keeps apart different texts for the same instant: 'c' for the full clock time, 's' for
  // the shortened start. `write` is called only when the text is not kept yet.
  template <class Write>
  const QString& find(const kit::Days& days, char kind, std::int64_t at, Write write) {
    // Kept texts hold for one zone and locale only, so a change of either drops them all. The size
    // limit does the same, which bounds the memory without tracking age.
    if (days.zone() != zone_ || days.locale() != locale_ || kept_.size() >= 4096) {
      kept_.clear();
      zone_ = days.zone();
      locale_ = days.locale();
    }
    const auto key = std::pair{kind, at};
    auto found = kept_.find(key);
    if (found == kept_.end()) found = kept_.emplace(key, write()).first;
    return found->second;
  }

 private:
  QTimeZone zone_;
  QLocale locale_;
  std::map<std::pair<char, std::int64_t>, QString> kept_;
};

KeptTimes& keptTimes() {
  // One store for each thread, so no lock is needed.
  thread_local KeptTimes kept;
  return kept;
}

const QString& keptClock(const kit::Days& days, std::int64_t at) {
  return keptTimes().find(days, 'c', at, [&] { return text::clock(days, at); });
}

}  // namespace

QString blockTimes(const BlockRow& b) {
  return keptClock(*b.days, b.item.startsAt) + QStringLiteral(" to ") +
         keptClock(*b.days, b.item.endsAt);
}

// Full hours lose their minutes: "9:00" becomes "9" while "9:30" stays. The shortened text is what
// is kept, so the trimming is done once per instant.
QString blockLine(const BlockRow& b) {
  const QString& start = keptTimes().find(*b.days, 's', b.item.startsAt, [&] {
    QString written = b.days->format("jm", QDateTime::fromSecsSinceEpoch(b.item.startsAt, Qt::UTC));
    written.remove(QStringLiteral(":00"));
    return written;
  });
  return app::qs(b.item.title) + QStringLiteral(" · ") + start;
}

QString blockTooltip(const BlockRow& b) {
  return b.item.kind == "busy" ? app::qs(b.item.ownerName) + QStringLiteral(" is busy")
                               : app::qs(b.item.title);
}

// Goes through `pickSpan` as `release` does, so the text shown during a pick matches the event it
// asks for.
QString WeekGridLogic::spanText(QDate day, int lower, int upper) const {
  if (!state_) return {};
  const auto [from, to] = pickSpan(state_->days(), day, lower, upper);
  return text::clock(state_->days(), from.toSecsSinceEpoch()) + QStringLiteral(" to ") +
         text::clock(state_->days(), to.toSecsSinceEpoch());
}

void WeekGridLogic::release(QDate day, int lower, int upper, double dy) {
  if (!state_) return;
  // Both conditions are needed: a click with no card open still asks for an event, and so does a
  // longer pull while one is open.
  if (std::abs(dy) <= 3 && state_->openEventId()) {
    state_->closeCard();
    return;
  }
  const auto [from, to] = pickSpan(state_->days(), day, lower, upper);
  state_->newEvent(from, to, false);
}

void WeekGridLogic::newAllDay(QDate day) {
  // An all-day event is asked for with its start alone; no end is passed.
  if (state_) state_->newEvent(state_->days().start(day), std::nullopt, true);
}

// Takes the same column width, day count and hour as `drop`, which keeps the drawn position and
// the final move in agreement.
QPointF WeekGridLogic::offset(double dx, double dy) const {
  return dragOffset(dx, dy, columnWidth(), dayCount(), hour());
}

void WeekGridLogic::drop(const QString& itemId, double dx, double dy) {
  if (!state_) return;
  const std::int64_t shift = dragShift(dx, dy, columnWidth(), dayCount(), hour());
  // Looked up afresh by id, since the items may have been reloaded during the drag; null means it
  // is no longer loaded.
  const CalendarItem* item = state_->loaded(app::str(itemId));
  // A drag of less than half a step each way has shift 0 and moves nothing. Kind and edit right
  // are tested again on the item as it is now, by the same rule as `draggable` in `rebuild`.
  if (shift == 0 || !item || item->kind != "event" || !item->canEdit) return;
  state_->moveEvent(*item, instant(item->startsAt + shift));
}

qint64 WeekGridLogic::now() const { return state_ ? state_->days().now().toSecsSinceEpoch() : 0; }

int WeekGridLogic::columnOf(qint64 at) const {
  if (!state_) return -1;
  // The state's days rather than the columns': read on a step, this runs before the columns'
  // rebuild does.
  const std::vector<QDate> shown = state_->calendarDays();
  // The instant is first turned into a day of the calendar's zone, so the column changes at that
  // zone's midnight.
  const auto it = std::ranges::find(shown, state_->days().day(instant(at)));
  return it == shown.end() ? -1 : int(it - shown.begin());
}

double WeekGridLogic::yOf(qint64 at) const {
  return state_ ? timeY(state_->days(), at, hour()) : 0;
}

}  // namespace vusk::calendar

namespace vusk::app {

std::span<const RowRole<calendar::DayHeader>> RowTraits<calendar::DayHeader>::roles() {
  using calendar::DayHeader;
  // Static because the returned span only points at the table, which must outlive the call. The
  // same holds for the tables below.
  static const RowRole<DayHeader> list[] = {
      {"day", [](const DayHeader& h) { return QVariant(h.day); }},
      {"weekday", [](const DayHeader& h) { return QVariant(h.weekday); }},
      {"number", [](const DayHeader& h) { return QVariant(h.number); }},
      {"today", [](const DayHeader& h) { return QVariant(h.today); }},
      {"weekend", [](const DayHeader& h) { return QVariant(h.weekend); }},
      {"tooltip", [](const DayHeader& h) { return QVariant(h.tooltip); }},
  };
  return list;
}

std::span<const RowRole<calendar::ColumnRow>> RowTraits<calendar::ColumnRow>::roles() {
  using calendar::ColumnRow;
  static const RowRole<ColumnRow> list[] = {
      {"day", [](const ColumnRow& c) { return QVariant(c.day); }},
      {"weekend", [](const ColumnRow& c) { return QVariant(c.weekend); }},
      {"blocks", [](const ColumnRow& c) { return QVariant::fromValue<QObject*>(c.blocks); }},
  };
  return list;
}

std::span<const RowRole<calendar::LaneRow>> RowTraits<calendar::LaneRow>::roles() {
  using calendar::LaneRow;
  static const RowRole<LaneRow> list[] = {
      {"item", [](const LaneRow& l) { return toQml(l.item); }},
      // What its bar shows, read in C++: a crowded week shows dozens of bars.
      {"face",
       [](const LaneRow& l) {
         // Without a clock the face is an empty value instead of a failed read.
         return l.days ? QVariant(calendar::ItemBarLogic::of(*l.days, l.item, l.dark)) : QVariant();
       }},
      {"itemId", [](const LaneRow& l) { return QVariant(qs(l.item.id)); }},
      {"first", [](const LaneRow& l) { return QVariant(l.first); }},
      {"span", [](const LaneRow& l) { return QVariant(l.span); }},
      {"lane", [](const LaneRow& l) { return QVariant(l.lane); }},
      {"frame", [](const LaneRow& l) { return QVariant(l.frame); }},
  };
  return list;
}

std::span<const RowRole<calendar::BlockRow>> RowTraits<calendar::BlockRow>::roles() {
  using calendar::BlockRow;
  namespace ink = calendar::ink;
  namespace text = calendar::text;
  // Texts and colours are worked out on each read, not stored in the row. `times`, `line` and
  // `speech` follow `days` without a null check, so a `BlockRow` must have it set, as `rebuild`
  // does, before they are read.
  static const RowRole<BlockRow> list[] = {
      {"itemId", [](const BlockRow& b) { return QVariant(qs(b.item.id)); }},
      {"frame", [](const BlockRow& b) { return QVariant(b.frame); }},
      {"top", [](const BlockRow& b) { return QVariant(b.top); }},
      {"length", [](const BlockRow& b) { return QVariant(b.length); }},
      {"fill", [](const BlockRow& b) { return QVariant(ink::fill(b.item.calendar, b.dark)); }},
      {"ink", [](const BlockRow& b) { return QVariant(ink::text(b.item.calendar, b.dark)); }},
      {"solid", [](const BlockRow& b) { return QVariant(ink::solid(b.item.calendar)); }},
      {"busy", [](const BlockRow& b) { return QVariant(b.item.kind == "busy"); }},
      {"title", [](const BlockRow& b) { return QVariant(qs(b.item.title)); }},
      {"twoLine", [](const BlockRow& b) { return QVariant(calendar::blockTwoLine(b)); }},
      {"times", [](const BlockRow& b) { return QVariant(calendar::blockTimes(b)); }},
      {"line", [](const BlockRow& b) { return QVariant(calendar::blockLine(b)); }},
      {"pending", [](const BlockRow& b) { return QVariant(b.item.pending); }},
      {"draggable", [](const BlockRow& b) { return QVariant(b.draggable); }},
      {"tooltip", [](const BlockRow& b) { return QVariant(calendar::blockTooltip(b)); }},
      {"speech", [](const BlockRow& b) { return QVariant(text::speech(*b.days, b.item)); }},
  };
  return list;
}

}  // namespace vusk::app

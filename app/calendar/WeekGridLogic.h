#pragma once
// The day and week grids: the all-day lanes, each day column's overlap layout of its timed items,
// the half-hour slots a pick on empty time covers, the frames of the event blocks, the snapped
// steps of a block's drag and the vertical scale of the time grid. `WeekGridLogic` holds them for
// the views: one header and one column per shown day, kept by place so that a step reuses them, and
// in each column one list of its blocks, also kept by place: a step to a week of other items, or
// a reload, hands the blocks already made their new items instead of making them anew.

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "app/calendar/RangeRebuild.h"
#include "app/model/KeyedList.h"
#include "core/calendar.h"

namespace vusk::kit {
class Days;
}

namespace vusk::calendar {

class CalendarState;

// The hour's height at a text scale: round(64 x scale).
[[nodiscard]] double hourHeight(double scale);
// The height of an instant's wall time in the grid: its hours and minutes, seconds dropped.
[[nodiscard]] double timeY(const kit::Days& days, std::int64_t at, double hour);

// An all-day item over the shown days: the first day it covers, how many, and its lane.
struct Lane {
  const CalendarItem* item = nullptr;
  int first = 0;
  int span = 1;
  int lane = 0;
};
// First come, first placed, in the items' order: the lowest lane free over all its days.
[[nodiscard]] std::vector<Lane> allDayLanes(const kit::Days& days, std::span<const QDate> shown,
                                            std::span<const CalendarItem* const> items);
// The all-day area's height for that many lanes (never fewer than one).
[[nodiscard]] double laneAreaHeight(int lanes, double scale);
// A lane bar's frame, in a lane area whose day columns are `column` wide.
[[nodiscard]] QRectF laneFrame(const Lane& lane, double column, double scale);

// A timed item in its day column: minutes from the day's start, shown minutes, and its share of
// the column's width.
struct Placed {
  const CalendarItem* item = nullptr;
  int top = 0;
  int length = 0;
  double x = 0;
  double width = 1;
};
// The overlap layout of one day's items: items that overlap share the width in clusters, each
// shown at least 15 minutes and cut at the day's end.
[[nodiscard]] std::vector<Placed> dayLayout(const kit::Days& days, QDate day,
                                            std::span<const CalendarItem* const> items);
[[nodiscard]] QRectF blockFrame(const Placed& p, double column, double scale);

// The half hour (0 to 47) at a height in a column.
[[nodiscard]] int slot(double y, double hour);
// The wall times the slots lower to upper cover: a slot the clock skips starts where it ends, and
// slot 47 ends at the next day's start.
[[nodiscard]] std::pair<QDateTime, QDateTime> pickSpan(const kit::Days& days, QDate day, int lower,
                                                       int upper);

// Where a dragged block is drawn: whole quarter hours down, and whole columns sideways when
// more than one is shown.
[[nodiscard]] QPointF dragOffset(double dx, double dy, double column, int columns, double hour);
// The seconds a drag moves its event: 15 minutes a quarter hour, a fixed 86400 a column.
[[nodiscard]] std::int64_t dragShift(double dx, double dy, double column, int columns, double hour);

struct DayHeader {
  QDate day;
  QString weekday;  // "MON"
  int number = 0;
  bool today = false;
  bool weekend = false;
  QString tooltip;  // "Open Monday, January 5"

  bool operator==(const DayHeader&) const = default;
};
[[nodiscard]] std::vector<DayHeader> weekHeaders(const kit::Days& days,
                                                 std::span<const QDate> shown);

// One block of a day column, with what its roles read.
struct BlockRow {
  CalendarItem item;
  int top = 0;
  int length = 0;
  double x = 0;
  double width = 1;
  QRectF frame;
  bool dark = false;
  bool draggable = false;
  const kit::Days* days = nullptr;  // the clock of its texts, not part of its value

  bool operator==(const BlockRow& o) const {
    return top == o.top && length == o.length && x == o.x && width == o.width && frame == o.frame &&
           dark == o.dark && draggable == o.draggable && item == o.item;
  }
};

// What a block shows: its title wrapped over the times from 45 minutes on, one line of title and
// start under that, and its tooltip (a teammate's busy time names them).
[[nodiscard]] bool blockTwoLine(const BlockRow& b);
[[nodiscard]] QString blockTimes(const BlockRow& b);
[[nodiscard]] QString blockLine(const BlockRow& b);
[[nodiscard]] QString blockTooltip(const BlockRow& b);

struct LaneRow {
  CalendarItem item;
  int first = 0;
  int span = 1;
  int lane = 0;
  QRectF frame;
  bool dark = false;
  const kit::Days* days = nullptr;  // the clock of its face, not part of its value

  bool operator==(const LaneRow& o) const {
    return first == o.first && span == o.span && lane == o.lane && frame == o.frame &&
           dark == o.dark && item == o.item;
  }
};

struct ColumnRow {
  QDate day;
  bool weekend = false;
  app::KeyedList* blocks = nullptr;

  bool operator==(const ColumnRow&) const = default;
};

class WeekGridLogic : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The width of the lane and column areas, right of the gutter.
  Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY geometryChanged)
  Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY geometryChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
  Q_PROPERTY(double columnWidth READ columnWidth NOTIFY geometryChanged)
  Q_PROPERTY(double hour READ hour NOTIFY geometryChanged)
  Q_PROPERTY(int dayCount READ dayCount NOTIFY daysChanged)
  Q_PROPERTY(int laneCount READ laneCount NOTIFY lanesChanged)
  Q_PROPERTY(double laneHeight READ laneHeight NOTIFY lanesChanged)
  Q_PROPERTY(QObject* headers READ headers CONSTANT)
  Q_PROPERTY(QObject* lanes READ lanes CONSTANT)
  Q_PROPERTY(QObject* columns READ columns CONSTANT)

 public:
  // As a view makes them: built when its properties are set (see componentComplete).
  explicit WeekGridLogic(QObject* parent = nullptr);
  WeekGridLogic(CalendarState* state, QObject* parent);

  // Made by a view, the cells are first built once all its properties are set: built at each,
  // a crowded week would be laid out for every one of them.
  void classBegin() override { building_ = true; }
  void componentComplete() override {
    building_ = false;
    rebuild();
  }

  [[nodiscard]] double areaWidth() const { return area_; }
  void setAreaWidth(double w);
  [[nodiscard]] double scale() const { return scale_; }
  void setScale(double s);
  [[nodiscard]] bool dark() const { return dark_; }
  void setDark(bool d);
  [[nodiscard]] double columnWidth() const { return area_ / std::max<double>(days_.size(), 1); }
  [[nodiscard]] double hour() const { return hourHeight(scale_); }
  [[nodiscard]] int dayCount() const { return int(days_.size()); }
  [[nodiscard]] int laneCount() const { return laneCount_; }
  [[nodiscard]] double laneHeight() const { return laneAreaHeight(laneCount_, scale_); }
  [[nodiscard]] app::KeyedList* headers() const { return headers_.get(); }
  [[nodiscard]] app::KeyedList* lanes() const { return lanes_.get(); }
  [[nodiscard]] app::KeyedList* columns() const { return columns_.get(); }
  // The blocks of the column at a place.
  [[nodiscard]] app::KeyedList* blocksAt(std::size_t place) const { return blocks_.at(place); }

  Q_INVOKABLE [[nodiscard]] int slotAt(double y) const { return slot(y, hour()); }
  // "9:00 to 10:30", the picked span's times.
  Q_INVOKABLE [[nodiscard]] QString spanText(QDate day, int lower, int upper) const;
  // The end of a pick on empty time: a click (at most 3 points up or down) while a card is open
  // closes it; anything else asks for a new event over the span.
  Q_INVOKABLE void release(QDate day, int lower, int upper, double dy);
  // A new all-day event on that day.
  Q_INVOKABLE void newAllDay(QDate day);
  Q_INVOKABLE [[nodiscard]] QPointF offset(double dx, double dy) const;
  // The end of a block's drag: its event moves by the snapped steps, when there are any.
  Q_INVOKABLE void drop(const QString& itemId, double dx, double dy);
  // The present on the calendar's clock, in seconds; the column it falls in, -1 for none; and its
  // height in the grid.
  Q_INVOKABLE [[nodiscard]] qint64 now() const;
  Q_INVOKABLE [[nodiscard]] int columnOf(qint64 at) const;
  Q_INVOKABLE [[nodiscard]] double yOf(qint64 at) const;

 Q_SIGNALS:
  void geometryChanged();
  void darkChanged();
  void daysChanged();
  void lanesChanged();
  // Rows of one of the lists were handed new records. A row no view has read through its roles
  // changes without a word from the list, and the painted lanes and columns read records.
  void rowsUpdated(QObject* list);

 private:
  WeekGridLogic(CalendarState* state, QObject* parent, bool build);
  void rebuild();
  RangeRebuild range_;

  QPointer<CalendarState> state_;
  bool building_ = false;
  double area_ = 0;
  double scale_ = 1;
  bool dark_ = false;
  int laneCount_ = 0;
  std::vector<QDate> days_;
  std::vector<app::KeyedList*> blocks_;  // by place, children of this
  std::unique_ptr<app::KeyedList> headers_;
  std::unique_ptr<app::KeyedList> lanes_;
  std::unique_ptr<app::KeyedList> columns_;
};

}  // namespace vusk::calendar

template <>
struct vusk::app::RowTraits<vusk::calendar::DayHeader> {
  static QString key(const vusk::calendar::DayHeader&, std::size_t place) {
    return QString::number(place);
  }
  static std::span<const RowRole<vusk::calendar::DayHeader>> roles();
};

template <>
struct vusk::app::RowTraits<vusk::calendar::ColumnRow> {
  static QString key(const vusk::calendar::ColumnRow&, std::size_t place) {
    return QString::number(place);
  }
  static std::span<const RowRole<vusk::calendar::ColumnRow>> roles();
};

template <>
struct vusk::app::RowTraits<vusk::calendar::BlockRow> {
  static QString key(const vusk::calendar::BlockRow&, std::size_t place) {
    return QString::number(place);
  }
  static std::span<const RowRole<vusk::calendar::BlockRow>> roles();
};

template <>
struct vusk::app::RowTraits<vusk::calendar::LaneRow> {
  static QString key(const vusk::calendar::LaneRow&, std::size_t place) {
    return QString::number(place);
  }
  static std::span<const RowRole<vusk::calendar::LaneRow>> roles();
};

#pragma once
// The month grid's 42 day cells: each day's label, whether it is today and in the shown month,
// and as many of the day's visible items as the cell's height has room for, with the count of
// those left over. Cells are keyed by place: a reload that leaves a day as it was redraws nothing
// of it, and a step to the next month reuses every cell rather than making 42 anew.

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/calendar/RangeRebuild.h"
#include "app/model/KeyedList.h"
#include "core/calendar.h"

namespace vusk::kit {
class Days;
}

namespace vusk::calendar {

class CalendarState;

// One bar of a month cell. Its roles are read from the item only when a view asks for them, so a
// reload that leaves a bar's item as it was reads and formats nothing for it.
struct MonthBar {
  CalendarItem item;
  bool leads = true;  // as the cell's `leads`
  bool dark = false;
  const kit::Days* days = nullptr;  // the clock of its texts, not part of its value

  bool operator==(const MonthBar& o) const {
    return leads == o.leads && dark == o.dark && item == o.item;
  }
};

struct MonthCell {
  QDate day;
  QString label;
  bool today = false;
  bool inMonth = false;
  std::vector<CalendarItem> shown;
  // Whether this is the grid's first cell to show each shown item: where its card opens when
  // no bar was clicked, so an item over several days opens one card.
  std::vector<bool> leads;
  int hidden = 0;  // the items the overflow line counts
  // The shown items' bars, one list per place that the grid keeps: a step or a reload updates
  // the bars it has rather than making new ones.
  app::KeyedList* bars = nullptr;

  bool operator==(const MonthCell&) const = default;
};

// How many of `count` items a cell `height` pixels high shows at that text scale: all when they
// fit, else one fewer than fit (the overflow line takes the last place), none below one.
[[nodiscard]] int room(double height, double scale);
[[nodiscard]] int shownCount(int count, double height, double scale);

// The cells of the grid of `days` (42 days from a Monday) over `items` in their order, for the
// month of `month`; an item lies in every day it overlaps.
[[nodiscard]] std::vector<MonthCell> monthCells(const kit::Days& days, std::span<const QDate> grid,
                                                QDate month, const std::vector<CalendarItem>& items,
                                                double height, double scale);

class MonthCells : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double cellHeight READ cellHeight WRITE setCellHeight NOTIFY cellHeightChanged)
  Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
  Q_PROPERTY(QObject* cells READ cells CONSTANT)

 public:
  explicit MonthCells(QObject* parent = nullptr);
  MonthCells(CalendarState* state, QObject* parent);

  [[nodiscard]] double cellHeight() const { return height_; }
  void setCellHeight(double h);
  [[nodiscard]] double scale() const { return scale_; }
  void setScale(double s);
  [[nodiscard]] bool dark() const { return dark_; }
  void setDark(bool d);
  [[nodiscard]] app::KeyedList* cells() const { return list_.get(); }
  [[nodiscard]] const std::vector<MonthCell>& shown() const { return cells_; }

 Q_SIGNALS:
  void cellHeightChanged();
  void scaleChanged();
  void darkChanged();

 private:
  void rebuild();
  RangeRebuild range_;

  QPointer<CalendarState> state_;
  double height_ = 0;
  double scale_ = 1;
  bool dark_ = false;
  std::vector<MonthCell> cells_;
  std::vector<app::KeyedList*> bars_;  // by place, children of this
  std::unique_ptr<app::KeyedList> list_;
};

}  // namespace vusk::calendar

template <>
struct vusk::app::RowTraits<vusk::calendar::MonthCell> {
  static QString key(const vusk::calendar::MonthCell&, std::size_t place) {
    return QString::number(place);
  }
  static std::span<const RowRole<vusk::calendar::MonthCell>> roles();
};

template <>
struct vusk::app::RowTraits<vusk::calendar::MonthBar> {
  static QString key(const vusk::calendar::MonthBar&, std::size_t place) {
    return QString::number(place);
  }
  static std::span<const RowRole<vusk::calendar::MonthBar>> roles();
};

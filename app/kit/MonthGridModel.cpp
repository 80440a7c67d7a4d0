/*
 * Presents one month as a fixed set of day cells, with the marks laid over them. Setters compare,
 * store and then announce new data for the whole grid, while data() works out each role on demand
 * from the month, the marks and the day clock. Since the row count stays the same, no rows are
 * inserted, removed or reset.
 */
#include "app/kit/MonthGridModel.h"

namespace vusk::kit {

MonthGridModel::MonthGridModel(QObject* parent) : MonthGridModel(&Days::shared(), parent) {}

// days_ is built from month_, so month_ must stay declared before it. The calendar is borrowed and
// has to outlive the model.
MonthGridModel::MonthGridModel(const Days* days, QObject* parent)
    : QAbstractListModel(parent),
      calendar_(days),
      month_(Days::monthStart(days->today())),
      days_(Days::grid(month_)) {}

int MonthGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(days_.size());
}

QString MonthGridModel::title() const { return calendar_->monthTitle(month_); }

bool MonthGridModel::isSelected(QDate day) const {
  // Unset marks are invalid dates, which equal no valid cell day.
  return day == selected_ || day == rangeStart_ || day == rangeEnd_;
}

MonthGridModel::Band MonthGridModel::band(QDate day) const {
  // A range of a single day, a reversed one or one with a missing end draws no band, though its
  // set ends still count as selected.
  if (!rangeStart_.isValid() || !rangeEnd_.isValid() || rangeStart_ >= rangeEnd_) return Band::none;
  // For a range from the 10th to the 13th, the 10th is trailing, the 11th and 12th are full and
  // the 13th is leading.
  if (day == rangeStart_) return Band::trailing;
  if (day == rangeEnd_) return Band::leading;
  if (day > rangeStart_ && day < rangeEnd_) return Band::full;
  return Band::none;
}

// The order of the tests decides: a selected day outside the month is still `selected`, and a
// Saturday already gone is `past`, not `weekend`. The row must be within the grid, as it is not
// checked here.
MonthGridModel::Tone MonthGridModel::tone(int row) const {
  const QDate day = days_[row];
  const QDate today = calendar_->today();
  if (isSelected(day)) return Tone::selected;
  if (Days::monthStart(day) != month_) return Tone::outside;
  if (day == today) return Tone::today;
  if (day < today) return Tone::past;
  if (Days::weekday(day) >= 5) return Tone::weekend;
  return Tone::normal;
}

QVariant MonthGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const QDate day = days_[index.row()];
  const bool inMonth = Days::monthStart(day) == month_;
  switch (role) {
    case DayRole:
      return DueDate::text(day);
    case NumberRole:
      return day.day();
    case InMonthRole:
      return inMonth;
    case ShownRole:
      return inMonth || showsOutside_;
    case SelectedRole:
      return isSelected(day);
    case BandRole:
      return QVariant::fromValue(band(day));
    case CursorRole:
      return day == cursor_;
    case TodayRole:
      return day == calendar_->today();
    case ToneRole:
      return QVariant::fromValue(tone(index.row()));
    case LabelRole:
      return calendar_->cellLabel(day);
    default:
      return {};
  }
}

QHash<int, QByteArray> MonthGridModel::roleNames() const {
  return {{DayRole, "day"},       {NumberRole, "number"},     {InMonthRole, "inMonth"},
          {ShownRole, "shown"},   {SelectedRole, "selected"}, {BandRole, "band"},
          {CursorRole, "cursor"}, {TodayRole, "today"},       {ToneRole, "tone"},
          {LabelRole, "label"}};
}

// No role list is given, which tells views that all roles may have changed.
void MonthGridModel::changed() { emit dataChanged(index(0), index(rowCount() - 1)); }

void MonthGridModel::setMonth(QDate inMonth) {
  // Any day of the month will do; moving within the same month changes nothing.
  const QDate start = Days::monthStart(inMonth);
  if (start == month_) return;
  month_ = start;
  // The cells are rebuilt before either signal, so views and title readers see the new month.
  days_ = Days::grid(month_);
  changed();
  emit monthChanged();
}

void MonthGridModel::setShowsOutside(bool shows) {
  if (shows == showsOutside_) return;
  showsOutside_ = shows;
  changed();
}

void MonthGridModel::setSelected(QDate day) {
  if (day == selected_) return;
  selected_ = day;
  changed();
}

void MonthGridModel::setRange(QDate start, QDate end) {
  if (start == rangeStart_ && end == rangeEnd_) return;
  rangeStart_ = start;
  rangeEnd_ = end;
  changed();
}

void MonthGridModel::setCursor(QDate day) {
  if (day == cursor_) return;
  cursor_ = day;
  changed();
}

}  // namespace vusk::kit

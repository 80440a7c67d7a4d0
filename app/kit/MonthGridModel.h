#pragma once
// The 42 day cells of a month grid, Monday first. Always 42 rows: stepping the month or moving
// the marks changes roles only, so delegates are never made again.

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QDate>
#include <array>

#include "app/kit/Days.h"

namespace vusk::kit {

class MonthGridModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY monthChanged)

 public:
  // How the range band crosses a cell: `leading` is its left half (the range ends here),
  // `trailing` its right half (the range starts here).
  enum class Band { none, leading, trailing, full };
  Q_ENUM(Band)
  // The colour of the day number, first rule that applies.
  enum class Tone { selected, outside, today, past, weekend, normal };
  Q_ENUM(Tone)
  enum Roles {
    DayRole = Qt::UserRole + 1,  // "yyyy-MM-dd"
    NumberRole,
    InMonthRole,
    ShownRole,  // false: an empty placeholder that reacts to nothing
    SelectedRole,
    BandRole,
    CursorRole,
    TodayRole,
    ToneRole,
    LabelRole,
  };

  explicit MonthGridModel(QObject* parent = nullptr);
  MonthGridModel(const Days* days, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  [[nodiscard]] QDate month() const { return month_; }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QDate day(int row) const { return days_[row]; }
  [[nodiscard]] Band band(QDate day) const;
  [[nodiscard]] Tone tone(int row) const;

  void setMonth(QDate inMonth);
  void setShowsOutside(bool shows);
  // Invalid dates mean "not set".
  void setSelected(QDate day);
  void setRange(QDate start, QDate end);
  void setCursor(QDate day);

 signals:
  void monthChanged();

 private:
  void changed();
  [[nodiscard]] bool isSelected(QDate day) const;

  const Days* calendar_;
  QDate month_;
  std::array<QDate, 42> days_;
  bool showsOutside_ = true;
  QDate selected_, rangeStart_, rangeEnd_, cursor_;
};

}  // namespace vusk::kit

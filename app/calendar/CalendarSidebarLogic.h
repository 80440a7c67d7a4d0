#pragma once
// The calendar space's sidebar: the three calendars a person can hide, the full members whose
// busy time can be laid over the calendar, and the small month that moves the calendar to a day.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/kit/MonthGridModel.h"
#include "app/model/KeyedList.h"

namespace vusk::app {
class SessionCore;
}

namespace vusk::calendar {

class CalendarState;

struct CalendarRow {
  QString id;
  QString label;
  QString note;
  bool on = true;
  QColor solid;

  bool operator==(const CalendarRow&) const = default;
};

struct TeammateRow {
  QString userId;
  QString name;
  bool shown = false;
  QString note;  // the out-of-office note, else "Showing" when shown, else empty
  QString tooltip;

  bool operator==(const TeammateRow&) const = default;
};

[[nodiscard]] std::vector<CalendarRow> calendarRows(const app::SessionCore& model,
                                                    const CalendarState& state);
// The other full members, in the members' order.
[[nodiscard]] std::vector<TeammateRow> teammateRows(const app::SessionCore& model,
                                                    const CalendarState& state);

class CalendarSidebarLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* calendars READ calendars CONSTANT)
  Q_PROPERTY(QObject* teammates READ teammates CONSTANT)

 public:
  explicit CalendarSidebarLogic(QObject* parent = nullptr);
  CalendarSidebarLogic(app::SessionCore* model, QObject* parent);

  [[nodiscard]] app::KeyedList* calendars() const { return calendars_.get(); }
  [[nodiscard]] app::KeyedList* teammates() const { return teammates_.get(); }

 private:
  void rebuildCalendars();
  void rebuildTeammates();

  QPointer<app::SessionCore> model_;
  QPointer<CalendarState> state_;
  std::unique_ptr<app::KeyedList> calendars_;
  std::unique_ptr<app::KeyedList> teammates_;
};

// The small month's own displayed month, its 42 days (the pickers' grid model) and which of its
// six rows hold days the calendar shows.
class MiniMonthLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* cells READ cells CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY monthChanged)
  Q_PROPERTY(QDate month READ month NOTIFY monthChanged)
  Q_PROPERTY(QVariantList tinted READ tinted NOTIFY tintedChanged)

 public:
  explicit MiniMonthLogic(QObject* parent = nullptr);
  MiniMonthLogic(CalendarState* state, QObject* parent);

  [[nodiscard]] kit::MonthGridModel* cells() const { return cells_.get(); }
  [[nodiscard]] QString title() const { return cells_->title(); }
  [[nodiscard]] QDate month() const { return cells_->month(); }
  // Six flags, one per row.
  [[nodiscard]] QVariantList tinted() const;

  // Back to the anchor day's month, as on each showing.
  Q_INVOKABLE void show();
  // n months from the displayed one; the calendar stays where it is.
  Q_INVOKABLE void browse(int n);
  // Moves the calendar to a day ("yyyy-MM-dd", as the cells give it).
  Q_INVOKABLE void pick(const QString& day);

 Q_SIGNALS:
  void monthChanged();
  void tintedChanged();

 private:
  QPointer<CalendarState> state_;
  std::unique_ptr<kit::MonthGridModel> cells_;
};

}  // namespace vusk::calendar

template <>
struct vusk::app::RowTraits<vusk::calendar::CalendarRow> {
  static QString key(const vusk::calendar::CalendarRow& r, std::size_t) { return r.id; }
  static std::span<const RowRole<vusk::calendar::CalendarRow>> roles();
};

template <>
struct vusk::app::RowTraits<vusk::calendar::TeammateRow> {
  static QString key(const vusk::calendar::TeammateRow& r, std::size_t) { return r.userId; }
  static std::span<const RowRole<vusk::calendar::TeammateRow>> roles();
};

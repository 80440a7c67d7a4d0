#pragma once
// The state of the date pickers, without their views: quick choices and range presets, the key
// steps of the month grids, and one QObject per picker holding what its card edits while open.
// Days cross the pickers' edges as "yyyy-MM-dd" texts; an empty text means no day. Every picker
// reports through its own signal and then asks to be closed.

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

#include "app/kit/Days.h"
#include "app/kit/LineIcon.h"
#include "app/kit/MonthGridModel.h"

namespace vusk::kit {

// The views' handle on the shared day clock: tests and the gallery pin today.
class PickerClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Noon of a "yyyy-MM-dd" day in the shared zone; an empty or unreadable text unpins.
  Q_INVOKABLE static void pinToday(const QString& day);
  Q_INVOKABLE [[nodiscard]] static QString today();
  // Stops the floating cards' clock where it is; each pass moves it on; release lets it run.
  Q_INVOKABLE static void holdMoment();
  Q_INVOKABLE static void passMoment(int milliseconds);
  Q_INVOKABLE static void releaseMoment();
};

struct QuickPick {
  QString title;
  LineIcon::Glyph glyph;
  std::function<QDate(QDate)> day;

  static const QuickPick& today();
  static const QuickPick& tomorrow();
  static const QuickPick& endOfWeek();
  static const QuickPick& nextWeek();
  static const QuickPick& inTwoWeeks();
  // The five, in that order: due dates and target dates.
  static const QList<QuickPick>& due();
};

struct RangePreset {
  QString title;
  std::function<std::pair<QDate, QDate>(QDate today)> range;

  // "This week" to "This quarter".
  static const QList<RangePreset>& all();
};

struct Step {
  int days = 0;
  int months = 0;
  friend bool operator==(const Step&, const Step&) = default;
};
// Arrows move the cursor by a day or a week, Page Up and Page Down by a month; other keys none.
[[nodiscard]] std::optional<Step> step(int key);
// The month part when there is one, else the days; month ends clamp.
[[nodiscard]] QDate stepped(QDate day, Step move);

class SingleDatePickerLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool hasMatch READ hasMatch NOTIFY textChanged)
  Q_PROPERTY(QString matchLong READ matchLong NOTIFY textChanged)
  Q_PROPERTY(QString matchRelative READ matchRelative NOTIFY textChanged)
  Q_PROPERTY(bool showsClear READ showsClear NOTIFY currentChanged)
  Q_PROPERTY(vusk::kit::MonthGridModel* grid READ grid CONSTANT)
  // The caller's fields as views set them: an empty current text is no day.
  Q_PROPERTY(QString current READ currentText WRITE setCurrentText NOTIFY currentChanged)
  Q_PROPERTY(bool canClear READ canClear WRITE setCanClear NOTIFY currentChanged)
  Q_PROPERTY(QStringList quickTitles READ quickTitles WRITE setQuickTitles NOTIFY quickChanged)
  Q_PROPERTY(QVariantList quickRows READ quickRows NOTIFY quickChanged)

 public:
  explicit SingleDatePickerLogic(QObject* parent = nullptr);
  SingleDatePickerLogic(const Days* days, QObject* parent = nullptr);

  // The caller's fields, set before show().
  void setCurrent(std::optional<QString> current);
  void setCanClear(bool canClear);
  void setQuick(QList<QuickPick> quick) {
    quick_ = std::move(quick);
    emit quickChanged();
  }
  // The standard picks by their titles ("Today", "Next week", ...); unknown titles are skipped.
  void setQuickTitles(const QStringList& titles);
  [[nodiscard]] QStringList quickTitles() const;
  [[nodiscard]] QString currentText() const { return current_.value_or(QString()); }
  void setCurrentText(const QString& current) {
    setCurrent(current.isEmpty() ? std::nullopt : std::optional(current));
  }
  [[nodiscard]] bool canClear() const { return canClear_; }
  // Loads the typed text and brings the matching or current day's month into view.
  Q_INVOKABLE void show(const QString& typed = {});

  [[nodiscard]] QString text() const { return text_; }
  void setText(const QString& text);
  // The day the typed text names, read afresh each time.
  [[nodiscard]] std::optional<QDate> match() const;
  [[nodiscard]] bool hasMatch() const { return match().has_value(); }
  // The suggestion row: "Fri, Jan 1" and "tomorrow"; empty without a match.
  [[nodiscard]] QString matchLong() const;
  [[nodiscard]] QString matchRelative() const;
  [[nodiscard]] QDate month() const { return month_; }
  [[nodiscard]] std::optional<QDate> cursor() const { return cursor_; }
  // The grid's chosen day: the match, else the current value.
  [[nodiscard]] std::optional<QDate> selected() const;
  [[nodiscard]] bool showsClear() const { return canClear_ && current_.has_value(); }
  [[nodiscard]] const QList<QuickPick>& quick() const { return quick_; }
  [[nodiscard]] QDate quickDay(qsizetype i) const;
  // One map per quick choice: "title", "glyph" (its path data), "icon" (its name) and "day" (its
  // long text), worked
  // out from today on each call.
  [[nodiscard]] QVariantList quickRows() const;
  // The grid, kept on the shown month, the chosen day and the cursor.
  [[nodiscard]] MonthGridModel* grid() { return &grid_; }

  // Handled or ignored; ignored keys are left to the input.
  Q_INVOKABLE bool keys(int key);
  // Return in the input: the match, else the cursor; nothing without either.
  Q_INVOKABLE void submit();
  void commit(QDate day);
  // A grid cell's day text.
  Q_INVOKABLE void commitText(const QString& day);
  Q_INVOKABLE void commitQuick(qsizetype i) { commit(quickDay(i)); }
  Q_INVOKABLE void move(int months);
  Q_INVOKABLE void clear();

 signals:
  void textChanged();
  void currentChanged();
  void cursorChanged();
  void monthChanged();
  void quickChanged();
  // An empty text: the person cleared the day.
  void picked(const QString& day);
  void closeRequested();

 private:
  void setCursorAndMonth(QDate day);
  void syncGrid();

  const Days* days_;
  std::optional<QString> current_;
  bool canClear_ = false;
  QList<QuickPick> quick_;
  QString text_;
  QDate month_;
  std::optional<QDate> cursor_;
  MonthGridModel grid_;
};

class RangeDatePickerLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(End end READ end WRITE setEnd NOTIFY changed)
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString targetText READ targetText NOTIFY changed)
  Q_PROPERTY(QString lengthText READ lengthText NOTIFY changed)
  Q_PROPERTY(bool hasStart READ hasStart NOTIFY changed)
  Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
  Q_PROPERTY(vusk::kit::MonthGridModel* left READ left CONSTANT)
  Q_PROPERTY(vusk::kit::MonthGridModel* right READ right CONSTANT)

 public:
  enum class End { start, target };
  Q_ENUM(End)

  explicit RangeDatePickerLogic(QObject* parent = nullptr);
  RangeDatePickerLogic(const Days* days, QObject* parent = nullptr);

  // Loads the caller's values each time the card is shown.
  void show(const std::optional<QString>& start, const std::optional<QString>& target, End editing);
  // The same from a view: empty texts are no day.
  Q_INVOKABLE void show(const QString& start, const QString& target, int editing);

  [[nodiscard]] std::optional<QDate> from() const { return from_; }
  [[nodiscard]] std::optional<QDate> to() const { return to_; }
  [[nodiscard]] bool hasStart() const { return from_.has_value(); }
  [[nodiscard]] bool hasTarget() const { return to_.has_value(); }
  [[nodiscard]] End end() const { return end_; }
  void setEnd(End end);
  [[nodiscard]] QDate month() const { return month_; }
  [[nodiscard]] std::optional<QDate> cursor() const { return cursor_; }
  // The end the grids draw: the hovered day while choosing the target on or after the start.
  [[nodiscard]] std::optional<QDate> shownEnd() const;
  [[nodiscard]] QString startText() const { return fieldText(from_, u"start"); }
  [[nodiscard]] QString targetText() const { return fieldText(to_, u"target"); }
  // Empty unless both ends are set and the start is not after the target.
  [[nodiscard]] QString lengthText() const;
  Q_INVOKABLE [[nodiscard]] bool presetSelected(qsizetype i) const;
  // One map per preset: "title" and "selected".
  Q_INVOKABLE [[nodiscard]] QVariantList presetRows() const;
  // The two grids: `month` and the month after, without the neighbouring days.
  [[nodiscard]] MonthGridModel* left() { return &left_; }
  [[nodiscard]] MonthGridModel* right() { return &right_; }

  void choose(QDate day);
  void hover(std::optional<QDate> day);
  // A grid cell's day text; an empty one for hover means the pointer left the grid.
  Q_INVOKABLE void chooseText(const QString& day);
  Q_INVOKABLE void hoverText(const QString& day);
  Q_INVOKABLE void choosePreset(qsizetype i);
  // Handled or ignored.
  Q_INVOKABLE bool keys(int key);
  Q_INVOKABLE void move(int months);
  Q_INVOKABLE void clearDates();
  Q_INVOKABLE void setDates();

 signals:
  void changed();
  // Empty texts for ends that are not set.
  void datesSet(const QString& start, const QString& target);
  void closeRequested();

 private:
  [[nodiscard]] QString fieldText(const std::optional<QDate>& day, QStringView title) const;
  template <typename F>
  void mutate(F&& change);

  void syncGrids();

  const Days* days_;
  std::optional<QDate> from_, to_, hovered_, cursor_;
  End end_ = End::start;
  QDate month_;
  MonthGridModel left_, right_;
};

// The 48 half-hour rows of the date-and-time picker, fed by the picker's state.
class TimeListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by its picker")

 public:
  enum Roles { MinutesRole = Qt::UserRole + 1, TimeRole, NoteRole, SelectedRole };
  explicit TimeListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 48;
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  std::function<QVariant(int minutes, int role)> read;
  void refresh() { emit dataChanged(index(0), index(47)); }
};

class DateTimePickerLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool allDay READ allDay WRITE setAllDay NOTIFY changed)
  Q_PROPERTY(Field field READ field NOTIFY changed)
  Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY changed)
  Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString endText READ endText NOTIFY changed)
  Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
  Q_PROPERTY(QString zoneText READ zoneText CONSTANT)
  Q_PROPERTY(int start READ start NOTIFY changed)
  Q_PROPERTY(int end READ end NOTIFY changed)
  Q_PROPERTY(int firstRow READ firstRow NOTIFY changed)
  Q_PROPERTY(vusk::kit::TimeListModel* times READ times CONSTANT)
  Q_PROPERTY(vusk::kit::MonthGridModel* grid READ grid CONSTANT)

 public:
  enum class Field { start, end };
  Q_ENUM(Field)

  struct Value {
    QString day;
    std::optional<int> start, end;
    friend bool operator==(const Value&, const Value&) = default;
  };

  explicit DateTimePickerLogic(QObject* parent = nullptr);
  DateTimePickerLogic(const Days* days, QObject* parent = nullptr);

  void load(const Value& value, QMap<int, QString> busy = {});
  // The same from a view: start and end are numbers or undefined, busy maps minutes to notes.
  Q_INVOKABLE void load(const QString& day, const QVariant& start, const QVariant& end,
                        const QVariantMap& busy = {});

  [[nodiscard]] QDate day() const { return day_; }
  [[nodiscard]] QDate month() const { return month_; }
  [[nodiscard]] int start() const { return start_; }
  [[nodiscard]] int end() const { return end_; }
  [[nodiscard]] bool allDay() const { return allDay_; }
  void setAllDay(bool allDay);
  [[nodiscard]] Field field() const { return field_; }
  [[nodiscard]] QString typed() const { return typed_; }
  void setTyped(const QString& typed);
  // The row put at the top of the list when it appears, from the loaded start.
  [[nodiscard]] int firstRow() const { return firstRow_; }
  [[nodiscard]] TimeListModel* times() { return &times_; }
  [[nodiscard]] MonthGridModel* grid() { return &grid_; }

  [[nodiscard]] QString dayText() const { return days_->longText(day_); }
  [[nodiscard]] QString startText() const { return days_->clock(start_); }
  [[nodiscard]] QString endText() const { return days_->clock(end_); }
  [[nodiscard]] QString durationText() const { return duration(end_ - start_); }
  [[nodiscard]] QString zoneText() const { return days_->zoneLabel(); }
  // "45 min", "1 hr", "1 hr 30 min".
  [[nodiscard]] static QString duration(int minutes);

  // A picked or typed time for the box being edited.
  Q_INVOKABLE void set(int minutes);
  // Return in the time box: a time it reads, else the box's own time back.
  Q_INVOKABLE void submitTyped();
  Q_INVOKABLE void edit(Field which);
  Q_INVOKABLE void editField(int which) { edit(which == 1 ? Field::end : Field::start); }
  void pickDay(QDate day);
  // A grid cell's day text.
  Q_INVOKABLE void pickText(const QString& day);
  Q_INVOKABLE void move(int months);
  Q_INVOKABLE void done();

 signals:
  void changed();
  void finished(const DateTimePickerLogic::Value& value);
  // The same for views: start and end undefined for an all-day value.
  void picked(const QString& day, const QVariant& start, const QVariant& end);
  void closeRequested();

 private:
  [[nodiscard]] int edited() const { return field_ == Field::end ? end_ : start_; }
  template <typename F>
  void mutate(F&& change);

  const Days* days_;
  QMap<int, QString> busy_;
  QDate day_, month_;
  int start_ = 600, end_ = 645;
  bool allDay_ = false;
  Field field_ = Field::start;
  QString typed_;
  int firstRow_ = 0;
  TimeListModel times_;
  MonthGridModel grid_;
};

}  // namespace vusk::kit

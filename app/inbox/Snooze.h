#pragma once
// The snooze sheet's rules: the ready-made times, reading a typed time, and the highlight the
// arrow keys move. Every time comes from the Days given, so tests pin clock, zone and locale.

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "app/kit/MonthGridModel.h"

namespace vusk::kit {
class Days;
}  // namespace vusk::kit

namespace vusk::inbox {

struct SnoozeChoice {
  QString id;  // "hour", "evening", "tomorrow", "week", "pick" or "typed"
  QString title;
  std::optional<QDateTime> at;  // none: the entry that opens the date picker

  bool operator==(const SnoozeChoice&) const = default;
};

namespace snooze {

// A typed time: "in 2h", "fri 9am", "dec 14", "tomorrow 3pm"; none for anything else, for an
// instant not after now, and for one past the last second of the year 9999.
[[nodiscard]] std::optional<QDateTime> parse(const QString& text, const kit::Days& days);
// What the sheet lists for the typed text: the typed time alone, the ready-made times when
// nothing is typed, else nothing.
[[nodiscard]] std::vector<SnoozeChoice> choices(const QString& text, const kit::Days& days);
// The highlight after an arrow key (delta +1 or -1) over `count` choices.
[[nodiscard]] int step(int picked, int delta, int count);
// Where the date picker starts: tomorrow at 09:00.
[[nodiscard]] QDateTime pickerStart(const kit::Days& days);

}  // namespace snooze

// The sheet's state for its view: the typed text, the highlight, the picker. A choice with a time
// is handed on through `chosen`; the view snoozes and closes.
class SnoozeLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int picked READ picked WRITE setPicked NOTIFY pickedChanged)
  Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
  Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
  Q_PROPERTY(QVariantList choices READ qmlChoices NOTIFY textChanged)
  Q_PROPERTY(vusk::kit::MonthGridModel* grid READ grid CONSTANT)
  Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
  Q_PROPERTY(QString timeText READ timeText NOTIFY dateChanged)

 public:
  // Over the shared Days unless given others.
  explicit SnoozeLogic(QObject* parent = nullptr);
  SnoozeLogic(const kit::Days& days, QObject* parent);
  ~SnoozeLogic() override;

  [[nodiscard]] QString text() const { return text_; }
  void setText(const QString& text);
  [[nodiscard]] int picked() const { return picked_; }
  void setPicked(int picked);
  [[nodiscard]] bool picking() const { return picking_; }
  [[nodiscard]] QDateTime date() const { return date_; }
  // The picker offers nothing earlier than now: an earlier instant is taken as now.
  void setDate(const QDateTime& date);
  [[nodiscard]] std::vector<SnoozeChoice> choices() const;
  [[nodiscard]] QVariantList qmlChoices() const;

  [[nodiscard]] kit::MonthGridModel* grid() const { return grid_; }
  // "Tue 9:00 AM", as the picker's button names it.
  [[nodiscard]] QString dateText() const;
  [[nodiscard]] QString timeText() const;
  // The picker: a day of the grid keeps the clock time; a typed time keeps the day. Both snap to
  // now when earlier.
  Q_INVOKABLE void pickDay(const QString& day);
  Q_INVOKABLE bool typeTime(const QString& text);
  Q_INVOKABLE void moveMonth(int months);

  // The keys of the text field; true when the key was taken.
  Q_INVOKABLE bool key(int key);
  Q_INVOKABLE void choose(int index);
  // The picker's button.
  Q_INVOKABLE void choosePicked();

 Q_SIGNALS:
  void textChanged();
  void pickedChanged();
  void pickingChanged();
  void dateChanged();
  void chosen(const QDateTime& until);

 private:
  const kit::Days* days_;
  QString text_;
  int picked_ = 0;
  bool picking_ = false;
  QDateTime date_;
  kit::MonthGridModel* grid_;
};

}  // namespace vusk::inbox

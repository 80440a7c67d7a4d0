#pragma once
// The short time texts of the inbox rows, their snoozes and events, and of the comment and history
// rows elsewhere. Each reads the clock, zone and locale of the Days it is given, so tests pin all
// three; the views use the shared Days.

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vusk {
struct InboxItem;
}

namespace vusk::kit {

class Days;

namespace InboxTime {

// An age: "now", "5m", "3h", a weekday ("Tue") or a month and day ("Mar 4").
[[nodiscard]] QString ago(const Days& days, std::int64_t seconds);
// A point with its clock time, as the end of a snooze: "3:05 PM", "Tue 3:05 PM", "Mar 4, 3:05 PM".
// (The name `short` is taken by the language.)
[[nodiscard]] QString shortAt(const Days& days, const QDateTime& date);
// When an event starts: "Tue, Mar 4", with the clock time unless it lasts all day; empty without a
// start.
[[nodiscard]] QString event(const Days& days, const InboxItem& item);
[[nodiscard]] QString event(const Days& days, std::optional<std::int64_t> startsAt, bool allDay);

}  // namespace InboxTime

// The same texts for the views, over the shared Days.
class InboxTimeTexts : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(InboxTime)
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] static QString ago(double seconds);
  Q_INVOKABLE [[nodiscard]] static QString shortAt(const QDateTime& date);
  // A start of NaN or undefined is no start.
  Q_INVOKABLE [[nodiscard]] static QString event(const QVariant& startsAt, bool allDay);
};

}  // namespace vusk::kit

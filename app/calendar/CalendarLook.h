#pragma once
// The calendar's colours by calendar id and item, and its time and date texts, shared by every
// calendar view so that one calendar, event and time look and read the same everywhere. The
// texts count in the calendar state's Days (its zone and clock); the QML singletons reach them
// through the installed session core.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/calendar.h"

namespace vusk::kit {
class Days;
}

namespace vusk::calendar {

namespace ink {
// The solid colours of the calendars with a family of their own, and of every other calendar.
[[nodiscard]] QColor mine();
[[nodiscard]] QColor workspace();
[[nodiscard]] QColor tasks();
[[nodiscard]] QColor busy();
[[nodiscard]] QColor solid(std::string_view calendar);
[[nodiscard]] QColor fill(std::string_view calendar, bool dark);
[[nodiscard]] QColor text(std::string_view calendar, bool dark);
// The text colour of one item: a milestone takes its project's colour, darkened.
[[nodiscard]] QColor ink(const CalendarItem& item, bool dark);
// The background of an all-day bar or month item; the dot of a month item.
[[nodiscard]] QColor barFill(const CalendarItem& item, bool dark);
[[nodiscard]] QColor dot(const CalendarItem& item);
}  // namespace ink

namespace text {
// The label of the hour line n: the wall hour n with its day period ("9 AM").
[[nodiscard]] QString hour(const kit::Days& days, int n);
// "9:05", "12:00": a 12-hour clock without day period.
[[nodiscard]] QString clock(const kit::Days& days, std::int64_t at);
// "9a", "9:30a", "12p".
[[nodiscard]] QString compact(const kit::Days& days, std::int64_t at);
// "Mon, Jan 5 · 9:00 to 10:30 AM", "Mon, Jan 5 · all day", "Fri, Jan 9 to Sun, Jan 11".
[[nodiscard]] QString when(const kit::Days& days, const CalendarItem& item);
// "weekly on Monday until Mar 2"; none for an item that does not repeat.
[[nodiscard]] std::optional<QString> repeats(const kit::Days& days, const CalendarItem& item);
// The English ordinal suffix alone: "st", "nd", "rd", "th".
[[nodiscard]] QString ordinal(std::int64_t n);
// A bar's text: a task leads with its key.
[[nodiscard]] QString barText(const CalendarItem& item);
// What a screen reader says of a bar: "Standup, Tue, Mar 10 · 9:00 to 9:15 AM".
[[nodiscard]] QString speech(const kit::Days& days, const CalendarItem& item);
// The day's label in a month cell: "Jan 1" on the 1st, else the number.
[[nodiscard]] QString dayLabel(const kit::Days& days, QDate day);
}  // namespace text

// The Days of the installed session core's calendar, else the shared ones.
[[nodiscard]] const kit::Days& calendarDays();

class CalendarLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor mine READ mine CONSTANT)
  Q_PROPERTY(QColor workspace READ workspace CONSTANT)
  Q_PROPERTY(QColor tasks READ tasks CONSTANT)
  Q_PROPERTY(QColor busy READ busy CONSTANT)

 public:
  using QObject::QObject;
  [[nodiscard]] static QColor mine() { return ink::mine(); }
  [[nodiscard]] static QColor workspace() { return ink::workspace(); }
  [[nodiscard]] static QColor tasks() { return ink::tasks(); }
  [[nodiscard]] static QColor busy() { return ink::busy(); }
  Q_INVOKABLE [[nodiscard]] QColor solid(const QString& calendar) const;
  Q_INVOKABLE [[nodiscard]] QColor fill(const QString& calendar, bool dark) const;
  Q_INVOKABLE [[nodiscard]] QColor text(const QString& calendar, bool dark) const;
  // Takes a CalendarItem gadget or map; black for anything else.
  Q_INVOKABLE [[nodiscard]] QColor ink(const QVariant& item, bool dark) const;
};

class CalendarText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString offset READ offset CONSTANT)

 public:
  using QObject::QObject;
  [[nodiscard]] QString offset() const;
  Q_INVOKABLE [[nodiscard]] QString hour(int n) const;
  Q_INVOKABLE [[nodiscard]] QString clock(qint64 at) const;
  Q_INVOKABLE [[nodiscard]] QString compact(qint64 at) const;
  Q_INVOKABLE [[nodiscard]] QString when(const QVariant& item) const;
  // Undefined for an item that does not repeat.
  Q_INVOKABLE [[nodiscard]] QVariant repeats(const QVariant& item) const;
  Q_INVOKABLE [[nodiscard]] QString ordinal(qint64 n) const { return text::ordinal(n); }
  // A weekday header of the month grid: "MON".
  Q_INVOKABLE [[nodiscard]] QString weekdayHeader(QDate day) const;
};

// What a one-line item bar shows, by item and theme: background, ink, marker, dot, text, time,
// speech and opacity.
class ItemBarLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // {background, ink, markInk, mark ("task", "milestone", "event"), dot, text, time, speech,
  // opacity}; empty for what is no item.
  Q_INVOKABLE [[nodiscard]] QVariantMap of(const QVariant& item, bool dark) const;
  [[nodiscard]] static QVariantMap of(const kit::Days& days, const CalendarItem& item, bool dark);
};

}  // namespace vusk::calendar

/*
 * Turns a calendar id or an item into colours and short English texts for the calendar views.
 * Colour calls go through one table of families, with a milestone's own project colour taking
 * precedence, and text calls bring stored epoch seconds into the zone of a Days. The functions in
 * ink and text take what they need as arguments; the QML classes below unpack a QVariant into a
 * CalendarItem, fetch the current Days and call them. ItemBarLogic joins both halves in one map,
 * so a bar needs a single call.
 */
#include "app/calendar/CalendarLook.h"

#include <QLocale>

#include "app/calendar/CalendarGadgets.h"
#include "app/calendar/CalendarState.h"
#include "app/kit/Days.h"
#include "app/kit/Theme.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"

namespace vusk::calendar {

using app::qs;

namespace {

// One calendar's colours. The dark theme reads only solid, from which it derives its fill; fill
// and text serve the light theme.
struct Family {
  QColor solid, fill, text;
};

// The four static colours, made once.
const Family& family(std::string_view calendar) {
  // Built on the first call and kept for the program's life, which is what lets the function
  // return references.
  static const Family mine{kit::colorFromHex(u"#3E63DD"), kit::colorFromHex(u"#E8EEFF"),
                           kit::colorFromHex(u"#1E3A8A")};
  static const Family workspace{kit::colorFromHex(u"#2F8F7F"), kit::colorFromHex(u"#DDF1EC"),
                                kit::colorFromHex(u"#0F5247")};
  static const Family tasks{kit::colorFromHex(u"#6E6AE8"), kit::colorFromHex(u"#EEEDFC"),
                            kit::colorFromHex(u"#3F3BB5")};
  static const Family busy{kit::colorFromHex(u"#6B7280"), kit::colorFromHex(u"#F1F3F6"),
                           kit::colorFromHex(u"#4B5563")};
  if (calendar == "workspace") return workspace;
  if (calendar == "tasks") return tasks;
  if (calendar == "mine") return mine;
  // Every other id lands here, including the empty one that ink::busy() passes.
  return busy;
}

// Takes the colour by value, so a shared family colour passed in stays as it is.
QColor withAlpha(QColor c, double a) {
  c.setAlphaF(float(a));
  return c;
}

// The one text colour of the dark theme, whichever calendar or project the item belongs to.
const QColor& onDark() {
  static const QColor white = withAlpha(QColor(255, 255, 255), 0.92);
  return white;
}

// A milestone without a project colour takes its calendar's family like other items. Callers
// dereference projectColor only after this check.
bool milestoneColored(const CalendarItem& item) {
  return item.kind == "milestone" && item.projectColor.has_value();
}

// The result is still in UTC: code that reads hours from it converts with toTimeZone first, while
// Days is handed the instant as it is.
QDateTime instant(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

// Midnight and noon both show as 12: 0 and 12 give 12, 13 gives 1 and 23 gives 11.
int hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

// Empty when the value cannot be read as an item; the QML entry points turn that into black, an
// empty text, an undefined value or an empty map.
std::optional<CalendarItem> itemOf(const QVariant& v) {
  CalendarItem item;
  if (!app::fromQml(v, item)) return std::nullopt;
  return item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours

namespace ink {

QColor mine() { return family("mine").solid; }
QColor workspace() { return family("workspace").solid; }
QColor tasks() { return family("tasks").solid; }
QColor busy() { return family("").solid; }

QColor solid(std::string_view calendar) { return family(calendar).solid; }

QColor fill(std::string_view calendar, bool dark) {
  const Family& f = family(calendar);
  // The dark fill is the solid colour at 26 percent, so the dark surface behind it shows through.
  return dark ? withAlpha(f.solid, 0.26) : f.fill;
}

QColor text(std::string_view calendar, bool dark) {
  return dark ? onDark() : family(calendar).text;
}

QColor ink(const CalendarItem& item, bool dark) {
  if (milestoneColored(item)) {
    if (dark) return onDark();
    return kit::blend(kit::colorFromHex(qs(*item.projectColor)), 0.45, QColor(0, 0, 0));
  }
  return text(item.calendar, dark);
}

QColor barFill(const CalendarItem& item, bool dark) {
  // The project colour is a translucent tint here, stronger on dark than on light, and the text
  // over it comes from ink().
  if (milestoneColored(item))
    return withAlpha(kit::colorFromHex(qs(*item.projectColor)), dark ? 0.3 : 0.16);
  return fill(item.calendar, dark);
}

QColor dot(const CalendarItem& item) {
  return milestoneColored(item) ? kit::colorFromHex(qs(*item.projectColor)) : solid(item.calendar);
}

}  // namespace ink

// ---------------------------------------------------------------------------------------------
// Texts

namespace text {

QString hour(const kit::Days& days, int n) {
  // The wall hour itself: counting n hours from the day's start would be an hour off on a day
  // whose clock changes.
  return days.format("j", days.today(), n * 60);
}

QString clock(const kit::Days& days, std::int64_t at) {
  // The zone is applied before the hour is read: 14:05 UTC reads 3:05 in a zone one hour ahead.
  const QTime t = instant(at).toTimeZone(days.zone()).time();
  return QString::asprintf("%d:%02d", hour12(t.hour()), t.minute());
}

QString compact(const kit::Days& days, std::int64_t at) {
  const QTime t = instant(at).toTimeZone(days.zone()).time();
  // Minutes are left out on the full hour: 9:00 gives 9a, 0:30 gives 12:30a and 12:00 gives 12p.
  QString out = t.minute() != 0 ? QString::asprintf("%d:%02d", hour12(t.hour()), t.minute())
                                : QString::number(hour12(t.hour()));
  return out + (t.hour() < 12 ? u'a' : u'p');
}

QString when(const kit::Days& days, const CalendarItem& item) {
  const QDateTime start = instant(item.startsAt);
  const QString first = days.format("EEEMMMd", start);
  if (item.allDay) {
    // The end of an all-day item is exclusive, so the last day is the one before it: an item from
    // Jan 9 to the start of Jan 12 ends on Jan 11. If it ends at the start of Jan 10, last equals
    // the start day and the single-day text is used.
    const QDate last = days.day(instant(item.endsAt)).addDays(-1);
    if (last == days.day(start)) return first + QStringLiteral(" · all day");
    return first + QStringLiteral(" to ") + days.format("EEEMMMd", days.start(last));
  }
  // Days takes the end as minutes since midnight, so 10:30 is passed as 630.
  const QTime end = instant(item.endsAt).toTimeZone(days.zone()).time();
  return first + QStringLiteral(" · ") + clock(days, item.startsAt) + QStringLiteral(" to ") +
         days.clock(end.hour() * 60 + end.minute());
}

std::optional<QString> repeats(const kit::Days& days, const CalendarItem& item) {
  // The weekday and day of month come from the start of the series, not from this occurrence's
  // startsAt.
  const QDateTime series = instant(item.seriesStartsAt);
  const QString weekday = days.format("EEEE", series);
  QString out;
  if (item.repeat == "daily") {
    out = QStringLiteral("every day");
  } else if (item.repeat == "weekdays") {
    out = QStringLiteral("every weekday");
  } else if (item.repeat == "weekly") {
    out = QStringLiteral("weekly on ") + weekday;
  } else if (item.repeat == "biweekly") {
    out = QStringLiteral("every 2 weeks on ") + weekday;
  } else if (item.repeat == "monthly") {
    // A series that began on the 22nd gives 22 and then nd. The digits follow the locale, the
    // suffix is English.
    const int d = days.day(series).day();
    out = QStringLiteral("monthly on the ") + days.locale().toString(d) + ordinal(d);
  } else {
    // An item without a repeat and a rule not listed above end alike, before an end date is looked
    // at.
    return std::nullopt;
  }
  // When no date comes out of repeatUntil, the text simply has no end.
  if (const auto until =
          kit::Days::date(item.repeatUntil ? std::optional(qs(*item.repeatUntil)) : std::nullopt))
    out += QStringLiteral(" until ") + days.format("MMMd", days.start(*until));
  return out;
}

QString ordinal(std::int64_t n) {
  // The last two digits are tested first because 11, 12 and 13 break the last-digit rule: 111
  // leaves 11 and gives th, while 121 leaves 21 and goes on to st.
  const std::int64_t hundred = n % 100;
  if (hundred == 11 || hundred == 12 || hundred == 13) return QStringLiteral("th");
  switch (n % 10) {
    case 1:
      return QStringLiteral("st");
    case 2:
      return QStringLiteral("nd");
    case 3:
      return QStringLiteral("rd");
    default:
      return QStringLiteral("th");
  }
}

// A task without a key leads with the blank alone.
QString barText(const CalendarItem& item) {
  return item.kind == "task" ? qs(item.identifier.value_or("")) + u' ' + qs(item.title)
                             : qs(item.title);
}

QString speech(const kit::Days& days, const CalendarItem& item) {
  return qs(item.title) + QStringLiteral(", ") + when(days, item);
}

QString dayLabel(const kit::Days& days, QDate day) {
  if (day.day() == 1) return days.format("MMMd", days.start(day));
  return QString::number(day.day());
}

}  // namespace text

const kit::Days& calendarDays() {
  // Looked up on each call instead of being kept, so the texts follow the calendar state that is
  // current at that moment.
  if (const auto* c = CalendarState::of()) return c->days();
  return kit::Days::shared();
}

// ---------------------------------------------------------------------------------------------
// QML

QColor CalendarLook::solid(const QString& calendar) const { return ink::solid(app::str(calendar)); }
QColor CalendarLook::fill(const QString& calendar, bool dark) const {
  return ink::fill(app::str(calendar), dark);
}
QColor CalendarLook::text(const QString& calendar, bool dark) const {
  return ink::text(app::str(calendar), dark);
}
QColor CalendarLook::ink(const QVariant& item, bool dark) const {
  const auto i = itemOf(item);
  return i ? ink::ink(*i, dark) : QColor(0, 0, 0);
}

QString CalendarText::offset() const { return calendarDays().offsetText(); }
QString CalendarText::hour(int n) const { return text::hour(calendarDays(), n); }
QString CalendarText::clock(qint64 at) const { return text::clock(calendarDays(), at); }
QString CalendarText::compact(qint64 at) const { return text::compact(calendarDays(), at); }
QString CalendarText::when(const QVariant& item) const {
  const auto i = itemOf(item);
  return i ? text::when(calendarDays(), *i) : QString();
}
QVariant CalendarText::repeats(const QVariant& item) const {
  const auto i = itemOf(item);
  if (!i) return {};
  const auto r = text::repeats(calendarDays(), *i);
  // An invalid QVariant reaches QML as undefined, which a binding can tell from an empty string.
  return r ? QVariant(*r) : QVariant();
}
QString CalendarText::weekdayHeader(QDate day) const {
  const auto& days = calendarDays();
  return days.format("EEE", days.start(day)).toUpper();
}

// Unpacks the item and leaves the rest to the static overload, which takes its Days as an argument
// and so needs no session core.
QVariantMap ItemBarLogic::of(const QVariant& item, bool dark) const {
  const auto i = itemOf(item);
  return i ? of(calendarDays(), *i, dark) : QVariantMap();
}

QVariantMap ItemBarLogic::of(const kit::Days& days, const CalendarItem& item, bool dark) {
  QVariantMap m;
  m[QStringLiteral("background")] = ink::barFill(item, dark);
  m[QStringLiteral("ink")] = ink::ink(item, dark);
  const bool task = item.kind == "task", milestone = item.kind == "milestone";
  m[QStringLiteral("mark")] = task        ? QStringLiteral("task")
                              : milestone ? QStringLiteral("milestone")
                                          : QStringLiteral("event");
  // For anything but a milestone with a project colour, ink::ink() falls back to the same calendar
  // text colour, so the marker matches the bar's text.
  m[QStringLiteral("markInk")] = milestone ? ink::ink(item, dark) : ink::text(item.calendar, dark);
  m[QStringLiteral("dot")] = ink::dot(item);
  m[QStringLiteral("text")] = text::barText(item);
  m[QStringLiteral("title")] = qs(item.title);
  // The key is present for an all-day item too, so a binding finds an empty string and not
  // undefined.
  m[QStringLiteral("time")] = item.allDay ? QString() : text::compact(days, item.startsAt);
  m[QStringLiteral("speech")] = text::speech(days, item);
  m[QStringLiteral("opacity")] = item.pending ? 0.7 : 1.0;
  return m;
}

}  // namespace vusk::calendar

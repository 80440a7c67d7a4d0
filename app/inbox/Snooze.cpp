/*
 * Turns typed text, a ready-made entry or a picked date into the instant a snooze lasts until. The
 * snooze functions keep no state between calls and take clock and zone from the Days given;
 * parse() tries a relative form first, then the shared date and time readers. SnoozeLogic rebuilds
 * its list through choices() on every request, so an index counts against the list of that moment.
 * An entry with a time leaves through the chosen signal, the one without opens the picker, and
 * choosePicked() sends the picker's date_ the same way.
 */
#include "app/inbox/Snooze.h"

#include <unicode/uchar.h>

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "app/kit/Days.h"
#include "app/kit/InboxTime.h"
#include "app/kit/MonthGridModel.h"
#include "app/model/QmlValue.h"
#include "core/dates.h"

namespace vusk::inbox::snooze {

namespace {

constexpr qint64 kNine = 32'400;  // 09:00 as seconds after the start of a day
const QDateTime& lastInstant() {
  static const QDateTime t(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
  return t;
}

// Where a clock change skips midnight a day has no 00:00, so the zone is asked for the first
// instant that exists.
QDateTime startOf(const kit::Days& days, QDate day) { return day.startOfDay(days.zone()); }
QDateTime nineOf(const kit::Days& days, QDate day) { return startOf(days, day).addSecs(kNine); }

// A tab is a control character, not a space separator, so it is tested by itself. No-break spaces
// count as blank, line breaks do not.
bool blank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// For text of blanks alone the first loop runs up to the end, the second has nothing left to do,
// and the result is empty.
QString trimmed(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && blank(text[from])) ++from;
  while (to > from && blank(text[to - 1])) --to;
  return text.mid(from, to - from);
}

// Counts characters as a reader sees them: a flag emoji is four UTF-16 units but one grapheme.
qsizetype graphemes(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype n = 0;
  while (finder.toNextBoundary() != -1) ++n;
  return n;
}

// Any character with a numeric value, of any script.
bool numeric(const QString& s) {
  // Goes by code points because a number character outside the basic plane is two QChars, neither
  // numeric alone. A fraction such as ½ counts as well as a digit.
  for (const char32_t c : s.toUcs4()) {
    if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
      return true;
  }
  return false;
}

std::string utf8(const QString& s) { return app::str(s); }

// The reader gets today's date as text, so relative words resolve against the Days' clock and not
// the system's. Its answer is text too, and is parsed back into a date.
std::optional<QDate> dayOf(const QString& s, const kit::Days& days) {
  const auto answer = parseDate(utf8(s), utf8(kit::DueDate::text(days.today())));
  if (!answer) return std::nullopt;
  return kit::DueDate::parse(app::qs(*answer));
}

// Minutes run from midnight: 870 gives 870 / 60 = 14 and 870 % 60 = 30, so 14:30. From 1440 on the
// QTime would be invalid.
QDateTime at(const kit::Days& days, QDate day, std::uint32_t minutes) {
  return QDateTime(day, QTime(static_cast<int>(minutes / 60), static_cast<int>(minutes % 60)),
                   days.zone());
}

// What the desktop reads as a date: the text a day (at 09:00) or a clock time (today), or split
// at one blank into a day and a time, either way round.
std::optional<QDateTime> detect(const QString& s, const kit::Days& days) {
  if (const auto day = dayOf(s, days)) return nineOf(days, *day);
  if (const auto minutes = parseTime(utf8(s))) return at(days, days.today(), *minutes);
  // A day may hold a space itself, as in "dec 14 3pm", so a split that does not read moves on to
  // the next space.
  for (qsizetype i = s.indexOf(u' '); i >= 0; i = s.indexOf(u' ', i + 1)) {
    const QString left = s.left(i);
    const QString right = s.mid(i + 1);
    if (const auto day = dayOf(left, days)) {
      if (const auto minutes = parseTime(utf8(right))) return at(days, *day, *minutes);
    }
    if (const auto minutes = parseTime(utf8(left))) {
      if (const auto day = dayOf(right, days)) return at(days, *day, *minutes);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<QDateTime> parse(const QString& text, const kit::Days& days) {
  QString s = trimmed(text).toLower();
  // A single character, such as a lone "5" while someone is still typing, is not read as a time.
  if (graphemes(s) < 2) return std::nullopt;
  const QDateTime now = days.now();

  static const QRegularExpression relative(
      QStringLiteral("^in (\\d+) ?(m|min|mins|minutes?|h|hr|hrs|hours?|d|days?|w|weeks?)$"),
      QRegularExpression::UseUnicodePropertiesOption);
  if (const auto m = relative.match(s); m.hasMatch()) {
    double n = 0;
    // Summed as a double, so a very long run of digits grows huge, or infinite, instead of
    // overflowing an integer. digitValue() reads digits of other scripts too, as the pattern lets
    // them through.
    for (const QChar c : m.captured(1)) n = n * 10 + std::max(c.digitValue(), 0);
    const QChar unit = m.captured(2).front();
    // The first letter is enough, since the pattern admits only words starting with m, h, d or w.
    // "in 45 min" gives 45 * 60 = 2700 seconds.
    const double seconds = unit == u'm' ? 60 : unit == u'h' ? 3600 : unit == u'd' ? 86400 : 604800;
    // Past the last second of the year 9999 there is no date to snooze to.
    const double end = static_cast<double>(now.toMSecsSinceEpoch()) / 1000 + n * seconds;
    // An infinite end fails the comparison as well. What passes is small enough for the cast to
    // qint64 milliseconds below.
    if (!(end <= static_cast<double>(lastInstant().toSecsSinceEpoch()))) return std::nullopt;
    return now.addMSecs(static_cast<qint64>(n * seconds * 1000));
  }

  static const std::array<std::pair<const char*, const char*>, 7> names{{{"mon", "monday"},
                                                                         {"tue", "tuesday"},
                                                                         {"wed", "wednesday"},
                                                                         {"thu", "thursday"},
                                                                         {"fri", "friday"},
                                                                         {"sat", "saturday"},
                                                                         {"sun", "sunday"}}};
  // Writes a short weekday out in full before the readers see it: "fri 9am" becomes "friday 9am".
  // The blank after the third letter is required, so "friday" or "month" stays as typed.
  for (const auto& [shortName, full] : names) {
    const QString name = QString::fromLatin1(shortName);
    if (s == name || (s.startsWith(name) && s.size() > 3 && blank(s[3]))) {
      s.replace(0, 3, QString::fromLatin1(full));
      break;
    }
  }

  auto d = detect(s, days);
  if (!d) return std::nullopt;
  static const QRegularExpression dayNumber(QStringLiteral("^\\D*\\d{1,2}$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
  const bool hasNumber = numeric(s);
  const bool marked = s.contains(u"am") || s.contains(u"pm") || s.contains(u':');
  // Without am, pm or a colon, one or two closing digits are not trusted as a clock time:
  // "tomorrow 3" means 09:00 tomorrow, not 3 o'clock. The day that detect() found is kept and only
  // its time is replaced; "dec 14" lands on 09:00 in the same way.
  if (!hasNumber || (!marked && dayNumber.match(s).hasMatch())) {
    d = nineOf(days, days.day(*d));
  }
  if (!(*d > now)) return std::nullopt;
  return d;
}

// Text that reads as a time wins. Other text, blanks included, gives an empty list, so the
// ready-made entries show only for a truly empty field.
std::vector<SnoozeChoice> choices(const QString& text, const kit::Days& days) {
  if (auto typed = parse(text, days)) return {{QStringLiteral("typed"), text, std::move(typed)}};
  if (!text.isEmpty()) return {};
  const QDateTime now = days.now();
  const QDate today = days.today();
  std::vector<SnoozeChoice> out;
  out.push_back({QStringLiteral("hour"), QStringLiteral("In 1 hour"), now.addSecs(3600)});
  const QDateTime evening = startOf(days, today).addSecs(64'800);
  // 64800 seconds are 18 hours. The evening is offered only when it lies later than "In 1 hour":
  // at 16:30 it is listed, at 17:00 exactly it is not.
  if (evening > now.addSecs(3600))
    out.push_back({QStringLiteral("evening"), QStringLiteral("This evening"), evening});
  out.push_back(
      {QStringLiteral("tomorrow"), QStringLiteral("Tomorrow"), nineOf(days, today.addDays(1))});
  out.push_back({QStringLiteral("week"), QStringLiteral("Next week"),
                 nineOf(days, kit::Days::next(0, today))});
  // The missing time is what marks this entry; choose() opens the picker on it.
  out.push_back({QStringLiteral("pick"), QStringLiteral("Pick a date\u2026"), std::nullopt});
  return out;
}

// Stops at both ends without wrapping: over 5 choices, down from 4 gives min(5, 4) = 4 and up from
// 0 gives max(-1, 0) = 0.
int step(int picked, int delta, int count) {
  return delta > 0 ? std::min(picked + 1, count - 1) : std::max(picked - 1, 0);
}

QDateTime pickerStart(const kit::Days& days) { return nineOf(days, days.today().addDays(1)); }

}  // namespace vusk::inbox::snooze

namespace vusk::inbox {

SnoozeLogic::SnoozeLogic(QObject* parent) : SnoozeLogic(kit::Days::shared(), parent) {}

// Only the address of the Days is kept, here and for the grid, so it must outlive this object. The
// grid is a child and is deleted with it.
SnoozeLogic::SnoozeLogic(const kit::Days& days, QObject* parent)
    : QObject(parent),
      days_(&days),
      date_(snooze::pickerStart(days)),
      grid_(new kit::MonthGridModel(&days, this)) {
  grid_->setShowsOutside(false);
  grid_->setMonth(days.day(date_));
  grid_->setSelected(days.day(date_));
}

SnoozeLogic::~SnoozeLogic() = default;

QString SnoozeLogic::dateText() const { return kit::InboxTime::shortAt(*days_, date_); }

QString SnoozeLogic::timeText() const {
  // date_ can arrive from QML in another zone, so it is converted before the clock time is read.
  // 9:05 becomes 9 * 60 + 5 = 545 minutes.
  const QTime t = date_.toTimeZone(days_->zone()).time();
  return days_->clock(t.hour() * 60 + t.minute());
}

void SnoozeLogic::pickDay(const QString& day) {
  const auto d = kit::DueDate::parse(day);
  if (!d) return;
  const QTime t = date_.toTimeZone(days_->zone()).time();
  setDate(QDateTime(*d, t, days_->zone()));
  // Selects from date_, not from the day clicked, because setDate() may have moved an earlier
  // instant up to now.
  grid_->setSelected(days_->day(date_));
}

bool SnoozeLogic::typeTime(const QString& text) {
  const auto minutes = parseTime(app::str(text));
  if (!minutes) return false;
  const QDate d = days_->day(date_);
  setDate(QDateTime(d, QTime(static_cast<int>(*minutes / 60), static_cast<int>(*minutes % 60)),
                    days_->zone()));
  grid_->setSelected(days_->day(date_));
  return true;
}

void SnoozeLogic::moveMonth(int months) { grid_->setMonth(grid_->month().addMonths(months)); }

void SnoozeLogic::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT textChanged();
  // Comes after textChanged, on which the view rereads the choices. The highlight goes back to the
  // first entry because the old index may not exist in the new list.
  setPicked(0);
}

void SnoozeLogic::setPicked(int picked) {
  if (picked == picked_) return;
  picked_ = picked;
  Q_EMIT pickedChanged();
}

void SnoozeLogic::setDate(const QDateTime& date) {
  const QDateTime next = std::max(date, days_->now());
  if (next == date_) return;
  date_ = next;
  Q_EMIT dateChanged();
}

std::vector<SnoozeChoice> SnoozeLogic::choices() const { return snooze::choices(text_, *days_); }

QVariantList SnoozeLogic::qmlChoices() const {
  QVariantList out;
  for (const SnoozeChoice& c : choices()) {
    out.push_back(QVariantMap{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("title"), c.title},
        {QStringLiteral("time"), c.at ? kit::InboxTime::shortAt(*days_, *c.at) : QString()},
    });
  }
  return out;
}

bool SnoozeLogic::key(int key) {
  const int count = static_cast<int>(choices().size());
  switch (key) {
    case Qt::Key_Down:
      setPicked(snooze::step(picked_, 1, count));
      return true;
    case Qt::Key_Up:
      setPicked(snooze::step(picked_, -1, count));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      choose(picked_);
      return true;
    default:
      return false;
  }
}

void SnoozeLogic::choose(int index) {
  const auto list = choices();
  // The list may have shrunk since the view drew it, as the evening entry drops out with time, so
  // a stale index is ignored.
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  const SnoozeChoice& c = list[static_cast<std::size_t>(index)];
  if (!c.at) {
    if (!picking_) {
      picking_ = true;
      Q_EMIT pickingChanged();
    }
    return;
  }
  Q_EMIT chosen(*c.at);
}

// Checked against the clock again, since time has passed since setDate() and the date may have
// slipped behind now.
void SnoozeLogic::choosePicked() { Q_EMIT chosen(std::max(date_, days_->now())); }

}  // namespace vusk::inbox

#pragma once
// Calendar days of the pickers and of every screen that counts in days. A day is a QDate, so no
// clock change can move it; instants become days only here, in the one zone captured when the
// Days is made. Weeks start on Monday whatever the locale; weekday numbers run 0 = Monday to
// 6 = Sunday.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vusk::kit {

// Day texts as the core writes them: four, two and two digits joined by "-", naming a real date.
struct DueDate {
  [[nodiscard]] static std::optional<QDate> parse(QStringView text);
  [[nodiscard]] static QString text(QDate day);
};

class Days {
 public:
  using Clock = std::function<QDateTime()>;

  // Zone, clock and locale are kept for the life of the object; the shared one takes the
  // system's zone once, on first use, and the system clock.
  Days(QTimeZone zone, Clock clock, QLocale locale = QLocale());
  [[nodiscard]] static const Days& shared();
  // Stops the shared clock at an instant (no value: the system clock again), so the gallery and the
  // view tests show a fixed today.
  static void pinShared(std::optional<QDateTime> at);

  [[nodiscard]] const QTimeZone& zone() const { return zone_; }
  [[nodiscard]] const QLocale& locale() const { return locale_; }
  [[nodiscard]] QDateTime now() const;
  [[nodiscard]] QDate today() const;
  // The day an instant falls on in the captured zone.
  [[nodiscard]] QDate day(const QDateTime& instant) const;
  // The first instant of a day in the captured zone (not always midnight).
  [[nodiscard]] QDateTime start(QDate day) const { return day.startOfDay(zone_); }
  // The wall time `minutes` after the day's midnight, read on the clock, not counted in elapsed
  // time, so 540 is 09:00 also on a day whose clock changes before it. 1440 and beyond run into
  // the following days; a whole day is that day's first instant. A wall time the clock skips
  // moves to the end of the gap.
  [[nodiscard]] QDateTime at(QDate day, int minutes) const;

  [[nodiscard]] static int weekday(QDate day) { return day.dayOfWeek() - 1; }
  [[nodiscard]] static QDate monthStart(QDate day);
  [[nodiscard]] static QDate monthEnd(QDate day);
  [[nodiscard]] static std::array<QDate, 42> grid(QDate inMonth);
  [[nodiscard]] static std::optional<QDate> date(const std::optional<QString>& text);
  // The first day strictly after `after` on weekday k; the instant form keeps the time of day.
  [[nodiscard]] static QDate next(int k, QDate after);
  [[nodiscard]] QDateTime next(int k, const QDateTime& after) const;
  // Whole calendar days from a to b, partial days dropped toward zero.
  [[nodiscard]] static int between(QDate a, QDate b) { return int(a.daysTo(b)); }
  [[nodiscard]] int between(const QDateTime& a, const QDateTime& b) const;

  // "Tue, Jan 6", with the year when the day is more than 183 days from today.
  [[nodiscard]] QString longText(QDate day) const;
  // "today", "in 3 days", "in 2 weeks", "4 days ago".
  [[nodiscard]] QString relative(QDate day) const;
  // "1 day", "5 days", "3 weeks"; empty when `from` is after `to`.
  [[nodiscard]] static QString length(QDate from, QDate to);
  // "January 2026".
  [[nodiscard]] QString monthTitle(QDate day) const;
  // "Tuesday, January 6".
  [[nodiscard]] QString cellLabel(QDate day) const;
  // The wall time m div 60 : m mod 60 in the locale's short time style; 1440 and later show the
  // next day's face.
  [[nodiscard]] QString clock(int minutes) const;
  // "GMT+5.5 Kolkata": the zone's offset now and its place name.
  [[nodiscard]] QString zoneLabel() const;
  // "GMT", "GMT+5.5", "GMT-8": the zone's offset now in hours with at most one fraction digit.
  [[nodiscard]] QString offsetText() const;
  // Whether a time of day carries its day period: "2:05 PM", or "2:05" for a compact column.
  enum class DayPeriod { shown, left_out };
  // The instant's wall time in the captured zone, written for a CLDR skeleton ("EEE", "MMMd",
  // "jm") in the captured locale: the skeleton picks the fields, the locale their order and words.
  // One formatter per skeleton and day period, made on first use; main thread only.
  [[nodiscard]] QString format(const char* skeleton, const QDateTime& instant,
                               DayPeriod period = DayPeriod::shown) const;
  // The same for a wall time as the clock reads it, whether or not the day's clock shows it.
  [[nodiscard]] QString format(const char* skeleton, QDate day, int minutes,
                               DayPeriod period = DayPeriod::shown) const;
  // "Mar 3, 2026, 2:05 PM": the locale's medium date with its short time.
  [[nodiscard]] QString dateAndTime(const QDateTime& instant) const;
  enum class TimeUnit { second, minute, hour, day, week, month, year };
  // A signed count of one unit from now in the locale's words: "3 hours ago", "in 2 days",
  // "yesterday". Main thread only.
  [[nodiscard]] QString relativeTime(double count, TimeUnit unit) const;

 private:
  struct Formats;

  QTimeZone zone_;
  Clock clock_;
  QLocale locale_;
  std::shared_ptr<Formats> formats_;
};

// The last non-empty "/" piece of a zone identifier with "_" read as a blank ("New York"); the
// whole identifier when it has none.
[[nodiscard]] QString zonePlace(const QString& identifier);

}  // namespace vusk::kit

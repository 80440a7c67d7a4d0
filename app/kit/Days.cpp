/*
 * Turns instants into days and wall times of one zone, and writes days, times and spans as text.
 * Locale texts take one path: the day or instant becomes a UTC moment carrying the wall time, a
 * formatter is fetched from Formats or made there, and ICU's text is copied into a QString. Copies
 * of a Days share one Formats, which const methods fill without a lock, so formatting calls belong
 * on one thread. The phrases of relative and length are fixed English and bypass ICU.
 */
#include "app/kit/Days.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "app/kit/IcuLocale.h"

namespace vusk::kit {

namespace {

// Both types hold UTF-16 units, so the buffer is read as QChars without conversion. The length is
// passed because the buffer need not end in a zero.
QString toQString(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Days and wall times are formatted as instants of UTC, so no zone rule can shift them.
UDate utcMoment(QDate day, int minutes) {
  // Minutes are added as elapsed time, which on a UTC day equals wall time, and may pass the day's
  // end: 1500 gives 01:00 of the next day.
  return UDate(QDateTime(day, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()) +
         UDate(minutes) * 60'000.0;
}

// Without a generator, or when it fails, the skeleton itself serves as the pattern, so its fields
// appear in the skeleton's own order. Null means ICU could not build the formatter; formatWith
// turns that into an empty text.
std::unique_ptr<icu::DateFormat> skeletonFormat(icu::DateTimePatternGenerator* generator,
                                                const icu::Locale& locale, const char* skeleton,
                                                bool dayPeriod = true) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString pattern;
  if (generator) pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
  if (!generator || U_FAILURE(status)) pattern = icu::UnicodeString(skeleton);
  // ICU calls do nothing when handed a failed status, so a failure of the pattern step must be
  // cleared before the formatter is made.
  status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) return nullptr;
  if (!dayPeriod) {
    // The pattern keeps its place for the period, so callers trim what is left around it.
    icu::DateFormatSymbols symbols(*format->getDateFormatSymbols());
    const icu::UnicodeString empty[2];
    symbols.setAmPmStrings(empty, 2);
    format->setDateFormatSymbols(symbols);
  }
  // The format owns the zone it adopts. It must be UTC to match utcMoment; another zone would
  // shift each text by its offset.
  format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  return format;
}

QString formatWith(const std::unique_ptr<icu::DateFormat>& format, UDate moment) {
  if (!format) return {};
  icu::UnicodeString out;
  format->format(moment, out);
  return toQString(out);
}

}  // namespace

// Each format is made when first asked for: ICU's are slow to make, and a start shows only a few.
struct Days::Formats {
  explicit Formats(const QLocale& qlocale) : locale(icuLocale(qlocale)) {}

  icu::DateTimePatternGenerator* patterns() {
    // The flag records the attempt, not its success, so a generator that failed is not tried again
    // for each new skeleton.
    if (!generatorTried) {
      generatorTried = true;
      UErrorCode status = U_ZERO_ERROR;
      generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
      if (U_FAILURE(status)) generator.reset();
    }
    return generator.get();
  }

  // The two tables keep both forms of one skeleton apart. A null formatter is stored too, so a
  // failing skeleton is not built again. The returned reference outlives later insertions, since
  // std::map does not move its entries.
  const std::unique_ptr<icu::DateFormat>& bySkeleton(const char* skeleton, bool dayPeriod) {
    auto& table = dayPeriod ? bySkeletonText : withoutDayPeriod;
    auto found = table.find(skeleton);
    if (found == table.end())
      found =
          table.emplace(skeleton, skeletonFormat(patterns(), locale, skeleton, dayPeriod)).first;
    return found->second;
  }

  // There is no flag for a failed attempt here: the pointer stays null and the next call tries
  // again.
  const std::unique_ptr<icu::DateFormat>& time() {
    if (!shortTime) {
      shortTime.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
      if (shortTime) shortTime->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    }
    return shortTime;
  }

  const std::unique_ptr<icu::DateFormat>& dateAndTime() {
    if (!mediumShort) {
      mediumShort.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium,
                                                                icu::DateFormat::kShort, locale));
      if (mediumShort) mediumShort->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    }
    return mediumShort;
  }

  icu::NumberFormat* hours() {
    if (!hoursTried) {
      hoursTried = true;
      UErrorCode status = U_ZERO_ERROR;
      hoursFormat.reset(icu::NumberFormat::createInstance(locale, status));
      if (U_FAILURE(status)) {
        hoursFormat.reset();
      } else {
        // Whole hours show no fraction and others round to one digit: in English 8 gives "8" and
        // 5.75 gives "5.8".
        hoursFormat->setMinimumFractionDigits(0);
        hoursFormat->setMaximumFractionDigits(1);
      }
    }
    return hoursFormat.get();
  }

  icu::RelativeDateTimeFormatter* relative() {
    if (!relativeFormat) {
      UErrorCode status = U_ZERO_ERROR;
      auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
          locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
      // Kept on success alone, so a failure leaves null for the caller to test and is retried by
      // the next call.
      if (U_SUCCESS(status)) relativeFormat = std::move(made);
    }
    return relativeFormat.get();
  }

  icu::Locale locale;
  bool generatorTried = false, hoursTried = false;
  std::unique_ptr<icu::DateTimePatternGenerator> generator;
  std::unique_ptr<icu::DateFormat> shortTime, mediumShort;
  std::unique_ptr<icu::NumberFormat> hoursFormat;
  std::map<std::string, std::unique_ptr<icu::DateFormat>, std::less<>> bySkeletonText;
  std::map<std::string, std::unique_ptr<icu::DateFormat>, std::less<>> withoutDayPeriod;
  std::unique_ptr<icu::RelativeDateTimeFormatter> relativeFormat;
};

// The length test comes first so that the fixed positions exist. Only ASCII digits count, and
// QDate then rejects dates that do not exist, such as "2026-02-30" or any day of year "0000".
std::optional<QDate> DueDate::parse(QStringView text) {
  if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return std::nullopt;
  const auto digits = [&](int from, int count) -> std::optional<int> {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
      if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
      value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
  };
  const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
  if (!year || !month || !day) return std::nullopt;
  const QDate date(*year, *month, *day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString DueDate::text(QDate day) { return day.toString(u"yyyy-MM-dd"); }

// Formats is built from the member locale_, because the parameter has been moved from by then.
// This relies on locale_ being declared before formats_.
Days::Days(QTimeZone zone, Clock clock, QLocale locale)
    : zone_(std::move(zone)),
      clock_(std::move(clock)),
      locale_(std::move(locale)),
      formats_(std::make_shared<Formats>(locale_)) {}

namespace {
std::optional<QDateTime>& pinnedNow() {
  static std::optional<QDateTime> at;
  return at;
}
}  // namespace

const Days& Days::shared() {
  // Never deleted, so references to it hold even while other statics are destroyed at exit. The
  // lambda looks at pinnedNow on each call, so a pin set after the first use still takes effect.
  static const Days* const instance = new Days(QTimeZone::systemTimeZone(), [] {
    return pinnedNow() ? *pinnedNow() : QDateTime::currentDateTimeUtc();
  });
  return *instance;
}

void Days::pinShared(std::optional<QDateTime> at) { pinnedNow() = std::move(at); }

QDateTime Days::now() const { return clock_().toTimeZone(zone_); }

QDate Days::today() const { return now().date(); }

QDate Days::day(const QDateTime& instant) const { return instant.toTimeZone(zone_).date(); }

QDateTime Days::at(QDate day, int minutes) const {
  // Division rounded down, so that `wall` lands in 0 to 1439 for negative minutes too: -30 gives
  // days -1 and wall 1410, which is 23:30 of the day before.
  const int days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const QDate on = day.addDays(days);
  int wall = minutes - days * 1440;
  // Answered apart from the loop because a day's first instant may be later than 00:00.
  if (wall == 0) return on.startOfDay(zone_);
  // Qt answers an invalid time for a skipped wall time; the first valid minute after it is the
  // instant the clock jumped.
  for (; wall < 1440; ++wall) {
    QDateTime t(on, QTime(wall / 60, wall % 60), zone_);
    if (t.isValid()) return t;
  }
  // Reached when no minute from `wall` to 23:59 is valid, as when a gap runs to the end of the
  // day.
  return on.addDays(1).startOfDay(zone_);
}

QDate Days::monthStart(QDate day) { return QDate(day.year(), day.month(), 1); }

// Going through the first of the month keeps addMonths from clamping the day: any day of February
// goes to March 1, then back to February 28 or 29.
QDate Days::monthEnd(QDate day) { return monthStart(day).addMonths(1).addDays(-1); }

// Six weeks from the Monday on or before the first. January 1, 2026 is a Thursday (3), so the grid
// runs from December 29 to February 8. A month always fits: at most 6 leading days and 31 of its
// own make 37 of the 42 cells.
std::array<QDate, 42> Days::grid(QDate inMonth) {
  const QDate start = monthStart(inMonth);
  const QDate first = start.addDays(-weekday(start));
  const qint64 base = first.toJulianDay();
  std::array<QDate, 42> days;
  for (int i = 0; i < 42; ++i) days[i] = QDate::fromJulianDay(base + i);
  return days;
}

std::optional<QDate> Days::date(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return DueDate::parse(*text);
}

QDate Days::next(int k, QDate after) {
  // The remainder of a negative number is negative in C++, hence the added 7: from Thursday (3) to
  // Monday (0), -3 becomes 4. The same weekday gives 0, which must become a full week.
  int f = ((k - weekday(after)) % 7 + 7) % 7;
  if (f == 0) f = 7;
  return after.addDays(f);
}

QDateTime Days::next(int k, const QDateTime& after) const {
  const QDateTime local = after.toTimeZone(zone_);
  // Rebuilt from date and wall time instead of adding 24-hour days, so 09:00 stays 09:00 across a
  // clock change.
  return QDateTime(next(k, local.date()), local.time(), zone_);
}

int Days::between(const QDateTime& a, const QDateTime& b) const {
  const QDateTime from = a.toTimeZone(zone_), to = b.toTimeZone(zone_);
  int days = int(from.date().daysTo(to.date()));
  // Time into each day counts from that day's first instant, which need not be midnight.
  const auto intoDay = [&](const QDateTime& t) { return t.date().startOfDay(zone_).secsTo(t); };
  // Drops the partial day toward zero in both directions: Monday 18:00 to Wednesday 09:00 is 2
  // dates but 1 whole day, and the reverse gives -2, then -1.
  if (days > 0 && intoDay(to) < intoDay(from)) --days;
  if (days < 0 && intoDay(to) > intoDay(from)) ++days;
  return days;
}

QString Days::longText(QDate day) const {
  // Measured both ways from today, so distant past days carry the year as well; exactly 183 days
  // does not.
  const bool far = std::abs(between(today(), day)) > 183;
  return formatWith(formats_->bySkeleton(far ? "EEEMMMdy" : "EEEMMMd", true), utcMoment(day, 0));
}

QString Days::relative(QDate day) const {
  const int n = between(today(), day);
  if (n == -1) return QStringLiteral("yesterday");
  if (n == 0) return QStringLiteral("today");
  if (n == 1) return QStringLiteral("tomorrow");
  if (n < -1) return QString::number(-n) + QStringLiteral(" days ago");
  // Weeks are used just for exact multiples from 14 days on: 14 gives "in 2 weeks", 15 "in 15
  // days" and 7 "in 7 days". Past days are not put in weeks.
  if (n > 13 && n % 7 == 0) return QStringLiteral("in %1 weeks").arg(n / 7);
  return QStringLiteral("in %1 days").arg(n);
}

QString Days::length(QDate from, QDate to) {
  const int c = between(from, to);
  if (c < 0) return {};
  // Both ends count, so equal dates make one day. From 14 days on the count is rounded to the
  // nearest week: 17 days give 2 weeks and 18 give 3.
  const int count = c + 1;
  if (count == 1) return QStringLiteral("1 day");
  if (count <= 13) return QStringLiteral("%1 days").arg(count);
  return QStringLiteral("%1 weeks").arg(std::lround(count / 7.0));
}

QString Days::monthTitle(QDate day) const {
  return formatWith(formats_->bySkeleton("MMMMy", true), utcMoment(day, 0));
}

QString Days::cellLabel(QDate day) const {
  return formatWith(formats_->bySkeleton("EEEEMMMMd", true), utcMoment(day, 0));
}

QString Days::clock(int minutes) const {
  // Wraps into one day, negatives included: 1500 becomes 60 and -30 becomes 1410. The date below
  // is arbitrary, as the time style does not show it.
  const int wall = ((minutes % 1440) + 1440) % 1440;
  return formatWith(formats_->time(), utcMoment(QDate(2000, 1, 1), wall));
}

namespace {

// The instant's wall time in `zone` as a moment of UTC, for the UTC formatters.
UDate wallMoment(const QDateTime& instant, const QTimeZone& zone) {
  const QDateTime local = instant.toTimeZone(zone);
  const QTime wall = local.time();
  return utcMoment(local.date(), wall.hour() * 60 + wall.minute()) +
         UDate(wall.second() * 1000 + wall.msec());
}

}  // namespace

QString Days::format(const char* skeleton, const QDateTime& instant, DayPeriod period) const {
  return formatWith(formats_->bySkeleton(skeleton, period == DayPeriod::shown),
                    wallMoment(instant, zone_));
}

QString Days::format(const char* skeleton, QDate day, int minutes, DayPeriod period) const {
  return formatWith(formats_->bySkeleton(skeleton, period == DayPeriod::shown),
                    utcMoment(day, minutes));
}

QString Days::dateAndTime(const QDateTime& instant) const {
  return formatWith(formats_->dateAndTime(), wallMoment(instant, zone_));
}

QString Days::relativeTime(double count, TimeUnit unit) const {
  icu::RelativeDateTimeFormatter* format = formats_->relative();
  if (!format) return {};
  // Indexed by TimeUnit, so the order here must follow that enum.
  static constexpr URelativeDateTimeUnit units[] = {
      UDAT_REL_UNIT_SECOND, UDAT_REL_UNIT_MINUTE, UDAT_REL_UNIT_HOUR, UDAT_REL_UNIT_DAY,
      UDAT_REL_UNIT_WEEK,   UDAT_REL_UNIT_MONTH,  UDAT_REL_UNIT_YEAR};
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out;
  format->format(count, units[static_cast<int>(unit)], out, status);
  if (U_FAILURE(status)) return {};
  return toQString(out);
}

QString Days::offsetText() const {
  // Taken at the clock's present instant, so the text follows daylight saving; 19800 seconds give
  // 5.5.
  const double h = zone_.offsetFromUtc(clock_()) / 3600.0;
  QString text = QStringLiteral("GMT");
  if (h != 0) {
    // The sign is written here and the number formatted without one, so the sign looks the same in
    // each locale.
    text += h > 0 ? u'+' : u'-';
    if (icu::NumberFormat* hours = formats_->hours()) {
      icu::UnicodeString number;
      hours->format(std::abs(h), number);
      text += toQString(number);
    } else {
      // Keeps three significant digits, so 5.75 stays "5.75" here, where the ICU format rounds it
      // to one fraction digit.
      text += QString::number(std::abs(h), 'g', 3);
    }
  }
  return text;
}

QString Days::zoneLabel() const {
  return offsetText() + u' ' + zonePlace(QString::fromUtf8(zone_.id()));
}

QString zonePlace(const QString& identifier) {
  const QStringList pieces = identifier.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // "America/Argentina/Buenos_Aires" gives "Buenos Aires"; "UTC" has a single piece and stays as
  // it is.
  QString place = pieces.isEmpty() ? identifier : pieces.last();
  return place.replace(QLatin1Char('_'), QLatin1Char(' '));
}

}  // namespace vusk::kit

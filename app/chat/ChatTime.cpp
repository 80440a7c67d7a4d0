#include "app/chat/ChatTime.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QDateTime>
#include <cmath>
#include <memory>

#include "app/kit/Away.h"

namespace vusk::chat {

namespace {

QString toQString(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::TimeZone* zoneOf(const kit::Days& days) {
  const QByteArray id = days.zone().id();
  return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
}

QDateTime instant(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()); }

}  // namespace

ChatTime::ChatTime(const kit::Days& days, QLocale locale)
    : days_(days), locale_(std::move(locale)) {}

const ChatTime& ChatTime::shared() {
  static const ChatTime* const instance = new ChatTime(kit::Days::shared());
  return *instance;
}

QString ChatTime::skeleton(const char* skeleton, std::int64_t ms) const {
  return kit::skeletonText(days_, locale_, skeleton, instant(ms));
}

bool ChatTime::sameDay(std::int64_t aMs, std::int64_t bMs) const {
  return days_.day(instant(aMs)) == days_.day(instant(bMs));
}

QString ChatTime::dayLabel(std::int64_t ms) const {
  const QDate day = days_.day(instant(ms));
  const QDate today = days_.today();
  if (day == today) return QStringLiteral("Today");
  if (day == today.addDays(-1)) return QStringLiteral("Yesterday");
  return skeleton("EEEEMMMMd", ms);
}

QString ChatTime::headerTime(std::int64_t ms) const { return skeleton("jmm", ms); }

QString ChatTime::shortTime(std::int64_t ms) const {
  const icu::Locale locale(locale_.name().toUtf8().constData());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return headerTime(ms);
  const icu::UnicodeString pattern = generator->getBestPattern("jmm", status);
  icu::SimpleDateFormat format(pattern, locale, status);
  if (U_FAILURE(status)) return headerTime(ms);
  // The hour and minutes alone, in the locale's own hour cycle.
  icu::DateFormatSymbols symbols(*format.getDateFormatSymbols());
  const icu::UnicodeString empty[2];
  symbols.setAmPmStrings(empty, 2);
  format.setDateFormatSymbols(symbols);
  format.adoptTimeZone(zoneOf(days_));
  icu::UnicodeString out;
  format.format(UDate(ms), out);
  return toQString(out).trimmed();
}

QString ChatTime::fullTime(std::int64_t ms) const {
  const icu::Locale locale(locale_.name().toUtf8().constData());
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
  if (!format) return {};
  format->adoptTimeZone(zoneOf(days_));
  icu::UnicodeString out;
  format->format(UDate(ms), out);
  return toQString(out);
}

QString ChatTime::pinnedTime(std::int64_t ms) const { return skeleton("MMMdjmm", ms); }

QString ChatTime::relative(std::int64_t ms) const {
  const icu::Locale locale(locale_.name().toUtf8().constData());
  UErrorCode status = U_ZERO_ERROR;
  icu::RelativeDateTimeFormatter format(locale, nullptr, UDAT_STYLE_LONG,
                                        UDISPCTX_CAPITALIZATION_NONE, status);
  if (U_FAILURE(status)) return {};
  const double seconds = double(ms - days_.now().toMSecsSinceEpoch()) / 1000.0;
  const double size = std::abs(seconds);
  struct Unit {
    double seconds;
    URelativeDateTimeUnit unit;
  };
  static constexpr Unit units[] = {
      {365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH},
      {7 * 86400.0, UDAT_REL_UNIT_WEEK},   {86400.0, UDAT_REL_UNIT_DAY},
      {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE},
  };
  double value = std::trunc(seconds);
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  for (const Unit& u : units) {
    if (size >= u.seconds) {
      value = std::trunc(seconds / u.seconds);
      unit = u.unit;
      break;
    }
  }
  icu::UnicodeString out;
  format.format(value, unit, out, status);
  if (U_FAILURE(status)) return {};
  return toQString(out);
}

}  // namespace vusk::chat

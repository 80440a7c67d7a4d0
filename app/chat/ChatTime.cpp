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

namespace detail {

struct ChatFormats {
  ChatFormats(const QLocale& qlocale, const kit::Days& days)
      : locale(qlocale.name().toUtf8().constData()), days(days) {
    UErrorCode status = U_ZERO_ERROR;
    generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) generator.reset();
  }

  // The formatter of a skeleton, made on first use; none when ICU cannot make it.
  icu::DateFormat* skeleton(const std::string& key, bool noDayPeriod = false) {
    const std::string slot = noDayPeriod ? key + "/bare" : key;
    if (auto it = byKey.find(slot); it != byKey.end()) return it->second.get();
    std::unique_ptr<icu::DateFormat> made;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern(key.c_str());
    if (generator) {
      pattern = generator->getBestPattern(icu::UnicodeString(key.c_str()), status);
      if (U_FAILURE(status)) pattern = icu::UnicodeString(key.c_str());
    }
    status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_SUCCESS(status)) {
      if (noDayPeriod) {
        icu::DateFormatSymbols symbols(*format->getDateFormatSymbols());
        const icu::UnicodeString empty[2];
        symbols.setAmPmStrings(empty, 2);
        format->setDateFormatSymbols(symbols);
      }
      format->adoptTimeZone(zoneOf(days));
      made = std::move(format);
    }
    return byKey.emplace(slot, std::move(made)).first->second.get();
  }

  icu::DateFormat* full() {
    if (!fullFormat) {
      fullFormat.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium,
                                                               icu::DateFormat::kShort, locale));
      if (fullFormat) fullFormat->adoptTimeZone(zoneOf(days));
    }
    return fullFormat.get();
  }

  icu::RelativeDateTimeFormatter* relative() {
    if (!relativeFormat) {
      UErrorCode status = U_ZERO_ERROR;
      auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
          locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
      if (U_SUCCESS(status)) relativeFormat = std::move(made);
    }
    return relativeFormat.get();
  }

  icu::Locale locale;
  const kit::Days& days;
  std::unique_ptr<icu::DateTimePatternGenerator> generator;
  std::map<std::string, std::unique_ptr<icu::DateFormat>> byKey;
  std::unique_ptr<icu::DateFormat> fullFormat;
  std::unique_ptr<icu::RelativeDateTimeFormatter> relativeFormat;
};

}  // namespace detail

namespace {
QString written(icu::DateFormat* format, std::int64_t ms) {
  if (!format) return {};
  icu::UnicodeString out;
  format->format(UDate(ms), out);
  return toQString(out);
}
}  // namespace

ChatTime::ChatTime(const kit::Days& days, QLocale locale)
    : days_(days),
      locale_(std::move(locale)),
      formats_(std::make_unique<detail::ChatFormats>(locale_, days_)) {}

ChatTime::~ChatTime() = default;

const ChatTime& ChatTime::shared() {
  static const ChatTime* const instance = new ChatTime(kit::Days::shared());
  return *instance;
}

QString ChatTime::skeleton(const char* skeleton, std::int64_t ms) const {
  return written(formats_->skeleton(skeleton), ms);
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
  // The hour and minutes alone, in the locale's own hour cycle.
  return written(formats_->skeleton("jmm", true), ms).trimmed();
}

QString ChatTime::fullTime(std::int64_t ms) const { return written(formats_->full(), ms); }

QString ChatTime::pinnedTime(std::int64_t ms) const { return skeleton("MMMdjmm", ms); }

QString ChatTime::relative(std::int64_t ms) const {
  icu::RelativeDateTimeFormatter* format = formats_->relative();
  if (!format) return {};
  UErrorCode status = U_ZERO_ERROR;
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
  format->format(value, unit, out, status);
  if (U_FAILURE(status)) return {};
  return toQString(out);
}

}  // namespace vusk::chat

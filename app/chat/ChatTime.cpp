#include "app/chat/ChatTime.h"

#include <QDateTime>
#include <cmath>

namespace vusk::chat {

namespace {

QDateTime instant(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()); }

}  // namespace

const ChatTime& ChatTime::shared() {
  static const ChatTime* const instance = new ChatTime(kit::Days::shared());
  return *instance;
}

bool ChatTime::sameDay(std::int64_t aMs, std::int64_t bMs) const {
  return days_.day(instant(aMs)) == days_.day(instant(bMs));
}

QString ChatTime::dayLabel(std::int64_t ms) const {
  const QDate day = days_.day(instant(ms));
  const QDate today = days_.today();
  if (day == today) return QStringLiteral("Today");
  if (day == today.addDays(-1)) return QStringLiteral("Yesterday");
  return days_.format("EEEEMMMMd", instant(ms));
}

QString ChatTime::headerTime(std::int64_t ms) const { return days_.format("jmm", instant(ms)); }

QString ChatTime::shortTime(std::int64_t ms) const {
  // The hour and minutes alone, in the locale's own hour cycle.
  return days_.format("jmm", instant(ms), kit::Days::DayPeriod::left_out).trimmed();
}

QString ChatTime::fullTime(std::int64_t ms) const { return days_.dateAndTime(instant(ms)); }

QString ChatTime::pinnedTime(std::int64_t ms) const { return days_.format("MMMdjmm", instant(ms)); }

QString ChatTime::relative(std::int64_t ms) const {
  using Unit = kit::Days::TimeUnit;
  const double seconds = double(ms - days_.now().toMSecsSinceEpoch()) / 1000.0;
  const double size = std::abs(seconds);
  struct Step {
    double seconds;
    Unit unit;
  };
  static constexpr Step steps[] = {
      {365 * 86400.0, Unit::year}, {30 * 86400.0, Unit::month}, {7 * 86400.0, Unit::week},
      {86400.0, Unit::day},        {3600.0, Unit::hour},        {60.0, Unit::minute},
  };
  for (const Step& s : steps) {
    if (size >= s.seconds) return days_.relativeTime(std::trunc(seconds / s.seconds), s.unit);
  }
  return days_.relativeTime(std::trunc(seconds), Unit::second);
}

}  // namespace vusk::chat

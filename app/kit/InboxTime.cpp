/*
 * Turns instants into short texts by picking a format from their distance to the clock of the
 * given Days. The InboxTime functions take that Days as an argument; the InboxTimeTexts methods
 * check the loose numbers QML passes, convert them and call the same functions with the shared
 * Days. A missing or unusable instant mostly ends as an empty string.
 */
#include "app/kit/InboxTime.h"

#include <algorithm>
#include <cmath>

#include "app/kit/Days.h"
#include "core/inbox.h"

namespace vusk::kit {

namespace {

constexpr double kMinute = 60, kHour = 3600, kSixHours = 21600, kSixDays = 518400;

// Instants far outside the calendar (the core's fields are any 64-bit count) have no date to show.
std::optional<QDateTime> instantAt(std::int64_t seconds) {
  constexpr std::int64_t kLimit = 253402300799;  // 9999-12-31T23:59:59Z
  if (seconds < -kLimit || seconds > kLimit) return std::nullopt;
  return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

}  // namespace

QString InboxTime::ago(const Days& days, std::int64_t seconds) {
  const QDateTime now = days.now();
  const double elapsed = double(now.toMSecsSinceEpoch()) / 1000.0 - double(seconds);
  // An instant in the future has a negative age and also reads "now".
  if (elapsed < kMinute) return QStringLiteral("now");
  // Ages are cut, not rounded: 3599 seconds give "59m".
  if (elapsed < kHour) return QString::number(std::int64_t(elapsed / kMinute)) + u'm';
  const auto instant = instantAt(seconds);
  if (!instant) return {};
  // Either condition is enough: 5 hours ago reads "5h" even across midnight, and 20 hours ago
  // reads "20h" while it is still the same day.
  if (elapsed < kSixHours || days.day(*instant) == now.date())
    return QString::number(std::int64_t(elapsed / kHour)) + u'h';
  // Below six days a weekday name cannot be mistaken for today's.
  if (elapsed < kSixDays) return days.format("EEE", *instant);
  return days.format("MMMd", *instant);
}

QString InboxTime::shortAt(const Days& days, const QDateTime& date) {
  if (!date.isValid()) return {};
  const QDateTime now = days.now();
  if (days.day(date) == now.date()) return days.format("jm", date);
  if (double(now.msecsTo(date)) / 1000.0 < kSixDays) return days.format("EEEjm", date);
  return days.format("MMMdjm", date);
}

QString InboxTime::event(const Days& days, std::optional<std::int64_t> startsAt, bool allDay) {
  if (!startsAt) return {};
  const auto start = instantAt(*startsAt);
  if (!start) return {};
  return days.format(allDay ? "EEEMMMd" : "EEEMMMdjm", *start);
}

QString InboxTime::event(const Days& days, const InboxItem& item) {
  return event(days, item.startsAt, item.allDay);
}

QString InboxTimeTexts::ago(double seconds) {
  if (!std::isfinite(seconds)) return {};
  // Converting a double beyond the 64-bit range is undefined, so the value is first held just
  // inside it; NaN, which clamp would let through, has already returned.
  return InboxTime::ago(Days::shared(), std::int64_t(std::clamp(seconds, -9.2e18, 9.2e18)));
}

QString InboxTimeTexts::shortAt(const QDateTime& date) {
  return InboxTime::shortAt(Days::shared(), date);
}

QString InboxTimeTexts::event(const QVariant& startsAt, bool allDay) {
  bool ok = false;
  const double start = startsAt.toDouble(&ok);
  if (!ok || !std::isfinite(start)) return {};
  return InboxTime::event(Days::shared(), std::int64_t(std::clamp(start, -9.2e18, 9.2e18)), allDay);
}

}  // namespace vusk::kit

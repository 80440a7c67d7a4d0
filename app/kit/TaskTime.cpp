/*
 * Turns epoch seconds into a UTC instant that Days then formats.
 */
#include "app/kit/TaskTime.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace vusk::kit {

QString TaskTime::full(const Days& days, std::int64_t seconds) {
  return days.format("EEEEMMMMdjmm", QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()));
}

QString TaskTimeTexts::full(double seconds) {
  if (!std::isfinite(seconds)) return {};
  // A 64-bit integer ends near 9.22e18, so the clamp keeps the cast defined.
  return TaskTime::full(Days::shared(), std::int64_t(std::clamp(seconds, -9.2e18, 9.2e18)));
}

}  // namespace vusk::kit

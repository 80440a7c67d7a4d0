/*
 * Publishes the start of the current minute and re-arms a single-shot timer on each tick, so one
 * late tick does not delay the next.
 */
#include "app/kit/MinuteClock.h"

#include <QQmlEngine>

#include "app/kit/Days.h"

namespace vusk::kit {

MinuteClock::MinuteClock(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &MinuteClock::tick);
  tick();
}

MinuteClock& MinuteClock::shared() {
  static auto* clock = [] {
    auto* made = new MinuteClock;
    QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
    return made;
  }();
  return *clock;
}

void MinuteClock::tick() {
  const qint64 ms = Days::shared().now().toMSecsSinceEpoch();
  const qint64 minute = ms / 60000 * 60;
  // At ms = 150500, minute is 120 and the timer runs 29500 ms.
  timer_.start(static_cast<int>(60000 - ms % 60000));
  if (minute == now_) return;
  now_ = minute;
  Q_EMIT ticked();
}

}  // namespace vusk::kit

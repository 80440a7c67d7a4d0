#include "app/kit/CaretRest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimerEvent>

namespace vusk::kit {

CaretRest::CaretRest(QObject* parent, std::chrono::milliseconds blinkFor)
    : QObject(parent),
      blinkFor_(blinkFor),
      flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
  qGuiApp->installEventFilter(this);
  rest_.start(static_cast<int>(blinkFor_.count()), this);
}

CaretRest::~CaretRest() {
  // A resting caret must not outlast its watcher: what comes after blinks as the desktop says.
  if (resting_) QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Wheel:
      wake();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CaretRest::timerEvent(QTimerEvent* event) {
  if (event->timerId() != rest_.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  rest_.stop();
  if (resting_) return;
  // A flash time of 0 is Qt's "shown, never blinking"; the text fields follow its change at once.
  flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
  resting_ = true;
  QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretRest::wake() {
  rest_.start(static_cast<int>(blinkFor_.count()), this);
  if (!resting_) return;
  resting_ = false;
  QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

}  // namespace vusk::kit

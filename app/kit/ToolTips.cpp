/*
 * Watches the whole application's events with one filter and hides the engine's shared tooltip on
 * a press. It only observes: each event goes on to its receiver.
 */
#include "app/kit/ToolTips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>

namespace vusk::kit {

namespace {

class PressHidesToolTip : public QObject {
 public:
  // The engine owns the filter as its child, and Qt drops a destroyed filter from the application
  // by itself.
  explicit PressHidesToolTip(QQmlEngine& engine) : QObject(&engine), engine_(&engine) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
      case QEvent::KeyPress:
        hide();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void hide() const {
    // Where the attached tooltips keep their one shared tip; nothing to hide before the first.
    auto* tip = engine_ ? engine_->property("_q_QQuickToolTip").value<QObject*>() : nullptr;
    if (tip && tip->property("visible").toBool()) tip->setProperty("visible", false);
  }

  QPointer<QQmlEngine> engine_;
};

}  // namespace

void hideToolTipsOnPress(QQmlEngine& engine) {
  // The application object must already exist when this is called.
  qGuiApp->installEventFilter(new PressHidesToolTip(engine));
}

}  // namespace vusk::kit

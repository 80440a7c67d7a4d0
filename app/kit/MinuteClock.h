#pragma once
// The one main-thread timer that fires at the start of every minute for every timed text on
// screen (the huddle bar's and call cards' minutes), on the shared day clock, so a pinned
// clock pins them too.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QTimer>

namespace vusk::kit {

class MinuteClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Seconds since 1970 at the start of the current minute.
  Q_PROPERTY(qint64 now READ now NOTIFY ticked)

 public:
  explicit MinuteClock(QObject* parent = nullptr);
  [[nodiscard]] static MinuteClock& shared();
  static MinuteClock* create(class QQmlEngine*, class QJSEngine*) { return &shared(); }

  [[nodiscard]] qint64 now() const { return now_; }
  // Reads the clock again and sets the timer for the next minute's start.
  void tick();

 Q_SIGNALS:
  void ticked();

 private:
  QTimer timer_;
  qint64 now_ = 0;
};

}  // namespace vusk::kit

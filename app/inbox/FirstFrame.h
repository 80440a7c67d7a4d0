#pragma once
// Whether the window has drawn a frame since this item came into it: work that can wait, such as
// the lines below a pane's first screenful, waits for it so that frame shows without it. The
// software renderer makes asynchronous parts between the event loop's turns, and so before a
// frame as readily as after it.

#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

#include "app/model/HandOut.h"

namespace vusk::inbox {

class FirstFrame : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool passed READ passed NOTIFY passedChanged)

 public:
  explicit FirstFrame(QQuickItem* parent = nullptr);
  [[nodiscard]] bool passed() const { return passed_; }

 Q_SIGNALS:
  void passedChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  bool passed_ = false;
  app::FrameSteps steps_;
};

}  // namespace vusk::inbox

#include "app/inbox/FirstFrame.h"

namespace vusk::inbox {

FirstFrame::FirstFrame(QQuickItem* parent)
    : QQuickItem(parent), steps_([this] {
        // Taken out of its window, as a view on its way out is, it never passes.
        if (passed_ || !window()) return;
        passed_ = true;
        Q_EMIT passedChanged();
      }) {}

void FirstFrame::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange || passed_) return;
  if (!data.window) {
    steps_.setWindow(nullptr);
    steps_.stop();
  } else if (steps_.setWindow(data.window)) {
    steps_.ask();
  }
}

}  // namespace vusk::inbox

#pragma once
// An item that draws itself with a painter, as a painted item does, but with no picture of its
// own where the window is drawn in software on its own thread: there it draws straight into the
// window's frame as the frame is drawn. A painted item makes a picture at each size, copies it
// whole each time it is drawn into and then copies it into the frame, which for a screen of small
// drawn faces (an open row's history) was most of its first frame's drawing. Elsewhere it is shown
// as a picture drawn while the window syncs. `update()` has it drawn again in the next frame.

#include <QQuickItem>

class QPainter;

namespace vusk::kit {

class DrawnItem : public QQuickItem {
  Q_OBJECT

 public:
  explicit DrawnItem(QQuickItem* parent = nullptr);

  // Draws the item at its origin, in its size; in the window's frame, only what changed is kept.
  virtual void paint(QPainter* painter) = 0;

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& next, const QRectF& old) override;
};

}  // namespace vusk::kit

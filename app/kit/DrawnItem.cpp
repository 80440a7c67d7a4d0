#include "app/kit/DrawnItem.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QThread>
#include <cmath>

namespace vusk::kit {

namespace {

void drawHints(QPainter& p) {
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
}

// Draws the item into the frame with the software renderer's painter, inside what the renderer
// redraws of it (its region is handed over already cut to what is dirty and to the clips).
class DirectNode final : public QSGRenderNode {
 public:
  explicit DirectNode(DrawnItem* item) : item_(item) {}
  void setBounds(const QRectF& bounds) { bounds_ = bounds; }

  void render(const RenderState* state) override {
    if (!item_ || !item_->window()) return;
    QQuickWindow* window = item_->window();
    auto* painter = static_cast<QPainter*>(
        window->rendererInterface()->getResource(window, QSGRendererInterface::PainterResource));
    if (!painter) return;
    // The clip first: it is in the frame's pixels, the transform after it is the item's.
    if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
      painter->setClipRegion(*clip, Qt::ReplaceClip);
    painter->setTransform(matrix()->toTransform());
    // The clips of the items above too: a frame drawn for a grab hands over none.
    QRectF shown = item_->boundingRect();
    for (QQuickItem* above = item_->parentItem(); above; above = above->parentItem())
      if (above->clip()) shown &= item_->mapRectFromItem(above, above->clipRect());
    painter->setClipRect(shown, Qt::IntersectClip);
    painter->setOpacity(inheritedOpacity());
    drawHints(*painter);
    item_->paint(painter);
  }
  [[nodiscard]] StateFlags changedStates() const override { return {}; }
  [[nodiscard]] RenderingFlags flags() const override { return BoundedRectRendering; }
  [[nodiscard]] QRectF rect() const override { return bounds_; }

 private:
  QPointer<DrawnItem> item_;
  QRectF bounds_;
};

// The picture of the item, drawn while the window syncs, for any other renderer.
QSGNode* pictureNode(DrawnItem* item, QSGNode* old) {
  QQuickWindow* window = item->window();
  auto* node = static_cast<QSGImageNode*>(old);
  if (!node) {
    node = window->createImageNode();
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Nearest);
  }
  const qreal ratio = window->effectiveDevicePixelRatio();
  QImage image(QSize(int(std::ceil(item->width() * ratio)), int(std::ceil(item->height() * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    drawHints(p);
    item->paint(&p);
  }
  node->setTexture(window->createTextureFromImage(image));
  node->setRect(item->boundingRect());
  node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
  return node;
}

}  // namespace

DrawnItem::DrawnItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void DrawnItem::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickItem::geometryChange(next, old);
  if (next.size() != old.size()) update();
}

QSGNode* DrawnItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  if (width() <= 0 || height() <= 0 || !window()) {
    delete old;
    return nullptr;
  }
  // Straight into the frame only where the frame is drawn in software on this thread, so the
  // drawing reads the item where it lives.
  const bool direct =
      window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software &&
      QThread::currentThread() == thread();
  if (direct) {
    auto* node =
        old && old->type() == QSGNode::RenderNodeType ? static_cast<DirectNode*>(old) : nullptr;
    if (!node) {
      delete old;
      node = new DirectNode(this);
    }
    node->setBounds(boundingRect());
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
  }
  if (old && old->type() == QSGNode::RenderNodeType) {
    delete old;
    old = nullptr;
  }
  return pictureNode(this, old);
}

}  // namespace vusk::kit

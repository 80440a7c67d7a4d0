#include "app/calls/PrejoinFigure.h"

#include <QPainter>

#include "app/calls/PrejoinRules.h"

namespace vusk::calls {

PrejoinFigure::PrejoinFigure(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void PrejoinFigure::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit colorChanged();
  update();
}

void PrejoinFigure::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(silhouette(QRectF(0, 0, width(), height())), color_);
}

}  // namespace vusk::calls

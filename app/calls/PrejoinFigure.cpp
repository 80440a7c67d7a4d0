/*
 * Paints two single-colour shapes that fill their items: a silhouette, and the area outside a
 * rounded rectangle. The setters store a value, signal it and schedule a repaint, and do nothing
 * for an equal value.
 */
#include "app/calls/PrejoinFigure.h"

#include <QPainter>
#include <QPainterPath>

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

PrejoinCorners::PrejoinCorners(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void PrejoinCorners::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit changed();
  update();
}

void PrejoinCorners::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  emit changed();
  update();
}

void PrejoinCorners::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, width(), height());
  QPainterPath outside;
  outside.addRect(r);
  QPainterPath inside;
  inside.addRoundedRect(r, radius_, radius_);
  // Taking the rounded rectangle out of the full one leaves just the corner pieces, so whatever is
  // drawn beneath shows through the middle. With radius 0 nothing remains to fill.
  painter->fillPath(outside.subtracted(inside), color_);
}

}  // namespace vusk::calls

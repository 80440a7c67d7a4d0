/*
 * Draws a silhouette and a rounded-corner cover, each in one colour and sized to its item. A
 * changed colour or radius is stored first, then signalled and repainted through update(), so
 * paint() works from the stored values alone.
 */
#include "app/calls/PrejoinFigureItem.h"

#include <QPainter>
#include <QPainterPath>

#include "app/calls/PrejoinRules.h"

namespace vusk::calls {

PrejoinFigureItem::PrejoinFigureItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void PrejoinFigureItem::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit colorChanged();
  update();
}

void PrejoinFigureItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(silhouette(QRectF(0, 0, width(), height())), color_);
}

PrejoinCornersItem::PrejoinCornersItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void PrejoinCornersItem::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit changed();
  update();
}

void PrejoinCornersItem::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  emit changed();
  update();
}

void PrejoinCornersItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, width(), height());
  QPainterPath outside;
  outside.addRect(r);
  QPainterPath inside;
  inside.addRoundedRect(r, radius_, radius_);
  // The middle stays unpainted. On a 100 by 60 item with radius 10, the fill touches only the part
  // of each 10 by 10 corner square that lies outside the arc.
  painter->fillPath(outside.subtracted(inside), color_);
}

}  // namespace vusk::calls

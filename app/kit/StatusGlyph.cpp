#include "app/kit/StatusGlyph.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace vusk::kit {

StatusGlyph::StatusGlyph(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setImplicitSize(side_ + 2 * kMargin, side_ + 2 * kMargin);
}

void StatusGlyph::setKind(int kind) {
  if (kind == kind_) return;
  kind_ = kind;
  emit kindChanged();
  update();
}

void StatusGlyph::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit colorChanged();
  update();
}

void StatusGlyph::setProgress(double progress) {
  if (!std::isfinite(progress) || progress == progress_) return;
  progress_ = progress;
  emit progressChanged();
  update();
}

void StatusGlyph::setSide(double side) {
  if (!std::isfinite(side) || side == side_) return;
  side_ = side;
  setImplicitSize(side_ + 2 * kMargin, side_ + 2 * kMargin);
  emit sideChanged();
  update();
}

QPainterPath StatusGlyph::pie(const QRectF& square, double fraction) {
  QPainterPath path;
  if (!(fraction > 0)) return path;
  const double inset = square.width() * 0.22;
  const QRectF box = square.adjusted(inset, inset, -inset, -inset);
  path.moveTo(box.center());
  // Qt counts angles counter-clockwise from three o'clock: twelve o'clock is 90, clockwise is
  // negative.
  path.arcTo(box, 90.0, -std::min(fraction, 1.0) * 360.0);
  path.closeSubpath();
  return path;
}

void StatusGlyph::paint(QPainter* painter) {
  const QRectF square(kMargin, kMargin, side_, side_);
  painter->setRenderHint(QPainter::Antialiasing);
  if (filled(kind_)) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    painter->drawEllipse(square);
    return;
  }
  if (!ringed(kind_)) return;
  QPen pen(color_, kLine, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  if (dashed(kind_)) pen.setDashPattern({2.0 / kLine, 1.6 / kLine});  // in units of the line
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawEllipse(square);
  if (kind_ == 3) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    painter->drawPath(pie(square, progress_));
  }
}

}  // namespace vusk::kit

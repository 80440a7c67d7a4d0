/*
 * Paints a status glyph as an item and lends the same drawing to other painters through static
 * functions. A setter that takes a new value stores it, signals it and calls update(), which
 * schedules a repaint; paint() then hands the fields to draw(). draw() picks a disc, a ring or
 * nothing by kind and adds the pie for kind 3. drawIcon() calls draw() first, so that the symbol
 * lands on top of the disc.
 */
#include "app/kit/StatusGlyphItem.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "app/kit/Centring.h"
#include "app/kit/Icons.h"

namespace vusk::kit {

StatusGlyphItem::StatusGlyphItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // The default side of 12 gives an item of 14 by 14.
  setImplicitSize(side_ + 2 * kMargin, side_ + 2 * kMargin);
}

void StatusGlyphItem::setKind(int kind) {
  if (kind == kind_) return;
  kind_ = kind;
  emit kindChanged();
  update();
}

void StatusGlyphItem::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit colorChanged();
  update();
}

void StatusGlyphItem::setProgress(double progress) {
  // NaN never equals itself, so without the finite test it would signal and repaint at every call.
  if (!std::isfinite(progress) || progress == progress_) return;
  progress_ = progress;
  emit progressChanged();
  update();
}

void StatusGlyphItem::setSide(double side) {
  if (!std::isfinite(side) || side == side_) return;
  side_ = side;
  setImplicitSize(side_ + 2 * kMargin, side_ + 2 * kMargin);
  emit sideChanged();
  update();
}

QPainterPath StatusGlyphItem::pie(const QRectF& square, double fraction) {
  QPainterPath path;
  // Written as a negation so that NaN gives the empty path too.
  if (!(fraction > 0)) return path;
  // A square of 12 has an inset of 2.64 and a box 6.72 wide; a fraction of 0.25 sweeps -90
  // degrees, to three o'clock.
  const double inset = square.width() * 0.22;
  const QRectF box = square.adjusted(inset, inset, -inset, -inset);
  path.moveTo(box.center());
  // Qt counts angles counter-clockwise from three o'clock: twelve o'clock is 90, clockwise is
  // negative.
  path.arcTo(box, 90.0, -std::min(fraction, 1.0) * 360.0);
  path.closeSubpath();
  return path;
}

void StatusGlyphItem::paint(QPainter* painter) {
  draw(painter, QRectF(kMargin, kMargin, side_, side_), kind_, color_, progress_);
}

void StatusGlyphItem::draw(QPainter* painter, const QRectF& square, int kind, const QColor& color,
                           double progress) {
  painter->setRenderHint(QPainter::Antialiasing);
  if (filled(kind)) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(square);
    return;
  }
  if (!ringed(kind)) return;
  // Flat caps add nothing to a dash's ends, so dashes stay 2 long and gaps 1.6.
  QPen pen(color, kLine, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  if (dashed(kind)) pen.setDashPattern({2.0 / kLine, 1.6 / kLine});  // in units of the line
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawEllipse(square);
  if (kind == 3) {
    // Without this the ring's pen would also outline the pie and make it larger.
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPath(pie(square, progress));
  }
}

void StatusGlyphItem::drawIcon(QPainter* painter, const QRectF& square, int kind,
                               const QColor& color, double progress, int mark,
                               const QColor& markColor) {
  draw(painter, square, kind, color, progress);
  if (!filled(kind)) return;
  const QImage image = drawSymbol(kind == 5 ? QStringLiteral("xmark") : QStringLiteral("checkmark"),
                                  mark, markColor);
  painter->drawImage(QPointF(square.x() + centredIn(square.width(), mark),
                             square.y() + centredIn(square.height(), mark)),
                     image);
}

}  // namespace vusk::kit

#include "app/kit/StatusGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

#include "app/kit/Centring.h"
#include "app/kit/Icons.h"

namespace vusk::kit {

namespace {

bool ringed(int kind) { return kind >= 1 && kind <= 3; }
bool filled(int kind) { return kind == 4 || kind == 5; }

// The filled part of a started state: from twelve o'clock clockwise over `fraction` of a turn,
// in the square inset by 22 % of its side; empty at 0.
QPainterPath pie(const QRectF& square, double fraction) {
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

}  // namespace

void StatusGlyph::draw(QPainter* painter, const QRectF& square, int kind, const QColor& color,
                       double progress) {
  painter->setRenderHint(QPainter::Antialiasing);
  if (filled(kind)) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(square);
    return;
  }
  if (!ringed(kind)) return;
  QPen pen(color, kLine, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  if (kind == 1) pen.setDashPattern({2.0 / kLine, 1.6 / kLine});  // in units of the line
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawEllipse(square);
  if (kind == 3) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPath(pie(square, progress));
  }
}

void StatusGlyph::drawIcon(QPainter* painter, const QRectF& square, int kind, const QColor& color,
                           double progress, int mark, const QColor& markColor) {
  draw(painter, square, kind, color, progress);
  if (!filled(kind)) return;
  const QImage image = drawSymbol(kind == 5 ? QStringLiteral("xmark") : QStringLiteral("checkmark"),
                                  mark, markColor);
  painter->drawImage(QPointF(square.x() + centredIn(square.width(), mark),
                             square.y() + centredIn(square.height(), mark)),
                     image);
}

}  // namespace vusk::kit

#include "app/calendar/PaintedFaces.h"

#include <QFontMetricsF>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace vusk::calendar {

namespace {

// Moving a face only shifts its cached image; it is redrawn when the face or its size changes.
void redrawOnResize(QQuickPaintedItem* face) {
  face->setAntialiasing(true);
  QObject::connect(face, &QQuickItem::widthChanged, face, [face] { face->update(); });
  QObject::connect(face, &QQuickItem::heightChanged, face, [face] { face->update(); });
}

}  // namespace

PointerFace::PointerFace(QQuickItem* parent) : QQuickPaintedItem(parent) {
  redrawOnResize(this);
  setAcceptedMouseButtons(Qt::LeftButton);
}

BlockFace::BlockFace(QQuickItem* parent) : PointerFace(parent) { setAcceptHoverEvents(true); }

BarFace::BarFace(QQuickItem* parent) : PointerFace(parent) {}

void PointerFace::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  event->accept();
  Q_EMIT pressed();
}

void PointerFace::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && contains(event->position());
  pressed_ = false;
  event->accept();
  if (click) Q_EMIT clicked();
}

// A drag handler or the scroll view that takes the press over ends it without a click.
void PointerFace::mouseUngrabEvent() { pressed_ = false; }

void PointerFace::hoverEnterEvent(QHoverEvent*) { setHovered(true); }

void PointerFace::hoverLeaveEvent(QHoverEvent*) { setHovered(false); }

void PointerFace::setHovered(bool h) {
  if (h == hovered_) return;
  hovered_ = h;
  Q_EMIT hoveredChanged();
}

double drawElided(QPainter* painter, const QString& text, const QFont& font, double x, double top,
                  double width, int lines) {
  if (text.isEmpty() || width <= 0) return 0;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(lines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  double y = 0;
  int end = 0;
  bool more = false;
  layout.beginLayout();
  for (int n = 0; n < lines; ++n) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    end = line.textStart() + line.textLength();
  }
  more = end < text.size() || layout.lineCount() == 0;
  layout.endLayout();
  const int shown = layout.lineCount();
  if (shown == 0) return 0;
  const QTextLine last = layout.lineAt(shown - 1);
  const bool cut = more || last.naturalTextWidth() > width;
  // Every line but an elided last one is drawn as laid out.
  for (int n = 0; n < shown - (cut ? 1 : 0); ++n) layout.lineAt(n).draw(painter, QPointF(x, top));
  if (cut) {
    const QString rest = text.mid(last.textStart()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString elided = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    QTextLayout tail(elided, font);
    tail.beginLayout();
    QTextLine line = tail.createLine();
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, last.position().y()));
    tail.endLayout();
    line.draw(painter, QPointF(x, top));
  }
  return y;
}

void BlockFace::paint(QPainter* painter) {
  const QRectF box(0, 0, width(), height());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill_);
  painter->drawRoundedRect(box, radius_, radius_);
  if (border_.alpha() > 0) {
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(border_, 1));
    const QRectF line = box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRoundedRect(line, std::max(0.0, radius_ - 0.5), std::max(0.0, radius_ - 0.5));
  }
  painter->save();
  painter->setClipRect(box);
  painter->setPen(ink_);
  const double w = width() - 2 * inset_;
  const double drawn = drawElided(painter, title_, titleFont_, inset_, top_, w, twoLine_ ? 2 : 1);
  if (twoLine_ && !times_.isEmpty()) {
    painter->setOpacity(painter->opacity() * 0.82);
    drawElided(painter, times_, timeFont_, inset_, top_ + drawn + gap_, w, 1);
  }
  painter->restore();
}

void BarFace::paint(QPainter* painter) {
  const double h = height();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  if (fill_.alpha() > 0) {
    painter->setBrush(fill_);
    painter->drawRoundedRect(QRectF(0, 0, width(), h), radius_, radius_);
  }
  painter->setBrush(dot_);
  painter->drawEllipse(QRectF(gap_, (h - dotSize_) / 2, dotSize_, dotSize_));
  painter->setBrush(Qt::NoBrush);
  // Each text is centred on the bar's height, as its line stands.
  double x = gap_ + dotSize_ + gap_;
  if (!time_.isEmpty()) {
    const QFontMetricsF metrics(timeFont_);
    painter->setPen(timeColor_);
    drawElided(painter, time_, timeFont_, x, (h - metrics.height()) / 2, 1e6, 1);
    x += std::ceil(metrics.horizontalAdvance(time_)) + gap_;
  }
  painter->setPen(headingColor_);
  drawElided(painter, heading_, headingFont_, x, (h - QFontMetricsF(headingFont_).height()) / 2,
             width() - gap_ - x, 1);
}

}  // namespace vusk::calendar

/*
 * Paints calendar faces with QPainter: event blocks, month bars, all-day lane bars, small-month
 * days and teammate rows. The item classes keep plain values set from QML and turn them into
 * pixels in paint(), while drawLaneBar is a free function that paints into a box on a painter its
 * caller supplies. Day and teammate items take fonts, colours and lengths from a shared look
 * object, and paint nothing while they have none. Lane bars reuse cached pictures of their fill
 * and marker, then draw the text afresh on top.
 */
#include "app/calendar/PaintedItems.h"

#include <QFontMetricsF>
#include <QHoverEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/calendar/BlockColumnItem.h"
#include "app/calendar/CalendarLook.h"
#include "app/kit/Marks.h"
#include "app/kit/PaintedText.h"
#include "app/kit/TextSize.h"

namespace vusk::calendar {

BlockItem::BlockItem(QQuickItem* parent) : PointerItem(parent) { setAcceptHoverEvents(true); }

BarItem::BarItem(QQuickItem* parent) : PointerItem(parent) {}

void BlockItem::paint(QPainter* painter) {
  // Both braced lists fill drawBlock's parameters by position, so a reordered field there must be
  // reordered here too.
  drawBlock(painter, QRectF(0, 0, width(), height()),
            {fill_, ink_, border_, twoLine_, title_, times_},
            {titleFont_, timeFont_, radius_, inset_, top_, gap_});
}

void BarItem::paint(QPainter* painter) {
  const double h = height();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  if (fill_.alpha() > 0) {
    painter->setBrush(fill_);
    painter->drawRoundedRect(QRectF(0, 0, width(), h), radius_, radius_);
  }
  painter->setBrush(dot_);
  // With the default dot of 6 and gap of 5, a bar 20 high puts the dot at x 5 to 11 and y 7 to 13,
  // and the texts start at x 16.
  painter->drawEllipse(QRectF(gap_, (h - dotSize_) / 2, dotSize_, dotSize_));
  painter->setBrush(Qt::NoBrush);
  // Each text is centred on the bar's height, as its line stands.
  double x = gap_ + dotSize_ + gap_;
  if (!time_.isEmpty()) {
    painter->setPen(timeColor_);
    // The width of 1e6 in effect leaves the time unbounded, so in a narrow bar it is the heading
    // that gets elided.
    kit::drawElided(painter, time_, timeFont_, x, (h - QFontMetricsF(timeFont_).height()) / 2, 1e6,
                    1);
    x += std::ceil(kit::textAdvance(time_, timeFont_)) + gap_;
  }
  painter->setPen(headingColor_);
  kit::drawElided(painter, heading_, headingFont_, x,
                  (h - QFontMetricsF(headingFont_).height()) / 2, width() - gap_ - x, 1);
}

namespace {

// A bar's fill and marker, drawn with its top left at the painter's origin.
void drawLaneBackground(QPainter* painter, const QSizeF& size, const LanePicture& bar,
                        const LaneMetrics& m) {
  const double h = size.height();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(bar.background);
  painter->drawRoundedRect(QRectF(0, 0, size.width(), h), m.corner, m.corner);
  // The marker: a border drawn inside its square, as a bordered rectangle draws one.
  const bool diamond = bar.mark == QLatin1String("milestone");
  const double side = diamond ? m.diamondSize : m.markSize;
  const double line = bar.mark == QLatin1String("event") ? 1.3 : 1.4;
  // Centred by markSize even for a diamond, so the kinds share one centre: 6 + 9 / 2 = 10.5 with
  // the default metrics.
  const QPointF centre(m.inset + m.markSize / 2, h / 2);
  // Half the side as radius makes a task's marker a circle; a milestone keeps sharp corners, and
  // other kinds take markCorner.
  const double radius = bar.mark == QLatin1String("task") ? side / 2 : diamond ? 0 : m.markCorner;
  painter->save();
  painter->translate(centre);
  if (diamond) painter->rotate(45);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(bar.markInk, line));
  const double inner = std::max(0.0, radius - line / 2);
  painter->drawRoundedRect(
      QRectF(-side / 2, -side / 2, side, side).adjusted(line / 2, line / 2, -line / 2, -line / 2),
      inner, inner);
  painter->restore();
}

// The fill and marker drawn once for each size, colour and kind: the lanes repeat a few of each,
// and their shaped paths cost far more than copying the picture. Kept for the painting thread.
const QImage& laneBackground(const QSizeF& size, const LanePicture& bar, const LaneMetrics& m,
                             qreal ratio) {
  // The key must hold whatever drawLaneBackground reads, or a bar would get another's picture.
  // Text and its ink stay out, as they are drawn later.
  QString key;
  // Lengths are keyed in steps of 1/256, so 1.5 becomes 384; the commas keep neighbouring numbers
  // from running together.
  for (const double v : {size.width(), size.height(), m.corner, m.inset, m.markSize, m.diamondSize,
                         m.markCorner, double(ratio)})
    key += QString::number(std::llround(v * 256)) + QLatin1Char(',');
  key += QString::number(bar.background.rgba()) + QLatin1Char(',') +
         QString::number(bar.markInk.rgba()) + QLatin1Char(',') + bar.mark;
  thread_local std::unordered_map<QString, QImage> kept;
  auto found = kept.find(key);
  if (found != kept.end()) return found->second;
  // Clearing drops every kept picture, so a returned reference may dangle after the next call on
  // this thread: draw from it at once.
  if (kept.size() >= 256) kept.clear();
  // Rounded up so a fractional size loses no edge: 100.5 wide at ratio 1.25 needs 125.625 pixels
  // and gets 126.
  QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  // Set before painting starts, so the painter below works in the same logical units as the direct
  // path.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the image is moved into the map.
    QPainter p(&image);
    drawLaneBackground(&p, size, bar, m);
  }
  return kept.emplace(std::move(key), std::move(image)).first->second;
}

}  // namespace

void drawLaneBar(QPainter* painter, const QRectF& box, const LanePicture& bar, const LaneMetrics& m,
                 QPointF shift) {
  const double h = box.height();
  painter->save();
  // On whole pixels the kept picture stands exactly where the paths would be drawn.
  const QTransform& t = painter->transform();
  const QPointF at = t.map(box.topLeft());
  // Scaled or rotated painters and fractional positions, such as x 12.5, take the path branch,
  // since copying would resample the picture. An empty box must too, as it would make a null
  // image.
  if (t.type() <= QTransform::TxTranslate &&
      at == QPointF(std::round(at.x()), std::round(at.y())) && box.width() > 0 && h > 0) {
    painter->drawImage(box.topLeft(),
                       laneBackground(box.size(), bar, m, painter->device()->devicePixelRatioF()));
    painter->translate(box.topLeft());
  } else {
    painter->translate(box.topLeft());
    drawLaneBackground(painter, box.size(), bar, m);
  }
  // Both branches leave the origin at the box's corner, which the text relies on. By default x is
  // 6 + 9 + 6 = 21, so a box 100 wide leaves 73 for text; the shift moves the text without
  // changing that width.
  const double x = m.inset + m.markSize + m.inset;
  painter->setPen(bar.ink);
  kit::drawElided(painter, bar.text, m.font, x + shift.x(),
                  (h - QFontMetricsF(m.font).height()) / 2 + shift.y(),
                  std::max(0.0, box.width() - m.inset - x), 1);
  painter->restore();
}

MiniDayItem::MiniDayItem(QQuickItem* parent) : ButtonItem(parent) {}

void MiniDayItem::setLook(MiniMonthLook* look) {
  if (hold(look_, lookChange_, look, [this] { update(); })) Q_EMIT lookChanged();
}

void MiniDayItem::paint(QPainter* painter) {
  // look_ is a QPointer, so it turns null if the look is destroyed before this item.
  if (!look_) return;
  const MiniMonthLook& l = *look_;
  // Rounded to whole units: an item 31 wide with a circle of 24 places it at 4, not 3.5. The
  // number is centred in the same rectangle, circle or not.
  const QRectF circle(std::round((width() - l.circle) / 2), std::round((height() - l.circle) / 2),
                      l.circle, l.circle);
  if (today_) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink::mine());
    painter->drawRoundedRect(circle, l.circle / 2, l.circle / 2);
  }
  painter->setPen(today_ ? QColor(Qt::white) : inMonth_ ? l.ink : l.outsideInk);
  kit::drawCentred(painter, QString::number(number_), today_ ? l.todayFont : l.font, circle);
}

TeammateItem::TeammateItem(QQuickItem* parent) : ButtonItem(parent) {
  setAcceptHoverEvents(true);
  // shown_ chooses the font that fit() measures, so a changed face can change the row's height.
  connect(this, &PointerItem::faceChanged, this, &TeammateItem::fit);
}

void TeammateItem::setLook(TeammateLook* look) {
  // A changed look may alter fonts or padding, hence the new height as well as the repaint.
  if (hold(look_, lookChange_, look, [this] {
        fit();
        update();
      }))
    Q_EMIT lookChanged();
}

// As high as its avatar or its name, whichever is higher, and its padding.
void TeammateItem::fit() {
  if (!look_) return;
  const TeammateLook& l = *look_;
  const QFont& font = shown_ ? l.shownFont : l.font;
  // An avatar of 20 beside a font 16.3 high gives max(20, 17) + 2 * 4 = 28.
  setImplicitHeight(std::max(l.avatarSize, std::ceil(QFontMetricsF(font).height())) +
                    2 * l.padding);
}

void TeammateItem::paint(QPainter* painter) {
  if (!look_) return;
  const TeammateLook& l = *look_;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  if (shown_) {
    painter->setBrush(l.active);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), l.corner, l.corner);
  }
  const double inner = height() - 2 * l.padding;
  const double left = l.sidePadding;
  const double right = width() - l.sidePadding;
  const QRectF tile(left, l.padding + std::round((inner - l.avatarSize) / 2), l.avatarSize,
                    l.avatarSize);
  painter->setBrush(QColor(kit::personColor(name_)));
  painter->drawRoundedRect(tile, l.avatarCorner, l.avatarCorner);
  const QString initials = kit::initials(name_, l.avatar);
  QFont initialsFont = l.shownFont;
  initialsFont.setWeight(QFont::Bold);
  // Sized from the unscaled avatar, with textScale applied after; at least 1, because QFont
  // rejects a pixel size of zero or less.
  initialsFont.setPixelSize(
      std::max(1, kit::TextSize::fontSize(kit::initialsFontSize(l.avatar, initials), l.textScale)));
  painter->setPen(Qt::white);
  painter->save();
  // Keeps wide initials from spilling over the tile's edge.
  painter->setClipRect(tile);
  kit::drawCentred(painter, initials, initialsFont, tile);
  painter->restore();

  // Measured before the name is drawn, because the note keeps its full width at the right and the
  // name gives way.
  const double noteWidth = note_.isEmpty() ? 0 : std::ceil(kit::textAdvance(note_, l.noteFont));
  if (!note_.isEmpty()) {
    painter->setPen(l.muted);
    kit::drawElided(painter, note_, l.noteFont, right - noteWidth,
                    kit::centredTop(l.noteFont, l.padding, inner), 1e6, 1);
  }
  const QFont& font = shown_ ? l.shownFont : l.font;
  const double x = left + l.avatarSize + l.gap;
  painter->setPen(l.ink);
  // In a row 200 wide with the default lengths and a note of 30, the name gets 192 - 38 - 4 - 30 =
  // 120. The noteGap is taken off even without a note.
  kit::drawElided(painter, name_, font, x, kit::centredTop(font, l.padding, inner),
                  std::max(0.0, right - x - l.noteGap - noteWidth), 1);
}

}  // namespace vusk::calendar

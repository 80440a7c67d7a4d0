/*
 * Works out where each part of one project row stands and paints the row from that result. A
 * changed property, size, theme, font or scale drops the cached layout, and the next reader has
 * arrange() build a new one of rectangles, texts, fonts and colours. The box getters, texts() and
 * paint() read that same layout, so the items placed on the boxes match what is drawn. After a
 * change tellBoxes() compares the new boxes with those last told and signals only a difference.
 * The layout holds theme colours as well as places, so a change of theme must drop it too.
 */
#include "app/projects/ProjectRowItem.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

#include "app/kit/Env.h"
#include "app/kit/Icons.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/Marks.h"
#include "app/kit/ProjectMarks.h"
#include "app/kit/ShapedLine.h"
#include "app/kit/TextSize.h"
#include "app/kit/Theme.h"

namespace vusk::projects {

namespace row_face {

// Replaces the colour's own alpha; it does not multiply the two.
QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// Where anchors put the centre of a length: that of an odd whole length half a pixel further,
// so that an item of whole lengths centred in a whole room lands on whole pixels.
double middleOf(double length) {
  // Testing the remainder against 0 and not 1 also catches negative odd lengths, whose remainder
  // is -1.
  return static_cast<int>(std::lround(length)) % 2 != 0 ? (length + 1) / 2 : length / 2;
}
// A square of 9 in a row of 22 starts at 11 - 5 = 6, where plain halving would give 6.5. A size
// larger than its room gives a negative start, so the overhang is shared by both sides.
double centredIn(double room, double size) { return middleOf(room) - middleOf(size); }

using kit::elidedLine;
using kit::naturalWidth;
using kit::textLineHeight;

// The returned reference lives in the cache and ends when a later call empties it, so use it
// before asking for another symbol. The key holds all that shapes the picture: name, side, colour
// and pixel ratio.
const QImage& symbolImage(const QString& name, int side, const QColor& color, double ratio) {
  thread_local std::unordered_map<QString, QImage> made;
  QString key = name + u'/' + QString::number(side) + u'/' + QString::number(color.rgba64(), 16) +
                u'/' + QString::number(ratio);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  // Emptying comes before the insert, so the image about to be returned survives it.
  if (made.size() > 64) made.clear();
  // The image is made in device pixels and then marked with the ratio: a side of 11 at ratio 2
  // gives 22 pixels that still cover 11 units when drawn.
  QImage image = kit::drawSymbol(name, static_cast<int>(std::lround(side * ratio)), color);
  image.setDevicePixelRatio(ratio);
  return made.emplace(std::move(key), std::move(image)).first->second;
}

// The row's lengths at scale 1.0.
constexpr double kInset = 28;
constexpr double kGap = 12;
constexpr double kSquare = 9;
constexpr double kNameGap = 10;
// The star and the chip's text grow with the text scale, unlike the lengths that go through
// scaledLength().
constexpr double kStar = 11;
constexpr double kDot = 7;
constexpr double kChipPad = 8;
constexpr double kChipGap = 6;
constexpr double kChipHeight = 22;
constexpr double kChipText = 12;
constexpr double kAvatar = 20;
constexpr double kPie = 14;
constexpr double kPieGap = 8;
constexpr double kDiamond = 8;
constexpr double kDiamondGap = 6;
constexpr double kMilestone = 132;

// The scale is read at each call, so lengths already stored in a layout go stale when it changes;
// the constructor's valueChanged connection covers that.
double scaledLength(double n) { return kit::LayoutScale::shared().scaled(n); }

}  // namespace row_face

using row_face::centredIn;
using row_face::withAlpha;

// A rectangle left at its default is empty, which paint() takes as "not drawn"; arrange()
// therefore fills only the parts the row has.
struct ProjectRowItem::Layout {
  std::vector<Text> texts;
  QRectF cells[6];
  // Counts the name cell too; entries of cells from this index on stay empty.
  int shown = 0;
  QRectF square, star, chip, dot, tile, pie, diamond;
  QColor chipFill, dotColor;
  QString initials;
  QFont initialsFont;
  QPointF initialsAt;
  // The boxes of the words. Health, target and percent also get one for a dash, the milestone does
  // not.
  QRectF healthText, target, percent, milestone;
};

ProjectRowItem::ProjectRowItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // The face fills itself with the window's colour: its texts blend as they would on the page.
  setOpaquePainting(true);
  env_ = kit::Env::of(this);
  // Each connection names this row as its context object, so Qt cuts it when the row is destroyed,
  // even if the sender lives on.
  const auto reshape = [this] { this->reshape(); };
  connect(env_, &kit::Env::themeChanged, this, reshape);
  connect(env_, &kit::Env::foregroundChanged, this, reshape);
  connect(env_, &kit::Env::fontChanged, this, reshape);
  connect(&kit::LayoutScale::shared(), &kit::LayoutScale::valueChanged, this, reshape);
  connect(this, &QQuickItem::widthChanged, this, reshape);
  connect(this, &QQuickItem::heightChanged, this, reshape);
}

// Defined here because destroying the unique_ptr needs the complete Layout, which the header only
// declares.
ProjectRowItem::~ProjectRowItem() = default;

QVariantList ProjectRowItem::widthList() const {
  QVariantList out;
  for (qreal w : widths_) out.push_back(w);
  return out;
}

void ProjectRowItem::setWidthList(const QVariantList& v) {
  QList<qreal> widths;
  // A value that is not a number becomes 0 and keeps its place, so the widths after it still
  // belong to their own columns.
  for (const QVariant& w : v) widths.push_back(w.toDouble());
  setWidths(widths);
}

void ProjectRowItem::reshape() {
  // The drop has to come before the boxes are told, since tellBoxes() reads layout() and would
  // otherwise compare the old places.
  layout_.reset();
  update();
  // No polish pass runs for an item outside a window. In that case boxesChanged goes out before
  // the signal of the property being set, because set() calls this first.
  if (window())
    polish();
  else
    tellBoxes();
}

// Qt polishes items before it renders the frame, so the layout is usually built here and paint()
// finds it ready.
void ProjectRowItem::updatePolish() { tellBoxes(); }

void ProjectRowItem::tellBoxes() {
  const Layout& l = layout();
  std::vector<QRectF> boxes{l.star, l.healthText, l.tile, l.target, l.percent, l.milestone};
  QString health = healthText();
  // The told list starts empty and this one has six entries, so the first call always signals.
  if (boxes == toldBoxes_ && health == toldHealth_) return;
  // Stored before the signal, so that a handler which changes the row again is compared with the
  // state just told.
  toldBoxes_ = std::move(boxes);
  toldHealth_ = std::move(health);
  Q_EMIT boxesChanged();
}

// Builds on the first read after a drop. The reference ends at the next reshape(), so do not hold
// it across a setter or a signal.
const ProjectRowItem::Layout& ProjectRowItem::layout() const {
  if (!layout_) layout_ = std::make_unique<Layout>(arrange());
  return *layout_;
}

QRectF ProjectRowItem::cell(int index) const {
  const Layout& l = layout();
  return index >= 0 && index < 6 ? l.cells[index] : QRectF();
}

// A health above 0 wins over stale. The words do not depend on whether the health column is shown.
QString ProjectRowItem::healthText() const {
  if (health_ > 0) return kit::healthTitle(health_);
  return stale_ ? QStringLiteral("No update") : QStringLiteral("–");
}

// Lays out the cells first, then places each part inside its own cell. It must not call layout()
// or a box getter: the cache is still empty here, and the call would come back to this method
// without end.
ProjectRowItem::Layout ProjectRowItem::arrange() const {
  using namespace row_face;
  const auto r = scaledLength;
  const kit::Theme theme = env_->theme();
  const double scale = env_->textScale();
  const QFont plain = kit::Env::kitFont(env_->fontSize(), env_->fontWeight(), scale);
  const QFont bold = kit::Env::kitFont(env_->fontSize(), QFont::DemiBold, scale);
  const QFont chipFont = kit::Env::kitFont(kChipText, QFont::DemiBold, scale);
  const QColor placeholder = withAlpha(theme.muted(), 0.68);
  const double h = height();
  const double line = textLineHeight(plain);
  Layout l;

  // The name cell always stays: dropped 2 shows four cells, 6 or more shows one, and a negative
  // count shows all six.
  l.shown = std::clamp(6 - dropped_, 1, 6);
  // A column missing from the list is 0 wide but still takes its gap.
  const auto fixedWidth = [this, r](int i) { return i < widths_.size() ? r(widths_[i]) : 0.0; };
  double fixed = (l.shown - 1) * r(kGap);
  for (int i = 0; i < l.shown - 1; ++i) fixed += fixedWidth(i);
  double x = r(kInset);
  for (int i = 0; i < l.shown; ++i) {
    // The name takes what the others leave. At scale 1.0, a row of 600 with widths 100, 30 and 80
    // shown gives 600 - 56 - 36 - 210 = 298, and the last cell ends at 572, one inset from the
    // edge. In a row too narrow the name shrinks to 0 and the fixed cells run past the right edge.
    const double w = i == 0 ? std::max(0.0, width() - 2 * r(kInset) - fixed) : fixedWidth(i - 1);
    l.cells[i] = QRectF(x, 0, w, h);
    x += w + r(kGap);
  }

  // The name: the square, the name cut to what the cell leaves, the star after it.
  {
    const QRectF c = l.cells[0];
    const double square = r(kSquare);
    const int star = favorite_ ? kit::TextSize::fontSize(kStar, scale) : 0;
    const double starRoom = star > 0 ? r(kNameGap) + star : 0;
    // The star's room is taken off before the name is cut, so a long name cannot push it out: a
    // cell of 298 with a star of 11 leaves 298 - 19 - 21 = 258.
    const double room = std::max(0.0, c.width() - square - r(kNameGap) - starRoom);
    // A short name keeps its natural width, so the star follows the name and does not sit at the
    // cell's end.
    const double nameWidth = std::min(naturalWidth(name_, bold), room);
    const double rowHeight = std::max({square, textLineHeight(bold), double(star)});
    // The group is centred in the row by its tallest part, then each part within the group.
    const double y = centredIn(h, rowHeight);
    l.square = QRectF(c.x(), y + centredIn(rowHeight, square), square, square);
    const double textX = c.x() + square + r(kNameGap);
    l.texts.push_back({elidedLine(name_, bold, room),
                       bold,
                       env_->foreground(),
                       {textX, y + centredIn(rowHeight, textLineHeight(bold))},
                       nameWidth});
    if (star > 0)
      l.star = QRectF(textX + nameWidth + r(kNameGap), y + centredIn(rowHeight, star), star, star);
  }

  // The health: a chip, or a dash.
  if (l.shown > 1) {
    const QRectF c = l.cells[1];
    if (health_ > 0 || stale_) {
      const QString words = healthText();
      const double dot = r(kDot);
      const double textWidth = naturalWidth(words, chipFont);
      const double rowWidth = dot + r(kChipGap) + textWidth;
      const double rowHeight = std::max(dot, textLineHeight(chipFont));
      // The chip grows when larger text needs more than its normal height.
      const double chipHeight = std::max(r(kChipHeight), rowHeight);
      l.chip = QRectF(c.x(), centredIn(h, chipHeight), rowWidth + 2 * r(kChipPad), chipHeight);
      const double rowX = l.chip.x() + centredIn(l.chip.width(), rowWidth);
      const double rowY = l.chip.y() + centredIn(chipHeight, rowHeight);
      l.dot = QRectF(rowX, rowY + centredIn(rowHeight, dot), dot, dot);
      QColor ink;
      if (health_ > 0) {
        // 3 is stalled, 2 is slipping, and any other positive value counts as steady.
        ink = health_ == 3   ? kit::Pace::stalledText()
              : health_ == 2 ? kit::Pace::slippingText()
                             : kit::Pace::steadyText();
        l.chipFill = health_ == 3   ? kit::Pace::stalledFill()
                     : health_ == 2 ? kit::Pace::slippingFill()
                                    : kit::Pace::steadyFill();
        l.dotColor = ink;
      } else {
        ink = theme.muted();
        l.chipFill = theme.faint();
        l.dotColor = placeholder;
      }
      l.texts.push_back(
          {words,
           chipFont,
           ink,
           {rowX + dot + r(kChipGap), rowY + centredIn(rowHeight, textLineHeight(chipFont))},
           textWidth});
      // The box is the whole chip, padding and dot included, not just the words.
      l.healthText = l.chip;
    } else {
      const QString dash = healthText();
      l.texts.push_back(
          {dash, plain, placeholder, {c.x(), centredIn(h, line)}, naturalWidth(dash, plain)});
      l.healthText = QRectF(l.texts.back().at, QSizeF(l.texts.back().width, line));
    }
  }

  // The lead: the initials tile, or a dash; the cell is as high as the taller of the two.
  if (l.shown > 2) {
    const QRectF c = l.cells[2];
    const double side = r(kAvatar);
    const double itemHeight = std::max(side, line);
    const double y = centredIn(h, itemHeight);
    if (!leadName_.isEmpty()) {
      l.tile = QRectF(c.x(), y + centredIn(itemHeight, side), side, side);
      // The size goes in unscaled here and below; kitFont() gets the text scale separately.
      l.initials = kit::initials(leadName_, kAvatar);
      l.initialsFont =
          kit::Env::kitFont(kit::initialsFontSize(kAvatar, l.initials), QFont::Bold, scale);
      // The initials stay out of the texts list, so paint() draws them on their own and texts()
      // does not report them.
      l.initialsAt = {l.tile.x() + centredIn(side, naturalWidth(l.initials, l.initialsFont)),
                      l.tile.y() + centredIn(side, textLineHeight(l.initialsFont))};
    } else {
      const QString dash = QStringLiteral("–");
      l.texts.push_back({dash,
                         plain,
                         placeholder,
                         {c.x(), y + centredIn(itemHeight, line)},
                         naturalWidth(dash, plain)});
    }
  }

  // The target: late ones in the stalled ink and heavier.
  if (l.shown > 3) {
    const QRectF c = l.cells[3];
    const QString text = target_.isEmpty() ? QStringLiteral("–") : target_;
    const QFont& font = late_ ? bold : plain;
    // An empty target keeps the placeholder colour even when the row is late, though its dash then
    // uses the bold font.
    const QColor color = target_.isEmpty() ? placeholder
                         : late_           ? kit::Pace::stalledText()
                                           : theme.text();
    const double textHeight = textLineHeight(font);
    // The cell's width limits only the recorded width and the box; the text itself is passed on
    // uncut.
    const double w = std::min(naturalWidth(text, font), c.width());
    l.texts.push_back({text, font, color, {c.x(), centredIn(h, textHeight)}, w});
    l.target = QRectF(l.texts.back().at, QSizeF(w, textHeight));
  }

  // The progress: the pie and the share, or a dash.
  if (l.shown > 4) {
    const QRectF c = l.cells[4];
    // Without progress the pie counts as 0, so the dash starts at the cell's left edge and the
    // line alone sets the height.
    const double pie = hasProgress_ ? r(kPie) : 0;
    const double rowHeight = std::max(pie, line);
    const double y = centredIn(h, rowHeight);
    if (hasProgress_) l.pie = QRectF(c.x(), y + centredIn(rowHeight, pie), pie, pie);
    const QString text = hasProgress_ ? percent_ : QStringLiteral("–");
    l.texts.push_back(
        {text,
         plain,
         hasProgress_ ? theme.text() : placeholder,
         {c.x() + (hasProgress_ ? pie + r(kPieGap) : 0), y + centredIn(rowHeight, line)},
         naturalWidth(text, plain)});
    l.percent = QRectF(l.texts.back().at, QSizeF(l.texts.back().width, line));
  }

  // The next milestone: the diamond in the project's colour and the title, cut to its room.
  if (l.shown > 5) {
    const QRectF c = l.cells[5];
    const bool any = !milestone_.isEmpty();
    // Turned by 45 degrees, the square of 8 with its corners rounded by 2 reaches about 9.7 from
    // tip to tip, which fits this frame of 11.
    const double frame = any ? r(kDiamond + 3) : 0;
    const double rowHeight = std::max(frame, line);
    const double y = centredIn(h, rowHeight);
    if (any) l.diamond = QRectF(c.x(), y + centredIn(rowHeight, frame), frame, frame);
    const QString text = any ? milestone_ : QStringLiteral("–");
    // The title's room comes from the constants, 132 - 14 = 118 at scale 1.0, and not from the
    // cell, so another column width does not change where it is cut.
    const double room = r(kMilestone) - r(kDiamond + kDiamondGap);
    const double w = std::min(naturalWidth(text, plain), room);
    l.texts.push_back({elidedLine(text, plain, room),
                       plain,
                       any ? withAlpha(theme.text(), theme.isDark() ? 0.82 : 0.8) : placeholder,
                       {c.x() + (any ? frame + r(kDiamondGap) : 0), y + centredIn(rowHeight, line)},
                       w});
    if (any) l.milestone = QRectF(l.texts.back().at, QSizeF(w, line));
  }
  return l;
}

// Reading a box builds a dropped layout first, so the value is current even before boxesChanged is
// sent.
QRectF ProjectRowItem::starBox() const { return layout().star; }
QRectF ProjectRowItem::healthBox() const { return layout().healthText; }
QRectF ProjectRowItem::leadBox() const { return layout().tile; }
QRectF ProjectRowItem::targetBox() const { return layout().target; }
QRectF ProjectRowItem::percentBox() const { return layout().percent; }
QRectF ProjectRowItem::milestoneBox() const { return layout().milestone; }

std::vector<ProjectRowItem::Text> ProjectRowItem::texts() const { return layout().texts; }

void ProjectRowItem::paint(QPainter* painter) {
  using namespace row_face;
  const auto r = scaledLength;
  const kit::Theme theme = env_->theme();
  const Layout& l = layout();
  const QColor tint = theme.text();
  const double w = width(), h = height();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);

  // Opaque painting relies on this fill: it must cover the whole item and come before everything
  // else.
  painter->fillRect(QRectF(0, 0, w, h), theme.window());
  // The tint is used here and not stored in the layout, which is why setLit() asks for a repaint
  // and leaves the layout alone.
  if (lit_)
    painter->fillRect(QRectF(0, 0, w, h), withAlpha(tint, (theme.isDark() ? 0.08 : 0.05) * 0.7));

  const QColor own = kit::colorFromHex(projectColor_);
  painter->setBrush(own);
  painter->drawRoundedRect(l.square, r(kSquare * 0.25), r(kSquare * 0.25));

  if (!l.star.isEmpty()) {
    // Without a window the star is drawn at one pixel per unit.
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->drawImage(l.star.topLeft(),
                       symbolImage(QStringLiteral("star"), static_cast<int>(l.star.width()),
                                   kit::Pace::movingDot(), ratio));
  }
  if (!l.chip.isEmpty()) {
    painter->setBrush(l.chipFill);
    painter->drawRoundedRect(l.chip, l.chip.height() / 2, l.chip.height() / 2);
    painter->setBrush(l.dotColor);
    painter->drawEllipse(l.dot);
  }
  if (!l.tile.isEmpty()) {
    painter->setBrush(QColor(kit::personColor(leadName_)));
    painter->drawRoundedRect(l.tile, r(kAvatar * 0.26), r(kAvatar * 0.26));
  }
  if (!l.pie.isEmpty()) {
    painter->setBrush(withAlpha(tint, theme.isDark() ? 0.14 : 0.09));
    painter->drawEllipse(l.pie);
    // Fractions outside 0 to 1 are held to an empty or a full pie; 0.25 gives a sweep of 90
    // degrees.
    const double sweep = std::clamp(fraction_, 0.0, 1.0) * 360;
    if (sweep > 0) {
      QPainterPath wedge;
      wedge.moveTo(l.pie.center());
      // Qt measures angles counterclockwise from three o'clock, so the arc starts at the top and
      // the negative sweep runs clockwise.
      wedge.arcTo(l.pie, 90, -sweep);
      wedge.closeSubpath();
      painter->setBrush(theme.accent());
      painter->drawPath(wedge);
    }
  }
  if (!l.diamond.isEmpty()) {
    // A rounded square stroked inside its edge, turned a quarter about its centre.
    const double side = r(kDiamond);
    const double stroke = r(2);
    // Keeps the moved and turned coordinates from reaching the texts drawn later.
    painter->save();
    painter->translate(l.diamond.center());
    painter->rotate(45);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(own, stroke));
    // A pen draws half its width to each side of the path, so the path is pulled in: 4 - 1 = 3,
    // and the stroke's outer edge lands on 4. The corner radius is reduced by the same half
    // stroke.
    const double half = side / 2 - stroke / 2;
    painter->drawRoundedRect(QRectF(-half, -half, 2 * half, 2 * half), r(2) - stroke / 2,
                             r(2) - stroke / 2);
    painter->restore();
    painter->setPen(Qt::NoPen);
  }

  // Texts follow the shapes so that they lie on top of the tile and the chip.
  kit::drawShapedLine(painter, l.initials, l.initialsFont, Qt::white, l.initialsAt);
  for (const Text& t : l.texts) kit::drawShapedLine(painter, t.text, t.font, t.color, t.at);

  painter->setPen(Qt::NoPen);
  // The rule lies inside the row's own height, at its lower edge, and is painted last so nothing
  // covers it.
  painter->fillRect(QRectF(0, h - r(1), w, r(1)),
                    withAlpha(tint, (theme.isDark() ? 0.14 : 0.09) * 0.5));
}

}  // namespace vusk::projects

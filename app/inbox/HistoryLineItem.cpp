/*
 * Measures and paints one history line from a single computed layout. Setters that see a new value
 * store it and call changed(), which sets the implicit height, asks for a repaint and emits
 * faceChanged. layout() is computed afresh on each call from the stored parts, the theme and the
 * two scales; the height, the age's hover box and the painting all take their places from it, and
 * so they agree. The order in which it pushes glyphs and texts matters, since paint() and
 * timeBox() pick entries out by position.
 */
#include "app/inbox/HistoryLineItem.h"

#include <QHoverEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "app/kit/Centring.h"
#include "app/kit/Env.h"
#include "app/kit/Icons.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/Marks.h"
#include "app/kit/ShapedLine.h"
#include "app/kit/StatusGlyph.h"
#include "app/kit/TextSize.h"
#include "app/kit/Theme.h"
#include "app/model/QmlValue.h"
#include "app/model/TaskGadgets.h"

namespace vusk::inbox {

using kit::centredIn;

namespace {

// Lengths follow the shared layout scale, while fonts and status glyphs follow the text scale of
// `env_`. The two can change apart, which is why the constructor listens to both.
double lineLength(double n) { return kit::LayoutScale::shared().scaled(n); }

// The alpha replaces the colour's own rather than multiplying it.
QColor atAlpha(QColor c, double a) {
  c.setAlphaF(static_cast<float>(a));
  return c;
}

// The line's lengths at scale 1.0: the icon column's start and width, the gap after it, the
// least height of the line, the gap between its parts and between a chip's glyph and its name,
// and the avatar's and the status icon's sizes.
constexpr double kIconX = 4;
constexpr double kIconColumn = 16;
constexpr double kIconGap = 10;
constexpr double kLeast = 26;
constexpr double kGap = 5;
constexpr double kChipGap = 4;
constexpr double kLineAvatar = 16;
constexpr double kIconStatus = 14;
constexpr double kChipStatus = 12;
constexpr double kSize = 12;

}  // namespace

HistoryLineItem::HistoryLineItem(QQuickItem* parent) : kit::DrawnItem(parent) {
  setAntialiasing(true);
  // The face fills itself with the window's colour, which the detail stands on: its texts blend
  // as they would on the page.
  env_ = kit::Env::of(this);
  // A theme moves only colours, so a repaint is enough; the two scales move sizes, so they go
  // through changed() for a new height.
  connect(env_, &kit::Env::themeChanged, this, [this] { update(); });
  connect(env_, &kit::Env::textScaleChanged, this, [this] { changed(); });
  connect(&kit::LayoutScale::shared(), &kit::LayoutScale::valueChanged, this,
          [this] { changed(); });
  // Neither the height nor the age's box depends on the width, only where the line is cut, and
  // paint() works that out anew.
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
  // The face hovers for its age rather than an item with a hover handler over it: the lines of
  // a thread's first screen are made at once, and the pointer rests on one at most.
  setAcceptHoverEvents(true);
}

// An empty `point` means the pointer has left, and then no layout is computed. The signal goes out
// only when the pointer crosses the box's edge, not on each move within it.
void HistoryLineItem::hoverAt(std::optional<QPointF> point) {
  const bool over = point && timeBox().contains(*point);
  if (over == timeHovered_) return;
  timeHovered_ = over;
  Q_EMIT timeHoveredChanged();
}

void HistoryLineItem::hoverEnterEvent(QHoverEvent* event) {
  hoverAt(event->position());
  // Ignored so that the hover isn't kept here and can still reach other items under the pointer.
  event->ignore();
}

// The pointer can cross into the age or out of it without leaving the item, so enter and leave
// events alone wouldn't tell.
void HistoryLineItem::hoverMoveEvent(QHoverEvent* event) {
  hoverAt(event->position());
  event->ignore();
}

void HistoryLineItem::hoverLeaveEvent(QHoverEvent* event) {
  hoverAt(std::nullopt);
  event->ignore();
}

// The height is set before the signal, so whoever answers faceChanged finds it already in step
// with the new contents.
void HistoryLineItem::changed() {
  setImplicitHeight(layout().height);
  update();
  Q_EMIT faceChanged();
}

void HistoryLineItem::setName(const QString& v) {
  if (name_ == v) return;
  name_ = v;
  changed();
}

void HistoryLineItem::setAge(const QString& v) {
  if (age_ == v) return;
  age_ = v;
  changed();
}

// Parses the map once, here, so that layout() and spoken() work on typed pieces. A map without
// "pieces" gives an empty list, which leaves the name and the age.
void HistoryLineItem::setEventLine(const QVariantMap& v) {
  if (line_ == v) return;
  line_ = v;
  pieces_.clear();
  for (const QVariant& p : v.value(QStringLiteral("pieces")).toList()) {
    const QVariantMap piece = p.toMap();
    Piece made{piece.value(QStringLiteral("text")).toString(), std::nullopt};
    WorkflowStateRecord status;
    const QVariant s = piece.value(QStringLiteral("status"));
    // A status that is absent, null or can't be read leaves the piece a plain phrase, shown by its
    // text.
    if (s.isValid() && !s.isNull() && app::fromQml(s, status)) made.status = status;
    pieces_.push_back(std::move(made));
  }
  // Cleared first, so a line without a readable icon doesn't keep the former one; layout() then
  // gives the avatar instead.
  icon_.reset();
  WorkflowStateRecord icon;
  const QVariant i = v.value(QStringLiteral("icon"));
  if (i.isValid() && !i.isNull() && app::fromQml(i, icon)) icon_ = icon;
  changed();
}

// Works in two passes: it measures all the parts, then places them, since centring a part needs
// the height of the tallest. The texts start with the name and end with the age, and a status icon
// is the first glyph.
HistoryLineItem::Layout HistoryLineItem::layout() const {
  const kit::Theme theme = env_->theme();
  const double scale = env_->textScale();
  const QFont nameFont = kit::Env::kitFont(kSize, QFont::Medium, scale);
  const QFont plain = kit::Env::kitFont(kSize, QFont::Normal, scale);
  const QColor strong = atAlpha(theme.text(), theme.isDark() ? 0.82 : 0.8);
  const double gap = lineLength(kGap);
  const double chipSide = kit::TextSize::fontSize(kChipStatus, scale);

  // The parts of the line in a row, each centred on it; the age comes after them.
  struct Part {
    double width, height;
  };
  std::vector<Part> parts;
  // The name is part 0 even when it is empty, so that piece i is part i + 1 in the placing loop
  // below.
  parts.push_back({kit::naturalWidth(name_, nameFont), kit::textLineHeight(nameFont)});
  for (const Piece& p : pieces_) {
    if (p.status) {
      const QString text = app::qs(p.status->name);
      // A chip is as wide as its glyph, the gap and its name: 12, 4 and a name of 40 make 56.
      parts.push_back({chipSide + lineLength(kChipGap) + kit::naturalWidth(text, plain),
                       std::max(chipSide, kit::textLineHeight(plain))});
    } else {
      parts.push_back({kit::naturalWidth(p.text, plain), kit::textLineHeight(plain)});
    }
  }
  double contentHeight = 0;
  double contentWidth = 0;
  for (const Part& p : parts) {
    contentHeight = std::max(contentHeight, p.height);
    contentWidth += p.width;
  }
  // The name is there at least, so the unsigned size() - 1 can't wrap round. A name and two pieces
  // have two gaps.
  contentWidth += gap * static_cast<double>(parts.size() - 1);
  const QString time = QStringLiteral("\u00b7 ") + age_;
  const double timeWidth = kit::naturalWidth(time, plain);
  const double timeHeight = kit::textLineHeight(plain);
  const double rowHeight = std::max(contentHeight, timeHeight);

  Layout out;
  out.height = std::max(lineLength(kLeast), rowHeight);
  // At scale 1.0 this is 4 + 16 + 10 = 30.
  const double lineX = lineLength(kIconX) + lineLength(kIconColumn) + lineLength(kIconGap);
  const double lineWidth = contentWidth + gap + timeWidth;
  // The texts get what they need or what the item has left, whichever is less, and not below 0
  // while the item is narrower than `lineX`. With a width of 200, `lineX` at 30 and texts of 220,
  // the part is 170 wide and the line is cut.
  out.line = {lineX, 0, std::max(0.0, std::min(lineWidth, width() - lineX)), out.height};
  out.cut = out.line.width() < lineWidth;
  // Centred in two steps: the row in the item's height, then the content in the row, which the age
  // may make taller than the content.
  const double rowY = centredIn(out.height, rowHeight);
  const double contentY = rowY + centredIn(rowHeight, contentHeight);

  const double iconX = lineLength(kIconX);
  if (icon_) {
    const double side = kit::TextSize::fontSize(kIconStatus, scale);
    out.glyphs.push_back({*icon_,
                          {iconX + centredIn(lineLength(kIconColumn), side),
                           centredIn(out.height, side), side, side},
                          kit::TextSize::fontSize(kIconStatus * 0.5, scale)});
  } else {
    const double side = lineLength(kLineAvatar);
    out.avatar = QRectF(iconX + centredIn(lineLength(kIconColumn), side),
                        centredIn(out.height, side), side, side);
  }

  double x = lineX;
  out.texts.push_back({name_,
                       nameFont,
                       strong,
                       {x, contentY + centredIn(contentHeight, parts[0].height)},
                       parts[0].width});
  x += parts[0].width + gap;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& p = pieces_[i];
    const Part& part = parts[i + 1];
    const double y = contentY + centredIn(contentHeight, part.height);
    if (p.status) {
      out.glyphs.push_back({*p.status,
                            {x, y + centredIn(part.height, chipSide), chipSide, chipSide},
                            kit::TextSize::fontSize(kChipStatus * 0.5, scale)});
      const QString text = app::qs(p.status->name);
      const double textX = x + chipSide + lineLength(kChipGap);
      // Taking the glyph and its gap off the part leaves the name's own width: 56 less 16 is 40.
      out.texts.push_back({text,
                           plain,
                           strong,
                           {textX, y + centredIn(part.height, kit::textLineHeight(plain))},
                           part.width - (textX - x)});
    } else {
      out.texts.push_back({p.text, plain, theme.muted(), {x, y}, part.width});
    }
    x += part.width + gap;
  }
  // The age stands a gap after the content, in the line's own row.
  x = lineX + contentWidth + gap;
  // The age has to stay the last text, because timeBox() takes it from the back.
  out.texts.push_back({time,
                       plain,
                       atAlpha(theme.muted(), 0.68),
                       {x, rowY + centredIn(rowHeight, timeHeight)},
                       timeWidth});
  return out;
}

QRectF HistoryLineItem::timeBox() const {
  const Layout l = layout();
  const Text& t = l.texts.back();
  return {t.at.x(), t.at.y(), t.width, kit::textLineHeight(t.font)};
}

// Empty words are dropped before joining, so they leave no double spaces. The name "Ana", the
// phrase "moved to", a chip "Done" and the age "3h" read "Ana moved to Done, 3h".
QString HistoryLineItem::spoken() const {
  QStringList words{name_};
  for (const Piece& p : pieces_) words.push_back(p.status ? app::qs(p.status->name) : p.text);
  words.removeAll(QString());
  return age_.isEmpty() ? words.join(u' ') : words.join(u' ') + QStringLiteral(", ") + age_;
}

void HistoryLineItem::paint(QPainter* painter) {
  const Layout l = layout();
  const kit::Theme theme = env_->theme();
  const double scale = env_->textScale();
  painter->fillRect(QRectF(0, 0, width(), height()), theme.window());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  if (l.avatar) {
    const QRectF tile = *l.avatar;
    const double corner = lineLength(kLineAvatar * 0.26);
    painter->setBrush(QColor(kit::personColor(name_)));
    painter->drawRoundedRect(tile, corner, corner);
    // Initials and their font size are both chosen for the unscaled tile size; the text scale
    // comes in through kitFont.
    const QString initials = kit::initials(name_, kLineAvatar);
    const QFont font =
        kit::Env::kitFont(kit::initialsFontSize(kLineAvatar, initials), QFont::Bold, scale);
    kit::drawShapedLine(painter, initials, font, Qt::white,
                        {tile.x() + centredIn(tile.width(), kit::naturalWidth(initials, font)),
                         tile.y() + centredIn(tile.height(), kit::textLineHeight(font))});
  }
  // The icon stands in its own column; the rest is cut where the line's room ends.
  const auto glyph = [&](const Glyph& g) {
    kit::StatusGlyph::drawIcon(painter, g.box, static_cast<int>(g.status.kind),
                               kit::colorFromHex(app::qs(g.status.color)), g.status.progress,
                               g.mark, theme.window());
  };
  std::size_t first = 0;
  // `icon_` has to be asked as well: beside an avatar the first glyph is a chip, which belongs
  // with the clipped parts.
  if (icon_ && !l.glyphs.empty()) {
    glyph(l.glyphs.front());
    first = 1;
  }
  // The clip covers only the part right of the icon column, so the icon is drawn before it is set.
  // A line that fits is drawn without a clip.
  painter->save();
  if (l.cut) painter->setClipRect(l.line);
  for (std::size_t i = first; i < l.glyphs.size(); ++i) glyph(l.glyphs[i]);
  for (const Text& t : l.texts)
    if (!t.text.isEmpty()) kit::drawShapedLine(painter, t.text, t.font, t.color, t.at);
  painter->restore();
}

}  // namespace vusk::inbox

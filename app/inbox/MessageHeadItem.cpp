/*
 * Paints a message's head as one item: a rounded tile with the author's initials, then the name
 * and the age beside it. The boxes and texts are worked out afresh on each call from the name, the
 * age, the width and the two scales, so there is no cached layout to keep in step. Changes
 * therefore only have to ask for a repaint and, where the boxes move, emit boxesChanged so that
 * QML places the body anew.
 */
#include "app/inbox/MessageHeadItem.h"

#include <QPainter>
#include <algorithm>

#include "app/kit/Centring.h"
#include "app/kit/Env.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/Marks.h"
#include "app/kit/ShapedLine.h"

namespace vusk::inbox {

using kit::centredIn;

namespace {

// round(n x the layout scale), as the QML's lengths take it.
double scaledLength(double n) { return kit::LayoutScale::shared().scaled(n); }

// The head's lengths at scale 1.0: the padding above, the avatar's side, the gap after it, the
// least height of the author's row and the gap between the name and the age.
constexpr double kTop = 8;
constexpr double kAvatar = 24;
constexpr double kAvatarGap = 10;
constexpr double kRow = 20;
constexpr double kNameGap = 8;

}  // namespace

// The scales and the width go into the boxes, so their signals lead to reshape() and not just to a
// repaint.
MessageHeadItem::MessageHeadItem(QQuickItem* parent) : kit::DrawnItem(parent) {
  setAntialiasing(true);
  env_ = kit::Env::of(this);
  const auto redraw = [this] { update(); };
  connect(env_, &kit::Env::themeChanged, this, redraw);
  connect(env_, &kit::Env::fontChanged, this, redraw);
  connect(env_, &kit::Env::textScaleChanged, this, [this] { reshape(); });
  connect(&kit::LayoutScale::shared(), &kit::LayoutScale::valueChanged, this,
          [this] { reshape(); });
  // The author's row takes the head's width.
  connect(this, &QQuickItem::widthChanged, this, [this] { reshape(); });
}

// The boxes are computed when read, so bindings on them learn of a change only through this
// signal.
void MessageHeadItem::reshape() {
  update();
  Q_EMIT boxesChanged();
}

// The name also decides the tile's colour, the initials and where the age starts; paint() and
// texts() derive these from it, so one repaint brings them all up to date.
void MessageHeadItem::setName(const QString& v) {
  if (name_ == v) return;
  name_ = v;
  update();
  Q_EMIT faceChanged();
}

void MessageHeadItem::setAge(const QString& v) {
  if (age_ == v) return;
  age_ = v;
  update();
  Q_EMIT faceChanged();
}

QRectF MessageHeadItem::avatarBox() const {
  return {0, scaledLength(kTop), scaledLength(kAvatar), scaledLength(kAvatar)};
}

// At layout scale 1.0 the row starts at 24 + 10 = 34, so a width of 300 leaves 266, and a width
// under 34 gives 0 instead of a negative one. The height is at least 20 and grows with the taller
// text line when the text scale is large. The fonts must match those in texts(), or the texts
// would be centred in a row measured for others.
QRectF MessageHeadItem::rowBox() const {
  const double scale = env_->textScale();
  const double texts =
      std::max(kit::textLineHeight(kit::Env::kitFont(13, QFont::DemiBold, scale)),
               kit::textLineHeight(kit::Env::kitFont(12, env_->fontWeight(), scale)));
  const double x = scaledLength(kAvatar) + scaledLength(kAvatarGap);
  return {x, scaledLength(kTop), std::max(0.0, width() - x), std::max(scaledLength(kRow), texts)};
}

QString MessageHeadItem::spoken() const {
  return age_.isEmpty() ? name_ : name_ + QStringLiteral(", ") + age_;
}

// The age follows the name's natural width: at scale 1.0 a name 60 wide puts it at 34 + 60 + 8 =
// 102. Each text is centred by its own line height, as the two sizes differ.
std::vector<MessageHeadItem::Text> MessageHeadItem::texts() const {
  const kit::Theme theme = env_->theme();
  const double scale = env_->textScale();
  const QFont nameFont = kit::Env::kitFont(13, QFont::DemiBold, scale);
  const QFont ageFont = kit::Env::kitFont(12, env_->fontWeight(), scale);
  const QRectF row = rowBox();
  const double nameWidth = kit::naturalWidth(name_, nameFont);
  QColor muted = theme.muted();
  muted.setAlphaF(0.68F);
  // An empty name takes no room, but the gap after it stays, as in a row of items.
  return {{name_,
           nameFont,
           theme.text(),
           {row.x(), row.y() + centredIn(row.height(), kit::textLineHeight(nameFont))},
           nameWidth},
          {age_,
           ageFont,
           muted,
           {row.x() + nameWidth + scaledLength(kNameGap),
            row.y() + centredIn(row.height(), kit::textLineHeight(ageFont))},
           kit::naturalWidth(age_, ageFont)}};
}

void MessageHeadItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  const QRectF tile = avatarBox();
  // The corner is a share of the side, rounded after scaling: 24 x 0.26 = 6.24 gives 6 at scale
  // 1.0.
  const double corner = scaledLength(kAvatar * 0.26);
  painter->setBrush(QColor(kit::personColor(name_)));
  painter->drawRoundedRect(tile, corner, corner);
  // The helpers get the unscaled side; the text scale comes in through kitFont, the layout scale
  // through the tile.
  const QString initials = kit::initials(name_, kAvatar);
  const QFont font =
      kit::Env::kitFont(kit::initialsFontSize(kAvatar, initials), QFont::Bold, env_->textScale());
  kit::drawShapedLine(painter, initials, font, Qt::white,
                      {tile.x() + centredIn(tile.width(), kit::naturalWidth(initials, font)),
                       tile.y() + centredIn(tile.height(), kit::textLineHeight(font))});
  for (const Text& t : texts())
    if (!t.text.isEmpty()) kit::drawShapedLine(painter, t.text, t.font, t.color, t.at);
}

}  // namespace vusk::inbox

#include "app/sharing/MemberItem.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

#include "app/kit/Env.h"
#include "app/kit/Icons.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/Marks.h"
#include "app/kit/ShapedLine.h"
#include "app/kit/TextSize.h"

namespace vusk::sharing {

namespace {

QColor faded(QColor c, double alpha) {
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// Where anchors centre an item of `size` in `room`: a centre of an odd whole length is taken
// half a pixel further, so that a centred item of whole lengths lands on whole pixels.
double anchorCentre(double length) {
  return static_cast<int>(length) % 2 != 0 ? (length + 1) / 2 : length / 2;
}
double centred(double room, double size) { return anchorCentre(room) - anchorCentre(size); }

// A text line's height as a text item takes it: the font's, up to a whole pixel.
double lineHeight(const QFontMetricsF& m) { return std::ceil(m.ascent() + m.descent()); }

using kit::elidedLine;
using kit::naturalWidth;

// The symbol images a table draws on every row: made once per name, side and colour, for the
// thread that paints.
const QImage& memberSymbol(const QString& name, int side, const QColor& color) {
  thread_local std::unordered_map<QString, QImage> made;
  QString key = name + u'/' + QString::number(side) + u'/' + QString::number(color.rgba64(), 16);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  if (made.size() > 64) made.clear();
  return made.emplace(std::move(key), kit::drawSymbol(name, side, color)).first->second;
}

// The row's lengths at scale 1.0: its height, the avatar's side, the columns of the last
// activity, the role and the menu, the insets and the gap between columns.
constexpr double kRowHeight = 52;
constexpr double kAvatar = 28;
constexpr double kActive = 90;
constexpr double kRole = 110;
constexpr double kMore = 28;
constexpr double kLeft = 16;
constexpr double kRight = 12;
constexpr double kGap = 12;

}  // namespace

MemberItem::MemberItem(QQuickItem* parent) : kit::PointerItem(parent) {
  // The buttons over the row take its clicks; the row itself takes none.
  setAcceptedMouseButtons(Qt::NoButton);
  env_ = kit::Env::of(this);
  const auto redraw = [this] { update(); };
  connect(env_, &kit::Env::themeChanged, this, redraw);
  connect(env_, &kit::Env::foregroundChanged, this, redraw);
  connect(env_, &kit::Env::fontChanged, this, redraw);
  const auto reshape = [this] {
    update();
    arrange();
    Q_EMIT boxesChanged();
  };
  connect(&kit::LayoutScale::shared(), &kit::LayoutScale::valueChanged, this, reshape);
  connect(this, &QQuickItem::widthChanged, this, reshape);
  connect(this, &QQuickItem::heightChanged, this, reshape);
}

// The item's parent goes while it is being destroyed, and its Env then tells of the defaults: by
// then this is no longer a painted item to redraw.
MemberItem::~MemberItem() {
  if (env_) disconnect(env_, nullptr, this, nullptr);
}

void MemberItem::setFramed(bool v) {
  if (framed_ == v) return;
  // Its own surface covers a framed face: its texts are drawn as they would be on the page.
  setOpaquePainting(v);
  set(framed_, v);
  arrange();
  Q_EMIT boxesChanged();
}

void MemberItem::place(QPointer<QQuickItem>& slot, QQuickItem* item) {
  if (slot == item) return;
  slot = item;
  arrange();
  Q_EMIT placesChanged();
}

void MemberItem::arrange() {
  if (photoItem_) photoItem_->setPosition(avatarBox().topLeft());
  for (auto [item, box] :
       {std::pair{roleButton_.data(), roleBox()}, std::pair{moreButton_.data(), moreBox()}}) {
    if (!item) continue;
    item->setPosition(box.topLeft());
    item->setSize(box.size());
  }
}

double MemberItem::r(double n) { return kit::LayoutScale::shared().scaled(n); }

double MemberItem::top() const { return framed_ ? height() - r(kRowHeight) : 0; }

double MemberItem::columnWidth() const {
  const double inner = width() - r(kLeft) - r(kRight);
  // The avatar's side is counted unscaled, as the table's header row counts it.
  return inner - kAvatar - r(kActive) - r(kRole) - r(kMore) - 4 * r(kGap);
}

QRectF MemberItem::avatarBox() const {
  const double side = r(kAvatar);
  return {r(kLeft), top() + centred(r(kRowHeight), side), side, side};
}

QRectF MemberItem::roleBox() const {
  const double x = r(kLeft) + r(kAvatar) + r(kGap) + columnWidth() + r(kGap) + r(kActive) + r(kGap);
  return {x, top() + centred(r(kRowHeight), r(28)), r(kRole), r(28)};
}

QRectF MemberItem::moreBox() const {
  const double x = roleBox().x() + r(kRole) + r(kGap);
  return {x, top() + centred(r(kRowHeight), r(28)), r(28), r(28)};
}

QString MemberItem::spoken() const {
  QString s = name_;
  if (isMe_) s += QStringLiteral(" (you)");
  for (const QString* part : {&detail_, &lastActive_})
    if (!part->isEmpty()) s += QStringLiteral(", ") + *part;
  if (owner_) s += QStringLiteral(", Owner");
  return s;
}

std::vector<MemberItem::Text> MemberItem::texts() const {
  const kit::Theme theme = env_->theme();
  const double scale = env_->textScale();
  const QFont nameFont = kit::Env::kitFont(env_->fontSize(), QFont::Medium, scale);
  const QFont youFont = kit::Env::kitFont(env_->fontSize(), env_->fontWeight(), scale);
  const QFont smallFont = kit::Env::kitFont(12, env_->fontWeight(), scale);
  const QFont roleFont = kit::Env::kitFont(12.5, env_->fontWeight(), scale);
  const QFontMetricsF nameMetrics(nameFont), youMetrics(youFont), smallMetrics(smallFont),
      roleMetrics(roleFont);
  const double row = r(kRowHeight);
  const double y0 = top();
  const double columnX = r(kLeft) + r(kAvatar) + r(kGap);
  const double column = columnWidth();
  std::vector<Text> out;

  // The name and "you" on one line, the address line under them, the pair centred.
  const QString you = QStringLiteral("you");
  const double youWidth = naturalWidth(you, youFont);
  const double nameRoom =
      std::min(naturalWidth(name_, nameFont), column - (isMe_ ? youWidth + r(4) : 0));
  const double nameLine = std::max(lineHeight(nameMetrics), isMe_ ? lineHeight(youMetrics) : 0.0);
  const double pair = nameLine + r(1) + lineHeight(smallMetrics);
  const double pairY = y0 + centred(row, pair);
  out.push_back({elidedLine(name_, nameFont, nameRoom),
                 nameFont,
                 env_->foreground(),
                 {columnX, pairY},
                 nameRoom});
  if (isMe_)
    out.push_back({you,
                   youFont,
                   faded(theme.muted(), 0.68),
                   {columnX + std::max(0.0, nameRoom) + r(4), pairY},
                   youWidth});
  out.push_back({elidedLine(detail_, smallFont, column),
                 smallFont,
                 theme.muted(),
                 {columnX, pairY + nameLine + r(1)},
                 column});

  const double activeX = columnX + column + r(kGap);
  out.push_back({elidedLine(lastActive_, smallFont, r(kActive)),
                 smallFont,
                 theme.muted(),
                 {activeX, y0 + centred(row, lineHeight(smallMetrics))},
                 r(kActive)});

  const QRectF role = roleBox();
  if (owner_) {
    const QString title = QStringLiteral("Owner");
    out.push_back({title,
                   roleFont,
                   theme.muted(),
                   {role.x() + r(10), y0 + centred(row, lineHeight(roleMetrics))},
                   naturalWidth(title, roleFont)});
  } else {
    out.push_back({roleTitle_,
                   roleFont,
                   theme.text(),
                   {role.x() + r(10), role.y() + centred(role.height(), lineHeight(roleMetrics))},
                   naturalWidth(roleTitle_, roleFont)});
  }
  return out;
}

void MemberItem::paint(QPainter* painter) {
  const kit::Theme theme = env_->theme();
  const double scale = env_->textScale();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);

  if (framed_) {
    // The middle piece of the rounded table: its fill, its two sides, the rule above the row.
    // A dark theme's surface is translucent: the settings list under the table shows the
    // window's colour through it.
    painter->fillRect(QRectF(0, 0, width(), height()), theme.window());
    painter->fillRect(QRectF(0, 0, width(), height()), theme.surface());
    painter->fillRect(QRectF(0, 0, 1, height()), theme.hairline());
    painter->fillRect(QRectF(width() - 1, 0, 1, height()), theme.hairline());
    painter->fillRect(QRectF(0, 0, width(), 1), faded(theme.text(), theme.isDark() ? 0.10 : 0.06));
  }

  if (!photo_) {
    const QRectF tile = avatarBox();
    const double corner = r(kAvatar * 0.26);
    painter->setBrush(QColor(kit::personColor(name_)));
    painter->drawRoundedRect(tile, corner, corner);
    const QString initials = kit::initials(name_, kAvatar);
    const QFont font =
        kit::Env::kitFont(kit::initialsFontSize(kAvatar, initials), QFont::Bold, scale);
    kit::drawShapedLine(painter, initials, font, Qt::white,
                        {tile.x() + centred(tile.width(), naturalWidth(initials, font)),
                         tile.y() + centred(tile.height(), lineHeight(QFontMetricsF(font)))});
    painter->setPen(Qt::NoPen);
  }

  if (!owner_) {
    // The role field: a small rounded box with the role and a chevron.
    const QRectF box = roleBox();
    const double corner = r(7);
    painter->setBrush(theme.modalSurface());
    painter->setPen(QPen(theme.hairline(), 1));
    painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);
    painter->setPen(Qt::NoPen);
    const int side = kit::TextSize::fontSize(9, scale);
    if (side > 0)
      painter->drawImage(
          QPointF(box.right() - r(8) - side, box.y() + centred(box.height(), side)),
          memberSymbol(QStringLiteral("chevron.down"), side, faded(theme.muted(), 0.68)));
  }

  if (menus_) {
    const QRectF box = moreBox();
    if (moreLit_) {
      painter->setBrush(theme.faint());
      painter->drawRoundedRect(box, r(6), r(6));
    }
    const int side = kit::TextSize::fontSize(13, scale);
    if (side > 0)
      painter->drawImage(
          QPointF(box.x() + centred(box.width(), side), box.y() + centred(box.height(), side)),
          memberSymbol(QStringLiteral("ellipsis"), side, theme.muted()));
  }

  for (const Text& t : texts())
    if (!t.text.isEmpty()) kit::drawShapedLine(painter, t.text, t.font, t.color, t.at);
}

}  // namespace vusk::sharing

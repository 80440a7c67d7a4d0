/*
 * Keeps one card's open state and its place under an anchor. show() stores the unclamped top, the
 * card, the window size and the scale; later changes clamp again from these and go through
 * place(), which alone writes position_. follow() has to come after each show() for the card to
 * move with its anchor, as show() connects nothing and both ways of closing drop the connections.
 */
#include "app/kit/Floating.h"

#include <QQuickItem>
#include <algorithm>

#include "app/kit/TextSize.h"

namespace vusk::kit {

QPointF Floating::top(const QRectF& anchor, double scale) {
  return {anchor.left(), anchor.bottom() + TextSize::round(6 * scale)};
}

QPointF Floating::clamp(QPointF top, QSizeF card, QSizeF window) {
  double x = std::max(top.x(), 0.0);
  // With a card 300 wide in a window 200 wide this gives x = -100, so the card's left part is what
  // gets cut off.
  x = std::min(x, window.width() - card.width());
  const double y = std::min(top.y(), window.height() - card.height());
  return {x, y};
}

namespace {
std::optional<std::chrono::steady_clock::time_point> held_moment;
}  // namespace

void FloatingController::holdMoment(std::optional<std::chrono::steady_clock::time_point> moment) {
  held_moment = moment;
}

std::chrono::steady_clock::time_point FloatingController::moment() {
  return held_moment ? *held_moment : std::chrono::steady_clock::now();
}

// The clock calls moment() at each reading, so holdMoment() also reaches controllers that already
// exist.
FloatingController::FloatingController(QObject* parent)
    : FloatingController([] { return moment(); }, parent) {}

FloatingController::FloatingController(Clock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {}

bool FloatingController::show(const QRectF& anchor, const QSizeF& card, const QSizeF& window,
                              double scale) {
  if (open_) return true;
  // Only selfClose() sets closedAt_, so a card closed by hide() may open again at once.
  if (closedAt_ && clock_() - *closedAt_ <= kRefusal) return false;
  if (window.isEmpty()) return false;
  window_ = window;
  card_ = card;
  scale_ = scale;
  top_ = Floating::top(anchor, scale);
  open_ = true;
  place(Floating::clamp(top_, card, window_));
  emit openChanged();
  return true;
}

void FloatingController::resize(const QSizeF& card) {
  if (!open_) return;
  card_ = card;
  // Clamping from top_, not position_, lets a card that was pushed up return: in a window 600 high
  // with top 500, height 200 gives y = 400 and height 80 gives 500 again.
  place(Floating::clamp(top_, card, window_));
}

void FloatingController::follow(QQuickItem* anchor, QQuickItem* overlay) {
  unwatch();
  anchor_ = anchor;
  overlay_ = overlay;
  if (open_) watch();
}

void FloatingController::watch() {
  if (!anchor_ || !overlay_) return;
  // A move of any item up the chain moves the anchor; a new parent changes the chain itself.
  for (QQuickItem* item = anchor_; item && item != overlay_; item = item->parentItem()) {
    // Width is left out because Floating::top() uses only the anchor's left and bottom.
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::heightChanged})
      watching_.push_back(connect(item, signal, this, &FloatingController::anchorMoved));
    watching_.push_back(connect(item, &QQuickItem::parentChanged, this, [this] {
      unwatch();
      watch();
      anchorMoved();
    }));
  }
}

void FloatingController::unwatch() {
  for (const auto& c : watching_) disconnect(c);
  watching_.clear();
}

void FloatingController::anchorMoved() {
  if (!open_ || !anchor_ || !overlay_) return;
  const QRectF area =
      anchor_->mapRectToItem(overlay_, QRectF(0, 0, anchor_->width(), anchor_->height()));
  top_ = Floating::top(area, scale_);
  place(Floating::clamp(top_, card_, window_));
}

void FloatingController::selfClose() {
  if (!open_) return;
  closedAt_ = clock_();
  open_ = false;
  unwatch();
  // open_ is already false here, so a handler that calls hide() returns at once.
  emit openChanged();
  emit selfClosed();
}

void FloatingController::hide() {
  if (!open_) return;
  open_ = false;
  unwatch();
  emit openChanged();
}

void FloatingController::place(QPointF position) {
  if (position == position_) return;
  position_ = position;
  emit positionChanged();
}

}  // namespace vusk::kit

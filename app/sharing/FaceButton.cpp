/*
 * Turns mouse, hover and key events into two flags, hovered and down, and one clicked signal. A
 * left press or the space bar sets down, and the release clicks only while down is still set.
 * Whatever clears the flag in between, such as lost focus, a lost grab or a hidden item, therefore
 * cancels the click.
 */
#include "app/sharing/FaceButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vusk::sharing {

FaceButton::FaceButton(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  setActiveFocusOnTab(true);
}

void FaceButton::mousePressEvent(QMouseEvent* event) {
  forceActiveFocus(Qt::MouseFocusReason);
  setDown(true);
  event->accept();
}

void FaceButton::mouseReleaseEvent(QMouseEvent* event) {
  // Read before setDown clears the flag. A release outside the item ends the press without a
  // click.
  const bool click = down_ && contains(event->position());
  setDown(false);
  event->accept();
  if (click) Q_EMIT clicked();
}

// A scroll view that takes the press over ends it without a click.
void FaceButton::mouseUngrabEvent() { setDown(false); }

void FaceButton::hoverEnterEvent(QHoverEvent*) { setHovered(true); }

void FaceButton::hoverLeaveEvent(QHoverEvent*) { setHovered(false); }

void FaceButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyPressEvent(event);
  if (!event->isAutoRepeat()) setDown(true);
  event->accept();
}

void FaceButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyReleaseEvent(event);
  event->accept();
  // A held key can send repeated releases, which must not click; nor may a release after lost
  // focus has cleared down_.
  if (event->isAutoRepeat() || !down_) return;
  setDown(false);
  Q_EMIT clicked();
}

void FaceButton::focusOutEvent(QFocusEvent* event) {
  QQuickItem::focusOutEvent(event);
  setDown(false);
}

// A hidden or disabled button is neither hovered nor held.
void FaceButton::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if ((change == ItemVisibleHasChanged || change == ItemEnabledHasChanged) && !data.boolValue) {
    setHovered(false);
    setDown(false);
  }
}

void FaceButton::setHovered(bool h) {
  if (h == hovered_) return;
  hovered_ = h;
  Q_EMIT hoveredChanged();
}

void FaceButton::setDown(bool d) {
  if (d == down_) return;
  down_ = d;
  Q_EMIT downChanged();
}

}  // namespace vusk::sharing

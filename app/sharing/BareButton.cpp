/*
 * A button without looks of its own: it turns left mouse presses and the space key into `clicked`,
 * and reports hover and press for others to draw. Both inputs share down_, so whatever clears it
 * before the release, such as lost focus or hiding, cancels the click.
 */
#include "app/sharing/BareButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vusk::sharing {

BareButton::BareButton(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  setActiveFocusOnTab(true);
}

void BareButton::mousePressEvent(QMouseEvent* event) {
  forceActiveFocus(Qt::MouseFocusReason);
  setDown(true);
  event->accept();
}

void BareButton::mouseReleaseEvent(QMouseEvent* event) {
  // Read before setDown() clears the flag; a release outside the item gives no click.
  const bool click = down_ && contains(event->position());
  setDown(false);
  event->accept();
  // Comes last, so handlers find the button already up.
  if (click) Q_EMIT clicked();
}

// A scroll view that takes the press over ends it without a click.
void BareButton::mouseUngrabEvent() { setDown(false); }

void BareButton::hoverEnterEvent(QHoverEvent*) { setHovered(true); }

void BareButton::hoverLeaveEvent(QHoverEvent*) { setHovered(false); }

void BareButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyPressEvent(event);
  // Repeats from a held key are swallowed without pressing again.
  if (!event->isAutoRepeat()) setDown(true);
  event->accept();
}

void BareButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyReleaseEvent(event);
  event->accept();
  // Some systems send releases while a key repeats; only the real one clicks.
  if (event->isAutoRepeat() || !down_) return;
  setDown(false);
  Q_EMIT clicked();
}

void BareButton::focusOutEvent(QFocusEvent* event) {
  QQuickItem::focusOutEvent(event);
  setDown(false);
}

// A hidden or disabled button is neither hovered nor held.
void BareButton::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if ((change == ItemVisibleHasChanged || change == ItemEnabledHasChanged) && !data.boolValue) {
    setHovered(false);
    setDown(false);
  }
}

void BareButton::setHovered(bool h) {
  if (h == hovered_) return;
  hovered_ = h;
  Q_EMIT hoveredChanged();
}

void BareButton::setDown(bool d) {
  if (d == down_) return;
  down_ = d;
  Q_EMIT downChanged();
}

}  // namespace vusk::sharing

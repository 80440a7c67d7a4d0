/*
 * Makes a painted item report presses, clicks and hovering, and lets the button kind be worked
 * with Space too. A mouse click needs press and release on the same item with the grab kept
 * between them; a key click needs Space pressed and released with the focus kept between them.
 * Each has its own flag, cleared when that hold is lost.
 */
#include "app/kit/PointerItem.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vusk::kit {

namespace {

// Moving a face only shifts its cached image; it is redrawn when the face or its size changes.
void redrawOnResize(QQuickPaintedItem* face) {
  face->setAntialiasing(true);
  QObject::connect(face, &QQuickItem::widthChanged, face, [face] { face->update(); });
  QObject::connect(face, &QQuickItem::heightChanged, face, [face] { face->update(); });
}

}  // namespace

PointerItem::PointerItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  redrawOnResize(this);
  setAcceptedMouseButtons(Qt::LeftButton);
}

void PointerItem::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  event->accept();
  Q_EMIT pressed();
}

void PointerItem::mouseReleaseEvent(QMouseEvent* event) {
  // Both are needed: the press began here and is still held, and the pointer is over the item as
  // it ends.
  const bool click = pressed_ && contains(event->position());
  pressed_ = false;
  event->accept();
  if (click) Q_EMIT clicked();
}

// A drag handler or the scroll view that takes the press over ends it without a click.
void PointerItem::mouseUngrabEvent() { pressed_ = false; }

void PointerItem::hoverEnterEvent(QHoverEvent*) { setHovered(true); }

void PointerItem::hoverLeaveEvent(QHoverEvent*) { setHovered(false); }

void PointerItem::setHovered(bool h) {
  if (h == hovered_) return;
  hovered_ = h;
  Q_EMIT hoveredChanged();
}

ButtonItem::ButtonItem(QQuickItem* parent) : PointerItem(parent) { setActiveFocusOnTab(true); }

void ButtonItem::mousePressEvent(QMouseEvent* event) {
  // Focus comes before the base emits `pressed`, so its handlers run after the focus was asked
  // for.
  forceActiveFocus(Qt::MouseFocusReason);
  PointerItem::mousePressEvent(event);
}

void ButtonItem::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyPressEvent(event);
  if (!event->isAutoRepeat()) spaceHeld_ = true;
  event->accept();
}

void ButtonItem::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyReleaseEvent(event);
  event->accept();
  // A held key sends repeated releases as well; only the last, real one clicks, and only after a
  // press seen here.
  if (event->isAutoRepeat() || !spaceHeld_) return;
  spaceHeld_ = false;
  Q_EMIT clicked();
}

void ButtonItem::focusOutEvent(QFocusEvent* event) {
  spaceHeld_ = false;
  PointerItem::focusOutEvent(event);
}

}  // namespace vusk::kit

/*
 * Turns mouse, hover and Space events on a painted item into signals. The base face remembers a
 * press until its release or the loss of the grab; the button adds focus and a flag of its own for
 * Space, so a key click and a mouse click never complete each other.
 */
#include "app/kit/PointerFace.h"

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

PointerFace::PointerFace(QQuickItem* parent) : QQuickPaintedItem(parent) {
  redrawOnResize(this);
  setAcceptedMouseButtons(Qt::LeftButton);
}

void PointerFace::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  // An accepted press makes the item the mouse grabber, so the release comes here even from
  // outside it.
  event->accept();
  Q_EMIT pressed();
}

void PointerFace::mouseReleaseEvent(QMouseEvent* event) {
  // Worked out before the flag is cleared; a release outside the face ends the press without a
  // click.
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

ButtonFace::ButtonFace(QQuickItem* parent) : PointerFace(parent) { setActiveFocusOnTab(true); }

void ButtonFace::mousePressEvent(QMouseEvent* event) {
  forceActiveFocus(Qt::MouseFocusReason);
  PointerFace::mousePressEvent(event);
}

void ButtonFace::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyPressEvent(event);
  // A repeat does not count as a press: Space already held down when the focus arrives gives no
  // click on release.
  if (!event->isAutoRepeat()) spaceHeld_ = true;
  event->accept();
}

void ButtonFace::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyReleaseEvent(event);
  event->accept();
  if (event->isAutoRepeat() || !spaceHeld_) return;
  spaceHeld_ = false;
  Q_EMIT clicked();
}

void ButtonFace::focusOutEvent(QFocusEvent* event) {
  // The release will go elsewhere, so the press is forgotten.
  spaceHeld_ = false;
  PointerFace::focusOutEvent(event);
}

}  // namespace vusk::kit

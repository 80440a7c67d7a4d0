#pragma once
// The pointer and key handling of painted items: a painted face that is its own pointer area, and
// one that is a button.

#include <QtQml/qqmlregistration.h>

#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>

namespace vusk::kit {

// A painted face that is its own pointer area: `pressed` then `clicked` for a left press
// released over it that no drag handler or scroll view took over, and, where hover is accepted,
// whether the pointer is over it.
class PointerItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

 public:
  explicit PointerItem(QQuickItem* parent = nullptr);

  [[nodiscard]] bool hovered() const { return hovered_; }

 Q_SIGNALS:
  // Any of what the face draws changed.
  void faceChanged();
  void hoveredChanged();
  void pressed();
  void clicked();

 protected:
  // Sets what the face draws, redrawing it on a change.
  template <class T>
  void set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    update();
    Q_EMIT faceChanged();
  }
  // Holds `look` in `held`, running `apply` now and at each of its changes; false when it was
  // held already.
  template <class Look, class Apply>
  bool hold(QPointer<Look>& held, QMetaObject::Connection& change, Look* look, Apply apply) {
    if (look == held) return false;
    disconnect(change);
    held = look;
    if (held) change = connect(held, &Look::changed, this, apply);
    apply();
    return true;
  }
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  void setHovered(bool h);

  bool hovered_ = false;
  bool pressed_ = false;
};

// A painted face that is a button: clicked, or Space pressed and released while it has the
// focus, which Tab or a press gives it.
class ButtonItem : public vusk::kit::PointerItem {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit ButtonItem(QQuickItem* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool spaceHeld_ = false;
};

}  // namespace vusk::kit

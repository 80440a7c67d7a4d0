#pragma once
// A button with no look of its own, standing over the part of a painted face that shows it: a
// left click or the space bar clicks it, it takes the focus on a press and from the tab key, and
// tells whether it is hovered or held down so the face can draw its fill. One plain item where a
// control made a dozen objects: a table makes two per row.

#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

namespace vusk::sharing {

class BareButton : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
  Q_PROPERTY(bool down READ down NOTIFY downChanged)

 public:
  explicit BareButton(QQuickItem* parent = nullptr);

  [[nodiscard]] bool hovered() const { return hovered_; }
  [[nodiscard]] bool down() const { return down_; }

 Q_SIGNALS:
  void clicked();
  void hoveredChanged();
  void downChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void setHovered(bool h);
  void setDown(bool d);

  bool hovered_ = false;
  bool down_ = false;
};

}  // namespace vusk::sharing

#pragma once
// The head-and-shoulders figure the preview shows while there is no camera picture.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QQuickPaintedItem>

namespace vusk::calls {

class PrejoinFigure : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit PrejoinFigure(QQuickItem* parent = nullptr);
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);
  void paint(QPainter* painter) override;

 signals:
  void colorChanged();

 private:
  QColor color_;
};

}  // namespace vusk::calls

#pragma once
// The head-and-shoulders figure the preview shows while there is no camera picture, and the
// corners that round the preview off (drawn over the picture, so no shader is needed).

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QQuickPaintedItem>

namespace vusk::calls {

class PrejoinFigureItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit PrejoinFigureItem(QQuickItem* parent = nullptr);
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);
  void paint(QPainter* painter) override;

 signals:
  void colorChanged();

 private:
  QColor color_;
};

// Fills what lies outside a rounded rectangle of the item's size with `color`.
class PrejoinCornersItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)

 public:
  explicit PrejoinCornersItem(QQuickItem* parent = nullptr);
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);
  [[nodiscard]] double radius() const { return radius_; }
  void setRadius(double radius);
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QColor color_;
  double radius_ = 0;
};

}  // namespace vusk::calls

#pragma once
// The drawn layers of a task's status glyph: the outline ring (dashed for the backlog), the pie
// of a started state's progress, and the disc under a finished state's mark. The mark itself is
// a symbol laid over it by the view.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>

namespace vusk::kit {

class StatusGlyphItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The state's kind as the core numbers it: backlog 1, unstarted, started, completed, canceled.
  Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY kindChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
  // The square's side; the item is one point wider on every side, so that the ring's stroke,
  // which straddles the circle, is not cut off.
  Q_PROPERTY(double side READ side WRITE setSide NOTIFY sideChanged)

 public:
  static constexpr double kMargin = 1.0;
  static constexpr double kLine = 1.5;

  explicit StatusGlyphItem(QQuickItem* parent = nullptr);

  [[nodiscard]] int kind() const { return kind_; }
  void setKind(int kind);
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);
  [[nodiscard]] double progress() const { return progress_; }
  void setProgress(double progress);
  [[nodiscard]] double side() const { return side_; }
  void setSide(double side);

  // The filled part of a started state: from twelve o'clock clockwise over `fraction` of a turn,
  // in the square inset by 22 % of its side; empty at 0.
  [[nodiscard]] static QPainterPath pie(const QRectF& square, double fraction);
  // Whether the kind draws a ring, a dashed ring, or a full disc.
  [[nodiscard]] static bool ringed(int kind) { return kind >= 1 && kind <= 3; }
  [[nodiscard]] static bool dashed(int kind) { return kind == 1; }
  [[nodiscard]] static bool filled(int kind) { return kind == 4 || kind == 5; }

  // Draws the layers of `kind` over `square`; painted rows draw their glyph with it.
  static void draw(QPainter* painter, const QRectF& square, int kind, const QColor& color,
                   double progress);
  // The icon as StatusIcon shows it: the layers, and over a finished state's disc its check or
  // cross, `mark` pixels wide, centred in `markColor`.
  static void drawIcon(QPainter* painter, const QRectF& square, int kind, const QColor& color,
                       double progress, int mark, const QColor& markColor);

  void paint(QPainter* painter) override;

 signals:
  void kindChanged();
  void colorChanged();
  void progressChanged();
  void sideChanged();

 private:
  int kind_ = 1;
  QColor color_ = Qt::black;
  double progress_ = 0;
  double side_ = 12;
};

}  // namespace vusk::kit

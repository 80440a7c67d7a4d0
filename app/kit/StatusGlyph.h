#pragma once
// A task's status glyph drawn with a painter, for the painted rows and texts that show it among
// their own marks: the outline ring (dashed for the backlog), the pie of a started state's
// progress, and the disc of a finished state with its check or cross. Views made of items show
// the same glyph through StatusIcon.qml.

#include <QColor>
#include <QRectF>

class QPainter;

namespace vusk::kit {

class StatusGlyph {
 public:
  static constexpr double kLine = 1.5;

  // The layers of `kind` (as the core numbers it: backlog 1, unstarted, started, completed,
  // canceled) over `square`; the ring's stroke straddles the square's circle.
  static void draw(QPainter* painter, const QRectF& square, int kind, const QColor& color,
                   double progress);
  // The layers, and over a finished state's disc its check or cross, `mark` pixels wide,
  // centred in `markColor`.
  static void drawIcon(QPainter* painter, const QRectF& square, int kind, const QColor& color,
                       double progress, int mark, const QColor& markColor);
};

}  // namespace vusk::kit

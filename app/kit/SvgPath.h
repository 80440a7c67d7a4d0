#pragma once
// The reader of the icons' path data (24 x 24 view box): moves, lines, cubic curves, arcs as curves
// and closes. It reports nothing and draws what it can.

#include <QPainterPath>
#include <QPointF>
#include <QStringView>
#include <vector>

namespace vusk::kit {

struct PathElement {
  enum class Kind { Move, Line, Curve, Close };
  Kind kind = Kind::Move;
  QPointF to;  // for a close, the subpath start
  QPointF control1;
  QPointF control2;

  bool operator==(const PathElement&) const = default;
};

// The path data read into elements, in view-box units.
[[nodiscard]] std::vector<PathElement> readSvgPath(QStringView data);

// The elements as a painter path, scaled by s = min(width, height) / 24 and moved to the
// rectangle's top-left corner.
[[nodiscard]] QPainterPath svgPainterPath(const std::vector<PathElement>& elements,
                                          const QRectF& rect);

}  // namespace vusk::kit

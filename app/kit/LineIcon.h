#pragma once
// The thin outline glyphs of the date pickers: path data in a 24-unit box, read into a
// QPainterPath and stroked with round caps and joins at a width that keeps its proportion.

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <optional>

namespace vusk::kit {

class LineIcon {
 public:
  enum class Glyph { sun, sunrise, weekEnd, calendar, flag, clock, arrow, globe, left, right };

  [[nodiscard]] static QString rawValue(Glyph glyph);
  // Only the exact path text of one of the glyphs names it.
  [[nodiscard]] static std::optional<Glyph> glyph(QStringView rawValue);
  // The case's name ("sun", "weekEnd", ...), as views and icon sources write it.
  [[nodiscard]] static QString name(Glyph glyph);
  [[nodiscard]] static std::optional<Glyph> named(QStringView name);

  // The path data placed in `rect`, scaled by its width alone (the data is square).
  [[nodiscard]] static QPainterPath path(QStringView data, const QRectF& rect);
  [[nodiscard]] static QPainterPath path(Glyph glyph, const QRectF& rect) {
    return path(rawValue(glyph), rect);
  }

  // The icon's side, round(size x scale), and its stroke width there.
  [[nodiscard]] static double side(double size, double scale);
  [[nodiscard]] static double strokeWidth(double size, double weight, double scale) {
    return weight * side(size, scale) / 24.0;
  }
};

}  // namespace vusk::kit

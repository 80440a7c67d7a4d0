#pragma once
// Single lines of text shaped once and kept, for painted rows: a scroll or a search keystroke
// makes again the rows just shown, with the same names and titles, and shaping is most of what
// drawing such a row costs.

#include <QFont>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <memory>

class QColor;
class QPainter;

namespace vusk::kit {

struct ShapedLine {
  std::unique_ptr<QTextLayout> layout;
  double width = 0;  // as a text item takes it, its last glyph's overhang included
};

// The line of `text` in `font`, kept per painting thread (a few thousand lines at most: past that
// the kept ones are let go, and a reference taken before may no longer stand).
[[nodiscard]] const ShapedLine& shapedLine(const QString& text, const QFont& font);
[[nodiscard]] inline double naturalWidth(const QString& text, const QFont& font) {
  return shapedLine(text, font).width;
}
// The text as a text item `room` wide shows it: cut with an ellipsis when it does not fit. The
// one elision every painted item draws with.
[[nodiscard]] QString elidedLine(const QString& text, const QFont& font, double room);
// A line's height as a text item takes it: the font's, up to a whole pixel.
[[nodiscard]] double textLineHeight(const QFont& font);
// Draws the kept line of `text` with its top left at `at`; nothing for an empty text.
void drawShapedLine(QPainter* painter, const QString& text, const QFont& font, const QColor& color,
                    QPointF at);

}  // namespace vusk::kit

#pragma once
// Texts as painted items draw them where a text item would: elided, wrapped, centred, measured,
// and the fonts a drawing thread keeps of its own.

#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace vusk::kit {

// Draws a one-line `text` centred in `box` on whole pixels, where a text item centred in it
// draws it; gives the text's width.
double drawCentred(QPainter* painter, const QString& text, const QFont& font, const QRectF& box);
// A copy of the font sharing nothing with it: a font's copies share what it caches as it is
// used, which a face drawn on another thread must not touch.
[[nodiscard]] QFont ownFont(const QFont& font);
// Draws what `draw(painter, box)` draws at `box`, faded as a whole (texts with their fill) to
// `opacity`: through a picture of its own, so overlapping parts do not show through each other.
void drawFaded(QPainter* painter, const QRectF& box, double opacity,
               const std::function<void(QPainter*, const QRectF&)>& draw);
// The calling thread's own font like `font`, made there on its first ask and kept with the thread:
// a worker drawing with it shares nothing with other threads, and finds it warm the next time.
// `font` itself is only read, so copies of it may be handed to several threads at once.
[[nodiscard]] const QFont& threadFont(const QFont& font);
// The top to draw a line of `font` from, centred on whole pixels in `height` from `top`.
double centredTop(const QFont& font, double top, double height);

// Draws `text` from `top` within `width`, wrapped over at most `lines` lines, the last one elided
// on the right; gives the height drawn.
double drawElided(QPainter* painter, const QString& text, const QFont& font, double x, double top,
                  double width, int lines);
// The width `text` takes in `font`, as the font measures it.
double textAdvance(const QString& text, const QFont& font);

}  // namespace vusk::kit

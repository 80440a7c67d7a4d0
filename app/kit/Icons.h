#pragma once
// The app's icons, drawn by one image provider ("image://vusk-icon/..."): stroked path icons from
// their path data, and named symbols from the bundled SVGs (app/icons/symbols.tsv), filled in one
// colour, and the blurred pictures cards' shadows stretch. The source text carries every key (kind,
// side, weight, colour, path or name), so equal icons share one cached texture.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

class QJSEngine;
class QQmlEngine;

namespace vusk::kit {

// The image of a path icon: side x side pixels, stroke weight x side / 24, round caps and joins.
[[nodiscard]] QImage drawPathIcon(const QString& path, int side, double weight,
                                  const QColor& color);
// The image of a named symbol, side x side, or a transparent one for a name it does not know.
[[nodiscard]] QImage drawSymbol(const QString& name, int side, const QColor& color);
// The image of a line glyph, side x side, or a transparent one for a name that is none.
[[nodiscard]] QImage drawLineIcon(const QString& glyph, int side, double weight,
                                  const QColor& color);
// The image of a short text, an emoji most often, in the app's font at `pixelSize`, drawn at
// `ratio` times its size: as wide as the text's advance and as high as the font's line.
[[nodiscard]] QImage drawEmoji(const QString& text, int pixelSize, int ratio);
// Whether the symbol table names it.
[[nodiscard]] bool knowsSymbol(const QString& name);
// How far past its rectangle a blur of radius `blur` reaches, in whole pixels: three deviations,
// the deviation being what a blur of that radius spreads by.
[[nodiscard]] int shadowReach(double blur);
// The shadow of a rounded rectangle of corner `radius`, inset by the blur's reach on every side
// of a `size` picture, blurred by that radius and filled with `color`; transparent for a size past
// any the app lays out.
[[nodiscard]] QImage drawShadow(const QSize& size, double radius, double blur, const QColor& color);

// Makes the sources; registers the provider with the engine that first asks.
class Icons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static Icons* create(QQmlEngine* engine, QJSEngine*);

  Q_INVOKABLE [[nodiscard]] static QUrl path(const QString& path, int side, double weight,
                                             const QColor& color);
  Q_INVOKABLE [[nodiscard]] static QUrl symbol(const QString& name, int side, const QColor& color);
  // A line glyph of the date pickers by its name ("sun", "left", ...).
  Q_INVOKABLE [[nodiscard]] static QUrl line(const QString& glyph, int side, double weight,
                                             const QColor& color);
  // An emoji as a picture, drawn at twice `pixelSize` (shown at half its pixels). A colour emoji
  // font decodes its glyph's picture every time a text holding it is laid out or drawn, so a
  // list repeating a few emoji draws each once and shows the copies.
  Q_INVOKABLE [[nodiscard]] static QUrl emoji(const QString& text, int pixelSize);
  // A card's shadow as a picture (drawShadow), made once for each size, corner, blur and colour.
  Q_INVOKABLE [[nodiscard]] static QUrl shadow(int width, int height, double radius, double blur,
                                               const QColor& color);
  Q_INVOKABLE [[nodiscard]] static int shadowReach(double blur) { return kit::shadowReach(blur); }

 private:
  Icons() = default;  // made by create(), which registers the provider
};

}  // namespace vusk::kit

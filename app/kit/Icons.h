#pragma once
// The app's icons, drawn by one image provider ("image://vusk-icon/..."): stroked path icons from
// their path data, and named symbols from the bundled SVGs (app/icons/symbols.tsv), filled in one
// colour. The source text carries every key (kind, side, weight, colour, path or name), so equal
// icons share one cached texture.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QImage>
#include <QObject>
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

 private:
  Icons() = default;  // made by create(), which registers the provider
};

}  // namespace vusk::kit

#include "app/kit/Icons.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/kit/LineIcon.h"
#include "app/kit/SvgPath.h"

namespace vusk::kit {

namespace {

constexpr auto kProvider = "vusk-icon";
// Applied by the provider, not written into the URL: an emoji asked for at 20 is drawn with a
// 40-pixel font.
constexpr int kEmojiRatio = 2;
// Sizes past any text size the app sets; a larger one draws nothing.
constexpr int kLargestEmoji = 512;
// A side past any window's; a shadow that large draws nothing.
constexpr int kLargestShadow = 8192;

// Symbol name -> resource path of its SVG, read once from the bundled table.
const QHash<QString, QString>& symbolFiles() {
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> out;
    QFile file(QStringLiteral(":/Vusk/Kit/icons/symbols.tsv"));
    // A table that cannot be opened leaves the map empty for the whole run, and no symbol is known
    // then.
    if (!file.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QString line = QString::fromUtf8(raw);
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      const QStringList fields = line.split(u'\t');
      if (fields.size() != 2) continue;
      // A name listed twice keeps its later file, as insert() replaces the value.
      out.insert(fields[0], QStringLiteral(":/Vusk/Kit/icons/%1.svg").arg(fields[1]));
    }
    return out;
  }();
  return table;
}

// Opaque red becomes "ffff0000". The '#' is cut because it would start a URL's fragment;
// requestImage() puts it back before making the QColor.
QString colorKey(const QColor& color) { return color.name(QColor::HexArgb).mid(1); }

class IconProvider : public QQuickImageProvider {
 public:
  IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

  // "path/<side>/<weight>/<AARRGGBB>/<path data in hex>", "symbol/<side>/<AARRGGBB>/<name>",
  // "line/<side>/<weight>/<AARRGGBB>/<glyph name>", "emoji/<pixel size>/<text in hex>" or
  // "shadow/<width>/<height>/<radius>/<blur>/<AARRGGBB>".
  QImage requestImage(const QString& id, QSize* size, const QSize&) override {
    // Both the first word and the number of parts have to match. An id of no known form leaves the
    // image null, which Qt Quick treats as a failed load, while a number that does not parse
    // becomes 0 and is left to the draw functions.
    const QStringList parts = id.split(u'/');
    QImage image;
    if (parts.size() == 5 && parts[0] == u"path") {
      // Hex keeps the '/', spaces and other special characters of the data from splitting the id
      // or being altered in the URL.
      const QString data = QString::fromUtf8(QByteArray::fromHex(parts[4].toLatin1()));
      image = drawPathIcon(data, parts[1].toInt(), parts[2].toDouble(), QColor(u'#' + parts[3]));
    } else if (parts.size() == 5 && parts[0] == u"line") {
      image =
          drawLineIcon(parts[4], parts[1].toInt(), parts[2].toDouble(), QColor(u'#' + parts[3]));
    } else if (parts.size() == 4 && parts[0] == u"symbol") {
      image = drawSymbol(parts[3], parts[1].toInt(), QColor(u'#' + parts[2]));
    } else if (parts.size() == 6 && parts[0] == u"shadow") {
      image = drawShadow(QSize(parts[1].toInt(), parts[2].toInt()), parts[3].toDouble(),
                         parts[4].toDouble(), QColor(u'#' + parts[5]));
    } else if (parts.size() == 3 && parts[0] == u"emoji") {
      image = drawEmoji(QString::fromUtf8(QByteArray::fromHex(parts[2].toLatin1())),
                        parts[1].toInt(), kEmojiRatio);
    }
    if (size != nullptr) *size = image.size();
    return image;
  }
};

QImage blank(int side) {
  // At least one pixel, so that a side of 0 or less still gives an image a painter can open rather
  // than a null one.
  QImage image(std::max(side, 1), std::max(side, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

QImage drawPathIcon(const QString& path, int side, double weight, const QColor& color) {
  QImage image = blank(side);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Weights are given for a 24-unit square and grow with the side: weight 2 at side 48 is a pen 4
  // pixels wide.
  QPen pen(color, weight * side / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(svgPainterPath(readSvgPath(path), QRectF(0, 0, side, side)));
  return image;
}

// Line glyphs --------------------------------------------------------------------------------

QImage drawLineIcon(const QString& glyph, int side, double weight, const QColor& color) {
  QImage image = blank(side);
  const auto known = LineIcon::named(glyph);
  // An unknown glyph gives a transparent picture of the full side, not a failed load.
  if (!known) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, weight * side / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(LineIcon::path(*known, QRectF(0, 0, side, side)));
  return image;
}

QUrl Icons::line(const QString& glyph, int side, double weight, const QColor& color) {
  return QUrl(QStringLiteral("image://%1/line/%2/%3/%4/%5")
                  .arg(QString::fromLatin1(kProvider))
                  .arg(side)
                  .arg(weight)
                  .arg(colorKey(color), glyph));
}

// ---------------------------------------------------------------------------------------------

bool knowsSymbol(const QString& name) { return symbolFiles().contains(name); }

QImage drawSymbol(const QString& name, int side, const QColor& color) {
  QImage image = blank(side);
  const QString file = symbolFiles().value(name);
  // Returning before the cache keeps unknown names from adding entries to it.
  if (file.isEmpty()) return image;
  // A symbol shows in several sizes and colours (the rail's and the sidebar's bells), and the
  // file's reading costs more than its drawing: each is read once. The provider may be asked from
  // the image reader's thread as well, so one lock guards the renderers and their drawing.
  static QMutex lock;
  static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
  const QMutexLocker<QMutex> locked(&lock);
  // The first use of a name inserts an empty pointer, filled below. A renderer whose file proved
  // invalid stays in the map too, so the file is not read again.
  auto& renderer = renderers[name];
  if (!renderer) renderer = std::make_shared<QSvgRenderer>(file);
  if (!renderer->isValid()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer->render(&painter, QRectF(0, 0, side, side));
  // The files draw in their own colour; the symbol takes the caller's.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  // The fill is multiplied by the alpha already drawn: empty pixels stay clear, and a half-covered
  // edge pixel takes the colour at half its alpha.
  painter.fillRect(image.rect(), color);
  return image;
}

QImage drawEmoji(const QString& text, int pixelSize, int ratio) {
  if (pixelSize <= 0 || pixelSize > kLargestEmoji || ratio <= 0 || text.isEmpty()) return blank(1);
  QFont font;
  font.setPixelSize(pixelSize * ratio);
  // Measured with the enlarged font, so the image is in drawn pixels. It carries no device pixel
  // ratio, and whoever shows it has to scale it down.
  const QFontMetricsF metrics(font);
  const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                   static_cast<int>(std::ceil(metrics.height())));
  // Text without any advance would make a null image.
  if (size.isEmpty()) return blank(1);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // drawText() takes the baseline, so the ascent puts the top of the line at the image's upper
  // edge.
  painter.drawText(QPointF(0, metrics.ascent()), text);
  return image;
}

QUrl Icons::emoji(const QString& text, int pixelSize) {
  return QUrl(QStringLiteral("image://%1/emoji/%2/%3")
                  .arg(QString::fromLatin1(kProvider))
                  .arg(pixelSize)
                  .arg(QString::fromLatin1(text.toUtf8().toHex())));
}

Icons* Icons::create(QQmlEngine* engine, QJSEngine*) {
  // Each engine needs a provider of its own; the check keeps the first one if create() runs again
  // for the same engine. The engine takes ownership of what it is given.
  if (engine->imageProvider(QString::fromLatin1(kProvider)) == nullptr) {
    engine->addImageProvider(QString::fromLatin1(kProvider), new IconProvider);
  }
  return new Icons;
}

QUrl Icons::path(const QString& path, int side, double weight, const QColor& color) {
  return QUrl(QStringLiteral("image://%1/path/%2/%3/%4/%5")
                  .arg(QString::fromLatin1(kProvider))
                  .arg(side)
                  .arg(weight)
                  .arg(colorKey(color), QString::fromLatin1(path.toUtf8().toHex())));
}

// The name goes in as it is, unlike path data: one containing '/' would change the number of parts
// and match no form.
QUrl Icons::symbol(const QString& name, int side, const QColor& color) {
  return QUrl(QStringLiteral("image://%1/symbol/%2/%3/%4")
                  .arg(QString::fromLatin1(kProvider))
                  .arg(side)
                  .arg(colorKey(color), name));
}

// Shadows -----------------------------------------------------------------------------------

namespace {

// The deviation a blur of that radius spreads by, as the usual drop shadow takes it.
double shadowDeviation(double blur) { return (std::max(blur, 0.0) + 1) / 3.3333; }

// One pass of the Gaussian along rows (`step` 1) or columns (`step` the row length), reading
// nothing past the picture's edge.
void blurPass(const std::vector<float>& from, std::vector<float>& to, int lines, int length,
              int step, int lineStep, const std::vector<float>& kernel) {
  // The kernel has 2 * reach + 1 entries, with its middle one at index reach.
  const int reach = static_cast<int>(kernel.size() / 2);
  for (int line = 0; line < lines; ++line) {
    const int base = line * lineStep;
    for (int at = 0; at < length; ++at) {
      float sum = 0;
      // Weights that fall outside are dropped and not shared out among the rest, so the outside
      // counts as empty. With reach 4 and length 10, position 0 uses k from 0 to 4. `from` and
      // `to` have to be different buffers, since later positions still read the unblurred values.
      for (int k = std::max(-reach, -at); k <= std::min(reach, length - 1 - at); ++k) {
        sum += kernel[static_cast<std::size_t>(k + reach)] *
               from[static_cast<std::size_t>(base + (at + k) * step)];
      }
      to[static_cast<std::size_t>(base + at * step)] = sum;
    }
  }
}

}  // namespace

int shadowReach(double blur) { return static_cast<int>(std::ceil(3 * shadowDeviation(blur))); }

QImage drawShadow(const QSize& size, double radius, double blur, const QColor& color) {
  if (size.isEmpty() || size.width() > kLargestShadow || size.height() > kLargestShadow) {
    return blank(1);
  }
  const int reach = shadowReach(blur);
  const int width = size.width();
  const int height = size.height();
  QImage mask(size, QImage::Format_Alpha8);
  mask.fill(0);
  // The size asked for includes the margin the blur spreads into: 120 by 80 with blur 10 leaves a
  // card of 100 by 60 at (10, 10). With no room left for a card the mask stays empty and the
  // result is transparent.
  const QRectF card(reach, reach, width - 2 * reach, height - 2 * reach);
  if (!card.isEmpty()) {
    // The painter lives only in this block, so it has finished before the mask's rows are read.
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(card, radius, radius);
  }

  std::vector<float> kernel(static_cast<std::size_t>(2 * reach + 1));
  const double deviation = shadowDeviation(blur);
  float total = 0;
  for (int k = -reach; k <= reach; ++k) {
    const auto weight = static_cast<float>(std::exp(-k * k / (2 * deviation * deviation)));
    kernel[static_cast<std::size_t>(k + reach)] = weight;
    total += weight;
  }
  // With a sum of 1, points deeper inside the card than the reach keep full cover instead of
  // growing lighter or darker.
  for (float& weight : kernel) weight /= total;

  std::vector<float> cover(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Rows are fetched one by one because QImage pads them to 4 bytes: an Alpha8 row 10 wide takes
    // 12.
    const uchar* row = mask.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      cover[static_cast<std::size_t>(y * width + x)] = row[x] / 255.0F;
    }
  }
  std::vector<float> across(cover.size());
  // A Gaussian splits into a pass along rows and one along columns: at reach 10 that is at most 42
  // products a pixel instead of 441. The second call swaps lines with length and step with line
  // step, and writes its result back into `cover`.
  blurPass(cover, across, height, width, 1, width, kernel);
  blurPass(across, cover, width, height, width, 1, kernel);

  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  const QRgb ink = color.rgba();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // Rounding in the float sums can carry a value slightly past 1.
      const float share = std::clamp(cover[static_cast<std::size_t>(y * width + x)], 0.0F, 1.0F);
      // The colour's own alpha scales the shadow: alpha 128 at a share of 0.5 gives 64.
      const int alpha = static_cast<int>(std::lround(qAlpha(ink) * share));
      row[x] = qPremultiply(qRgba(qRed(ink), qGreen(ink), qBlue(ink), alpha));
    }
  }
  return image;
}

// Width and height are the whole picture's, so a caller adds shadowReach(blur) on each side of the
// card.
QUrl Icons::shadow(int width, int height, double radius, double blur, const QColor& color) {
  return QUrl(QStringLiteral("image://%1/shadow/%2/%3/%4/%5/%6")
                  .arg(QString::fromLatin1(kProvider))
                  .arg(width)
                  .arg(height)
                  .arg(radius)
                  .arg(blur)
                  .arg(colorKey(color)));
}

}  // namespace vusk::kit

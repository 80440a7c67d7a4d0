#include "app/kit/PaintedText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/kit/ShapedLine.h"

namespace vusk::kit {

namespace {

// Lines of text shaped once. Shaping is most of a face's drawing, and a month or a week repeats
// the same titles and times in faces of the same width, so each face draws from lines kept for
// the thread that paints (a window's render thread may paint faces while another's paints others).
class ShapedLines {
 public:
  // The text on one line of `width`.
  const ShapedLine& whole(const QString& text, const QFont& font, double width) {
    return find(u'w', text, font, width, [&] {
      auto layout = std::make_unique<QTextLayout>(text, font);
      QTextOption option;
      option.setWrapMode(QTextOption::NoWrap);
      layout->setTextOption(option);
      return std::pair{std::move(layout), width};
    });
  }
  // The text elided to `width`, its line breaks as spaces.
  const ShapedLine& elided(const QString& text, const QFont& font, double width) {
    return find(u'e', text, font, width, [&] {
      const QString rest = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
      return std::pair{std::make_unique<QTextLayout>(elidedLine(rest, font, width), font), 1e6};
    });
  }
  // Whether the text surely runs past `width`, told from its length alone.
  bool surelyWider(const QString& text, const QFont& font, double width) {
    return double(text.size()) * known(font).average > 1.5 * width;
  }
  double advance(const QString& text, const QFont& font) {
    QString key = keyOf(u'a', text, font, 0);
    auto found = advances_.find(key);
    if (found != advances_.end()) return found->second;
    if (advances_.size() >= kKept) advances_.clear();
    const double a = QFontMetricsF(font).horizontalAdvance(text);
    advances_.emplace(std::move(key), a);
    return a;
  }

 private:
  QString keyOf(char16_t kind, const QString& text, const QFont& font, double width) {
    // A font's key is written out anew at each ask, costing more than the lookup it serves;
    // faces draw with a handful of fonts, each asked for again and again.
    const QString& fontKey = keyOf(font);
    QString key;
    key.reserve(fontKey.size() + 6 + text.size());
    key += fontKey;
    key += QChar(kind);
    // The width's bits, not its digits: the same for the same width, and made without printing.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &width, sizeof bits);
    for (int i = 0; i < 4; ++i) key += QChar(char16_t(bits >> (16 * i)));
    key += text;
    return key;
  }
  const QString& keyOf(const QFont& font) { return known(font).key; }
  struct KnownFont {
    QFont font;
    QString key;
    double average = 0;  // a character's mean advance
  };
  const KnownFont& known(const QFont& font) {
    for (const KnownFont& k : fontKeys_)
      if (k.font == font) return k;
    if (fontKeys_.size() >= 16) fontKeys_.clear();
    return fontKeys_.emplace_back(
        KnownFont{font, font.key(), QFontMetricsF(font).averageCharWidth()});
  }
  template <class Make>
  const ShapedLine& find(char16_t kind, const QString& text, const QFont& font, double width,
                         Make make) {
    QString key = keyOf(kind, text, font, width);
    auto found = lines_.find(key);
    if (found != lines_.end()) return found->second;
    // A window resized draws its faces at new widths; the lines of old widths go at some point.
    if (lines_.size() >= kKept) lines_.clear();
    auto [layout, lineWidth] = make();
    ShapedLine made{std::move(layout)};
    made.layout->setCacheEnabled(true);
    made.layout->beginLayout();
    QTextLine line = made.layout->createLine();
    if (line.isValid()) {
      line.setLineWidth(lineWidth);
      line.setPosition(QPointF(0, 0));
      made.width = line.naturalTextWidth();
    }
    made.layout->endLayout();
    return lines_.emplace(std::move(key), std::move(made)).first->second;
  }

  static constexpr std::size_t kKept = 2048;
  std::unordered_map<QString, ShapedLine> lines_;
  std::unordered_map<QString, double> advances_;
  std::vector<KnownFont> fontKeys_;
};

ShapedLines& shapedLines() {
  thread_local ShapedLines lines;
  return lines;
}

void drawLine(QPainter* painter, const ShapedLine& line, double x, double top) {
  if (line.layout->lineCount() > 0) line.layout->lineAt(0).draw(painter, QPointF(x, top));
}

}  // namespace

double drawElided(QPainter* painter, const QString& text, const QFont& font, double x, double top,
                  double width, int lines) {
  if (text.isEmpty() || width <= 0) return 0;
  if (lines <= 1) {
    // A text far wider than its room is shaped only as it is elided: its whole line would be
    // shaped just to learn that it does not fit.
    if (shapedLines().surelyWider(text, font, width) && !text.contains(QLatin1Char('\n'))) {
      const ShapedLine& elided = shapedLines().elided(text, font, width);
      if (elided.layout->lineCount() > 0 && !elided.layout->text().isEmpty()) {
        drawLine(painter, elided, x, top);
        return elided.layout->lineAt(0).height();
      }
    }
    const ShapedLine& whole = shapedLines().whole(text, font, width);
    if (whole.layout->lineCount() == 0) return 0;
    // Read before the elided line is made: making it may let the kept lines go, this one too.
    const double height = whole.layout->lineAt(0).height();
    if (whole.width > width) {
      drawLine(painter, shapedLines().elided(text, font, width), x, top);
    } else {
      drawLine(painter, whole, x, top);
    }
    return height;
  }
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  double y = 0;
  int end = 0;
  bool more = false;
  layout.beginLayout();
  for (int n = 0; n < lines; ++n) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    end = line.textStart() + line.textLength();
  }
  more = end < text.size() || layout.lineCount() == 0;
  layout.endLayout();
  const int shown = layout.lineCount();
  if (shown == 0) return 0;
  const QTextLine last = layout.lineAt(shown - 1);
  const bool cut = more || last.naturalTextWidth() > width;
  // Every line but an elided last one is drawn as laid out.
  for (int n = 0; n < shown - (cut ? 1 : 0); ++n) layout.lineAt(n).draw(painter, QPointF(x, top));
  if (cut) {
    drawLine(painter, shapedLines().elided(text.mid(last.textStart()), font, width), x,
             top + last.position().y());
  }
  return y;
}

double textAdvance(const QString& text, const QFont& font) {
  return shapedLines().advance(text, font);
}

double drawCentred(QPainter* painter, const QString& text, const QFont& font, const QRectF& box) {
  // A text item's width is its advance, its line as high as the font, and a centred one stands
  // on whole pixels with its baseline at the font's whole ascent.
  const double wide = std::ceil(textAdvance(text, font));
  const double x = box.x() + std::round((box.width() - wide) / 2);
  drawElided(painter, text, font, x, centredTop(font, box.y(), box.height()), 1e6, 1);
  return wide;
}

QFont ownFont(const QFont& font) {
  // A change makes the font's own copy of what it shares; setting the size it already has is no
  // change, so the size is moved away and back.
  QFont own = font;
  if (own.pixelSize() > 0) {
    own.setPixelSize(own.pixelSize() + 1);
    own.setPixelSize(font.pixelSize());
  } else {
    own.setPointSizeF(own.pointSizeF() + 1);
    own.setPointSizeF(font.pointSizeF());
  }
  return own;
}

void drawFaded(QPainter* painter, const QRectF& box, double opacity,
               const std::function<void(QPainter*, const QRectF&)>& draw) {
  const qreal ratio = painter->device()->devicePixelRatioF();
  QImage layer((box.size() * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    draw(&p, QRectF(QPointF(0, 0), box.size()));
  }
  painter->save();
  painter->setOpacity(opacity);
  painter->drawImage(box.topLeft(), layer);
  painter->restore();
}

const QFont& threadFont(const QFont& font) {
  thread_local std::deque<QFont> made;
  for (const QFont& f : made)
    if (f == font) return f;
  if (made.size() >= 16) made.clear();
  return made.emplace_back(ownFont(font));
}

double centredTop(const QFont& font, double top, double height) {
  const QFontMetricsF metrics(font);
  return top + std::round((height - metrics.height()) / 2) + std::round(metrics.ascent()) -
         metrics.ascent();
}

}  // namespace vusk::kit

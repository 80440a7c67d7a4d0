#include "app/calendar/PaintedFaces.h"

#include <QFontMetricsF>
#include <QHoverEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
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

#include "app/calendar/BlockColumn.h"
#include "app/calendar/CalendarInk.h"
#include "app/kit/Marks.h"
#include "app/kit/TextSize.h"

namespace vusk::calendar {

namespace {

// Moving a face only shifts its cached image; it is redrawn when the face or its size changes.
void redrawOnResize(QQuickPaintedItem* face) {
  face->setAntialiasing(true);
  QObject::connect(face, &QQuickItem::widthChanged, face, [face] { face->update(); });
  QObject::connect(face, &QQuickItem::heightChanged, face, [face] { face->update(); });
}

}  // namespace

PointerFace::PointerFace(QQuickItem* parent) : QQuickPaintedItem(parent) {
  redrawOnResize(this);
  setAcceptedMouseButtons(Qt::LeftButton);
}

BlockFace::BlockFace(QQuickItem* parent) : PointerFace(parent) { setAcceptHoverEvents(true); }

BarFace::BarFace(QQuickItem* parent) : PointerFace(parent) {}

void PointerFace::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  event->accept();
  Q_EMIT pressed();
}

void PointerFace::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && contains(event->position());
  pressed_ = false;
  event->accept();
  if (click) Q_EMIT clicked();
}

// A drag handler or the scroll view that takes the press over ends it without a click.
void PointerFace::mouseUngrabEvent() { pressed_ = false; }

void PointerFace::hoverEnterEvent(QHoverEvent*) { setHovered(true); }

void PointerFace::hoverLeaveEvent(QHoverEvent*) { setHovered(false); }

void PointerFace::setHovered(bool h) {
  if (h == hovered_) return;
  hovered_ = h;
  Q_EMIT hoveredChanged();
}

namespace {

// A line of text shaped once. Shaping is most of a face's drawing, and a month or a week repeats
// the same titles and times in faces of the same width, so each face draws from lines kept for
// the thread that paints (a window's render thread may paint faces while another's paints others).
struct ShapedLine {
  std::unique_ptr<QTextLayout> layout;
  double width = 0;  // the text's own, on its line
};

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
      return std::pair{std::make_unique<QTextLayout>(elide(rest, font, width), font), 1e6};
    });
  }
  // Elision shapes all of the text it is given, and shaping costs by the character: a long text
  // in a narrow face is elided from its start alone, as far as can be in sight and some way
  // beyond, and only if that does not reach its end is the whole text elided.
  QString elide(const QString& text, const QFont& font, double width) {
    const QFontMetricsF metrics(font);
    const double average = std::max(1.0, known(font).average);
    const qsizetype start = qsizetype(2 * width / average) + kPast;
    if (start < text.size() && !hasBidiControls(QStringView(text).mid(start))) {
      const QString elided = metrics.elidedText(text.left(start), Qt::ElideRight, width);
      // Cut well before the start's end, the cut and what stands before it are the whole
      // text's: shaping reads only a few characters around each one.
      const qsizetype kept = commonPrefix(elided, text);
      if (elided.size() < start && kept + kPast <= start && kept + 1 >= elided.size() - 2)
        return elided;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
  }
  static qsizetype commonPrefix(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
  }
  // Elision keeps the direction marks of what it cuts off.
  static bool hasBidiControls(QStringView text) {
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if ((u >= 0x200E && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) ||
          (u >= 0x2066 && u <= 0x2069) || u == 0x061C)
        return true;
    }
    return false;
  }
  static constexpr qsizetype kPast = 8;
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

void BlockFace::paint(QPainter* painter) {
  drawBlock(painter, QRectF(0, 0, width(), height()),
            {fill_, ink_, border_, twoLine_, title_, times_},
            {titleFont_, timeFont_, radius_, inset_, top_, gap_});
}

void BarFace::paint(QPainter* painter) {
  const double h = height();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  if (fill_.alpha() > 0) {
    painter->setBrush(fill_);
    painter->drawRoundedRect(QRectF(0, 0, width(), h), radius_, radius_);
  }
  painter->setBrush(dot_);
  painter->drawEllipse(QRectF(gap_, (h - dotSize_) / 2, dotSize_, dotSize_));
  painter->setBrush(Qt::NoBrush);
  // Each text is centred on the bar's height, as its line stands.
  double x = gap_ + dotSize_ + gap_;
  if (!time_.isEmpty()) {
    painter->setPen(timeColor_);
    drawElided(painter, time_, timeFont_, x, (h - QFontMetricsF(timeFont_).height()) / 2, 1e6, 1);
    x += std::ceil(textAdvance(time_, timeFont_)) + gap_;
  }
  painter->setPen(headingColor_);
  drawElided(painter, heading_, headingFont_, x, (h - QFontMetricsF(headingFont_).height()) / 2,
             width() - gap_ - x, 1);
}

LaneBarFace::LaneBarFace(QQuickItem* parent) : PointerFace(parent) {}

void LaneBarFace::setFace(const QVariantMap& f) {
  if (f == face_) return;
  face_ = f;
  background_ = f.value(QStringLiteral("background")).value<QColor>();
  ink_ = f.value(QStringLiteral("ink")).value<QColor>();
  markInk_ = f.value(QStringLiteral("markInk")).value<QColor>();
  mark_ = f.value(QStringLiteral("mark")).toString();
  text_ = f.value(QStringLiteral("text")).toString();
  update();
  Q_EMIT faceChanged();
}

namespace {

// A bar's fill and marker, drawn with its top left at the painter's origin.
void drawLaneBackground(QPainter* painter, const QSizeF& size, const LanePicture& bar,
                        const LaneMetrics& m) {
  const double h = size.height();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(bar.background);
  painter->drawRoundedRect(QRectF(0, 0, size.width(), h), m.corner, m.corner);
  // The marker: a border drawn inside its square, as a bordered rectangle draws one.
  const bool diamond = bar.mark == QLatin1String("milestone");
  const double side = diamond ? m.diamondSize : m.markSize;
  const double line = bar.mark == QLatin1String("event") ? 1.3 : 1.4;
  const QPointF centre(m.inset + m.markSize / 2, h / 2);
  const double radius = bar.mark == QLatin1String("task") ? side / 2 : diamond ? 0 : m.markCorner;
  painter->save();
  painter->translate(centre);
  if (diamond) painter->rotate(45);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(bar.markInk, line));
  const double inner = std::max(0.0, radius - line / 2);
  painter->drawRoundedRect(
      QRectF(-side / 2, -side / 2, side, side).adjusted(line / 2, line / 2, -line / 2, -line / 2),
      inner, inner);
  painter->restore();
}

// The fill and marker drawn once for each size, colour and kind: the lanes repeat a few of each,
// and their shaped paths cost far more than copying the picture. Kept for the painting thread.
const QImage& laneBackground(const QSizeF& size, const LanePicture& bar, const LaneMetrics& m,
                             qreal ratio) {
  QString key;
  for (const double v : {size.width(), size.height(), m.corner, m.inset, m.markSize, m.diamondSize,
                         m.markCorner, double(ratio)})
    key += QString::number(std::llround(v * 256)) + QLatin1Char(',');
  key += QString::number(bar.background.rgba()) + QLatin1Char(',') +
         QString::number(bar.markInk.rgba()) + QLatin1Char(',') + bar.mark;
  thread_local std::unordered_map<QString, QImage> kept;
  auto found = kept.find(key);
  if (found != kept.end()) return found->second;
  if (kept.size() >= 256) kept.clear();
  QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    drawLaneBackground(&p, size, bar, m);
  }
  return kept.emplace(std::move(key), std::move(image)).first->second;
}

}  // namespace

void drawLaneBar(QPainter* painter, const QRectF& box, const LanePicture& bar, const LaneMetrics& m,
                 QPointF shift) {
  const double h = box.height();
  painter->save();
  // On whole pixels the kept picture stands exactly where the paths would be drawn.
  const QTransform& t = painter->transform();
  const QPointF at = t.map(box.topLeft());
  if (t.type() <= QTransform::TxTranslate &&
      at == QPointF(std::round(at.x()), std::round(at.y())) && box.width() > 0 && h > 0) {
    painter->drawImage(box.topLeft(),
                       laneBackground(box.size(), bar, m, painter->device()->devicePixelRatioF()));
    painter->translate(box.topLeft());
  } else {
    painter->translate(box.topLeft());
    drawLaneBackground(painter, box.size(), bar, m);
  }
  const double x = m.inset + m.markSize + m.inset;
  painter->setPen(bar.ink);
  drawElided(painter, bar.text, m.font, x + shift.x(),
             (h - QFontMetricsF(m.font).height()) / 2 + shift.y(),
             std::max(0.0, box.width() - m.inset - x), 1);
  painter->restore();
}

void LaneBarFace::paint(QPainter* painter) {
  // The face itself is drawn on whole pixels.
  const QPointF origin = mapToScene(QPointF(0, 0));
  const QPointF shift(origin.x() - std::round(origin.x()), origin.y() - std::round(origin.y()));
  drawLaneBar(painter, QRectF(0, 0, width(), height()), {background_, ink_, markInk_, mark_, text_},
              {font_, corner_, inset_, markSize_, diamondSize_, markCorner_}, shift);
}

HourLabels::HourLabels(QQuickItem* parent) : PointerFace(parent) {
  // Only drawn: presses go to what lies under the gutter.
  setAcceptedMouseButtons(Qt::NoButton);
}

void HourLabels::paint(QPainter* painter) {
  // Each label where a text item as wide as its advance stands in the window.
  const QPointF origin = mapToScene(QPointF(0, 0));
  const QPointF shift(origin.x() - std::round(origin.x()), origin.y() - std::round(origin.y()));
  painter->setPen(color_);
  for (int i = 0; i < labels_.size(); ++i) {
    const QString& label = labels_[i];
    const double x = width() - inset_ - textAdvance(label, font_);
    drawElided(painter, label, font_, x + shift.x(), (i + 1) * hour_ - raise_ + shift.y(), 1e6, 1);
  }
}

DayHeaderFace::DayHeaderFace(QQuickItem* parent) : PointerFace(parent) {
  setAcceptHoverEvents(true);
}

void DayHeaderFace::setLook(HeaderLook* look) {
  if (hold(look_, lookChange_, look, [this] {
        update();
        Q_EMIT faceChanged();
      }))
    Q_EMIT lookChanged();
}

QColor DayHeaderFace::weekdayColor() const {
  if (!look_) return {};
  return today_ ? look_->today : look_->muted;
}

void DayHeaderFace::paint(QPainter* painter) {
  if (!look_) return;
  const HeaderLook& l = *look_;
  const double h = height();
  if (weekend_) painter->fillRect(QRectF(0, 0, width(), h), l.weekendTint);
  painter->fillRect(QRectF(0, 0, l.line, h), l.hairline);
  // The weekday where a text item centred on the header's height stands in the window.
  const QPointF origin = mapToScene(QPointF(0, 0));
  const QPointF shift(origin.x() - std::round(origin.x()), origin.y() - std::round(origin.y()));
  const QString number = QString::number(number_);
  painter->setPen(weekdayColor());
  drawElided(painter, weekday_, l.weekdayFont, l.inset + shift.x(),
             (h - QFontMetricsF(l.weekdayFont).height()) / 2 + shift.y(), 1e6, 1);
  const double numberWidth = std::ceil(textAdvance(number, l.numberFont));
  const QRectF circle(l.inset + textAdvance(weekday_, l.weekdayFont) + l.gap, (h - l.circle) / 2,
                      std::max(l.circle, numberWidth), l.circle);
  if (today_) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(l.today);
    painter->drawRoundedRect(circle, l.circle / 2, l.circle / 2);
  }
  painter->setPen(today_ ? QColor(Qt::white) : l.ink);
  drawCentred(painter, number, l.numberFont, circle);
}

ButtonFace::ButtonFace(QQuickItem* parent) : PointerFace(parent) { setActiveFocusOnTab(true); }

void ButtonFace::mousePressEvent(QMouseEvent* event) {
  forceActiveFocus(Qt::MouseFocusReason);
  PointerFace::mousePressEvent(event);
}

void ButtonFace::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyPressEvent(event);
  if (!event->isAutoRepeat()) spaceHeld_ = true;
  event->accept();
}

void ButtonFace::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QQuickItem::keyReleaseEvent(event);
  event->accept();
  if (event->isAutoRepeat() || !spaceHeld_) return;
  spaceHeld_ = false;
  Q_EMIT clicked();
}

void ButtonFace::focusOutEvent(QFocusEvent* event) {
  spaceHeld_ = false;
  PointerFace::focusOutEvent(event);
}

MiniDayFace::MiniDayFace(QQuickItem* parent) : ButtonFace(parent) {}

void MiniDayFace::setLook(MiniMonthLook* look) {
  if (hold(look_, lookChange_, look, [this] { update(); })) Q_EMIT lookChanged();
}

void MiniDayFace::paint(QPainter* painter) {
  if (!look_) return;
  const MiniMonthLook& l = *look_;
  const QRectF circle(std::round((width() - l.circle) / 2), std::round((height() - l.circle) / 2),
                      l.circle, l.circle);
  if (today_) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink::mine());
    painter->drawRoundedRect(circle, l.circle / 2, l.circle / 2);
  }
  painter->setPen(today_ ? QColor(Qt::white) : inMonth_ ? l.ink : l.outsideInk);
  drawCentred(painter, QString::number(number_), today_ ? l.todayFont : l.font, circle);
}

TeammateFace::TeammateFace(QQuickItem* parent) : ButtonFace(parent) {
  setAcceptHoverEvents(true);
  connect(this, &PointerFace::faceChanged, this, &TeammateFace::fit);
}

void TeammateFace::setLook(TeammateLook* look) {
  if (hold(look_, lookChange_, look, [this] {
        fit();
        update();
      }))
    Q_EMIT lookChanged();
}

// As high as its avatar or its name, whichever is higher, and its padding.
void TeammateFace::fit() {
  if (!look_) return;
  const TeammateLook& l = *look_;
  const QFont& font = shown_ ? l.shownFont : l.font;
  setImplicitHeight(std::max(l.avatarSize, std::ceil(QFontMetricsF(font).height())) +
                    2 * l.padding);
}

void TeammateFace::paint(QPainter* painter) {
  if (!look_) return;
  const TeammateLook& l = *look_;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  if (shown_) {
    painter->setBrush(l.active);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), l.corner, l.corner);
  }
  const double inner = height() - 2 * l.padding;
  const double left = l.sidePadding;
  const double right = width() - l.sidePadding;
  const QRectF tile(left, l.padding + std::round((inner - l.avatarSize) / 2), l.avatarSize,
                    l.avatarSize);
  painter->setBrush(QColor(kit::personColor(name_)));
  painter->drawRoundedRect(tile, l.avatarCorner, l.avatarCorner);
  const QString initials = kit::initials(name_, l.avatar);
  QFont initialsFont = l.shownFont;
  initialsFont.setWeight(QFont::Bold);
  initialsFont.setPixelSize(
      std::max(1, kit::TextSize::fontSize(kit::initialsFontSize(l.avatar, initials), l.textScale)));
  painter->setPen(Qt::white);
  painter->save();
  painter->setClipRect(tile);
  drawCentred(painter, initials, initialsFont, tile);
  painter->restore();

  const double noteWidth = note_.isEmpty() ? 0 : std::ceil(textAdvance(note_, l.noteFont));
  if (!note_.isEmpty()) {
    painter->setPen(l.muted);
    drawElided(painter, note_, l.noteFont, right - noteWidth,
               centredTop(l.noteFont, l.padding, inner), 1e6, 1);
  }
  const QFont& font = shown_ ? l.shownFont : l.font;
  const double x = left + l.avatarSize + l.gap;
  painter->setPen(l.ink);
  drawElided(painter, name_, font, x, centredTop(font, l.padding, inner),
             std::max(0.0, right - x - l.noteGap - noteWidth), 1);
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

}  // namespace vusk::calendar

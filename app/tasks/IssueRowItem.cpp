/*
 * Draws a task's whole row, from priority mark to assignee avatar, as one painted item instead of
 * many small ones. A free layout function measures the parts, fits the title into the room left
 * over and records plain lists of texts, symbols, bars, dots and boxes in item coordinates. The
 * item caches that result: setters for the task or look drop it, size changes do too, and
 * painting, hover tests and the accessibility children all read the same cached copy. Geometry is
 * settled at once, while the children and the layout signal wait for the polish step.
 */
#include "app/tasks/IssueRowItem.h"

#include <QtQml/qqml.h>

#include <QAccessible>
#include <QHash>
#include <QHoverEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "app/kit/Days.h"
#include "app/kit/Icons.h"
#include "app/kit/Marks.h"
#include "app/kit/PaintedEntries.h"
#include "app/kit/ShapedLine.h"
#include "app/kit/StatusGlyph.h"
#include "app/kit/TaskMarks.h"
#include "app/kit/TextSize.h"
#include "app/model/QmlValue.h"
#include "app/model/TaskGadgets.h"
#include "app/tasks/IssueTexts.h"

namespace vusk::tasks {

namespace {

// The slipping colour of urgent tasks and overdue days.
const QColor kSlipping(0x8A, 0x3A, 0x12);

// Replaces the colour's own alpha rather than scaling it, so an already translucent colour comes
// out at exactly `a`.
QColor withAlpha(QColor c, double a) {
  c.setAlphaF(float(a));
  return c;
}

// Half an item's extent as a centring anchor takes it: an odd whole width is rounded up, so
// that centred items stand on whole pixels.
double anchorHalf(double extent) {
  const int whole = int(extent);
  return whole % 2 ? (extent + 1) / 2 : extent / 2;
}

// The offset that centres `inner` in `outer`: 20 and 13 give 10 - 7 = 3, where plain halves would
// give 3.5. It is negative when `inner` is the larger.
double centred(double outer, double inner) { return anchorHalf(outer) - anchorHalf(inner); }

QFont faceFont(double size, double textScale, int weight) {
  QFont f;
  f.setFamily(QStringLiteral("Inter"));
  // QFont refuses a pixel size of zero or less, so a tiny scale still has to ask for at least 1.
  f.setPixelSize(std::max(1, kit::TextSize::fontSize(size, textScale)));
  f.setWeight(QFont::Weight(weight));
  return f;
}

// A one-line text's extent as a text item measures it.
struct TextExtent {
  double width = 0;
  double height = 0;
  double ascent = 0;
};

// Measures with a text layout rather than font metrics alone, so that fallback fonts count towards
// height and ascent. If no line comes back, the font's own height and ascent are used with a width
// of 0, and takesRoom then leaves the part out.
TextExtent extentOf(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    const QFontMetricsF m(font);
    return {0, m.height(), m.ascent()};
  }
  // Wide enough that nothing wraps; the natural width read below is then that of the whole text.
  line.setLineWidth(1e6);
  layout.endLayout();
  return {line.naturalTextWidth(), line.height(), line.ascent()};
}

// One part of a positioner's line: how wide and high it is, and how to place it once its
// top-left corner is known.
struct RowPart {
  double width = 0;
  double height = 0;
  // May be empty, as in a default RowPart. lineUp and inSquare check for that before calling, but
  // outlined does not.
  std::function<void(QPointF)> place;
};

// A positioner leaves out parts without width or height.
bool takesRoom(const RowPart& p) { return p.width > 0 && p.height > 0; }

// Lays parts out left to right from `x`, `gap` apart, each centred on a line `height` high at
// `y`.
void lineUp(const std::vector<RowPart>& parts, double x, double y, double height, double gap) {
  // The gap goes before a part that follows a placed one, so a skipped part leaves no double gap.
  // Widths 10, 0 and 20 with a gap of 5 land at x and x + 15, which matches the 35 that lineWidth
  // gives.
  bool first = true;
  for (const RowPart& p : parts) {
    if (!takesRoom(p)) continue;
    if (!first) x += gap;
    first = false;
    if (p.place) p.place(QPointF(x, y + centred(height, p.height)));
    x += p.width;
  }
}

double lineWidth(const std::vector<RowPart>& parts, double gap) {
  double w = 0;
  int n = 0;
  for (const RowPart& p : parts)
    if (takesRoom(p)) {
      w += p.width;
      ++n;
    }
  // Without the test an empty line would come out as minus one gap wide.
  return n ? w + gap * (n - 1) : 0;
}

double lineHeight(const std::vector<RowPart>& parts) {
  double h = 0;
  for (const RowPart& p : parts)
    if (takesRoom(p)) h = std::max(h, p.height);
  return h;
}

// A rectangle item's box as the window draws it: its size rounded up, at the whole pixel it
// stands nearest in the window, `shift` being the face's own fraction of a pixel.
QRect onPixels(const QRectF& box, QPointF shift) {
  // Adding the shift before rounding picks the window's pixel, counted from the picture's origin.
  // A box at 10.4, 7.2 wide, with a shift of 0.3 starts at 11 and is 8 wide.
  return {int(std::round(box.x() + shift.x())), int(std::round(box.y() + shift.y())),
          int(std::ceil(box.width())), int(std::ceil(box.height()))};
}

// The disc a rectangle item's corners are cut from; a list repeats a few of them.
const QImage& cornerDisc(int radius, const QColor& fill, int border, const QColor& borderColor) {
  // Each render thread keeps its own: windows may draw on threads of their own.
  thread_local QHash<QString, QImage> cache;
  // Everything that shapes the disc has to be in the key; a new parameter left out of it would
  // hand back another box's corners.
  const QString key = QString::number(radius) + u'/' + QString::number(fill.rgba()) + u'/' +
                      QString::number(border) + u'/' + QString::number(borderColor.rgba());
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  // Dropping everything is enough to bound the memory, since a disc is cheap to draw again. It
  // happens before the insert, so the entry returned below survives.
  if (cache.size() > 512) cache.clear();
  QImage disc(2 * radius, 2 * radius, QImage::Format_ARGB32_Premultiplied);
  disc.fill(Qt::transparent);
  QPainter c(&disc);
  c.setRenderHint(QPainter::Antialiasing);
  // Source mode replaces pixels instead of blending them, so a transparent fill drawn over the
  // border colour cuts a hole and leaves just the ring.
  c.setCompositionMode(QPainter::CompositionMode_Source);
  c.setPen(Qt::NoPen);
  const QRectF whole(0, 0, 2 * radius, 2 * radius);
  if (border > 0) {
    c.setBrush(borderColor);
    c.drawRoundedRect(whole, radius, radius);
  }
  // With a border as thick as the radius nothing remains inside it. Otherwise radius 4 and border
  // 1 give an 8 pixel disc with a 6 pixel one set into it.
  if (radius > border) {
    c.setBrush(fill);
    c.drawRoundedRect(whole.marginsRemoved(QMarginsF(border, border, border, border)), radius,
                      radius);
  }
  c.end();
  // The reference points into the cache and holds until the next call on this thread, so use it at
  // once rather than keep it.
  return *cache.insert(key, disc);
}

// A rectangle item drawn the way the software renderer draws one: straight sides filled on
// whole pixels, the corners cut from an antialiased disc of the corner's whole radius, a
// border's ring punched out of it.
void drawRectangleItem(QPainter* p, const QRect& rect, double corner, const QColor& fill,
                       int border, const QColor& borderColor) {
  // Rounded down to whole pixels and held to half the shorter side: a 40 by 17 box asking for 8.5
  // gets 8.
  const int radius = int(std::floor(std::min(std::min(rect.width(), rect.height()) * 0.5, corner)));
  const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  const auto fillBetween = [p](double x1, double y1, double x2, double y2, const QColor& c) {
    if (x2 > x1 && y2 > y1 && c.alpha() > 0)
      p->fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), c);
  };
  const bool antialiased = p->testRenderHint(QPainter::Antialiasing);
  // Straight edges must not be smeared over two pixels. The caller's hint is put back at the end,
  // as paint goes on to draw curves with it.
  p->setRenderHint(QPainter::Antialiasing, false);
  // A border thicker than half the box would make opposite strips overlap, so it is capped at half
  // of each side.
  const double bw = border > 0 ? std::min<double>(border, w * 0.5) : 0;
  const double bh = border > 0 ? std::min<double>(border, h * 0.5) : 0;
  if (border > 0) {
    // Normally the strips stop a radius short of the ends, because the disc's quarters carry the
    // border round the corners. When the border is thicker than the radius, as for a square box,
    // the top and bottom strips run the full width.
    const double inset = bw > radius ? 0 : radius;
    fillBetween(x + inset, y, x + w - inset, y + bh, borderColor);
    fillBetween(x + inset, y + h - bh, x + w - inset, y + h, borderColor);
    // In the square case the side strips start below the top strip, so a translucent border does
    // not darken at the corners by being painted twice.
    const double side = bw > radius ? bh : radius;
    fillBetween(x, y + side, x + bw, y + h - side, borderColor);
    fillBetween(x + w - bw, y + side, x + w, y + h - side, borderColor);
  }
  if (radius > 0) {
    const QImage& disc = cornerDisc(radius, fill, border, borderColor);
    // The radius never exceeds half a side, so this holds when the box is exactly one disc, such
    // as 6 by 6 with radius 3; there are no straight sides to fill.
    if (2 * radius >= w && 2 * radius >= h) {
      p->drawImage(QRectF(rect), disc);
    } else {
      const double r = radius;
      // Each quarter of the disc goes to its own corner at its drawn size. The three fills after
      // them cover the middle column and the two side strips without overlapping, so a translucent
      // fill keeps one even tone.
      p->drawImage(QPointF(x, y), disc, QRectF(0, 0, r, r));
      p->drawImage(QPointF(x + w - r, y), disc, QRectF(r, 0, r, r));
      p->drawImage(QPointF(x, y + h - r), disc, QRectF(0, r, r, r));
      p->drawImage(QPointF(x + w - r, y + h - r), disc, QRectF(r, r, r, r));
      fillBetween(x + r, y + bh, x + w - r, y + h - bh, fill);
      fillBetween(x + bw, y + r, x + r, y + h - r, fill);
      fillBetween(x + w - r, y + r, x + w - bw, y + h - r, fill);
    }
  } else {
    fillBetween(x + bw, y + bh, x + w - bw, y + h - bh, fill);
  }
  p->setRenderHint(QPainter::Antialiasing, antialiased);
}

const QImage& symbolImage(const QString& name, int side, const QColor& color) {
  // Each render thread keeps its own: windows may draw on threads of their own.
  thread_local QHash<QString, QImage> cache;
  const QString key = name + u'/' + QString::number(side) + u'/' + QString::number(color.rgba());
  auto it = cache.find(key);
  if (it == cache.end()) {
    // Cleared on a miss only, ahead of the insert, so the image returned stays valid until the
    // next call on this thread.
    if (cache.size() > 512) cache.clear();
    it = cache.insert(key, kit::drawSymbol(name, side, color));
  }
  return *it;
}

}  // namespace

// Works in two passes: parts are first measured and then placed, because the title's width depends
// on everything else in the row. The trailing line is built first for its width, but placed last.
// A `height` of zero or less means the row has no height yet, and the implicit one is used for
// centring.
IssueRowLayout issueRowLayout(const IssueRecord& issue, const IssueRowLook& look, double width,
                              double height) {
  // Distances follow the layout scale, while symbols and mark squares follow the text scale so
  // that they grow with the letters beside them.
  const auto r = [&](double n) { return kit::TextSize::round(n * look.layoutScale); };
  const auto side = [&](double size) {
    return double(kit::TextSize::fontSize(size, look.textScale));
  };
  const auto sizes = listSizes(look.layoutScale);
  const QColor muted = look.theme.muted();
  IssueRowLayout out;
  out.outlineColor = look.theme.hairline();

  // Parts record themselves when placed, so the texts come out in reading order.
  const auto text = [&out](const QString& t, const QFont& font, const QColor& color,
                           double minWidth = 0, double maxWidth = -1) {
    // A negative `maxWidth` means no limit. A text wider than its limit takes exactly that width
    // and is elided; at a limit of 0 it therefore has no width and is left out of the line.
    const TextExtent m = extentOf(t, font);
    double w = std::max(minWidth, m.width);
    QString shown = t;
    if (maxWidth >= 0 && m.width > maxWidth) {
      w = maxWidth;
      shown = kit::elidedLine(t, font, maxWidth);
    }
    // The closure keeps its own copy of the text but refers to `out`, so every part must be placed
    // before this function returns.
    IssueRowLayout::Text drawn{shown, font, color, {}, m.ascent};
    return RowPart{w, m.height, [&out, drawn](QPointF at) mutable {
                     drawn.at = at;
                     out.texts.push_back(drawn);
                   }};
  };
  const auto symbol = [&](const QString& name, double size, const QColor& color) {
    const int s = int(side(size));
    return RowPart{double(s), double(s), [&out, name, s, color](QPointF at) {
                     out.symbols.push_back({name, s, color, at});
                   }};
  };
  // A row of parts centred on its own line, as one part.
  const auto group = [](std::vector<RowPart> parts, double gap) {
    // Both sizes are taken before the parts move into the closure, which would leave the vector
    // empty.
    const double w = lineWidth(parts, gap);
    const double h = lineHeight(parts);
    return RowPart{w, h, [parts = std::move(parts), gap, h](QPointF at) {
                     lineUp(parts, at.x(), at.y(), h, gap);
                   }};
  };
  // `inner` centred in a box of its size plus padding, under a hairline capsule.
  const auto outlined = [&out](RowPart inner, double padX, double padY, double minWidth,
                               std::optional<double> radius) {
    // The minimum width keeps a single letter's box from getting too narrow: an 8 wide letter
    // without side padding in a minimum of 18 sits 9 - 4 = 5 from the left. Without a radius the
    // ends are half the height, a capsule.
    const double w = std::max(minWidth, inner.width + 2 * padX);
    const double h = inner.height + 2 * padY;
    const double corner = radius ? *radius : h / 2;
    return RowPart{w, h, [&out, inner = std::move(inner), w, h, corner](QPointF at) {
                     out.outlines.push_back({QRectF(at, QSizeF(w, h)), corner});
                     inner.place(at + QPointF(centred(w, inner.width), centred(h, inner.height)));
                   }};
  };
  // `inner` centred in a square of `s`.
  const auto inSquare = [](RowPart inner, double s, std::function<void(QPointF)> first = {}) {
    // `first` runs even when `inner` is empty, which is how a status without a symbol and a
    // missing assignee still record their boxes.
    return RowPart{s, s, [inner = std::move(inner), s, first = std::move(first)](QPointF at) {
                     if (first) first(at);
                     if (takesRoom(inner) && inner.place)
                       inner.place(at + QPointF(centred(s, inner.width), centred(s, inner.height)));
                   }};
  };

  // A part that is also named for screen readers: its box is recorded where it lands. The names
  // are handed out in `order`, the order the parts' own items had, whichever line holds them.
  std::vector<std::pair<int, IssueRowLayout::Spoken>> spoken;
  // Wraps the part's own placer: the name and box are noted first, then the part is placed as
  // before. A part that lineUp skips is never placed and so is not spoken either.
  const auto speaking = [&spoken](RowPart part, int order, bool graphic, const QString& name) {
    const double w = part.width, h = part.height;
    auto place = std::move(part.place);
    part.place = [&spoken, order, graphic, name, w, h, place = std::move(place)](QPointF at) {
      spoken.push_back({order, {graphic, name, QRectF(at, QSizeF(w, h))}});
      if (place) place(at);
    };
    return part;
  };

  const QFont keyFont = faceFont(12, look.textScale, look.fontWeight);
  const QFont titleFont = faceFont(13, look.textScale, look.fontWeight);
  const QFont smallFont = faceFont(11, look.textScale, look.fontWeight);

  // The trailing line: up to three labels, the size, the due day, the assignee.
  std::vector<RowPart> trailing;
  for (std::size_t i = 0; i < std::min<std::size_t>(issue.labels.size(), 3); ++i) {
    const LabelRecord& label = issue.labels[i];
    const double d = r(7);
    const QColor dotColor = kit::colorFromHex(qs(label.color));
    RowPart dot{d, d, [&out, d, dotColor](QPointF at) {
                  out.dots.push_back({QRectF(at, QSizeF(d, d)), dotColor});
                }};
    trailing.push_back(outlined(
        group({dot, text(qs(label.name), smallFont, withAlpha(look.theme.text(), 0.8))}, r(5)),
        r(7), r(2), 0, std::nullopt));
  }
  if (issue.size)
    trailing.push_back(speaking(outlined(text(kit::sizeLetter(*issue.size),
                                              faceFont(11, look.textScale, QFont::DemiBold), muted),
                                         0, r(1), r(18), r(4)),
                                3, false, QStringLiteral("Size ") + kit::sizeTitle(*issue.size)));
  if (issue.dueDate) {
    // Icon and day share the tint, so an overdue day stands out as a whole.
    const QColor tint = issue.overdue ? kSlipping : muted;
    const QString due = qs(*issue.dueDate);
    trailing.push_back(
        speaking(group({symbol(QStringLiteral("calendar"), 11, tint),
                        text(kit::dueShort(kit::Days::shared(), due), smallFont, tint)},
                       r(5)),
                 4, false, kit::dueSpoken(kit::Days::shared(), due, issue.overdue)));
  }
  {
    const double a = r(20);
    if (issue.assigneeName) {
      const QString name = qs(*issue.assigneeName);
      const QString initials = kit::initials(name, 20);
      out.assigned = true;
      out.avatarColor = kit::colorFromHex(kit::personColor(name));
      out.avatarRadius = r(20 * 0.26);
      trailing.push_back(speaking(
          inSquare(text(initials,
                        faceFont(kit::initialsFontSize(20, initials), look.textScale, QFont::Bold),
                        Qt::white),
                   a, [&out, a](QPointF at) { out.avatar = QRectF(at, QSizeF(a, a)); }),
          5, true, name));
    } else {
      // The box is recorded while `assigned` stays false; paint takes that pair as the sign to
      // draw a dashed ring instead of a filled avatar.
      out.avatarColor = withAlpha(muted, 0.6);
      trailing.push_back(speaking(
          inSquare({}, a, [&out, a](QPointF at) { out.avatar = QRectF(at, QSizeF(a, a)); }), 5,
          true, QStringLiteral("No assignee")));
    }
  }

  // The leading line: priority, key, status, title, sub-task progress.
  std::vector<RowPart> leading;
  {
    const double s = side(14);
    const int p = int(issue.priority);
    const QString title = kit::priorityTitle(issue.priority);
    // Priorities up to 2 are drawn as a symbol, a faint minus for 1 and the filled square for the
    // others. From 3 up they are bars.
    if (p <= 2) {
      leading.push_back(speaking(
          inSquare(p == 1 ? symbol(QStringLiteral("minus"), 14 * 0.8, withAlpha(muted, 0.6))
                          : symbol(QStringLiteral("exclamationmark.square.fill"), 14, kSlipping),
                   s),
          0, true, title));
    } else {
      const auto b = kit::priorityBars(issue.priority, 14, look.textScale);
      out.barRadius = r(1);
      // Three bars with two gaps between them: width 3 and gap 2 make 13, with bars starting at 0,
      // 5 and 10. The third bar's height serves as the box's, and all bars stand on its bottom
      // edge.
      const double w = 3 * b.width + 2 * b.gap;
      const double h = b.heights[2];
      RowPart bars{w, h, [&out, b, muted, h](QPointF at) {
                     for (std::size_t i = 0; i < 3; ++i)
                       out.bars.push_back({QRectF(at.x() + double(i) * (b.width + b.gap),
                                                  at.y() + h - b.heights[i], b.width, b.heights[i]),
                                           withAlpha(muted, int(i) < b.full ? 1.0 : 0.25)});
                   }};
      leading.push_back(speaking(inSquare(bars, s), 0, true, title));
    }
  }
  // The minimum width lines the titles up from row to row; only a key wider than that pushes its
  // title to the right.
  leading.push_back(text(qs(issue.identifier), keyFont, muted, sizes.keyWidth));
  {
    const double s = side(14);
    out.statusKind = int(issue.state.kind);
    out.statusColor = kit::colorFromHex(qs(issue.state.color));
    out.statusProgress = issue.state.progress;
    const auto square = [&out, s](QPointF at) { out.status = QRectF(at, QSizeF(s, s)); };
    // Kinds 4 and 5 carry a check or a cross in the window's colour. It is recorded as a symbol,
    // and paint draws symbols after the status glyph, so it lies on top.
    RowPart mark =
        out.statusKind == 4 || out.statusKind == 5
            ? symbol(out.statusKind == 5 ? QStringLiteral("xmark") : QStringLiteral("checkmark"),
                     14 * 0.5, look.theme.window())
            : RowPart{};
    leading.push_back(speaking(inSquare(mark, s, square), 1, true, qs(issue.state.name)));
  }
  const double gap = sizes.rowSpacing;
  const double trailingWidth = lineWidth(trailing, gap);
  std::optional<RowPart> progress;
  if (issue.subIssueCount > 0)
    progress = speaking(group({symbol(QStringLiteral("list.bullet.indent"), 11, muted),
                               text(subIssueText(issue), smallFont, muted)},
                              r(3)),
                        2, false, subIssueSpeech(issue));
  // Taken before the title joins the leading parts: where the title will start, counted from the
  // row's padding.
  const double titleX = lineWidth(leading, gap) + gap;
  // What is left for the title. With width 600, padding 12, gap 8, leading parts 120, trailing 150
  // and a 12 margin it is 600 - 24 - 128 - 150 - 12 - 8 = 278; a 40 wide progress part takes
  // another 48. In a narrow row it stops at 0 and the title drops out.
  const double room = std::max(0.0, width - 2 * sizes.rowPadding - titleX - trailingWidth - r(12) -
                                        (progress ? progress->width + gap : 0) - gap);
  leading.push_back(text(qs(issue.title), titleFont, look.ink, 0, room));
  if (progress) leading.push_back(std::move(*progress));

  const double leadingHeight = lineHeight(leading);
  // Must not depend on `height`: relayout feeds this value back into the item's size, and the
  // resize that may follow would otherwise not settle.
  out.implicitHeight = std::max(double(sizes.rowHeight), leadingHeight);
  const double h = height > 0 ? height : out.implicitHeight;
  // Placing the leading line first puts key and title ahead of the labels in `texts`. The trailing
  // line is placed from its computed width so that it ends at the right padding.
  lineUp(leading, sizes.rowPadding, centred(h, leadingHeight), leadingHeight, gap);
  const double trailingHeight = lineHeight(trailing);
  lineUp(trailing, width - sizes.rowPadding - trailingWidth, centred(h, trailingHeight),
         trailingHeight, gap);
  // Priority, status, progress, size, due day and assignee carry 0 to 5, so moving a part to the
  // other line does not change the order in which it is read out.
  std::stable_sort(spoken.begin(), spoken.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, part] : spoken) out.spoken.push_back(std::move(part));
  return out;
}

IssueRowItem::IssueRowItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // Quick items get no hover events unless they ask; without the second call the handlers below
  // would not run.
  setAntialiasing(true);
  setAcceptHoverEvents(true);
}

QVariant IssueRowItem::issue() const { return app::toQml(issue_); }

void IssueRowItem::setIssue(const QVariant& issue) {
  // An invalid or null value leaves the record empty, so a delegate whose data is gone shows an
  // empty task rather than the previous one.
  IssueRecord record;
  if (issue.isValid() && !issue.isNull()) app::fromQml(issue, record);
  setIssue(record);
}

void IssueRowItem::setIssue(const IssueRecord& issue) {
  if (issue == issue_) return;
  issue_ = issue;
  emit issueChanged();
  relayout();
}

QString IssueRowItem::assignee() const {
  return issue_.assigneeName ? qs(*issue_.assigneeName) : QString();
}

void IssueRowItem::setLayoutScale(double s) {
  // Zero, negative and non-finite scales are ignored and the last good one stays, since all sizes
  // in the layout are multiplied by it. A NaN would also never compare equal and so relayout on
  // each call.
  if (!std::isfinite(s) || s <= 0 || s == look_.layoutScale) return;
  look_.layoutScale = s;
  emit lookChanged();
  relayout();
}

void IssueRowItem::setTextScale(double s) {
  if (!std::isfinite(s) || s <= 0 || s == look_.textScale) return;
  look_.textScale = s;
  emit lookChanged();
  relayout();
}

void IssueRowItem::setFontWeight(int w) {
  if (w == look_.fontWeight) return;
  look_.fontWeight = w;
  emit lookChanged();
  relayout();
}

// The layout stores finished colours, not theme roles, so a change of theme or ink needs a
// relayout and not merely a repaint.
void IssueRowItem::setTheme(const kit::Theme& t) {
  if (t == look_.theme) return;
  look_.theme = t;
  emit lookChanged();
  relayout();
}

void IssueRowItem::setInk(const QColor& c) {
  if (c == look_.ink) return;
  look_.ink = c;
  emit lookChanged();
  relayout();
}

void IssueRowItem::setBackground(const QColor& c) {
  // The base item holds this colour and repaints when it changes; nothing in the layout uses it,
  // so the cache stays.
  if (c == fillColor()) return;
  setFillColor(c);
  // Opaque painting may be promised for a full alpha only, as anything less has to be blended with
  // what lies behind the row.
  setOpaquePainting(c.alpha() == 255);
  emit lookChanged();
}

void IssueRowItem::setFocusRing(bool on) {
  if (on == focusRing_) return;
  focusRing_ = on;
  // The ring is drawn over the row's edge and takes no room, so repainting is enough.
  emit lookChanged();
  update();
}

// Measures on first use after relayout dropped the cache. The reference stays the same object, but
// its contents are replaced by the next measuring, so don't hold on to entries across a setter.
const IssueRowLayout& IssueRowItem::layout() const {
  if (!laidOut_) {
    layout_ = issueRowLayout(issue_, look_, width(), height());
    laidOut_ = true;
  }
  return layout_;
}

void IssueRowItem::relayout() {
  // Until the item is complete the setters just drop the cache, which spares measuring after each
  // initial property. Later, setting the implicit height can resize the item and come back here
  // through geometryChange; the second round finds the same height and ends.
  laidOut_ = false;
  // A list places its rows by their heights as it makes them: the height is known at once.
  if (isComponentComplete()) setImplicitHeight(layout().implicitHeight);
  polish();
  update();
}

void IssueRowItem::componentComplete() {
  // The base call has to come first: it marks the item complete, and relayout sets the implicit
  // height only after that.
  QQuickPaintedItem::componentComplete();
  relayout();
}

// Several changes before a frame lead to one call here, so the children are updated once.
// Listeners that need positions should wait for this signal rather than for those of the setters.
void IssueRowItem::updatePolish() {
  speak();
  emit layoutChanged();
}

void IssueRowItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickPaintedItem::geometryChange(now, before);
  // A row that is merely moved, as in scrolling, keeps its layout.
  if (now.size() != before.size()) relayout();
}

// Keeps one invisible child per spoken part, since a painted picture offers nothing to a screen
// reader. Children are reused by index; surplus ones are deleted from the back and taken off the
// list together, so no dead pointer remains.
void IssueRowItem::speak() {
  const auto& parts = layout().spoken;
  while (speakers_.size() > parts.size()) {
    delete speakers_.back();
    speakers_.pop_back();
  }
  while (speakers_.size() < parts.size()) speakers_.push_back(new QQuickItem(this));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Position, size, role and name are all written again, because an index can change its
    // meaning: when the size goes, the assignee moves up into its place.
    QQuickItem* item = speakers_[i];
    item->setPosition(parts[i].box.topLeft());
    item->setSize(parts[i].box.size());
    kit::setAccessible(item, parts[i].graphic ? QAccessible::Graphic : QAccessible::StaticText,
                       parts[i].name);
  }
}

// The avatar counts as hovered just when someone is assigned. Both flags share one signal, but the
// picture depends on the first alone, so crossing the avatar's edge does not repaint.
void IssueRowItem::setPointer(bool over, QPointF at) {
  const bool onAvatar = over && layout().assigned && layout().avatar.contains(at);
  if (over == hovered_ && onAvatar == avatarHovered_) return;
  const bool repaint = over != hovered_;
  hovered_ = over;
  avatarHovered_ = onAvatar;
  emit hoveredChanged();
  if (repaint) update();
}

void IssueRowItem::hoverEnterEvent(QHoverEvent* event) { setPointer(true, event->position()); }

void IssueRowItem::hoverMoveEvent(QHoverEvent* event) { setPointer(true, event->position()); }

void IssueRowItem::hoverLeaveEvent(QHoverEvent*) { setPointer(false, {}); }

// The order is the stacking: hover wash and focus ring lie beneath the marks, the status glyph
// beneath its check or cross, and texts come last.
void IssueRowItem::paint(QPainter* painter) {
  const IssueRowLayout& l = layout();
  // The face's picture lands on whole pixels, where text and shape items draw at the fraction of
  // a pixel they stand on: texts and the dashed ring keep that fraction.
  const QPointF scene = mapToScene(QPointF(0, 0));
  // Between -0.5 and 0.5: a row at 10.3 in the window gives 0.3, one at 10.7 gives -0.3.
  const QPointF shift(scene.x() - std::round(scene.x()), scene.y() - std::round(scene.y()));
  const QRectF box(0, 0, width(), height());
  const QColor text = look_.theme.text();
  if (hovered_)
    drawRectangleItem(painter, onPixels(box, shift), 0,
                      withAlpha(text, look_.theme.isDark() ? 0.08 : 0.05), 0, {});
  if (focusRing_)
    drawRectangleItem(painter, onPixels(box, shift), 0, Qt::transparent, 1, look_.theme.accent());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  for (const auto& bar : l.bars)
    drawRectangleItem(painter, onPixels(bar.box, shift), l.barRadius, bar.color, 0, {});
  if (!l.status.isEmpty())
    kit::StatusGlyph::draw(painter, l.status, l.statusKind, l.statusColor, l.statusProgress);
  painter->setPen(Qt::NoPen);
  for (const auto& dot : l.dots)
    drawRectangleItem(painter, onPixels(dot.box, shift), dot.box.width() / 2, dot.color, 0, {});
  if (l.assigned) {
    drawRectangleItem(painter, onPixels(l.avatar, shift), l.avatarRadius, l.avatarColor, 0, {});
  } else if (!l.avatar.isEmpty()) {
    QPen pen(l.avatarColor, 1);
    // Dashes are counted in pen widths, here two pixels on and two off.
    pen.setDashPattern({2, 2});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // From three o'clock around, as the dashes of the shape item ran.
    const QPointF c = l.avatar.center() + shift;
    // Half the pen's width is taken off so that the stroke stays inside the box: a 20 wide avatar
    // has radius 9.5 and an outer edge at 10.
    const double radius = l.avatar.width() / 2 - 0.5;
    QPainterPath ring;
    ring.moveTo(c + QPointF(radius, 0));
    ring.arcTo(QRectF(c - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), 0, -360);
    painter->drawPath(ring);
  }
  for (const auto& o : l.outlines)
    drawRectangleItem(painter, onPixels(o.box, shift), o.radius, Qt::transparent, 1,
                      l.outlineColor);
  for (const auto& s : l.symbols) painter->drawImage(s.at, symbolImage(s.name, s.side, s.color));
  for (const auto& t : l.texts) {
    painter->setFont(t.font);
    painter->setPen(t.color);
    // The painter wants the baseline while the layout stores the top-left corner, hence the added
    // ascent.
    painter->drawText(t.at + shift + QPointF(0, t.ascent), t.text);
  }
}

}  // namespace vusk::tasks

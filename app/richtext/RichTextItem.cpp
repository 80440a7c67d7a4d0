/*
 * Shows a read-only body as one painted item, with its words and chips laid out up front and hover
 * and clicks on the chips answered by hit testing. A change of text, cut, width, font or colour
 * leads to relayout(), which builds a fresh Layout by the plain or the rich route and swaps it in
 * whole. Painting, chipAt() and the help properties then read that Layout. A chip in it points
 * back into the cut's pieces by index, so a layout only holds for the cut it was made from and
 * each signalled change of the cut must lay out again.
 */
#include "app/richtext/RichTextItem.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "app/kit/Centring.h"
#include "app/kit/Env.h"
#include "app/kit/Icons.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/ShapedLine.h"
#include "app/kit/StatusGlyph.h"
#include "app/kit/TextSize.h"
#include "app/model/QmlValue.h"
#include "app/richtext/FlowLayout.h"
#include "app/richtext/RichFlow.h"
#include "app/richtext/RichTextState.h"

namespace vusk::richtext {

namespace {

using kit::centredIn;

// Takes a length such as padding, spacing or a radius through the layout scale. Fonts, the status
// mark and the symbol go through the text scale instead, so the two can change apart.
double r(double n) { return kit::LayoutScale::shared().scaled(n); }

// The sizes of StatusIcon and ProjectSquare as a chip shows them, before the scales.
constexpr double kStatusSize = 12;
constexpr double kSquareSize = 8;

// Goes by the kind alone. A person or ref piece that carries no ref still counts as a chip here,
// so layOutFlow() gives it neither a Chip nor a run of text.
bool isChip(ShownPiece::Kind kind) {
  return kind == ShownPiece::Kind::person || kind == ShownPiece::Kind::ref;
}

// One item of a chip's row, as RefChip lays it out: a mark, then its texts.
struct ChipMember {
  enum class Kind : std::uint8_t { status, square, symbol, text };
  Kind kind = Kind::text;
  QSizeF size;
  QString text;
  QFont font;
  QColor color;
};

struct ChipRow {
  std::vector<ChipMember> members;
  QSizeF size;  // the row's
  QSizeF face;  // the rounded face's
};

// Both layOutFlow() and paintChip() build the row from the same look, size and scale, so the face
// painted matches the face measured. With all scales at 1, a 12 wide mark, a 50 wide text, spacing
// 4 and padX 6 give a row of 12 + 50 + 4 = 66 and a face of 66 + 12 = 78.
ChipRow chipRow(const ChipLook& look, double size, double scale) {
  ChipRow row;
  const double fontSize = look.fontSize > 0 ? look.fontSize : size;
  // A chip has at most one mark: a status wins over a square, and a square over a symbol.
  if (look.status.isValid() && !look.status.isNull()) {
    const double side = kit::TextSize::fontSize(kStatusSize, scale);
    row.members.push_back({ChipMember::Kind::status, {side, side}, {}, {}, {}});
  } else if (look.square) {
    const double side = r(kSquareSize);
    row.members.push_back({ChipMember::Kind::square, {side, side}, {}, {}, look.squareColor});
  } else if (!look.symbol.isEmpty()) {
    const double side = kit::TextSize::fontSize(look.symbolSize, scale);
    row.members.push_back(
        {ChipMember::Kind::symbol, {side, side}, look.symbol, {}, look.symbolColor});
  }
  const auto text = [&](const QString& t, int weight, const QColor& color, bool always) {
    if (t.isEmpty() && !always) return;
    QFont font = kit::Env::kitFont(fontSize, weight, scale);
    font.setStrikeOut(look.struck);
    row.members.push_back({ChipMember::Kind::text,
                           {kit::naturalWidth(t, font), kit::textLineHeight(font)},
                           t,
                           font,
                           color});
  };
  text(look.lead, QFont::Medium, look.leadColor, false);
  // The middle text is added even when empty, so the row has at least one member. The gap count
  // below, size() - 1, is unsigned and would wrap round to a huge number for an empty row.
  text(look.text, QFont::Medium, look.textColor, true);
  text(look.tail, QFont::Normal, look.tailColor, false);
  double width = 0;
  double height = 0;
  for (const ChipMember& m : row.members) {
    width += m.size.width();
    height = std::max(height, m.size.height());
  }
  width += r(look.spacing) * static_cast<double>(row.members.size() - 1);
  row.size = {width, height};
  // A height set in the look replaces the content's height and its vertical padding together; padY
  // counts only when the look sets none.
  row.face = {width + 2 * r(look.padX),
              look.height > 0 ? r(look.height) : height + 2 * r(look.padY)};
  return row;
}

}  // namespace

RichTextItem::RichTextItem(QQuickItem* parent)
    : kit::DrawnItem(parent), cut_(new RichPieceModel(this)) {
  setAntialiasing(true);
  // The face fills itself with the window's colour, which the bodies it serves stand on: its
  // texts then blend as a text item's do on the page.
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  env_ = kit::Env::of(this);
  const auto again = [this] { restyle(); };
  connect(env_, &kit::Env::themeChanged, this, again);
  connect(env_, &kit::Env::textScaleChanged, this, again);
  connect(&kit::LayoutScale::shared(), &kit::LayoutScale::valueChanged, this, again);
  // A cut that keeps its rows but changes them (a member renamed) tells only of those rows.
  const auto recut = [this] {
    // The text may be the same after a new cut, so the count is what makes the Inputs differ.
    // Without it relayout() would take the old layout for current.
    ++cuts_;
    relayout();
  };
  connect(cut_, &QAbstractItemModel::modelReset, this, recut);
  connect(cut_, &QAbstractItemModel::dataChanged, this, recut);
  connect(cut_, &RichPieceModel::formChanged, this, recut);
  // The setters return early for a value equal to the default, so the fonts, colours and pitches
  // of the default size have to be set here.
  restyle();
}

// The item's parent goes while it is being destroyed, and its Env then tells of the defaults: by
// then this is no longer a rich text item to restyle.
RichTextItem::~RichTextItem() {
  if (env_) disconnect(env_, nullptr, this, nullptr);
}

void RichTextItem::setText(const QString& text) {
  if (text == cut_->text()) return;
  // If the model signals a new cut from inside this call, the layout is already made by the time
  // relayout() is reached below, and that second call finds equal Inputs and returns.
  cut_->setText(text);
  Q_EMIT textChanged();
  relayout();
}

void RichTextItem::setSource(RichTextState* source) {
  if (source == source_) return;
  source_ = source;
  // Nothing is laid out here directly; if the new source changes the cut, the model's signals
  // bring it to relayout().
  cut_->setSource(source);
  Q_EMIT sourceChanged();
}

void RichTextItem::setLineHeight(double height) {
  if (height == lineHeight_) return;
  lineHeight_ = height;
  Q_EMIT lookChanged();
  restyle();
}

void RichTextItem::setSize(double size) {
  if (size == size_) return;
  size_ = size;
  Q_EMIT lookChanged();
  restyle();
}

// RichText's fonts, colours and line lengths.
void RichTextItem::restyle() {
  const kit::Theme theme = env_->theme();
  const double layoutScale = kit::LayoutScale::shared().value();
  font_ = kit::Env::kitFont(size_, QFont::Normal, env_->textScale());
  // The prefix font differs from the body's in weight alone, so it must be copied after font_ is
  // set.
  strong_ = font_;
  strong_.setWeight(QFont::DemiBold);
  color_ = theme.text();
  muted_ = theme.muted();
  rowHeight_ = r(lineHeight_);
  // The rich form spaces its rows by rowHeight_, the plain form by pitch_. linePitch() is given
  // the unscaled line height and size along with the scale, so neither may be scaled beforehand.
  pitch_ = linePitch(lineHeight_, size_, layoutScale);
  relayout();
}

QString RichTextItem::spoken() const {
  return cut_->form() == BodyForm::rich ? cut_->plain() : cut_->text();
}

QStringList RichTextItem::runs() const {
  QStringList out;
  for (const Run& run : layout_.runs) out << run.text;
  return out;
}

QString RichTextItem::help() const {
  // The index is used unchecked; relayout() keeps it in range by dropping one that is past the end
  // of the new chips.
  return hovered_ ? layout_.chips[*hovered_].look.help : QString();
}

QRectF RichTextItem::helpBox() const { return hovered_ ? layout_.chips[*hovered_].box : QRectF(); }

void RichTextItem::componentComplete() {
  kit::DrawnItem::componentComplete();
  relayout();
}

void RichTextItem::geometryChange(const QRectF& next, const QRectF& old) {
  kit::DrawnItem::geometryChange(next, old);
  // The height is a result of the layout and not an input to it, so a change of height alone needs
  // no new one.
  if (next.width() != old.width()) relayout();
}

void RichTextItem::relayout() {
  // While QML is still assigning the first properties nothing is laid out; componentComplete()
  // calls again once they are in.
  if (!isComponentComplete()) return;
  // A body is told of its text, its size, its width and its scales one at a time as it is made;
  // laying it out again for each that changes nothing made a thread's first frame wait on them.
  Inputs now{cut_->text(), cuts_,      widthValid() ? width() : -1.0,
             font_,        rowHeight_, pitch_,
             color_,       muted_,     env_->theme()};
  if (laidOutFor_ && *laidOutFor_ == now) return;
  // Stored before the layout is made, because setImplicitSize() below can come back through
  // geometryChange(). An item with no set width is keyed as -1, so the width it takes from its own
  // implicit size compares equal and the inner call returns.
  laidOutFor_ = std::move(now);
  Layout next;
  if (cut_->form() != BodyForm::rich)
    layOutPlain(next);
  else
    layOutFlow(next);
  layout_ = std::move(next);
  if (hovered_ && *hovered_ >= layout_.chips.size()) hovered_.reset();
  setImplicitSize(layout_.natural.width(), layout_.natural.height());
  update();
  Q_EMIT laidOut();
  // Sent even when the hovered index stays the same, as the chip's box or help may have changed
  // with the layout.
  Q_EMIT hoverChanged();
}

// As RichText's wrapping text item lays out plain text: its line breaks as line separators,
// wrapped at word boundaries or anywhere, a line every `pitch` pixels when there is a pitch.
void RichTextItem::layOutPlain(Layout& next) const {
  QString text = cut_->text();
  // QTextLayout starts a new line at a line separator but not at a newline character.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  const double room = roomWidth();
  const double natural = kit::naturalWidth(text, font_);
  next.rows = 1;
  // One line that fits is drawn from the kept shapes, as painted rows draw theirs.
  if (natural <= room && !text.contains(QChar::LineSeparator)) {
    const double height = pitch_ > 0 ? pitch_ : kit::textLineHeight(font_);
    next.runs.push_back({text, font_, color_, QRectF(0, 0, natural, height), false});
    next.natural = {natural, height};
    return;
  }
  next.lines = std::make_unique<QTextLayout>(text, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  next.lines->setTextOption(option);
  // Keeps the shaped lines after endLayout(), since paint() draws this same layout again and
  // again.
  next.lines->setCacheEnabled(true);
  next.lines->beginLayout();
  double y = 0;
  double widest = 0;
  for (QTextLine line = next.lines->createLine(); line.isValid(); line = next.lines->createLine()) {
    // A line needs a finite width, so open room becomes one so large that lines end only at the
    // separators.
    line.setLineWidth(std::isfinite(room) ? room : 1e9);
    line.setPosition(QPointF(0, y));
    // With a pitch of 20, three lines stand at 0, 20 and 40 and leave y at 60, the body's height.
    // Without a pitch the lines' own heights add up, and the sum is rounded up below.
    y += pitch_ > 0 ? pitch_ : line.height();
    widest = std::max(widest, line.naturalTextWidth());
  }
  next.lines->endLayout();
  next.rows = next.lines->lineCount();
  // Lines wrapped into a finite room say little of the width the text would like, so the unwrapped
  // width counts too: a 500 wide text in a room of 200 still asks for 500.
  next.natural = {std::isfinite(room) ? std::max(widest, natural) : widest,
                  pitch_ > 0 ? y : std::ceil(y)};
}

// As RichFlow lays the body out and RefChip sizes a chip; see there for why each step is so.
void RichTextItem::layOutFlow(Layout& next) const {
  const std::vector<ShownPiece>& shown = cut_->pieces();
  const kit::Theme theme = env_->theme();
  const double scale = env_->textScale();

  // One entry for each piece, at the same index, so the callbacks below can go from a piece to its
  // size and its chip.
  struct Entry {
    bool lineBreak = false;
    std::optional<std::size_t> chip;  // into next.chips
    QSizeF natural;
  };
  std::vector<Entry> entries(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ShownPiece& p = shown[i];
    Entry& e = entries[i];
    if (p.kind == ShownPiece::Kind::newline) {
      e.lineBreak = true;
    } else if (isChip(p.kind) && p.ref) {
      Chip chip;
      chip.at = i;
      chip.look = chipLook(*p.ref, p.item ? &*p.item : nullptr, p.gone, size_, theme);
      // A ref chip keeps one scaled pixel clear on both sides of its face, a person chip none. At
      // scale 1 a face of 78 takes 80 in the flow as a ref and 78 as a person.
      chip.side = p.kind == ShownPiece::Kind::ref ? r(1) : 0;
      const ChipRow row = chipRow(chip.look, size_, scale);
      e.natural = {row.face.width() + 2 * chip.side, row.face.height()};
      // Taken before the push, so it is the index the chip is about to get.
      e.chip = next.chips.size();
      next.chips.push_back(std::move(chip));
    } else if (!isChip(p.kind)) {
      e.natural = textSize(p.text, p.kind == ShownPiece::Kind::prefix ? strong_ : font_);
    }
  }
  const auto fontOf = [&](std::size_t i) {
    return shown[i].kind == ShownPiece::Kind::prefix ? strong_ : font_;
  };
  const auto rows = flowRows(
      entries.size(), [&](std::size_t i) { return entries[i].lineBreak; },
      [&](std::size_t i, std::optional<double> w) -> QSizeF {
        const Entry& e = entries[i];
        // Asked without a width, a piece gives its natural size. Asked with one, text is measured
        // wrapped into it and may grow taller, while a chip takes the width and keeps its height.
        if (!w || e.lineBreak) return e.lineBreak ? QSizeF() : e.natural;
        if (e.chip) return {*w, e.natural.height()};
        return textSize(shown[i].text, fontOf(i), w);
      },
      roomWidth(), rowHeight_);
  const auto places = flowPlaces(rows, entries.size(), QPointF(0, 0), rowHeight_);
  // A chip that got no place keeps its empty box, which contains no point, so chipAt() can't
  // return it.
  for (Chip& chip : next.chips)
    if (places[chip.at]) chip.box = *places[chip.at];

  // Words side by side in one style make one run.
  const auto show = [&](const QString& text, std::size_t style, const QRectF& box, bool wraps) {
    // The style is the index of a piece, whose kind picks the font and colour: strong for a
    // prefix, muted for a suffix, the body's own for the rest.
    next.runs.push_back({text, fontOf(style),
                         shown[style].kind == ShownPiece::Kind::suffix ? muted_ : color_, box,
                         wraps});
  };
  // Chips and line breaks offer no word here. Two words count as one style when their pieces are
  // of the same kind.
  showRuns(
      rows,
      [&](std::size_t index) -> std::optional<RunWord> {
        if (entries[index].chip || entries[index].lineBreak || isChip(shown[index].kind))
          return std::nullopt;
        return RunWord{&shown[index].text, entries[index].natural.width(),
                       places[index].value_or(QRectF())};
      },
      [&](std::size_t a, std::size_t b) { return shown[a].kind == shown[b].kind; }, show);

  // The natural width is the widest stretch between line breaks with nothing wrapped. Pieces of 40
  // and 60, a break, then 70 give 100, as the count starts again at the break.
  double natural = 0;
  double run = 0;
  for (const Entry& e : entries) {
    if (e.lineBreak) {
      run = 0;
      continue;
    }
    run += e.natural.width();
    natural = std::max(natural, run);
  }
  next.rows = static_cast<int>(rows.size());
  next.natural = {natural, flowSize(rows, std::nullopt, rowHeight_).height()};
}

// A body is made before its width arrives; laid out in no width, every word or letter would be a
// row of its own for nothing.
double RichTextItem::roomWidth() const {
  return widthValid() && width() > 0 ? width() : kOpenWidth;
}

std::optional<std::size_t> RichTextItem::chipAt(QPointF point) const {
  // The boxes include the clear sides, so a point just beside a ref chip's face still hits it.
  for (std::size_t i = 0; i < layout_.chips.size(); ++i)
    if (layout_.chips[i].box.contains(point)) return i;
  return std::nullopt;
}

void RichTextItem::paintChip(QPainter* painter, const Chip& chip) const {
  const double scale = env_->textScale();
  const ChipLook& look = chip.look;
  const ChipRow row = chipRow(look, size_, scale);
  painter->save();
  painter->setOpacity(look.opacity);
  // The face starts after the clear side and is centred in the box's height: a face 16 high in a
  // box of 20 starts 2 lower.
  const QRectF face(chip.box.x() + chip.side,
                    chip.box.y() + (chip.box.height() - row.face.height()) / 2, row.face.width(),
                    row.face.height());
  const double radius = r(look.radius);
  painter->setPen(Qt::NoPen);
  painter->setBrush(look.fill);
  painter->drawRoundedRect(face, radius, radius);
  // A pen 1 wide is centred on its path, so the path is drawn half a pixel in to keep the stroke
  // within the face, with the corner radius cut by the same half.
  if (look.border.alpha() > 0) {
    painter->setPen(QPen(look.border, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  }
  // The padding isn't added here; it comes from centring the row in a face that was made wider by
  // it.
  double x = face.x() + centredIn(face.width(), row.size.width());
  const double top = face.y() + centredIn(face.height(), row.size.height());
  for (const ChipMember& m : row.members) {
    const QRectF box(x, top + centredIn(row.size.height(), m.size.height()), m.size.width(),
                     m.size.height());
    switch (m.kind) {
      case ChipMember::Kind::status: {
        // The state's record is read from the cut through the chip's index. A chip whose piece has
        // no state draws no glyph, yet its space is still stepped over below.
        const ShownPiece& p = cut_->pieces()[chip.at];
        if (p.item && p.item->state) {
          const WorkflowStateRecord& s = *p.item->state;
          kit::StatusGlyph::drawIcon(painter, box, static_cast<int>(s.kind),
                                     kit::colorFromHex(app::qs(s.color)), s.progress,
                                     kit::TextSize::fontSize(kStatusSize * 0.5, scale),
                                     env_->theme().window());
        }
        break;
      }
      case ChipMember::Kind::square: {
        const double corner = r(kSquareSize * 0.25);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m.color);
        painter->drawRoundedRect(box, corner, corner);
        break;
      }
      case ChipMember::Kind::symbol:
        painter->drawImage(box.topLeft(),
                           kit::drawSymbol(m.text, static_cast<int>(m.size.width()), m.color));
        break;
      case ChipMember::Kind::text:
        kit::drawShapedLine(painter, m.text, m.font, m.color, box.topLeft());
        break;
    }
    x += m.size.width() + r(look.spacing);
  }
  painter->restore();
}

void RichTextItem::paint(QPainter* painter) {
  painter->fillRect(QRectF(0, 0, width(), height()), env_->theme().window());
  painter->setRenderHint(QPainter::Antialiasing);
  // Only a plain body that breaks into lines has these; it has no runs or chips, so the loops
  // below then do nothing.
  if (layout_.lines) {
    painter->setPen(color_);
    layout_.lines->draw(painter, QPointF(0, 0));
  }
  for (const Chip& chip : layout_.chips) paintChip(painter, chip);
  for (const Run& run : layout_.runs) {
    if (!run.wraps) {
      kit::drawShapedLine(painter, run.text, run.font, run.color, run.box.topLeft());
      continue;
    }
    // A run wider than the whole row is kept as text and box only, so its lines are broken again
    // at each paint, to the width of that box.
    QTextLayout wrapped(run.text, run.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrapped.setTextOption(option);
    wrapped.beginLayout();
    double y = 0;
    for (QTextLine line = wrapped.createLine(); line.isValid(); line = wrapped.createLine()) {
      line.setLineWidth(run.box.width());
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    wrapped.endLayout();
    painter->setPen(run.color);
    wrapped.draw(painter, run.box.topLeft());
  }
}

void RichTextItem::hover(std::optional<std::size_t> chip) {
  // Hover moves come in a stream, so the cursor and the signal are touched only when the chip
  // changes.
  if (chip == hovered_) return;
  hovered_ = chip;
  if (chip)
    setCursor(QCursor(Qt::PointingHandCursor));
  else
    unsetCursor();
  Q_EMIT hoverChanged();
}

void RichTextItem::hoverEnterEvent(QHoverEvent* event) {
  hover(chipAt(event->position()));
  event->ignore();
}

void RichTextItem::hoverMoveEvent(QHoverEvent* event) {
  hover(chipAt(event->position()));
  event->ignore();
}

void RichTextItem::hoverLeaveEvent(QHoverEvent* event) {
  hover(std::nullopt);
  event->ignore();
}

// A press on a chip is its own, so a click opens it; anywhere else it goes on to what is below.
void RichTextItem::mousePressEvent(QMouseEvent* event) {
  pressed_ = chipAt(event->position());
  if (!pressed_) return event->ignore();
  event->accept();
}

void RichTextItem::mouseReleaseEvent(QMouseEvent* event) {
  // The press is forgotten whatever comes of the release. A press on one chip let go on another,
  // or beside it, opens nothing.
  const std::optional<std::size_t> chip = std::exchange(pressed_, std::nullopt);
  if (!chip || chipAt(event->position()) != chip) return;
  const ShownPiece& p = cut_->pieces()[layout_.chips[*chip].at];
  // The source is held by a QPointer, which turns null if the state is destroyed before this item.
  if (source_ && p.ref) source_->openChip(refMap(*p.ref));
}

// When another item takes over the mouse, as a view does when a drag begins, the press must not
// count as the start of a click.
void RichTextItem::mouseUngrabEvent() { pressed_.reset(); }

}  // namespace vusk::richtext

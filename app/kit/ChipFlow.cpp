/*
 * Lays out a model's rows as rounded chips with remove buttons, wrapped into lines, and draws them
 * in bands of several lines. Model signals and setters only raise dirty flags and ask for a
 * polish; layout() then rereads the model, places the chips and the tail, and passes the lines to
 * placeBands(). That marks changed bands stale, and revealBands() gives those on screen a painted
 * item, checked again before each frame. Painting, hit testing and the screen reader entries share
 * the same geometry. Removing only emits a signal; a chip goes when the model's row does.
 */
#include "app/kit/ChipFlow.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGlyphRun>
#include <QHash>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QTextLayout>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>

#include "app/kit/Icons.h"

namespace vusk::kit {

// ------------------------------------------------------------------------------------------------
// Shaped texts and drawn symbols, kept per thread: the view's thread measures, and a window's
// render thread may draw (while the view's thread waits); a font's engine belongs to one thread.

struct ChipFlow::Measures {
  // The sizes are set in every entry, the glyph runs only when hasRuns is true, so code that draws
  // must ask for them.
  struct Shaped {
    QList<QGlyphRun> runs;
    double width = 0;
    double height = 0;
    bool hasRuns = false;
  };
  // A chip's rounded box as `corner` device pixels each side of a one-pixel middle column, drawn
  // once and stretched: an antialiased rounded rectangle costs tens of microseconds each.
  struct Box {
    QImage image;
    int corner = 0;
  };
  // What one thread has shaped and drawn. The texts hold for `font` alone, while symbols and boxes
  // carry all they depend on in their keys.
  struct Kept {
    QThread* thread = nullptr;
    QFont font;
    QHash<QString, Shaped> texts;
    QHash<QString, QImage> symbols;
    QHash<QString, Box> boxes;
  };
  // Enough for every chip of a few large pastes; past it the cache starts again.
  static constexpr qsizetype kMostTexts = 8192;
  Kept first, second;

  Kept& here(const QFont& font) {
    QThread* thread = QThread::currentThread();
    // The first thread to ask claims `first` for good and other threads get `second`. Should the
    // thread using `second` change, its texts are dropped, since their glyphs belong to the old
    // thread's font engine.
    Kept& kept = first.thread == nullptr || first.thread == thread ? first : second;
    // Clears the texts only. Symbols and boxes are plain images that do not depend on the font, so
    // they survive a change of it.
    if (kept.thread != thread || kept.font != font || kept.texts.size() > kMostTexts) {
      kept.texts.clear();
      kept.thread = thread;
      kept.font = font;
    }
    return kept;
  }

  // Laid out as a plain text item lays out one line, so the widths and glyphs are its own. The
  // glyphs are kept only once drawn: most of a long paste is measured and never on screen.
  static Shaped measure(const QString& text, const QFont& font, bool drawn) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line is made far wider than a text needs, so nothing limits it; the width used is the
    // natural one, not this million.
    if (line.isValid()) line.setLineWidth(1.0e6);
    layout.endLayout();
    Shaped s;
    if (line.isValid()) {
      s.width = line.naturalTextWidth();
      s.height = line.height();
    } else {
      // When no line comes out, the font's own height stands in, so that the chip's text still has
      // a height to centre.
      s.height = std::ceil(QFontMetricsF(font).height());
    }
    if (drawn) {
      s.runs = layout.glyphRuns();
      s.hasRuns = true;
    }
    return s;
  }
  // A text measured for layout has no glyphs yet, so its first drawing measures it again and
  // replaces the entry. The reference points into the hash, where a later insert may move the
  // entry; layout() therefore copies the sizes out at once.
  const Shaped& shaped(const QString& text, const QFont& font, bool drawn) {
    Kept& kept = here(font);
    auto found = kept.texts.find(text);
    if (found != kept.texts.end() && (!drawn || found->hasRuns)) return *found;
    return *kept.texts.insert(text, measure(text, font, drawn));
  }
  // Measures the texts not yet known on the pool's threads, when there are many: a paste's
  // hundreds of new addresses are most of its layout. Only sizes cross threads, no glyphs.
  void measureMany(const std::vector<ChipFlow::Chip>& chips, const QFont& font) {
    Kept& kept = here(font);
    std::vector<QString> unknown;
    QSet<QString> seen;
    // The set keeps a text that occurs twice among the chips from being measured twice.
    for (const ChipFlow::Chip& c : chips)
      if (!kept.texts.contains(c.text) && !seen.contains(c.text)) {
        seen.insert(c.text);
        unknown.push_back(c.text);
      }
    // Fewer than 64 new texts are not worth waking the pool for; shaped() measures them one at a
    // time as layout() reaches them.
    if (unknown.size() < kParallelFrom) return;
    // Each text gets a font of its own: copies of one would share the engine it caches.
    const QString described = font.toString();
    const std::vector<Shaped> sizes = QtConcurrent::blockingMapped<std::vector<Shaped>>(
        unknown, [described](const QString& text) {
          QFont own;
          own.fromString(described);
          return measure(text, own, false);
        });
    // blockingMapped() keeps the order of its input, so sizes[i] belongs to unknown[i]. The hash
    // is filled here on the calling thread, never by the workers.
    for (std::size_t i = 0; i < unknown.size(); ++i) kept.texts.insert(unknown[i], sizes[i]);
  }
  static constexpr std::size_t kParallelFrom = 64;

  // `height` is in device pixels, `radius` and the border in logical ones that `ratio` scales. The
  // chip's width is not part of the key, because the middle column stretches to fit: one image
  // serves all chips of a look.
  const Box& box(const QColor& fill, const QPen& border, double radius, int height, double ratio,
                 const QFont& font) {
    Kept& kept = here(font);
    const QString key = fill.name(QColor::HexArgb) + u'/' + border.color().name(QColor::HexArgb) +
                        u'/' + QString::number(border.style() == Qt::NoPen ? 0 : border.widthF()) +
                        u'/' + QString::number(radius) + u'/' + QString::number(height) + u'/' +
                        QString::number(ratio);
    auto found = kept.boxes.constFind(key);
    if (found != kept.boxes.constEnd()) return *found;
    Box b;
    // A radius of 6 at ratio 1.5 gives ceil(9) + 1 = 10 pixels for each corner and an image 2 * 10
    // + 1 = 21 wide. The extra pixel leaves room for the antialiased edge.
    b.corner = int(std::ceil(radius * ratio)) + 1;
    b.image = QImage(2 * b.corner + 1, height, QImage::Format_ARGB32_Premultiplied);
    b.image.fill(Qt::transparent);
    QPainter p(&b.image);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen draws half its width to each side of the path, so the path moves in by half a border
    // to keep the stroke inside the image. A border of 1 at ratio 2 is 2 pixels wide and needs an
    // inset of 1.
    const double inset = border.style() == Qt::NoPen ? 0 : border.widthF() * ratio / 2;
    QPen pen = border;
    if (pen.style() != Qt::NoPen) pen.setWidthF(border.widthF() * ratio);
    p.setPen(pen);
    p.setBrush(fill);
    // The path's radius shrinks by the inset, so that the outer edge of the border has the radius
    // asked for. Half the height is the most a corner can take.
    const double r = std::max(0.0, std::min(radius * ratio, height / 2.0) - inset);
    p.drawRoundedRect(QRectF(0, 0, b.image.width(), height).adjusted(inset, inset, -inset, -inset),
                      r, r);
    // The painter must let go of the image before the box is moved into the cache.
    p.end();
    return *kept.boxes.insert(key, std::move(b));
  }

  // `side` is in device pixels, so a window moved to a screen with another scale gets symbols
  // drawn anew under another key.
  const QImage& symbol(const QString& name, int side, const QColor& color, const QFont& font) {
    Kept& kept = here(font);
    const QString key = name + u'/' + QString::number(side) + u'/' + color.name(QColor::HexArgb);
    auto found = kept.symbols.constFind(key);
    if (found != kept.symbols.constEnd()) return *found;
    return *kept.symbols.insert(key, drawSymbol(name, side, color));
  }
};

// ------------------------------------------------------------------------------------------------
// A band of lines, one painted texture.

class ChipBand : public QQuickPaintedItem {
 public:
  // The flow is both the parent and the owner of the band, so the plain pointer holds. The index
  // stays right because bands are added and dropped only at the end of bands_.
  ChipBand(ChipFlow* flow, std::size_t index)
      : QQuickPaintedItem(flow), flow_(flow), index_(index) {
    setAntialiasing(true);
  }
  void paint(QPainter* painter) override { flow_->paintBand(painter, index_); }

 private:
  ChipFlow* flow_;
  std::size_t index_;
};

// ------------------------------------------------------------------------------------------------
// What screen readers see: the flow a list, each chip an item named by its text holding its
// remove button. Chips are known by their text (unique in a field), so a chip removed elsewhere
// leaves the others' entries as they were.

namespace {

// A rectangle of the item's on the screen.
QRect chipScreenRect(const QQuickItem* item, const QRectF& local) {
  const QRectF scene = item->mapRectToScene(local);
  // Needs a window; both rect() methods return an empty rectangle before coming here without one.
  return {item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

// The list that a screen reader sees. It owns the chips' entries through their ids in entries_:
// chipEntry() registers one on first request, and forget() deletes those whose text is gone, or
// all of them from the destructor.
class FlowAccessible : public QAccessibleObject {
 public:
  explicit FlowAccessible(ChipFlow* flow) : QAccessibleObject(flow) {}
  ~FlowAccessible() override { forget({}); }

  [[nodiscard]] ChipFlow* flow() const { return static_cast<ChipFlow*>(object()); }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    ChipFlow* f = flow();
    QQuickWindow* window = f->window();
    // The nearest ancestor with an entry of its own becomes the parent. The window answers for its
    // content item, and is also the fallback when no ancestor has an entry.
    for (QQuickItem* p = f->parentItem(); p != nullptr; p = p->parentItem()) {
      if (window && p == window->contentItem())
        return QAccessible::queryAccessibleInterface(window);
      if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(p)) return found;
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
  }
  [[nodiscard]] int childCount() const override { return int(flow()->chips().size()); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override;
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::List; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    ChipFlow* f = flow();
    if (!f->isVisible() || !f->window() || !f->window()->isVisible()) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }
  [[nodiscard]] QRect rect() const override {
    ChipFlow* f = flow();
    if (!f->window()) return {};
    return chipScreenRect(f, f->boundingRect());
  }
  [[nodiscard]] QWindow* window() const override { return flow()->window(); }

  // The entry of the chip holding `text`, made when first asked for.
  QAccessibleInterface* chipEntry(const QString& text) const;
  // Drops the entries of chips no longer shown.
  void forget(const QSet<QString>& kept) {
    // erase() already returns the following position, so the iterator is advanced by hand only for
    // entries that stay.
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (kept.contains(it.key())) {
        ++it;
        continue;
      }
      QAccessible::deleteAccessibleInterface(it.value());
      it = entries_.erase(it);
    }
  }

 private:
  // Mutable because entries are made on demand inside const queries.
  mutable QHash<QString, QAccessible::Id> entries_;
};

// A chip (its text) or its remove button.
class ChipPart : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // One class plays both parts. With `button` false it is the list item, with the button as its
  // only child; with `button` true it is that child and has none. Neither stores an index: each
  // looks its chip up by text when asked, so rows may shift underneath.
  ChipPart(ChipFlow* flow, QString text, bool button)
      : flow_(flow), text_(std::move(text)), button_(button) {}
  // Deleting a chip's entry takes its button's entry along, which is why forget() deals with chips
  // alone. A button's own remove_ stays 0.
  ~ChipPart() override {
    if (remove_) QAccessible::deleteAccessibleInterface(remove_);
  }

  // An entry that a screen reader still holds turns invalid once the flow is destroyed or no chip
  // has its text.
  [[nodiscard]] bool isValid() const override { return flow_ && flow_->indexOf(text_) >= 0; }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override { return flow_ ? flow_->window() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    if (!flow_) return nullptr;
    auto* list = QAccessible::queryAccessibleInterface(flow_.data());
    if (!button_) return list;
    // The cast relies on chipFlowAccessible() being what makes the interface of a ChipFlow.
    return static_cast<FlowAccessible*>(list)->chipEntry(text_);
  }
  [[nodiscard]] int childCount() const override { return button_ ? 0 : 1; }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (button_ || index != 0 || !flow_) return nullptr;
    // The button is registered once and found by its id afterwards, so repeated questions get the
    // same object.
    if (!remove_) {
      auto* part = new ChipPart(flow_, text_, true);
      remove_ = QAccessible::registerAccessibleInterface(part);
    }
    return QAccessible::accessibleInterface(remove_);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* c) const override {
    return !button_ && remove_ &&
                   QAccessible::uniqueId(const_cast<QAccessibleInterface*>(c)) == remove_
               ? 0
               : -1;
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    if (button_ || !rect().contains(x, y)) return nullptr;
    QAccessibleInterface* b = child(0);
    return b && b->rect().contains(x, y) ? b : nullptr;
  }
  [[nodiscard]] QAccessible::Role role() const override {
    return button_ ? QAccessible::Button : QAccessible::ListItem;
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid() || !flow_->isVisible()) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !flow_) return {};
    return button_ ? flow_->removeNameOf(flow_->indexOf(text_)) : text_;
  }
  void setText(QAccessible::Text, const QString&) override {}
  [[nodiscard]] QRect rect() const override {
    if (!isValid() || !flow_->window()) return {};
    const int i = flow_->indexOf(text_);
    const QRectF local = button_ ? flow_->removeRect(i) : flow_->chipRect(i);
    return chipScreenRect(flow_, local);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only the button offers actions, so assistive tools can press it but not the chip.
    if (button_ && type == QAccessible::ActionInterface)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  [[nodiscard]] QStringList actionNames() const override {
    return button_ ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& name) override {
    // Takes the same way out as a mouse click. The index is looked up at this moment, as the chip
    // may have moved since the entry was made.
    if (button_ && name == pressAction() && isValid()) flow_->pressRemove(flow_->indexOf(text_));
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<ChipFlow> flow_;
  QString text_;
  bool button_;
  mutable QAccessible::Id remove_ = 0;
};

QAccessibleInterface* FlowAccessible::chipEntry(const QString& text) const {
  auto found = entries_.constFind(text);
  if (found == entries_.constEnd())
    found = entries_.insert(
        text, QAccessible::registerAccessibleInterface(new ChipPart(flow(), text, false)));
  return QAccessible::accessibleInterface(*found);
}

QAccessibleInterface* FlowAccessible::child(int index) const {
  const auto& chips = flow()->chips();
  if (index < 0 || std::size_t(index) >= chips.size()) return nullptr;
  return chipEntry(chips[std::size_t(index)].text);
}

int FlowAccessible::indexOfChild(const QAccessibleInterface* c) const {
  // A remove button is turned away by its role. The id is compared next, so that a chip of another
  // flow with the same text is not taken for one of these.
  if (!c || c->role() != QAccessible::ListItem) return -1;
  const QString text = c->text(QAccessible::Name);
  auto found = entries_.constFind(text);
  if (found == entries_.constEnd() ||
      *found != QAccessible::uniqueId(const_cast<QAccessibleInterface*>(c)))
    return -1;
  return flow()->indexOf(text);
}

QAccessibleInterface* FlowAccessible::childAt(int x, int y) const {
  ChipFlow* f = flow();
  if (!f->window()) return nullptr;
  // Screen readers ask in screen coordinates: these go to the window first, then into the flow,
  // where the chips' boxes are kept.
  const QPointF at = f->mapFromScene(f->window()->mapFromGlobal(QPoint(x, y)));
  const auto& chips = f->chips();
  for (std::size_t i = 0; i < chips.size(); ++i)
    if (chips[i].box.contains(at)) return chipEntry(chips[i].text);
  return nullptr;
}

QAccessibleInterface* chipFlowAccessible(const QString& className, QObject* object) {
  // Qt asks the factories for each class name up an object's inheritance chain, so only the exact
  // name of ChipFlow is answered.
  if (className == QLatin1StringView(ChipFlow::staticMetaObject.className()))
    if (auto* flow = qobject_cast<ChipFlow*>(object)) return new FlowAccessible(flow);
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------------------------

ChipFlow::ChipFlow(QQuickItem* parent)
    : QQuickItem(parent), measures_(std::make_unique<Measures>()) {
  // Qt keeps a factory only once however often it is installed, so every flow may do this.
  QAccessible::installFactory(&chipFlowAccessible);
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  // Made with its parent, it was put in the scene before it was a chip flow.
  hookFrames(window());
}

ChipFlow::Band::Band() = default;
ChipFlow::Band::Band(Band&&) noexcept = default;
ChipFlow::Band& ChipFlow::Band::operator=(Band&&) noexcept = default;
ChipFlow::Band::~Band() = default;

// Destroying measures_ needs the full definition of Measures, which stands above in this source.
ChipFlow::~ChipFlow() = default;

void ChipFlow::setModel(QAbstractItemModel* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) {
    // Every kind of change takes the same path: set the flags, read all rows again later. As
    // polishing is put off, a burst of signals costs one reading unless a getter asks in between.
    const auto changed = [this] {
      modelDirty_ = true;
      invalidate();
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model_, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model_, &QAbstractItemModel::modelReset, this, changed);
    connect(model_, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model_, &QAbstractItemModel::dataChanged, this, changed);
    connect(model_, &QObject::destroyed, this, changed);
  }
  modelDirty_ = true;
  invalidate();
  Q_EMIT modelChanged();
}

void ChipFlow::setTextRole(const QString& role) {
  if (textRole_ == role) return;
  textRole_ = role;
  modelDirty_ = true;
  invalidate();
  Q_EMIT modelChanged();
}

void ChipFlow::setValidRole(const QString& role) {
  if (validRole_ == role) return;
  validRole_ = role;
  modelDirty_ = true;
  invalidate();
  Q_EMIT modelChanged();
}

void ChipFlow::setFont(const QFont& f) {
  if (font_ == f) return;
  font_ = f;
  // The flag makes placeBands() redraw every band, even one whose box and chips compare equal
  // under the new font.
  lookDirty_ = true;
  invalidate();
  Q_EMIT lookChanged();
}

void ChipFlow::invalidate() {
  layoutDirty_ = true;
  // Until the component is complete only the flag is set, since properties are still arriving one
  // by one; componentComplete() then lays out once with all of them.
  if (isComponentComplete()) polish();
}

void ChipFlow::componentComplete() {
  QQuickItem::componentComplete();
  ensureLayout();
}

void ChipFlow::updatePolish() { ensureLayout(); }

void ChipFlow::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickItem::geometryChange(next, old);
  // Only the width decides where lines break. A change of height keeps the lines and merely asks
  // for a polish.
  if (next.width() != old.width()) {
    invalidate();
  } else if (next.height() != old.height()) {
    polish();
  }
}

void ChipFlow::readModel() {
  // Cleared before the work: a handler of the signals sent below may call chips(), which would
  // otherwise start another reading of the model.
  modelDirty_ = false;
  std::vector<Chip> next;
  if (model_) {
    int textRole = -1;
    int validRole = -1;
    const auto names = model_->roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
      if (it.value() == textRole_.toUtf8()) textRole = it.key();
      if (!validRole_.isEmpty() && it.value() == validRole_.toUtf8()) validRole = it.key();
    }
    // Without a role of the wanted name there is nothing to show, so the rows are not even
    // counted.
    const int rows = textRole >= 0 ? model_->rowCount() : 0;
    next.resize(std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
      const QModelIndex at = model_->index(r, 0);
      Chip& c = next[std::size_t(r)];
      c.text = model_->data(at, textRole).toString();
      // When no valid role is set or the model has none by that name, every chip counts as valid.
      c.valid = validRole < 0 || model_->data(at, validRole).toBool();
    }
  }
  chips_ = std::move(next);
  // The chips under the pointer moved: the next move finds the one there now.
  if (hovered_ >= 0) {
    hovered_ = -1;
    Q_EMIT hoverChanged();
  }
  if (QAccessible::isActive()) {
    if (auto* list = static_cast<FlowAccessible*>(QAccessible::queryAccessibleInterface(this))) {
      QSet<QString> kept;
      for (const Chip& c : chips_) kept.insert(c.text);
      // Entries of vanished texts go before the reorder event is sent, so that a screen reader
      // reacting to it finds the new children.
      list->forget(kept);
      QAccessibleEvent event(this, QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&event);
    }
  }
}

double ChipFlow::pieceTop(double piece, double textHeight) const {
  if (!rowCentring_) return (chipHeight_ - piece) / 2;
  // As anchors centre a row in the chip and each piece in the row: the outer middle less the
  // piece's, a piece of odd height rounding its half up.
  const auto centre = [](double outer, double inner) {
    return outer / 2 - (int(inner) % 2 != 0 ? (inner + 1) / 2 : inner / 2);
  };
  const double row =
      std::max({symbol_.isEmpty() ? 0.0 : double(symbolSide_), textHeight, buttonSide_});
  // In a chip 24 high with a row of 16, a text 15 high gets 12 - 8 = 4 for the row plus 8 - 16 / 2
  // = 0 for the text, so 4. Plain centring would give (24 - 15) / 2 = 4.5, off the pixel grid.
  return centre(chipHeight_, row) + centre(row, piece);
}

// Adds up the parts from the left just as layout() does for the chip's width and paintChips() for
// the drawing. A new part must be added in all of them, and in textOrigin() if it stands before
// the text, or clicks will miss the drawn button.
QRectF ChipFlow::buttonIn(const QRectF& box, double textWidth, double textHeight) const {
  double x = box.x() + leading_;
  if (!symbol_.isEmpty()) x += symbolSide_ + symbolGap_;
  x += textWidth + textGap_;
  return {x, box.y() + pieceTop(buttonSide_, textHeight), buttonSide_, buttonSide_};
}

void ChipFlow::layout() {
  if (modelDirty_) readModel();
  measures_->measureMany(chips_, font_);
  // Cleared before placing, not after: setImplicitSize() below can change the width, and the
  // invalidate() this causes must leave the flag set for another pass.
  layoutDirty_ = false;
  // A width of 0 means no limit, so everything stays on one line.
  const double limit = width();
  const double symbolRoom = symbol_.isEmpty() ? 0 : symbolSide_ + symbolGap_;
  const double cellHeight = chipHeight_ + 2 * lineInset_;
  double x = 0, y = 0, lineMax = 0, right = 0, bottom = 0;
  bool fresh = true;  // nothing on the line yet
  // After a layout lineTops_ has one entry more than lineFirst_: the last is the bottom of the
  // chips' lines, not the top of a line.
  lineTops_.clear();
  lineFirst_.clear();
  const auto place = [&](double cellWidth, double height) {
    // A cell wraps only when something already stands on the line, so one wider than the limit
    // gets a line to itself instead of leaving an empty one. With limit 200, spacing 4 and cells
    // of 90, the second starts at 94; the third would end at 188 + 90 = 278 and wraps.
    if (limit > 0 && !fresh && x + cellWidth > limit) {
      x = 0;
      y += lineMax + spacing_;
      lineMax = 0;
      fresh = true;
    }
    const bool opened = fresh;
    fresh = false;
    const QPointF at(x, y);
    right = std::max(right, x + cellWidth);
    bottom = std::max(bottom, y + height);
    x += cellWidth + spacing_;
    lineMax = std::max(lineMax, height);
    return std::pair{at, opened};
  };
  double chipsBottom = 0;
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    Chip& c = chips_[i];
    const Measures::Shaped& shaped = measures_->shaped(c.text, font_, false);
    c.textWidth = shaped.width;
    c.textHeight = shaped.height;
    const double w = leading_ + symbolRoom + c.textWidth + textGap_ + buttonSide_ + trailing_;
    // trailSpace_ takes room in the line but is not part of the box, so it is neither painted as
    // chip nor hit.
    const auto [at, opened] = place(w + trailSpace_, cellHeight);
    if (opened) {
      lineTops_.push_back(at.y());
      lineFirst_.push_back(int(i));
    }
    c.box = QRectF(at.x(), at.y() + lineInset_, w, chipHeight_);
    chipsBottom = std::max(chipsBottom, at.y() + cellHeight);
  }
  // The tail wraps by the same rule as a chip: it follows the last one when it fits, else it opens
  // a line.
  const QPointF tail = place(tailWidth_, tailHeight_).first;
  tailX_ = tail.x();
  tailY_ = tail.y();
  // The bands draw the chips' lines only; the tail's line, when it opened one, is the view's.
  lineTops_.push_back(chipsBottom);
  setImplicitSize(right, bottom);
  // Must run while lookDirty_ is still set, as the flag is what forces the redraw here.
  placeBands();
  lookDirty_ = false;
  Q_EMIT laidOut();
}

void ChipFlow::ensureLayout() {
  if (layoutDirty_ || modelDirty_) layout();
}

void ChipFlow::placeBands() {
  if (lineTops_.empty()) return;
  const std::size_t lines = lineTops_.size() - 1;
  // Rounds up, so a partly filled last band counts: were kBandLines 8, 17 lines would give (17 +
  // 7) / 8 = 3 bands. Bands no longer needed are dropped by the resize along with their items.
  const std::size_t count = (lines + kBandLines - 1) / kBandLines;
  bands_.resize(count);
  for (std::size_t b = 0; b < count; ++b) {
    const std::size_t firstLine = b * kBandLines;
    const std::size_t endLine = std::min(lines, firstLine + kBandLines);
    const double top = lineTops_[firstLine];
    // A band reaches down to the top of the next one, so the spacing between lines falls inside it
    // and bands leave no gaps. The last one ends at the extra entry of lineTops_.
    const double bottom = endLine < lines ? lineTops_[endLine] : lineTops_[lines];
    const std::size_t from = std::size_t(lineFirst_[firstLine]);
    const std::size_t to = endLine < lines ? std::size_t(lineFirst_[endLine]) : chips_.size();
    std::vector<Drawn> drawn;
    drawn.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
      const Chip& c = chips_[i];
      // A held button stays lit even when the pointer has left it. With a transparent hover fill
      // nothing is lit, so moving the pointer causes no redraw.
      const bool lit = hoverFill_.alpha() > 0 && (int(i) == hovered_ || int(i) == pressed_);
      // Boxes are stored relative to the band's top, because its item paints in its own
      // coordinates.
      drawn.push_back({c.text, c.valid, lit, c.box.translated(0, -top)});
    }
    Band& band = bands_[b];
    const QRectF box(0, top, std::max(width(), 1.0), std::max(bottom - top, 1.0));
    // Compared with what was last recorded, so a change in one chip redraws its own band and those
    // whose lines shift, not the whole flow.
    if (lookDirty_ || box != band.box || drawn != band.drawn) {
      band.box = box;
      band.drawn = std::move(drawn);
      band.stale = true;
    }
  }
  revealBands();
}

bool ChipFlow::onScreen(const QRectF& local) const {
  QQuickWindow* w = window();
  // Without a window nothing can be ruled out, so the band counts as visible.
  if (!w) return true;
  QRectF shown(0, 0, w->width(), w->height());
  for (const QQuickItem* p = parentItem(); p != nullptr; p = p->parentItem())
    if (p->clip()) shown &= p->mapRectToScene(p->boundingRect());
  return mapRectToScene(local).intersects(shown);
}

void ChipFlow::revealBands() {
  for (Band& band : bands_) {
    // A drawn band keeps its item when it scrolls away. A stale one off screen stays stale, so a
    // later frame looks at it again and draws it once it comes into view.
    if (!band.stale) continue;
    // A band off screen goes until it comes into view: a paste's hundreds of chips below the
    // fold are drawn only when scrolled to (even a hidden painted item draws once made).
    if (!onScreen(band.box)) {
      band.item.reset();
      continue;
    }
    band.stale = false;
    if (!band.item)
      band.item = std::make_unique<ChipBand>(this, std::size_t(&band - bands_.data()));
    band.item->setPosition(band.box.topLeft());
    band.item->setSize(band.box.size());
    band.item->update();
  }
}

void ChipFlow::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) hookFrames(data.window);
}

// Every frame comes after whatever moved a band into view (a scroll, a resize), and its layout is
// done by then.
void ChipFlow::hookFrames(QQuickWindow* window) {
  // Drops the connection to the previous window first, so that only the present one drives the
  // bands.
  disconnect(frameHook_);
  if (window)
    frameHook_ = connect(window, &QQuickWindow::afterAnimating, this, [this] {
      if (!bands_.empty()) revealBands();
    });
}

void ChipFlow::paintBand(QPainter* painter, std::size_t band) {
  if (band < bands_.size()) paintChips(painter, bands_[band].drawn);
}

void ChipFlow::paintChips(QPainter* painter, const std::vector<Drawn>& drawn) {
  painter->setRenderHint(QPainter::Antialiasing);
  const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const double symbolRoom = symbol_.isEmpty() ? 0 : symbolSide_ + symbolGap_;
  const QPen border = borderWidth_ > 0 && borderColor_.alpha() > 0
                          ? QPen(borderColor_, borderWidth_)
                          : QPen(Qt::NoPen);
  for (const Drawn& d : drawn) {
    // Asking with `true` makes sure the glyph runs are there; layout() stored sizes only.
    const Measures::Shaped& shaped = measures_->shaped(d.text, font_, true);
    const QRectF box = d.box;
    drawBox(painter, box, d.valid ? fill_ : invalidFill_, border, ratio);

    double x = box.x() + leading_;
    if (!symbol_.isEmpty() && symbolSide_ > 0) {
      // The image is made in device pixels and drawn into logical ones: a side of 14 at ratio 1.5
      // gives an image of 21, so each of its pixels covers about one on the screen.
      const QImage& image =
          measures_->symbol(symbol_, int(std::lround(symbolSide_ * ratio)), symbolColor_, font_);
      painter->drawImage(
          QRectF(x, box.y() + pieceTop(symbolSide_, shaped.height), symbolSide_, symbolSide_),
          image);
    }
    x += symbolRoom;
    painter->setPen(d.valid ? ink_ : invalidInk_);
    const QPointF origin(x, box.y() + pieceTop(shaped.height, shaped.height));
    for (const QGlyphRun& run : shaped.runs) painter->drawGlyphRun(origin, run);

    const QRectF button = buttonIn(box, shaped.width, shaped.height);
    if (d.lit) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(hoverFill_);
      painter->drawRoundedRect(button, buttonRadius_, buttonRadius_);
    }
    if (crossSide_ > 0) {
      const QImage& cross =
          measures_->symbol(QStringLiteral("xmark"), int(std::lround(crossSide_ * ratio)),
                            d.valid ? crossColor_ : invalidCross_, font_);
      // The cross is smaller than the button, so half the difference on each side centres it.
      const double inset = (buttonSide_ - crossSide_) / 2;
      painter->drawImage(QRectF(button.x() + inset, button.y() + inset, crossSide_, crossSide_),
                         cross);
    }
  }
}

void ChipFlow::drawBox(QPainter* painter, const QRectF& box, const QColor& fill, const QPen& border,
                       double ratio) {
  const int height = int(std::lround(box.height() * ratio));
  const Measures::Box& b = measures_->box(fill, border, radius_, height, ratio, font_);
  const double x = std::round(box.x() * ratio);
  const double y = std::round(box.y() * ratio);
  // Both edges are rounded and the width is their difference, so the right edge falls on the pixel
  // nearest its true place. At ratio 1, x 10.4 and width 50.4 give the edges 10 and 61, so 51.
  const double w = std::round((box.x() + box.width()) * ratio) - x;
  const int c = b.corner;
  // Too narrow for two corners and a middle column, the chip is drawn directly, with the same
  // inset and radius rules as box() but in logical units.
  if (w < 2 * c + 1) {
    const double inset = border.style() == Qt::NoPen ? 0 : border.widthF() / 2;
    const double r = std::max(0.0, std::min(radius_, box.height() / 2) - inset);
    painter->setPen(border);
    painter->setBrush(fill);
    painter->drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), r, r);
    return;
  }
  // Whole device pixels, so each piece is copied as drawn.
  const auto at = [&](double left, double width) {
    return QRectF(left / ratio, y / ratio, width / ratio, height / ratio);
  };
  // Left corner, stretched middle column, right corner. With a corner of 10 and a width of 100,
  // source columns 0 to 9 are copied, column 10 fills 80 pixels and columns 11 to 20 are copied.
  painter->drawImage(at(x, c), b.image, QRectF(0, 0, c, height));
  painter->drawImage(at(x + c, w - 2 * c), b.image, QRectF(c, 0, 1, height));
  painter->drawImage(at(x + w - c, c), b.image, QRectF(c + 1, 0, c, height));
}

// Lays out first when something is dirty, and the other getters do so too, so positions are never
// older than the last change. The reference points at the list that the next reading of the model
// replaces.
const std::vector<ChipFlow::Chip>& ChipFlow::chips() {
  ensureLayout();
  return chips_;
}

int ChipFlow::count() { return int(chips().size()); }

double ChipFlow::tailX() {
  ensureLayout();
  return tailX_;
}

double ChipFlow::tailY() {
  ensureLayout();
  return tailY_;
}

QString ChipFlow::textAt(int index) {
  const auto& c = chips();
  return index >= 0 && std::size_t(index) < c.size() ? c[std::size_t(index)].text : QString();
}

bool ChipFlow::validAt(int index) {
  const auto& c = chips();
  return index >= 0 && std::size_t(index) < c.size() && c[std::size_t(index)].valid;
}

QRectF ChipFlow::chipRect(int index) {
  const auto& c = chips();
  // An index out of range gives an empty rectangle; hoveredRect() relies on this kind of answer
  // when hovered_ is -1.
  return index >= 0 && std::size_t(index) < c.size() ? c[std::size_t(index)].box : QRectF();
}

QRectF ChipFlow::removeRect(int index) {
  const auto& c = chips();
  if (index < 0 || std::size_t(index) >= c.size()) return {};
  const Chip& chip = c[std::size_t(index)];
  return buttonIn(chip.box, chip.textWidth, chip.textHeight);
}

QPointF ChipFlow::textOrigin(int index) {
  const auto& c = chips();
  if (index < 0 || std::size_t(index) >= c.size()) return {};
  const Chip& chip = c[std::size_t(index)];
  const double x = chip.box.x() + leading_ + (symbol_.isEmpty() ? 0 : symbolSide_ + symbolGap_);
  return {x, chip.box.y() + pieceTop(chip.textHeight, chip.textHeight)};
}

int ChipFlow::indexOf(const QString& text) {
  const auto& c = chips();
  // The first match wins, so of two chips with equal text the later one is never found here.
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i].text == text) return int(i);
  return -1;
}

int ChipFlow::removeAt(double x, double y) {
  const auto& c = chips();
  const QPointF at(x, y);
  // Lines are in order top to bottom: find the line, then the chip on it.
  if (lineTops_.empty()) return -1;
  // Finds the first line that starts below y; the one before it holds y. With tops 0, 30 and 60, y
  // = 45 stops at 60 and steps back to 30. The closing bottom entry is left out of the search, and
  // y above the first line gives begin().
  const auto line = std::upper_bound(lineTops_.begin(), lineTops_.end() - 1, y);
  if (line == lineTops_.begin()) return -1;
  const std::size_t l = std::size_t(line - lineTops_.begin()) - 1;
  if (l >= lineFirst_.size()) return -1;
  const std::size_t from = std::size_t(lineFirst_[l]);
  const std::size_t to = l + 1 < lineFirst_.size() ? std::size_t(lineFirst_[l + 1]) : c.size();
  for (std::size_t i = from; i < to; ++i)
    if (buttonIn(c[i].box, c[i].textWidth, c[i].textHeight).contains(at)) return int(i);
  return -1;
}

QString ChipFlow::removeNameOf(int index) {
  const QString text = textAt(index);
  // arg() is called only when the name has a place for the text, as Qt warns about a missing one.
  return removeName_.contains(QLatin1StringView("%1")) ? removeName_.arg(text) : removeName_;
}

void ChipFlow::pressRemove(int index) {
  const QString text = textAt(index);
  // A stale index emits nothing. The chip stays until the receiver takes the row out of the model.
  if (index < 0 || index >= count()) return;
  Q_EMIT removed(index, text);
}

QRectF ChipFlow::hoveredRect() { return removeRect(hovered_); }

void ChipFlow::setHovered(int index) {
  if (hovered_ == index) return;
  hovered_ = index;
  // With a visible hover fill, this marks only the bands whose lit chip changed.
  if (hoverFill_.alpha() > 0) placeBands();
  Q_EMIT hoverChanged();
}

void ChipFlow::mousePressEvent(QMouseEvent* event) {
  ensureLayout();
  const QPointF at = event->position();
  const int hit = removeAt(at.x(), at.y());
  // Elsewhere the press goes on to what lies under the chips (the box that focuses the field).
  if (hit < 0) {
    event->ignore();
    return;
  }
  pressed_ = hit;
  if (hoverFill_.alpha() > 0) placeBands();
  event->accept();
}

void ChipFlow::mouseReleaseEvent(QMouseEvent* event) {
  const int was = pressed_;
  pressed_ = -1;
  event->accept();
  const QPointF at = event->position();
  // It is a click only when the button is let go over the same chip's button as the press, so
  // dragging away cancels it.
  const bool click = was >= 0 && removeAt(at.x(), at.y()) == was;
  if (hoverFill_.alpha() > 0) placeBands();
  // Comes last, after pressed_ is cleared and the bands are updated, because the receiver may
  // change the model at once.
  if (click) pressRemove(was);
}

void ChipFlow::mouseUngrabEvent() {
  // When another item takes the mouse over, the press is forgotten and nothing is removed. After
  // an ordinary release pressed_ is already -1.
  if (pressed_ < 0) return;
  pressed_ = -1;
  if (hoverFill_.alpha() > 0) placeBands();
}

void ChipFlow::hoverMoveEvent(QHoverEvent* event) {
  ensureLayout();
  setHovered(removeAt(event->position().x(), event->position().y()));
  // Left unaccepted so that items under the chips can react to the pointer as well.
  event->ignore();
}

void ChipFlow::hoverLeaveEvent(QHoverEvent* event) {
  setHovered(-1);
  event->ignore();
}

}  // namespace vusk::kit

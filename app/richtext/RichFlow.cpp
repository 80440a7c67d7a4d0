/*
 * Mirrors a piece model in a list of entries, one per row, and lays them out through the hooks of
 * FlowLayout. Structural changes of the model and a new chip component make the entries afresh,
 * while changed data and a new font update them where they stand. The layout then asks for count,
 * breaks and sizes, hands each entry its rectangle, and at the end the words are gathered into
 * text items taken from a pool. Entries and model rows share their index, which the update in
 * place relies on. Nothing is built before the QML component is complete.
 */
#include "app/richtext/RichFlow.h"

#include <QFontMetricsF>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTextLayout>
#include <QTextOption>

namespace vusk::richtext {

namespace {

QString kindAt(const RichPieceModel& pieces, int row) {
  return pieces.data(pieces.index(row), RichPieceModel::KindRole).toString();
}

bool isChip(const QString& kind) {
  return kind == QLatin1String("person") || kind == QLatin1String("ref");
}

}  // namespace

// Heights are summed over the laid out lines, so three wrapped lines of 18 give 54. Without a
// width the text gets a line of 1e9, which in practice nothing fills, and its width comes from the
// font metrics.
QSizeF textSize(const QString& text, const QFont& font, std::optional<double> width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  double height = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width.value_or(1e9));
    height += line.height();
  }
  layout.endLayout();
  if (width) return {*width, height};
  return {QFontMetricsF(font).horizontalAdvance(text), height};
}

RichFlow::RichFlow(QQuickItem* parent) : FlowLayout(parent) {}

RichFlow::~RichFlow() {
  // Disconnecting here, while the members still stand, keeps a late model signal from reaching a
  // half-destroyed flow.
  for (const auto& c : links_) disconnect(c);
}

void RichFlow::setPieces(RichPieceModel* pieces) {
  if (pieces == pieces_) return;
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  pieces_ = pieces;
  if (pieces) {
    links_ << connect(pieces, &QAbstractItemModel::modelReset, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::rowsInserted, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::rowsRemoved, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::layoutChanged, this, &RichFlow::rebuild);
    links_ << connect(pieces, &QAbstractItemModel::dataChanged, this, &RichFlow::changed);
  }
  emit piecesChanged();
  rebuild();
}

void RichFlow::setWord(QQmlComponent* component) {
  if (component == word_) return;
  word_ = component;
  // The pooled items came from the old component, so they can't be reused. The entries stay,
  // because words are measured without any item.
  for (const QPointer<QQuickItem>& r : runs_)
    if (r) r->deleteLater();
  runs_.clear();
  emit delegatesChanged();
  dirty();
}

void RichFlow::setChip(QQmlComponent* component) {
  if (component == chip_) return;
  chip_ = component;
  emit delegatesChanged();
  // Existing chips came from the old component; only a rebuild replaces them.
  rebuild();
}

void RichFlow::setFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  // The semibold copy is derived here once, so fontOf() only has to choose between the two.
  strong_ = font;
  strong_.setWeight(QFont::DemiBold);
  emit lookChanged();
  restyle();
}

void RichFlow::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit lookChanged();
  // A colour changes no size, but the runs receive theirs in placed(), which is part of a layout.
  dirty();
}

void RichFlow::setMutedColor(const QColor& color) {
  if (color == muted_) return;
  muted_ = color;
  emit lookChanged();
  dirty();
}

QStringList RichFlow::runs() const {
  QStringList out;
  // Both bounds are needed: setWord() empties the pool while shownRuns_ still holds the count of
  // the last layout.
  for (std::size_t i = 0; i < shownRuns_ && i < runs_.size(); ++i)
    if (runs_[i]) out << runs_[i]->property("text").toString();
  return out;
}

void RichFlow::componentComplete() {
  // The base goes first, since rebuild() returns early until the item counts as complete.
  FlowLayout::componentComplete();
  rebuild();
}

QFont RichFlow::fontOf(const Entry& entry) const { return entry.strong ? strong_ : font_; }

void RichFlow::clear() {
  for (Entry& e : entries_) {
    if (!e.chip) continue;
    // deleteLater() acts only once control is back in the event loop; taking the chip out of the
    // scene now keeps it from showing beside its successor until then.
    e.chip->setParentItem(nullptr);
    e.chip->deleteLater();
  }
  entries_.clear();
}

// Returns null when there is no component or it makes something other than an item. The entry then
// stays in the list without a chip and measures as empty, so the indices still match the rows.
QQuickItem* RichFlow::makeChip(int row) {
  if (!chip_) return nullptr;
  const QModelIndex at = pieces_->index(row);
  QVariantMap initial;
  initial.insert(QStringLiteral("piece"), kindAt(*pieces_, row));
  initial.insert(QStringLiteral("ref"), pieces_->data(at, RichPieceModel::RefRole));
  initial.insert(QStringLiteral("item"), pieces_->data(at, RichPieceModel::EntryRole));
  initial.insert(QStringLiteral("gone"), pieces_->data(at, RichPieceModel::GoneRole));
  // The context in which the component was declared comes first, so that its bindings can resolve
  // the ids around it.
  QQmlContext* context = chip_->creationContext() ? chip_->creationContext() : qmlContext(this);
  QObject* object = chip_->createWithInitialProperties(initial, context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    qWarning() << "RichFlow: no chip made" << chip_->errorString();
    delete object;
    return nullptr;
  }
  // With C++ ownership the JavaScript garbage collector leaves the item alone; its lifetime
  // follows clear() or the parent set below.
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  item->setParent(this);
  item->setParentItem(this);
  return item;
}

// Grows the pool up to the index and returns the item there, which may be null.
QQuickItem* RichFlow::run(std::size_t index) {
  while (runs_.size() <= index) {
    QQuickItem* item = nullptr;
    if (word_) {
      QQmlContext* context = word_->creationContext() ? word_->creationContext() : qmlContext(this);
      QObject* object = word_->create(context);
      item = qobject_cast<QQuickItem*>(object);
      if (!item) {
        qWarning() << "RichFlow: no run made" << word_->errorString();
        delete object;
      } else {
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParent(this);
        item->setParentItem(this);
      }
    }
    // A failed item is stored as null too. That keeps positions aligned and ends the loop, and
    // creation isn't tried again at each layout, only after setWord() has emptied the pool.
    runs_.emplace_back(item);
  }
  return runs_[index];
}

void RichFlow::rebuild() {
  if (!isComponentComplete()) return;
  clear();
  if (!pieces_) return;
  const int rows = pieces_->rowCount();
  entries_.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const QString kind = kindAt(*pieces_, row);
    Entry e;
    if (kind == QLatin1String("newline")) {
      e.kind = Entry::Kind::lineBreak;
    } else if (isChip(kind)) {
      e.kind = Entry::Kind::chip;
      e.chip = makeChip(row);
    } else {
      e.text = pieces_->data(pieces_->index(row), RichPieceModel::TextRole).toString();
      e.strong = kind == QLatin1String("prefix");
      e.muted = kind == QLatin1String("suffix");
      // The unwrapped size is kept with the entry, so later layouts needn't measure the word again
      // unless they ask for a wrapped one.
      e.natural = textSize(e.text, fontOf(e));
    }
    entries_.push_back(std::move(e));
  }
  // Lay out at once, so that a list placing this body learns its height before it draws.
  layoutNow();
}

// Updates entries in place as long as each keeps its sort: person to ref stays a chip, word to
// suffix stays a word. A word turning into a chip, or a chip whose item is missing, needs a
// rebuild.
void RichFlow::changed(const QModelIndex& from, const QModelIndex& to) {
  if (!isComponentComplete() || !pieces_) return;
  for (int row = from.row(); row <= to.row(); ++row) {
    // Leaving halfway loses nothing, because rebuild() reads every row again.
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return rebuild();
    Entry& e = entries_[static_cast<std::size_t>(row)];
    const QString kind = kindAt(*pieces_, row);
    const QModelIndex at = pieces_->index(row);
    if (e.kind == Entry::Kind::chip && isChip(kind) && e.chip) {
      e.chip->setProperty("piece", kind);
      e.chip->setProperty("ref", pieces_->data(at, RichPieceModel::RefRole));
      e.chip->setProperty("item", pieces_->data(at, RichPieceModel::EntryRole));
      e.chip->setProperty("gone", pieces_->data(at, RichPieceModel::GoneRole));
    } else if (e.kind == Entry::Kind::word && !isChip(kind) && kind != QLatin1String("newline")) {
      e.text = pieces_->data(at, RichPieceModel::TextRole).toString();
      e.strong = kind == QLatin1String("prefix");
      e.muted = kind == QLatin1String("suffix");
      e.natural = textSize(e.text, fontOf(e));
    } else {
      return rebuild();
    }
  }
  dirty();
}

void RichFlow::restyle() {
  // Only the stored word sizes depend on the font here; wrapped sizes are computed on request.
  for (Entry& e : entries_)
    if (e.kind == Entry::Kind::word) e.natural = textSize(e.text, fontOf(e));
  dirty();
}

// There is nothing to gather at layout time: rebuild() and changed() keep the entries current.
std::size_t RichFlow::collect() { return entries_.size(); }

bool RichFlow::breaksAt(std::size_t index) const {
  return entries_[index].kind == Entry::Kind::lineBreak;
}

QSizeF RichFlow::measureAt(std::size_t index, std::optional<double> width) {
  const Entry& e = entries_[index];
  switch (e.kind) {
    case Entry::Kind::lineBreak:
      return {};
    case Entry::Kind::chip:
      return e.chip ? measure(e.chip, width) : QSizeF();
    case Entry::Kind::word:
      return width ? textSize(e.text, fontOf(e), width) : e.natural;
  }
  return {};
}

void RichFlow::placeAt(std::size_t index, const QRectF& where) {
  Entry& e = entries_[index];
  // Words have no item of their own, so their rectangle is remembered until placed() joins them
  // into runs.
  e.place = where;
  if (e.kind == Entry::Kind::chip && e.chip) place(e.chip, where);
}

void RichFlow::placed(const std::vector<FlowRow>& rows) {
  std::size_t used = 0;
  // Takes the next pooled item and sets all its properties, since it may last have shown another
  // text in another style.
  const auto show = [&](const QString& text, const Entry& style, const QRectF& where, bool wraps) {
    QQuickItem* item = run(used++);
    if (!item) return;
    item->setProperty("text", text);
    item->setProperty("font", fontOf(style));
    item->setProperty("color", style.muted ? muted_ : color_);
    item->setProperty("wrapMode",
                      wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    item->setPosition(where.topLeft());
    item->setSize(where.size());
    item->setVisible(true);
  };
  // Chips and line breaks answer with no word. Two words match in style only if both flags agree,
  // because a run has a single font and a single colour.
  showRuns(
      rows,
      [&](std::size_t index) -> std::optional<RunWord> {
        const Entry& e = entries_[index];
        if (e.kind != Entry::Kind::word) return std::nullopt;
        return RunWord{&e.text, e.natural.width(), e.place};
      },
      [&](std::size_t a, std::size_t b) {
        return entries_[a].strong == entries_[b].strong && entries_[a].muted == entries_[b].muted;
      },
      [&](const QString& text, std::size_t style, const QRectF& where, bool wraps) {
        show(text, entries_[style], where, wraps);
      });
  // Items left over are hidden, not deleted: if five runs become three, items 3 and 4 wait in the
  // pool for a longer body.
  for (std::size_t i = used; i < runs_.size(); ++i)
    if (runs_[i]) runs_[i]->setVisible(false);
  shownRuns_ = used;
}

}  // namespace vusk::richtext

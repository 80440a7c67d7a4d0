/*
 * Cuts a body into typed pieces, picks the form that shows it and serves the pieces as list rows;
 * a separate class writes the plain form into a text document. Both follow one pattern: a setter
 * ignores an equal value, stores a new one, signals it and then recomputes everything. Recomputing
 * waits until QML has set the initial properties, so loading a component costs one pass. The model
 * compares the new pieces with those shown, so that views hear only of rows that differ when the
 * number of rows is unchanged.
 */
#include "app/richtext/RichPieceModel.h"

#include <QQuickTextDocument>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "app/kit/TextSize.h"
#include "app/richtext/RefChips.h"
#include "app/richtext/RichTextState.h"
#include "app/richtext/Text16.h"

namespace vusk::richtext {

namespace {

using refs::RefKind;
using PieceKind = refs::RichPiece::Kind;

// QML's undefined and null both come out as absent.
std::optional<QString> optionalText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  return value.toString();
}

QVariant variantOf(const std::optional<QString>& text) {
  return text ? QVariant(*text) : QVariant();
}

// Inter's line: its ascent and descent together, as a share of the pixel size.
constexpr double kFontLine = 1.21;

}  // namespace

ShownBody showBody(const QString& text, const std::optional<QString>& prefix,
                   const std::optional<QString>& suffix, bool selectable,
                   const MentionSource& mentions, const std::function<const RefLookup&()>& lookup) {
  static const refs::MentionNames none;
  const std::u16string_view units = u16(text);
  // Without an "@" nothing can be a mention, whatever the names.
  const bool mayMention = mentions.names && units.find(u'@') != std::u16string_view::npos;
  const std::vector<refs::RichPiece> cut =
      refs::pieces(units, mayMention ? mentions.names() : none);
  ShownBody body;
  // References are tested apart from mentions, because only they justify asking for the catalogue;
  // a body with mentions alone works with the empty one.
  const bool hasRef = std::any_of(
      cut.begin(), cut.end(), [](const refs::RichPiece& p) { return p.kind == PieceKind::ref; });
  const bool rich = hasRef || std::any_of(cut.begin(), cut.end(), [](const refs::RichPiece& p) {
                      return p.kind == PieceKind::person;
                    });
  // The plain forms leave the pieces empty, so the model then has no rows.
  if (!rich) {
    body.form = selectable || prefix || suffix ? BodyForm::document : BodyForm::text;
    return body;
  }
  body.form = BodyForm::rich;
  static const RefLookup empty;
  const RefLookup& items = hasRef ? lookup() : empty;
  if (prefix) {
    // The prefix is cut into words so that the flow can wrap inside it: "Ann Lee" becomes "Ann "
    // and "Lee ". Runs of blanks shrink to one.
    for (const QString& part : prefix->split(QLatin1Char(' '), Qt::SkipEmptyParts))
      body.pieces.push_back({ShownPiece::Kind::prefix, part + QLatin1Char(' '), {}, {}, false});
  }
  for (const refs::RichPiece& p : cut) {
    ShownPiece shown;
    switch (p.kind) {
      case PieceKind::word:
        shown.kind = ShownPiece::Kind::word;
        shown.text = qs16(p.text);
        break;
      case PieceKind::person: {
        shown.kind = ShownPiece::Kind::person;
        refs::Ref ref;
        ref.kind = RefKind::person;
        ref.label = p.text;
        // A matched member supplies the id and the stored name. If none is found, the chip keeps
        // the text as written and its reference gets no id.
        if (const MemberRecord* m = mentions.member ? mentions.member(p.text) : nullptr) {
          ref.id = refs::utf16(m->userId);
          ref.label = refs::utf16(m->name);
        }
        shown.ref = std::move(ref);
        break;
      }
      case PieceKind::ref: {
        shown.kind = ShownPiece::Kind::ref;
        shown.ref = p.ref;
        // The key is built by the same function as RefItem::key(), so the two can't drift apart. A
        // miss leaves the item unset and, if the catalogue has entries, marks the reference as
        // gone.
        const auto it = items.find(refKey(p.ref.kind, qs16(p.ref.id)));
        if (it != items.end()) shown.item = *it;
        // With no catalogue at all nothing can be said to be gone.
        shown.gone = !items.isEmpty() && it == items.end();
        break;
      }
      case PieceKind::newline:
        shown.kind = ShownPiece::Kind::newline;
        break;
    }
    body.pieces.push_back(std::move(shown));
  }
  if (suffix) body.pieces.push_back({ShownPiece::Kind::suffix, *suffix, {}, {}, false});
  return body;
}

// If rounding leaves them as they are, a line height of 20 and a size of 14 give 20 - 16.94 =
// 3.06. A line height of 16 would give -0.94, which is held at 0.
double lineGap(double lineHeight, double size, double scale) {
  return std::max(0.0, kit::TextSize::round(lineHeight * scale) -
                           kFontLine * kit::TextSize::round(size * scale));
}

double linePitch(double lineHeight, double size, double scale) {
  // In those two cases the pitch is 20 and 0: the full line height is returned, not the gap.
  return lineGap(lineHeight, size, scale) > 0 ? kit::TextSize::round(lineHeight * scale) : 0;
}

// ---------------------------------------------------------------------------------------------

RichPieceModel::RichPieceModel(QObject* parent) : QAbstractListModel(parent) {}

void RichPieceModel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged();
  cut();
}

QVariant RichPieceModel::prefix() const { return variantOf(prefix_); }

void RichPieceModel::setPrefix(const QVariant& prefix) {
  auto next = optionalText(prefix);
  if (next == prefix_) return;
  prefix_ = std::move(next);
  emit prefixChanged();
  cut();
}

QVariant RichPieceModel::suffix() const { return variantOf(suffix_); }

void RichPieceModel::setSuffix(const QVariant& suffix) {
  auto next = optionalText(suffix);
  if (next == suffix_) return;
  suffix_ = std::move(next);
  emit suffixChanged();
  cut();
}

void RichPieceModel::setSelectable(bool on) {
  if (on == selectable_) return;
  selectable_ = on;
  emit selectableChanged();
  cut();
}

void RichPieceModel::setSource(RichTextState* state) {
  if (state == source_) return;
  // Without this the previous source would go on triggering cuts after it was replaced.
  disconnect(sourceMoved_);
  source_ = state;
  // The members and the catalogue move together with it.
  if (state)
    sourceMoved_ = connect(state, &RichTextState::lookupChanged, this, &RichPieceModel::cut);
  emit sourceChanged();
  cut();
}

QString RichPieceModel::formName() const {
  switch (shown_.form) {
    case BodyForm::text:
      return QStringLiteral("text");
    case BodyForm::document:
      return QStringLiteral("document");
    case BodyForm::rich:
      return QStringLiteral("rich");
  }
  return {};
}

// Reads text_ and not the pieces, so it is already right when textChanged is emitted ahead of
// cut(), and it works for the forms that have no pieces.
QString RichPieceModel::plain() const { return qs16(refs::plain(u16(text_))); }

void RichPieceModel::componentComplete() {
  complete_ = true;
  cut();
}

void RichPieceModel::cut() {
  // The flag starts true and only classBegin() clears it, so a model created directly from C++
  // cuts at each setter.
  if (!complete_) return;
  MentionSource mentions;
  // The lambdas capture this raw pointer. They are used only during the showBody() call below and
  // must not be kept beyond it.
  RichTextState* state = source_;
  // Without a source no name can match, and references meet an empty catalogue, so none is marked
  // as gone.
  if (state) {
    mentions.names = [state]() -> const refs::MentionNames& { return state->mentionNames(); };
    mentions.member = [state](std::u16string_view name) { return state->memberNamed(name); };
  }
  static const RefLookup empty;
  ShownBody next =
      showBody(text_, prefix_, suffix_, selectable_, mentions,
               [state]() -> const RefLookup& { return state ? state->refLookup() : empty; });
  // Taken now, since the move below overwrites it.
  const BodyForm oldForm = shown_.form;
  // Rows that stay keep their delegates: a reload that changes nothing redraws nothing.
  if (next.pieces.size() == shown_.pieces.size()) {
    // Rows are compared before the move, while both versions exist, and announced after it, so
    // that listeners read the new data. If rows 1 and 4 of five differ, two signals go out; two
    // plain bodies, with no rows each, send none.
    std::vector<int> changed;
    for (std::size_t i = 0; i < next.pieces.size(); ++i)
      if (!(next.pieces[i] == shown_.pieces[i])) changed.push_back(static_cast<int>(i));
    shown_ = std::move(next);
    for (int row : changed) emit dataChanged(index(row), index(row));
  } else {
    beginResetModel();
    shown_ = std::move(next);
    endResetModel();
  }
  // Comes last, so whoever reacts to the new form finds the rows already in place.
  if (shown_.form != oldForm) emit formChanged();
}

int RichPieceModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is itself a row and has no children.
  return parent.isValid() ? 0 : static_cast<int>(shown_.pieces.size());
}

QVariant RichPieceModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ShownPiece& p = shown_.pieces[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole:
      switch (p.kind) {
        case ShownPiece::Kind::prefix:
          return QStringLiteral("prefix");
        case ShownPiece::Kind::word:
          return QStringLiteral("word");
        case ShownPiece::Kind::person:
          return QStringLiteral("person");
        case ShownPiece::Kind::ref:
          return QStringLiteral("ref");
        case ShownPiece::Kind::newline:
          return QStringLiteral("newline");
        case ShownPiece::Kind::suffix:
          return QStringLiteral("suffix");
      }
      return {};
    case TextRole:
      return p.text;
    case RefRole:
      // A piece without a reference gives an invalid variant, which QML sees as undefined; the
      // same holds for the catalogue entry below.
      return p.ref ? QVariant(refMap(*p.ref)) : QVariant();
    case EntryRole:
      return p.item ? QVariant::fromValue(*p.item) : QVariant();
    case GoneRole:
      return p.gone;
    default:
      return {};
  }
}

QHash<int, QByteArray> RichPieceModel::roleNames() const {
  // Delegates in QML see the catalogue entry as "entry", whereas RichFlow reads it by role number
  // and passes it to its chips as "item".
  return {{KindRole, "kind"},
          {TextRole, "text"},
          {RefRole, "ref"},
          {EntryRole, "entry"},
          {GoneRole, "gone"}};
}

// ---------------------------------------------------------------------------------------------

void PlainRun::setDocument(QQuickTextDocument* document) {
  if (document == document_) return;
  document_ = document;
  emit changed();
  refill();
}

void PlainRun::setPrefix(const QVariant& prefix) {
  if (prefix == prefix_) return;
  prefix_ = prefix;
  emit changed();
  refill();
}

void PlainRun::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit changed();
  refill();
}

void PlainRun::setSuffix(const QVariant& suffix) {
  if (suffix == suffix_) return;
  suffix_ = suffix;
  emit changed();
  refill();
}

void PlainRun::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit changed();
  // Colours are written into the text's formats on insertion, so a new one needs the document
  // filled again.
  refill();
}

void PlainRun::setMuted(const QColor& color) {
  if (color == muted_) return;
  muted_ = color;
  emit changed();
  refill();
}

void PlainRun::setPitch(double pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  emit changed();
  refill();
}

void PlainRun::componentComplete() {
  complete_ = true;
  refill();
}

void PlainRun::refill() {
  // document_ is a guarded pointer and turns null when the document is destroyed, so a later
  // setter ends here.
  if (!complete_ || !document_) return;
  QTextDocument* doc = document_->textDocument();
  if (!doc) return;
  // The document is rewritten at every change; without this each refill could pile up undo steps.
  doc->setUndoRedoEnabled(false);
  doc->clear();
  QTextCursor cursor(doc);
  // The edit block groups the insertions and the line height into one change of the document.
  cursor.beginEditBlock();
  QTextCharFormat body;
  body.setForeground(color_);
  if (const auto prefix = optionalText(prefix_)) {
    // Copying the body's format keeps its colour, so the prefix differs in weight alone.
    QTextCharFormat bold = body;
    bold.setFontWeight(QFont::DemiBold);
    cursor.insertText(*prefix + QLatin1Char(' '), bold);
  }
  cursor.insertText(text_, body);
  if (const auto suffix = optionalText(suffix_)) {
    QTextCharFormat quiet = body;
    quiet.setForeground(muted_);
    cursor.insertText(*suffix, quiet);
  }
  if (pitch_ > 0) {
    // The height goes on last, because newlines in the inserted text start new blocks and the
    // selection must cover them all. Merging sets the line height and leaves other block
    // properties as they are.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat lines;
    lines.setLineHeight(pitch_, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(lines);
  }
  cursor.endEditBlock();
}

}  // namespace vusk::richtext

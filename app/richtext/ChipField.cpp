#include "app/richtext/ChipField.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickTextDocument>
#include <QScopedValueRollback>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "app/kit/Modal.h"

namespace vusk::richtext {

namespace {

QTextDocument* documentOf(QQuickItem* field) {
  if (!field) return nullptr;
  auto* quick = field->property("textDocument").value<QQuickTextDocument*>();
  return quick ? quick->textDocument() : nullptr;
}

// Above this many characters Qt's text edit builds scene nodes only for the lines in view, but it
// decides so only when its text property is set; typed, pasted and rewritten text never sets it,
// so a long paste drew every line of the draft on every frame.
constexpr int kLargeText = 10000;

void observeViewport(QQuickItem* field) {
  const QTextDocument* doc = documentOf(field);
  if (!doc) return;
  field->setFlag(QQuickItem::ItemObservesViewport, doc->characterCount() > kLargeText);
}

}  // namespace

ChipFieldLink::ChipFieldLink(QObject* parent) : QObject(parent) {
  fill_.setInterval(0);
  connect(&fill_, &QTimer::timeout, this, &ChipFieldLink::fillStep);
}

ChipFieldLink::~ChipFieldLink() {
  // A field that goes while its picker shows must not keep Escape from the modal host.
  if (gated_) kit::EscapeGate::shared().close(gated_);
}

void ChipFieldLink::setEditor(ChipEditor* editor) {
  if (editor == editor_) return;
  detach();
  editor_ = editor;
  emit editorChanged();
  attach();
}

void ChipFieldLink::setField(QQuickItem* field) {
  if (field == field_) return;
  detach();
  field_ = field;
  emit fieldChanged();
  attach();
}

void ChipFieldLink::setLineSpacing(double spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  emit lineSpacingChanged();
  space();
  measure();
}

void ChipFieldLink::setMinLines(int lines) {
  if (lines == minLines_) return;
  minLines_ = lines;
  measure();
  emit heightChanged();
}

void ChipFieldLink::setMaxLines(int lines) {
  if (lines == maxLines_) return;
  maxLines_ = lines;
  measure();
  emit heightChanged();
}

void ChipFieldLink::componentComplete() {
  complete_ = true;
  attach();
}

void ChipFieldLink::detach() {
  for (auto& c : editorLinks_) disconnect(c);
  for (auto& c : fieldLinks_) disconnect(c);
  if (gated_) {
    kit::EscapeGate::shared().close(gated_);
    gated_ = nullptr;
  }
}

void ChipFieldLink::attach() {
  if (!complete_ || !editor_ || !field_) return;
  editorLinks_[0] = connect(editor_, &ChipEditor::rewrite, this, &ChipFieldLink::rewritten);
  editorLinks_[1] =
      connect(editor_, &ChipEditor::displayChanged, this, &ChipFieldLink::displayMoved);
  editorLinks_[2] = connect(editor_, &ChipEditor::pickerOpenChanged, this, &ChipFieldLink::gate);
  fieldLinks_[0] = connect(field_, SIGNAL(textChanged()), this, SLOT(fieldEdited()));
  fieldLinks_[1] = connect(field_, SIGNAL(cursorPositionChanged()), this, SLOT(caretMoved()));
  fieldLinks_[2] =
      connect(field_, &QQuickItem::activeFocusChanged, this, &ChipFieldLink::focusMoved);
  fieldLinks_[3] = connect(field_, SIGNAL(contentSizeChanged()), this, SLOT(measure()));
  fieldLinks_[4] = connect(field_, SIGNAL(fontChanged(QFont)), this, SLOT(measure()));
  // The field starts from the editor's text, its caret behind it.
  if (fieldText() != editor_->display()) apply(changeBetween(fieldText(), editor_->display()));
  field_->setProperty("cursorPosition", static_cast<int>(editor_->display().size()));
  caretMoved();
  focusMoved();
  space();
  measure();
  gate();
}

QString ChipFieldLink::fieldText() const {
  return field_ ? field_->property("text").toString() : QString();
}

void ChipFieldLink::fieldEdited() {
  observeViewport(field_);
  if (applying_ || !editor_) return;
  // The caret has moved with the edit already; the editor judges the picker with both.
  caretMoved();
  // The editor's text is the field's now: nothing to copy back (a rewrite comes as one).
  const QScopedValueRollback reading(reading_, true);
  editor_->setDisplay(fieldText());
}

void ChipFieldLink::caretMoved() {
  if (!editor_ || !field_) return;
  editor_->setCaret(field_->property("cursorPosition").toInt());
}

void ChipFieldLink::focusMoved() {
  if (!editor_ || !field_) return;
  editor_->setFocused(field_->hasActiveFocus());
}

void ChipFieldLink::apply(const TextChange& change) {
  QTextDocument* doc = documentOf(field_);
  if (!doc) return;
  applying_ = true;
  // One edit block: a single step of the field's undo history, and the caret outside the
  // stretch stays where it was.
  QTextCursor cursor(doc);
  cursor.setPosition(change.start);
  cursor.setPosition(change.start + change.removed, QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  cursor.insertText(change.inserted);
  cursor.endEditBlock();
  applying_ = false;
  observeViewport(field_);
}

void ChipFieldLink::rewritten(int start, int removed, const QString& inserted, bool caretToEnd) {
  if (!field_) return;
  if (removed > 0 || !inserted.isEmpty()) apply({start, removed, inserted});
  if (caretToEnd) field_->setProperty("cursorPosition", static_cast<int>(fieldText().size()));
  caretMoved();
}

void ChipFieldLink::displayMoved() {
  if (applying_ || reading_ || !editor_ || !field_) return;
  const QString shown = fieldText();
  if (shown != editor_->display()) apply(changeBetween(shown, editor_->display()));
}

bool ChipFieldLink::paste() {
  QTextDocument* doc = documentOf(field_);
  if (!doc || !editor_ || filling()) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasText()) return false;
  QString text = mime->text();
  if (text.size() <= kPiece) return false;
  const int start = field_->property("selectionStart").toInt();
  fillAt_ = start;
  replaced_ = field_->property("selectionEnd").toInt() - start;
  pending_ = std::move(text);
  pendingAt_ = 0;
  emit fillingChanged();
  fillStep();
  if (filling()) fill_.start();
  return true;
}

void ChipFieldLink::fillStep() {
  QTextDocument* doc = documentOf(field_);
  // Qt's text edit walks every block of its document after each change, so the pieces grow
  // with what is in: a piece per frame while the draft is short, a few dozen in all for tens of
  // megabytes rather than hundreds of ever slower ones.
  qsizetype n = std::min(std::max(kPiece, pendingAt_ / 8), pending_.size() - pendingAt_);
  if (doc && n > 0) {
    if (pendingAt_ + n < pending_.size()) {
      // A piece ends behind a line break near its end, else never inside a surrogate pair or a
      // "\r\n" (which the document would read as two breaks).
      const qsizetype lineEnd = pending_.lastIndexOf(QLatin1Char('\n'), pendingAt_ + n - 1);
      const QChar last = pending_[pendingAt_ + n - 1];
      if (lineEnd >= pendingAt_ + n / 2)
        n = lineEnd + 1 - pendingAt_;
      else if (last.isHighSurrogate() || last == QLatin1Char('\r'))
        --n;
    }
    applying_ = true;
    QTextCursor cursor(doc);
    cursor.setPosition(fillAt_);
    cursor.setPosition(fillAt_ + std::exchange(replaced_, 0), QTextCursor::KeepAnchor);
    if (pendingAt_ == 0)
      cursor.beginEditBlock();
    else
      cursor.joinPreviousEditBlock();
    cursor.insertText(QStringView(pending_).sliced(pendingAt_, n).toString());
    cursor.endEditBlock();
    applying_ = false;
    fillAt_ = cursor.position();
    pendingAt_ += n;
    field_->setProperty("cursorPosition", fillAt_);
    observeViewport(field_);
    if (pendingAt_ < pending_.size()) return;
  }
  fill_.stop();
  pending_ = QString();
  pendingAt_ = 0;
  emit fillingChanged();
  if (!editor_ || !field_) return;
  caretMoved();
  const QScopedValueRollback reading(reading_, true);
  editor_->setDisplay(fieldText());
}

void ChipFieldLink::gate() {
  const bool open = editor_ && editor_->pickerOpen();
  if (open && gated_ != editor_) {
    if (gated_) kit::EscapeGate::shared().close(gated_);
    gated_ = editor_;
    kit::EscapeGate::shared().open(editor_);
  } else if (!open && gated_) {
    kit::EscapeGate::shared().close(gated_);
    gated_ = nullptr;
  }
}

void ChipFieldLink::space() {
  QTextDocument* doc = documentOf(field_);
  if (!doc || (lineSpacing_ == 0 && appliedSpacing_ == 0)) return;
  // New lines take their block's format, so the spacing set once reaches every line typed later.
  QTextCursor cursor(doc);
  cursor.select(QTextCursor::Document);
  QTextBlockFormat lines;
  lines.setLineHeight(lineSpacing_, QTextBlockFormat::LineDistanceHeight);
  cursor.mergeBlockFormat(lines);
  // A change of spacing is no edit of the person's.
  doc->clearUndoRedoStacks();
  appliedSpacing_ = lineSpacing_;
}

double ChipFieldLink::linesHeight(int lines) const {
  if (!field_) return 0;
  const QFontMetricsF metrics(field_->property("font").value<QFont>());
  return std::max(0, lines) * (metrics.height() + lineSpacing_);
}

void ChipFieldLink::measure() {
  if (!field_) return;
  const double content = field_->property("contentHeight").toDouble();
  const double low = linesHeight(minLines_);
  const double high = std::max(low, linesHeight(maxLines_));
  const double next = std::clamp(content, low, high);
  if (next == height_) return;
  height_ = next;
  emit heightChanged();
}

void HostCorner::setHost(QQuickItem* host) {
  if (host == host_) return;
  host_ = host;
  emit hostChanged();
  watch();
}

void HostCorner::setTarget(QQuickItem* target) {
  if (target == target_) return;
  target_ = target;
  emit targetChanged();
  follow();
}

void HostCorner::watch() {
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  for (QQuickItem* item = host_; item; item = item->parentItem()) {
    links_ << connect(item, &QQuickItem::xChanged, this, &HostCorner::follow);
    links_ << connect(item, &QQuickItem::yChanged, this, &HostCorner::follow);
    // A new parent changes the chain itself.
    links_ << connect(item, &QQuickItem::parentChanged, this, &HostCorner::watch);
  }
  follow();
}

void HostCorner::follow() {
  QPointF at;
  if (host_ && target_) at = host_->mapToItem(target_, QPointF(0, 0));
  if (at == at_) return;
  at_ = at;
  emit moved();
}

}  // namespace vusk::richtext

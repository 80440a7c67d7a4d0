#pragma once
// The editing state behind a rich-text field. The person edits plain text in which each
// reference stands as its token; the editor remembers the references and where their tokens
// stand, writes the stored markup from them, reads markup back, finds the mention being typed,
// ranks the catalogue for the picker and inserts the chosen entry.
//
// Every tracked token keeps its range in `display`: edits before it move it, an edit inside it
// drops the range, and the reference then falls back to the first free occurrence of its token.
// Picked people are tracked too, without a reference: their "@" starts no new mention.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "app/richtext/RefItem.h"
#include "app/richtext/RichTextState.h"
#include "protocol/refs.h"

namespace vusk::richtext {

class ChipEditor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString display READ display WRITE setDisplay NOTIFY displayChanged)
  Q_PROPERTY(QVariantList refs READ qmlRefs NOTIFY refsChanged)
  Q_PROPERTY(int picked READ picked WRITE setPicked NOTIFY pickedChanged)
  Q_PROPERTY(QVariantList catalog READ qmlCatalog NOTIFY catalogChanged)
  Q_PROPERTY(QString markup READ markup NOTIFY markupChanged)
  Q_PROPERTY(QVariant query READ qmlQuery NOTIFY queryChanged)
  Q_PROPERTY(QVariantList results READ qmlResults NOTIFY resultsChanged)
  // The picker's rows for the results, headings included.
  Q_PROPERTY(QVariantList rows READ qmlRows NOTIFY resultsChanged)
  Q_PROPERTY(QVariantList tokens READ qmlTokens NOTIFY tokensChanged)
  Q_PROPERTY(int caret READ caret WRITE setCaret NOTIFY caretChanged)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
  Q_PROPERTY(bool offering READ offering NOTIFY offeringChanged)
  Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerOpenChanged)
  Q_PROPERTY(vusk::richtext::RichTextState* source READ source WRITE setSource NOTIFY sourceChanged)

 public:
  struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Span&) const = default;
  };
  // What the field does with a key press.
  enum class KeyOutcome { Ignored, Handled, Submit, FocusNext, Cancel };
  Q_ENUM(KeyOutcome)

  explicit ChipEditor(QObject* parent = nullptr);

  [[nodiscard]] const QString& display() const { return display_; }
  // An edit of the visible text (typing, pasting): tracked ranges follow it.
  void setDisplay(const QString& text);
  [[nodiscard]] std::vector<refs::Ref> refs() const;
  // Replaces the references; none of them has a range until a pick, load or link conversion.
  void setRefs(const std::vector<refs::Ref>& list);
  [[nodiscard]] int picked() const { return picked_; }
  void setPicked(int index);
  [[nodiscard]] const std::vector<RefItem>& catalog() const { return catalog_; }
  void setCatalog(std::vector<RefItem> items);
  // Where the field's caret stands, -1 while the field does not say.
  [[nodiscard]] int caret() const { return caret_; }
  void setCaret(int at);
  [[nodiscard]] bool focused() const { return focused_; }
  void setFocused(bool on);
  [[nodiscard]] RichTextState* source() const { return source_; }
  // The state the editor loads its catalogue and lookup from, as the field does when a mention
  // starts and when pasted text holds a link; without one the editor only does as it is told.
  void setSource(RichTextState* state);

  [[nodiscard]] QString markup() const;
  Q_INVOKABLE void load(const QString& markup);
  [[nodiscard]] const std::optional<QString>& query() const { return query_; }
  [[nodiscard]] std::vector<RefItem> results() const;
  [[nodiscard]] static int rank(const RefItem& item, const QString& query);
  void pick(const RefItem& item);
  Q_INVOKABLE void pickAt(int index);
  void chipLinks(const RefLookup& lookup);
  // The ranges of the tracked tokens, in text order.
  [[nodiscard]] std::vector<Span> tokens() const;
  // Entries to offer, with the caret at the end, where a pick writes: the picker shows them
  // while its host has the focus.
  [[nodiscard]] bool offering() const { return offering_; }
  // The field counts the picker as open: focused and offering.
  [[nodiscard]] bool pickerOpen() const;
  // Shift- and Alt-Return put their newline at the end of the text.
  Q_INVOKABLE void appendNewline();
  // A key press in the field; the field does what the outcome says. `modifiers` are Qt's.
  Q_INVOKABLE vusk::richtext::ChipEditor::KeyOutcome press(int key, int modifiers, bool autoRepeat,
                                                           bool returnSends);

  [[nodiscard]] QVariantList qmlRefs() const;
  [[nodiscard]] QVariantList qmlCatalog() const;
  [[nodiscard]] QVariant qmlQuery() const { return query_ ? QVariant(*query_) : QVariant(); }
  [[nodiscard]] QVariantList qmlResults() const;
  [[nodiscard]] QVariantList qmlTokens() const;
  [[nodiscard]] QVariantList qmlRows() const;

 Q_SIGNALS:
  void displayChanged();
  void refsChanged();
  void pickedChanged();
  void catalogChanged();
  void markupChanged();
  void queryChanged();
  void resultsChanged();
  void tokensChanged();
  void caretChanged();
  void focusedChanged();
  void offeringChanged();
  void pickerOpenChanged();
  void sourceChanged();
  // The editor rewrote the text itself: the field replaces `removed` characters at `start` by
  // `inserted` (keeping its undo and caret), and moves the caret to the end when asked.
  void rewrite(int start, int removed, const QString& inserted, bool caretToEnd);

 private:
  struct Entry {
    refs::Ref ref;
    std::optional<Span> span;
    bool listed = true;  // false: a picked person, tracked without a reference
    bool operator==(const Entry&) const = default;
  };
  // An entry's ranking material, lowercased once per catalogue.
  struct Prepared {
    std::u16string label;
    std::u16string ident;
    std::u16string hay;
    bool ascii = true;
    std::vector<std::pair<std::size_t, std::size_t>> labelWords;
  };
  static Prepared prepare(const RefItem& item);
  static int rankPrepared(const Prepared& p, const std::u16string& query,
                          const std::vector<std::u16string>& words);

  // Puts a new text and new entries in place, tells what changed, and then follows the mention.
  void replace(QString text, std::vector<Entry> entries, bool fromEditor, bool caretToEnd);
  void follow();
  void updateResults();
  void updatePickerOpen();
  // The text from a little before the "@" a mention being typed would start with to the end:
  // the last "@" that is a character of its own, with no line break and no more than a query's
  // worth of text behind it. `at` counts from `from`, -1 when there is none.
  struct Tail {
    qsizetype from = 0;
    qsizetype at = -1;
    refs::Clusters clusters{std::u16string_view()};
  };
  [[nodiscard]] Tail tail() const;
  // The absolute position of the tail's "@", or -1.
  [[nodiscard]] qsizetype lastAt() const;
  [[nodiscard]] bool insideToken(qsizetype at) const;

  QString display_;
  std::vector<Entry> entries_;
  int picked_ = 0;
  std::vector<RefItem> catalog_;
  std::vector<Prepared> prepared_;
  std::optional<QString> query_;
  std::vector<int> results_;  // indices into the catalogue
  int caret_ = -1;
  bool focused_ = false;
  bool offering_ = false;
  bool pickerOpen_ = false;
  bool pickedBlank_ = false;  // the text ends in the blank a pick wrote, nothing typed since
  QPointer<RichTextState> source_;
};

}  // namespace vusk::richtext

#pragma once
// A stored body cut for showing: which form it takes, and for the rich form the pieces the flow
// lays out (prefix words, words, mentions and references as chips, line breaks, the suffix).
// Mentions are matched against the workspace's members; references look their item up in the
// catalogue, which is read only when the body holds a reference.

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "app/richtext/RefItem.h"
#include "app/richtext/RichTextState.h"
#include "core/chat.h"
#include "protocol/refs.h"

namespace vusk::richtext {

// One piece as the flow shows it.
struct ShownPiece {
  enum class Kind : std::uint8_t { prefix, word, person, ref, newline, suffix };
  Kind kind = Kind::word;
  QString text;                  // words, the prefix's words, the suffix
  std::optional<refs::Ref> ref;  // chips
  std::optional<RefItem> item;   // a reference's catalogue entry
  bool gone = false;             // a reference the catalogue no longer has
  bool operator==(const ShownPiece&) const = default;
};

// The members a body's mentions match: names longest first, and the member of a name. The
// names are asked for only when the body holds an "@": making them reads every member.
struct MentionSource {
  std::function<const refs::MentionNames&()> names;
  std::function<const MemberRecord*(std::u16string_view)> member;
};

enum class BodyForm : std::uint8_t {
  text,      // one plain run
  document,  // one plain run in three formats: selectable, or with a prefix or suffix
  rich,      // the flow of pieces
};

struct ShownBody {
  BodyForm form = BodyForm::text;
  std::vector<ShownPiece> pieces;  // for the rich form
};

// The body as shown. `lookup` is asked for only when a piece is a reference.
[[nodiscard]] ShownBody showBody(const QString& text, const std::optional<QString>& prefix,
                                 const std::optional<QString>& suffix, bool selectable,
                                 const MentionSource& mentions,
                                 const std::function<const RefLookup&()>& lookup);

// The plain form's line pitch: one line height, r(lineHeight), when it is above the font's own
// line (1.21 of its pixel size), else 0 for the font's own.
[[nodiscard]] double linePitch(double lineHeight, double size, double scale);
// The space the pitch adds between lines: max(0, r(lineHeight) - 1.21 x r(size)).
[[nodiscard]] double lineGap(double lineHeight, double size, double scale);

class RichPieceModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(QVariant prefix READ prefix WRITE setPrefix NOTIFY prefixChanged)
  Q_PROPERTY(QVariant suffix READ suffix WRITE setSuffix NOTIFY suffixChanged)
  Q_PROPERTY(bool selectable READ selectable WRITE setSelectable NOTIFY selectableChanged)
  Q_PROPERTY(vusk::richtext::RichTextState* source READ source WRITE setSource NOTIFY sourceChanged)
  // "text", "document" or "rich".
  Q_PROPERTY(QString form READ formName NOTIFY formChanged)
  // The body with every readable link replaced by its label: the rich form's accessible name.
  Q_PROPERTY(QString plain READ plain NOTIFY textChanged)

 public:
  enum Roles { KindRole = Qt::UserRole + 1, TextRole, RefRole, EntryRole, GoneRole };

  explicit RichPieceModel(QObject* parent = nullptr);

  [[nodiscard]] const QString& text() const { return text_; }
  void setText(const QString& text);
  [[nodiscard]] QVariant prefix() const;
  void setPrefix(const QVariant& prefix);
  [[nodiscard]] QVariant suffix() const;
  void setSuffix(const QVariant& suffix);
  [[nodiscard]] bool selectable() const { return selectable_; }
  void setSelectable(bool on);
  [[nodiscard]] RichTextState* source() const { return source_; }
  void setSource(RichTextState* state);
  [[nodiscard]] QString formName() const;
  [[nodiscard]] BodyForm form() const { return shown_.form; }
  [[nodiscard]] QString plain() const;
  [[nodiscard]] const std::vector<ShownPiece>& pieces() const { return shown_.pieces; }
  Q_INVOKABLE [[nodiscard]] static double linePitch(double lineHeight, double size, double scale) {
    return richtext::linePitch(lineHeight, size, scale);
  }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  void classBegin() override { complete_ = false; }
  void componentComplete() override;

 signals:
  void textChanged();
  void prefixChanged();
  void suffixChanged();
  void selectableChanged();
  void sourceChanged();
  void formChanged();

 private:
  void cut();

  QString text_;
  std::optional<QString> prefix_;
  std::optional<QString> suffix_;
  bool selectable_ = false;
  QPointer<RichTextState> source_;
  QMetaObject::Connection sourceMoved_;
  ShownBody shown_;
  bool complete_ = true;
};

// Fills a read-only text document with the plain form: the prefix and a blank in semibold, the
// body, the suffix in the muted colour, each inserted as plain text in its own format, never
// read as markup; every line `pitch` pixels high when it is above 0.
class PlainRun : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY changed)
  Q_PROPERTY(QVariant prefix READ prefix WRITE setPrefix NOTIFY changed)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(QVariant suffix READ suffix WRITE setSuffix NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(QColor muted READ muted WRITE setMuted NOTIFY changed)
  Q_PROPERTY(double pitch READ pitch WRITE setPitch NOTIFY changed)

 public:
  using QObject::QObject;

  [[nodiscard]] QQuickTextDocument* document() const { return document_; }
  void setDocument(QQuickTextDocument* document);
  [[nodiscard]] QVariant prefix() const { return prefix_; }
  void setPrefix(const QVariant& prefix);
  [[nodiscard]] const QString& text() const { return text_; }
  void setText(const QString& text);
  [[nodiscard]] QVariant suffix() const { return suffix_; }
  void setSuffix(const QVariant& suffix);
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);
  [[nodiscard]] QColor muted() const { return muted_; }
  void setMuted(const QColor& color);
  [[nodiscard]] double pitch() const { return pitch_; }
  void setPitch(double pitch);

  void classBegin() override { complete_ = false; }
  void componentComplete() override;

 signals:
  void changed();

 private:
  void refill();

  QPointer<QQuickTextDocument> document_;
  QVariant prefix_;
  QString text_;
  QVariant suffix_;
  QColor color_;
  QColor muted_;
  double pitch_ = 0;
  bool complete_ = true;
};

}  // namespace vusk::richtext

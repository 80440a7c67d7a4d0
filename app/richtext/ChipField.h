#pragma once
// What ties a rich-text field to its editor: the person's edits, caret and focus go to the
// editor; the editor's own rewrites (a pick, a newline, loaded markup, pasted links turned into
// tokens) come back as a removal and an insertion of the changed stretch, so that the caret and
// the undo history survive them. While the field's picker is open the editor keeps Escape from
// the modal host; the field's height follows its lines within their bounds.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QTimer>

#include "app/richtext/ChipEditor.h"
#include "app/richtext/Text16.h"

namespace vusk::richtext {

class ChipFieldLink : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(vusk::richtext::ChipEditor* editor READ editor WRITE setEditor NOTIFY editorChanged)
  // The text edit (a TextArea) that shows the editor's text.
  Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
  // Extra pixels between lines (already scaled).
  Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
  Q_PROPERTY(int minLines READ minLines WRITE setMinLines NOTIFY heightChanged)
  Q_PROPERTY(int maxLines READ maxLines WRITE setMaxLines NOTIFY heightChanged)
  // The height the field shows: its text's, between the two line counts; beyond, it scrolls.
  Q_PROPERTY(double height READ height NOTIFY heightChanged)
  // A long paste is going in; the field takes no keys meanwhile.
  Q_PROPERTY(bool filling READ filling NOTIFY fillingChanged)

 public:
  explicit ChipFieldLink(QObject* parent = nullptr);
  ~ChipFieldLink() override;

  [[nodiscard]] ChipEditor* editor() const { return editor_; }
  void setEditor(ChipEditor* editor);
  [[nodiscard]] QQuickItem* field() const { return field_; }
  void setField(QQuickItem* field);
  [[nodiscard]] double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing);
  [[nodiscard]] int minLines() const { return minLines_; }
  void setMinLines(int lines);
  [[nodiscard]] int maxLines() const { return maxLines_; }
  void setMaxLines(int lines);
  [[nodiscard]] double height() const { return height_; }

  // The height of `lines` lines of the field's font with the spacing after each.
  [[nodiscard]] double linesHeight(int lines) const;

  [[nodiscard]] bool filling() const { return !pending_.isEmpty(); }
  // Pastes the clipboard's text over the field's selection when it is long: Qt lays out all of
  // an inserted text before the next frame, seconds for megabytes, so it goes in a piece per
  // turn of the event loop, as one step of undo, and reaches the editor once it is all in.
  // False when there is no long text to paste: the field pastes it itself.
  Q_INVOKABLE bool paste();
  // A text longer than this is pasted by pieces; the first pieces hold this much.
  static constexpr qsizetype kPiece = 32 * 1024;

  void classBegin() override { complete_ = false; }
  void componentComplete() override;

 signals:
  void editorChanged();
  void fieldChanged();
  void lineSpacingChanged();
  void heightChanged();
  void fillingChanged();

 private slots:
  void fieldEdited();
  void caretMoved();
  void focusMoved();
  void rewritten(int start, int removed, const QString& inserted, bool caretToEnd);
  void displayMoved();
  void gate();
  void measure();
  void fillStep();

 private:
  void attach();
  void detach();
  void space();
  [[nodiscard]] QString fieldText() const;
  void apply(const TextChange& change);

  QPointer<ChipEditor> editor_;
  QPointer<QQuickItem> field_;
  QPointer<ChipEditor> gated_;  // the editor that holds Escape now
  QMetaObject::Connection editorLinks_[3];
  QMetaObject::Connection fieldLinks_[5];
  double lineSpacing_ = 0;
  double appliedSpacing_ = 0;
  int minLines_ = 1;
  int maxLines_ = 1;
  double height_ = 0;
  bool applying_ = false;
  bool reading_ = false;  // the editor takes the field's text
  bool complete_ = true;
  QString pending_;          // the paste going in
  qsizetype pendingAt_ = 0;  // how much of it is in
  int fillAt_ = 0;           // where the next piece goes
  int replaced_ = 0;         // the selection the first piece replaces
  QTimer fill_;
};

// Where an item's top-left corner stands in another item (the window's overlay), followed as the
// item or any item above it moves: the picker above a composer hangs from it.
class HostCorner : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* host READ host WRITE setHost NOTIFY hostChanged)
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(double x READ x NOTIFY moved)
  Q_PROPERTY(double y READ y NOTIFY moved)

 public:
  using QObject::QObject;

  [[nodiscard]] QQuickItem* host() const { return host_; }
  void setHost(QQuickItem* host);
  [[nodiscard]] QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);
  [[nodiscard]] double x() const { return at_.x(); }
  [[nodiscard]] double y() const { return at_.y(); }

 signals:
  void hostChanged();
  void targetChanged();
  void moved();

 private slots:
  void follow();

 private:
  void watch();

  QPointer<QQuickItem> host_;
  QPointer<QQuickItem> target_;
  QList<QMetaObject::Connection> links_;
  QPointF at_;
};

}  // namespace vusk::richtext

#pragma once
// The rich form's flow: a FlowLayout that makes its own children from a body's pieces, a text
// item per word (prefix words in the strong weight, the suffix muted) and a chip per mention or
// reference, with the values set once rather than bound, since a long list of bodies makes many
// of them while it scrolls. Line breaks are bare items marked as such.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQmlComponent>
#include <vector>

#include "app/richtext/FlowLayout.h"
#include "app/richtext/RichPieces.h"

namespace vusk::richtext {

class RichFlow : public FlowLayout {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::richtext::RichPieces* pieces READ pieces WRITE setPieces NOTIFY piecesChanged)
  // Makes a word: given `text`, `font` and `color`.
  Q_PROPERTY(QQmlComponent* word READ word WRITE setWord NOTIFY delegatesChanged)
  // Makes a chip: given `piece` ("person" or "ref"), `ref`, `item` and `gone`.
  Q_PROPERTY(QQmlComponent* chip READ chip WRITE setChip NOTIFY delegatesChanged)
  Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY lookChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
  Q_PROPERTY(QColor mutedColor READ mutedColor WRITE setMutedColor NOTIFY lookChanged)

 public:
  explicit RichFlow(QQuickItem* parent = nullptr);
  ~RichFlow() override;

  [[nodiscard]] RichPieces* pieces() const { return pieces_; }
  void setPieces(RichPieces* pieces);
  [[nodiscard]] QQmlComponent* word() const { return word_; }
  void setWord(QQmlComponent* component);
  [[nodiscard]] QQmlComponent* chip() const { return chip_; }
  void setChip(QQmlComponent* component);
  [[nodiscard]] QFont font() const { return font_; }
  void setFont(const QFont& font);
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);
  [[nodiscard]] QColor mutedColor() const { return muted_; }
  void setMutedColor(const QColor& color);

 signals:
  void piecesChanged();
  void delegatesChanged();
  void lookChanged();

 protected:
  void componentComplete() override;

 private:
  void rebuild();
  void changed(const QModelIndex& from, const QModelIndex& to);
  void restyle();
  [[nodiscard]] QQuickItem* make(int row);
  void style(QQuickItem* item, int row) const;
  void clear();

  QPointer<RichPieces> pieces_;
  QPointer<QQmlComponent> word_;
  QPointer<QQmlComponent> chip_;
  QFont font_;
  QColor color_;
  QColor muted_;
  std::vector<QPointer<QQuickItem>> made_;
  QList<QMetaObject::Connection> links_;
};

}  // namespace vusk::richtext

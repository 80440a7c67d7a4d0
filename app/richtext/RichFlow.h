#pragma once
// The rich form's flow: a FlowLayout over a body's pieces. Chips are items made from the `chip`
// component; words are measured with the font alone and drawn as runs, one text item for the
// words that sit side by side in a row in one style, since a long list of bodies would otherwise
// carry an item per word. A word wider than the whole width is a run of its own, wrapped in it.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQmlComponent>
#include <vector>

#include "app/richtext/FlowLayout.h"
#include "app/richtext/RichPieceModel.h"

namespace vusk::richtext {

// A text's size in a font: its advance (trailing blanks included) and one line's height, or, in
// `width`, the height of its wrapped lines.
[[nodiscard]] QSizeF textSize(const QString& text, const QFont& font,
                              std::optional<double> width = std::nullopt);

class RichFlow : public vusk::richtext::FlowLayout {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(
      vusk::richtext::RichPieceModel* pieces READ pieces WRITE setPieces NOTIFY piecesChanged)
  // Makes a run of words; it is given `text`, `font`, `color`, `wrapMode` and its geometry.
  Q_PROPERTY(QQmlComponent* word READ word WRITE setWord NOTIFY delegatesChanged)
  // Makes a chip: given `piece` ("person" or "ref"), `ref`, `item` and `gone`.
  Q_PROPERTY(QQmlComponent* chip READ chip WRITE setChip NOTIFY delegatesChanged)
  Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY lookChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
  Q_PROPERTY(QColor mutedColor READ mutedColor WRITE setMutedColor NOTIFY lookChanged)
  // The texts of the runs shown, in order.
  Q_PROPERTY(QStringList runs READ runs NOTIFY laidOut)

 public:
  explicit RichFlow(QQuickItem* parent = nullptr);
  ~RichFlow() override;

  [[nodiscard]] RichPieceModel* pieces() const { return pieces_; }
  void setPieces(RichPieceModel* pieces);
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
  [[nodiscard]] QStringList runs() const;

 signals:
  void piecesChanged();
  void delegatesChanged();
  void lookChanged();

 protected:
  void componentComplete() override;
  std::size_t collect() override;
  [[nodiscard]] bool breaksAt(std::size_t index) const override;
  QSizeF measureAt(std::size_t index, std::optional<double> width) override;
  void placeAt(std::size_t index, const QRectF& place) override;
  void placed(const std::vector<FlowRow>& rows) override;

 private:
  struct Entry {
    enum class Kind : std::uint8_t { word, chip, lineBreak };
    Kind kind = Kind::word;
    QString text;
    bool strong = false;  // a prefix word
    bool muted = false;   // the suffix
    QPointer<QQuickItem> chip;
    QSizeF natural;
    QRectF place;
  };

  void rebuild();
  void changed(const QModelIndex& from, const QModelIndex& to);
  void restyle();
  [[nodiscard]] QQuickItem* makeChip(int row);
  [[nodiscard]] QQuickItem* run(std::size_t index);
  [[nodiscard]] QFont fontOf(const Entry& entry) const;
  void clear();

  QPointer<RichPieceModel> pieces_;
  QPointer<QQmlComponent> word_;
  QPointer<QQmlComponent> chip_;
  QFont font_;
  QFont strong_;
  QColor color_;
  QColor muted_;
  std::vector<Entry> entries_;
  std::vector<QPointer<QQuickItem>> runs_;  // made once, reused by later layouts
  std::size_t shownRuns_ = 0;
  QList<QMetaObject::Connection> links_;
};

}  // namespace vusk::richtext

#pragma once
// A stored body that is only read, drawn by one item as RichText shows it: the rich form's words
// and chips where RichFlow would put its text items and chip items, to the pixel, or the plain
// form's wrapped lines as its text item shows them. A stored thread opens with a dozen bodies on
// its first screen, and the flow's items (a few runs and a chip of a dozen items each) cost more
// to make and to tear down than the rest of a message. The chips stay links: a click opens the
// chip's item through the rich-text state, the pointer turns to a hand over one, and `help` and
// `helpBox` tell the view which hover help to show where. Nothing in it is selectable, as in the
// flow; `spoken` is what RichText gives screen readers.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/DrawnItem.h"
#include "app/kit/Theme.h"
#include "app/richtext/RefChips.h"
#include "app/richtext/RichPieceModel.h"

namespace vusk::kit {
class Env;
}

namespace vusk::richtext {

class RichTextState;

class RichTextItem : public kit::DrawnItem {
  Q_OBJECT
  QML_ELEMENT
  // The stored body, cut for showing as RichText cuts it (never selectable, no prefix or suffix).
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(vusk::richtext::RichTextState* source READ source WRITE setSource NOTIFY sourceChanged)
  // The text's size and its least line height, before the scales, as RichText takes them.
  Q_PROPERTY(double size READ size WRITE setSize NOTIFY lookChanged)
  Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lookChanged)
  // "text" or "rich", as RichText's form.
  Q_PROPERTY(QString form READ form NOTIFY laidOut)
  // What a screen reader reads for the body, as RichText's accessible name.
  Q_PROPERTY(QString spoken READ spoken NOTIFY textChanged)
  // The texts of the runs drawn, in order, as the flow's `runs`.
  Q_PROPERTY(QStringList runs READ runs NOTIFY laidOut)
  Q_PROPERTY(int rowCount READ rowCount NOTIFY laidOut)
  // The hover help of the chip under the pointer, empty when none, and where that chip stands.
  Q_PROPERTY(QString help READ help NOTIFY hoverChanged)
  Q_PROPERTY(QRectF helpBox READ helpBox NOTIFY hoverChanged)

 public:
  // A run of words in one style on one row; one wider than the whole width wraps in it.
  struct Run {
    QString text;
    QFont font;
    QColor color;
    QRectF box;
    bool wraps = false;
  };
  // A chip: its look and where the chip item would stand, its clear sides included.
  struct Chip {
    std::size_t at = 0;  // into the body's cut
    ChipLook look;
    QRectF box;
    double side = 0;  // clear space left and right of the face
  };
  struct Layout {
    // The plain form's lines, laid out; none for one line that fits, drawn from the kept shapes.
    std::unique_ptr<QTextLayout> lines;
    std::vector<Run> runs;
    std::vector<Chip> chips;
    int rows = 0;
    QSizeF natural;  // the width with no limit, the height in the item's width
  };

  explicit RichTextItem(QQuickItem* parent = nullptr);
  ~RichTextItem() override;

  [[nodiscard]] QString text() const { return cut_->text(); }
  void setText(const QString& text);
  [[nodiscard]] RichTextState* source() const { return source_; }
  void setSource(RichTextState* source);
  [[nodiscard]] double lineHeight() const { return lineHeight_; }
  void setLineHeight(double height);
  [[nodiscard]] double size() const { return size_; }
  void setSize(double size);
  [[nodiscard]] QString form() const { return cut_->formName(); }
  [[nodiscard]] QString spoken() const;
  [[nodiscard]] QStringList runs() const;
  [[nodiscard]] int rowCount() const { return layout_.rows; }
  [[nodiscard]] QString help() const;
  [[nodiscard]] QRectF helpBox() const;

  [[nodiscard]] const Layout& layout() const { return layout_; }
  // The chip at `point`, an index into layout().chips.
  [[nodiscard]] std::optional<std::size_t> chipAt(QPointF point) const;

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void textChanged();
  void sourceChanged();
  void lookChanged();
  void laidOut();
  void hoverChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& next, const QRectF& old) override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;

 private:
  void relayout();
  void restyle();
  [[nodiscard]] double roomWidth() const;
  void layOutFlow(Layout& next) const;
  void layOutPlain(Layout& next) const;
  void hover(std::optional<std::size_t> chip);
  void paintChip(QPainter* painter, const Chip& chip) const;

  RichPieceModel* cut_;  // its own
  QPointer<RichTextState> source_;
  QPointer<kit::Env> env_;
  double size_ = 13;
  double lineHeight_ = 20;
  // From the size, the line height, the scales and the theme.
  double rowHeight_ = 0;
  double pitch_ = 0;
  QFont font_;
  QFont strong_;
  QColor color_;
  QColor muted_;
  Layout layout_;
  // What the layout was made from.
  struct Inputs {
    QString text;
    int cuts = 0;
    double width = 0;
    QFont font;
    double rowHeight = 0;
    double pitch = 0;
    QColor color, muted;
    kit::Theme theme;
    bool operator==(const Inputs&) const = default;
  };
  std::optional<Inputs> laidOutFor_;
  int cuts_ = 0;  // how often the cut changed
  std::optional<std::size_t> hovered_;
  std::optional<std::size_t> pressed_;
};

}  // namespace vusk::richtext

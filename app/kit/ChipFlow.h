#pragma once
// A field's committed chips (an address and its remove control each), laid out left to right with
// a new line when the next would pass the right edge, then drawn and hit-tested by this one item.
// A paste can commit hundreds at once: a chip made of its own items cost a rectangle, a text and a
// button each, most of the paste's frame. The lines are drawn in bands of a few lines, so a
// change redraws only the bands whose chips moved or changed. Screen readers see a list whose
// items are the chips by their text, each with its remove button.
//
// The field that follows the chips is the view's own item: it goes at (tailX, tailY), on the last
// line when `tailWidth` still fits there, as a wrapping row would put it.

#include <QtQml/qqmlregistration.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPen;

namespace vusk::kit {

class ChipBand;

class ChipFlow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // Each row a chip: its text from `textRole`, and from `validRole`, when named, whether it is
  // drawn in the plain colours (else the invalid ones).
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(QString textRole MEMBER textRole_ WRITE setTextRole NOTIFY modelChanged)
  Q_PROPERTY(QString validRole MEMBER validRole_ WRITE setValidRole NOTIFY modelChanged)
  Q_PROPERTY(int count READ count NOTIFY laidOut)

  // The layout: the gap between neighbours and between lines; room each chip's cell keeps after
  // the chip (inside the wrap test) and above and below it on its line.
  Q_PROPERTY(double spacing MEMBER spacing_ WRITE setSpacing NOTIFY lookChanged)
  Q_PROPERTY(double trailSpace MEMBER trailSpace_ WRITE setTrailSpace NOTIFY lookChanged)
  Q_PROPERTY(double lineInset MEMBER lineInset_ WRITE setLineInset NOTIFY lookChanged)
  // The item placed after the last chip, and where it goes.
  Q_PROPERTY(double tailWidth MEMBER tailWidth_ WRITE setTailWidth NOTIFY lookChanged)
  Q_PROPERTY(double tailHeight MEMBER tailHeight_ WRITE setTailHeight NOTIFY lookChanged)
  Q_PROPERTY(double tailX READ tailX NOTIFY laidOut)
  Q_PROPERTY(double tailY READ tailY NOTIFY laidOut)

  // A chip, left to right: `leading`, the symbol when named and its gap, the text, `textGap`, the
  // remove button (a square with the cross centred in it) and `trailing`.
  Q_PROPERTY(QFont font MEMBER font_ WRITE setFont NOTIFY lookChanged)
  Q_PROPERTY(double chipHeight MEMBER chipHeight_ WRITE setChipHeight NOTIFY lookChanged)
  Q_PROPERTY(double radius MEMBER radius_ WRITE setRadius NOTIFY lookChanged)
  Q_PROPERTY(double borderWidth MEMBER borderWidth_ WRITE setBorderWidth NOTIFY lookChanged)
  Q_PROPERTY(QColor borderColor MEMBER borderColor_ WRITE setBorderColor NOTIFY lookChanged)
  Q_PROPERTY(double leading MEMBER leading_ WRITE setLeading NOTIFY lookChanged)
  Q_PROPERTY(double trailing MEMBER trailing_ WRITE setTrailing NOTIFY lookChanged)
  Q_PROPERTY(QString symbol MEMBER symbol_ WRITE setSymbol NOTIFY lookChanged)
  Q_PROPERTY(int symbolSide MEMBER symbolSide_ WRITE setSymbolSide NOTIFY lookChanged)
  Q_PROPERTY(double symbolGap MEMBER symbolGap_ WRITE setSymbolGap NOTIFY lookChanged)
  Q_PROPERTY(QColor symbolColor MEMBER symbolColor_ WRITE setSymbolColor NOTIFY lookChanged)
  Q_PROPERTY(double textGap MEMBER textGap_ WRITE setTextGap NOTIFY lookChanged)
  Q_PROPERTY(double buttonSide MEMBER buttonSide_ WRITE setButtonSide NOTIFY lookChanged)
  Q_PROPERTY(double buttonRadius MEMBER buttonRadius_ WRITE setButtonRadius NOTIFY lookChanged)
  Q_PROPERTY(int crossSide MEMBER crossSide_ WRITE setCrossSide NOTIFY lookChanged)
  Q_PROPERTY(QColor fill MEMBER fill_ WRITE setFill NOTIFY lookChanged)
  Q_PROPERTY(QColor ink MEMBER ink_ WRITE setInk NOTIFY lookChanged)
  Q_PROPERTY(QColor crossColor MEMBER crossColor_ WRITE setCrossColor NOTIFY lookChanged)
  Q_PROPERTY(QColor invalidFill MEMBER invalidFill_ WRITE setInvalidFill NOTIFY lookChanged)
  Q_PROPERTY(QColor invalidInk MEMBER invalidInk_ WRITE setInvalidInk NOTIFY lookChanged)
  Q_PROPERTY(QColor invalidCross MEMBER invalidCross_ WRITE setInvalidCross NOTIFY lookChanged)
  // Behind the remove button while the pointer is over it or presses it; none when transparent.
  Q_PROPERTY(QColor hoverFill MEMBER hoverFill_ WRITE setHoverFill NOTIFY lookChanged)
  // Pieces are centred on their line as anchors centre them inside a row (a piece of odd height
  // sits half a pixel higher); otherwise exactly.
  Q_PROPERTY(bool rowCentring MEMBER rowCentring_ WRITE setRowCentring NOTIFY lookChanged)
  // The remove button's accessible name; "%1" stands for the chip's text.
  Q_PROPERTY(QString removeName MEMBER removeName_ NOTIFY lookChanged)

  // The chip whose remove button the pointer is over (-1 for none), and that button's box.
  Q_PROPERTY(int hoveredRemove READ hoveredRemove NOTIFY hoverChanged)
  Q_PROPERTY(QRectF hoveredRect READ hoveredRect NOTIFY hoverChanged)

 public:
  // Lines of chips drawn by one band.
  static constexpr int kBandLines = 8;

  struct Chip {
    QString text;
    bool valid = true;
    double textWidth = 0;
    double textHeight = 0;
    QRectF box;  // in the flow
  };

  explicit ChipFlow(QQuickItem* parent = nullptr);
  ~ChipFlow() override;

  [[nodiscard]] QAbstractItemModel* model() const { return model_; }
  void setModel(QAbstractItemModel* model);
  void setTextRole(const QString& role);
  void setValidRole(const QString& role);
  [[nodiscard]] int count();
  [[nodiscard]] double tailX();
  [[nodiscard]] double tailY();
  [[nodiscard]] int hoveredRemove() const { return hovered_; }
  [[nodiscard]] QRectF hoveredRect();

  void setSpacing(double v) { setLook(spacing_, v); }
  void setTrailSpace(double v) { setLook(trailSpace_, v); }
  void setLineInset(double v) { setLook(lineInset_, v); }
  void setTailWidth(double v) { setLook(tailWidth_, v); }
  void setTailHeight(double v) { setLook(tailHeight_, v); }
  void setFont(const QFont& f);
  void setChipHeight(double v) { setLook(chipHeight_, v); }
  void setRadius(double v) { setLook(radius_, v); }
  void setBorderWidth(double v) { setLook(borderWidth_, v); }
  void setBorderColor(const QColor& c) { setLook(borderColor_, c); }
  void setLeading(double v) { setLook(leading_, v); }
  void setTrailing(double v) { setLook(trailing_, v); }
  void setSymbol(const QString& s) { setLook(symbol_, s); }
  void setSymbolSide(int v) { setLook(symbolSide_, v); }
  void setSymbolGap(double v) { setLook(symbolGap_, v); }
  void setSymbolColor(const QColor& c) { setLook(symbolColor_, c); }
  void setTextGap(double v) { setLook(textGap_, v); }
  void setButtonSide(double v) { setLook(buttonSide_, v); }
  void setButtonRadius(double v) { setLook(buttonRadius_, v); }
  void setCrossSide(int v) { setLook(crossSide_, v); }
  void setFill(const QColor& c) { setLook(fill_, c); }
  void setInk(const QColor& c) { setLook(ink_, c); }
  void setCrossColor(const QColor& c) { setLook(crossColor_, c); }
  void setInvalidFill(const QColor& c) { setLook(invalidFill_, c); }
  void setInvalidInk(const QColor& c) { setLook(invalidInk_, c); }
  void setInvalidCross(const QColor& c) { setLook(invalidCross_, c); }
  void setHoverFill(const QColor& c) { setLook(hoverFill_, c); }
  void setRowCentring(bool v) { setLook(rowCentring_, v); }

  // The chips as laid out now.
  [[nodiscard]] const std::vector<Chip>& chips();
  Q_INVOKABLE [[nodiscard]] QString textAt(int index);
  Q_INVOKABLE [[nodiscard]] bool validAt(int index);
  // The chip's box, and its remove button's, in the flow; empty outside the list.
  Q_INVOKABLE [[nodiscard]] QRectF chipRect(int index);
  Q_INVOKABLE [[nodiscard]] QRectF removeRect(int index);
  // The chip holding the text, or -1.
  Q_INVOKABLE [[nodiscard]] int indexOf(const QString& text);
  // The chip whose remove button holds the point, or -1.
  Q_INVOKABLE [[nodiscard]] int removeAt(double x, double y);
  // Where the chip's text is drawn: its left edge and the top of its line box.
  [[nodiscard]] QPointF textOrigin(int index);
  [[nodiscard]] QString removeNameOf(int index);
  // As a click on the chip's remove button.
  void pressRemove(int index);

  // What a band draws; read while the scene is synchronised (the view's thread waits).
  struct Drawn {
    QString text;
    bool valid = true;
    bool lit = false;  // the remove button hovered or pressed
    QRectF box;        // in the band
    bool operator==(const Drawn&) const = default;
  };
  void paintBand(QPainter* painter, std::size_t band);
  void paintChips(QPainter* painter, const std::vector<Drawn>& drawn);

 Q_SIGNALS:
  void modelChanged();
  void lookChanged();
  void laidOut();
  void hoverChanged();
  // The remove button of the chip at `index` was clicked (or pressed by a screen reader).
  void removed(int index, const QString& text);

 protected:
  void componentComplete() override;
  void updatePolish() override;
  void geometryChange(const QRectF& next, const QRectF& old) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  template <class T>
  void setLook(T& field, const T& value) {
    if (field == value) return;
    field = value;
    lookDirty_ = true;
    invalidate();
    Q_EMIT lookChanged();
  }
  void invalidate();
  void readModel();
  void layout();
  void ensureLayout();
  void placeBands();
  // Draws the bands whose chips changed that are now in view.
  void revealBands();
  [[nodiscard]] bool onScreen(const QRectF& local) const;
  void hookFrames(QQuickWindow* window);
  void setHovered(int index);
  // A piece's top in its chip: the symbol, the text or the remove button.
  [[nodiscard]] double pieceTop(double piece, double textHeight) const;
  void drawBox(QPainter* painter, const QRectF& box, const QColor& fill, const QPen& border,
               double ratio);
  // The remove button's box in a chip whose text has this size.
  [[nodiscard]] QRectF buttonIn(const QRectF& box, double textWidth, double textHeight) const;

  QPointer<QAbstractItemModel> model_;
  QString textRole_, validRole_;
  double spacing_ = 0, trailSpace_ = 0, lineInset_ = 0, tailWidth_ = 0, tailHeight_ = 0;
  QFont font_;
  double chipHeight_ = 26, radius_ = 0, borderWidth_ = 0;
  QColor borderColor_ = Qt::transparent;
  double leading_ = 0, trailing_ = 0;
  QString symbol_;
  int symbolSide_ = 0;
  double symbolGap_ = 0;
  QColor symbolColor_;
  double textGap_ = 0, buttonSide_ = 0, buttonRadius_ = 0;
  int crossSide_ = 0;
  QColor fill_, ink_, crossColor_, invalidFill_, invalidInk_, invalidCross_;
  QColor hoverFill_ = Qt::transparent;
  bool rowCentring_ = false;
  QString removeName_ = QStringLiteral("Remove %1");

  bool modelDirty_ = true;
  bool layoutDirty_ = true;
  bool lookDirty_ = true;
  std::vector<Chip> chips_;
  std::vector<double> lineTops_;  // each line's top, and after the last its bottom
  std::vector<int> lineFirst_;    // each line's first chip
  double tailX_ = 0, tailY_ = 0;
  // A band's lines: its box in the flow, its chips, and its item, made while it is in view.
  // `stale` until drawn as it is now.
  struct Band {
    Band();
    Band(Band&&) noexcept;
    Band& operator=(Band&&) noexcept;
    ~Band();
    QRectF box;
    std::vector<Drawn> drawn;
    bool stale = true;
    std::unique_ptr<ChipBand> item;
  };
  std::vector<Band> bands_;
  QMetaObject::Connection frameHook_;
  int hovered_ = -1;
  int pressed_ = -1;
  struct Measures;
  std::unique_ptr<Measures> measures_;
};

}  // namespace vusk::kit

#pragma once
// A day column's event blocks, all drawn by one item: a crowded week holds hundreds of blocks,
// and one painted picture per day is made and scrolled far faster than an item per block. The
// column hit-tests its blocks itself: a press and a click on a block, the block under the
// pointer, and the drag of a block its person may move (the view draws the block being carried
// as an item of its own). Each block is an accessible button with its own name.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "app/calendar/WeekGridLogic.h"
#include "app/kit/PaintedEntries.h"
#include "app/kit/PictureTiles.h"

class QAccessibleInterface;
class QThreadPool;

namespace vusk::calendar {

// One block as it is drawn: its face, and the fonts and lengths it is drawn with.
struct BlockPicture {
  QColor fill, ink, border;
  bool twoLine = false;
  QString heading, detail;
};
struct BlockMetrics {
  QFont titleFont, timeFont;
  double corner = 0, inset = 0, top = 0, gap = 0;
};
// Draws a block into `box`, where it stands in the painter: its rounded fill, a border where it
// has one, and its heading, wrapped onto two lines with the detail after it or elided on one.
void drawBlock(QPainter* painter, const QRectF& box, const BlockPicture& block,
               const BlockMetrics& metrics);
// A block as a column draws it: where, its face and lengths, and whether it fades as a whole.
struct PlacedBlock {
  QRectF box;
  BlockPicture picture;
  BlockMetrics metrics;
  bool pending = false;
};
void drawPlaced(QPainter* painter, const PlacedBlock& block);

// The threads that draw crowded faces away from the painting thread.
inline constexpr int kFaceThreads = 4;
[[nodiscard]] QThreadPool& facePool();
// Has each of those threads draw a line in each of `fonts` now, away from any frame: a thread's
// first text in a font loads the font for that thread, costing more than all it then draws in a
// crowded first frame. A font is warmed once; one not yet set (the default font) is left alone.
void warmFaceThreads(const std::vector<QFont>& fonts);

// What every block is drawn with, set once from QML for all the columns.
class BlockLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QFont titleFont MEMBER titleFont NOTIFY changed)
  Q_PROPERTY(QFont timeFont MEMBER timeFont NOTIFY changed)
  // A teammate's busy time is ringed in this colour.
  Q_PROPERTY(QColor busyBorder MEMBER busyBorder NOTIFY changed)
  Q_PROPERTY(double corner MEMBER corner NOTIFY changed)
  // The texts' left and right inset; the title's top on one line and on two; the gap above the
  // times.
  Q_PROPERTY(double inset MEMBER inset NOTIFY changed)
  Q_PROPERTY(double lineTop MEMBER lineTop NOTIFY changed)
  Q_PROPERTY(double wrappedTop MEMBER wrappedTop NOTIFY changed)
  Q_PROPERTY(double gap MEMBER gap NOTIFY changed)

 public:
  // Its fonts are warmed on the face threads as they are set: the look is made with the grid,
  // well before the grid's first frame draws its columns there.
  explicit BlockLook(QObject* parent = nullptr);

  QFont titleFont, timeFont;
  QColor busyBorder = Qt::transparent;
  double corner = 5, inset = 7, lineTop = 2, wrappedTop = 5, gap = 1;

  [[nodiscard]] BlockMetrics metrics(bool twoLine) const {
    return {titleFont, timeFont, corner, inset, twoLine ? wrappedTop : lineTop, gap};
  }

 Q_SIGNALS:
  void changed();
};

class BlockColumnItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The column's blocks: a list with the block rows' roles.
  Q_PROPERTY(QObject* blocks READ blocks WRITE setBlocks NOTIFY blocksChanged)
  Q_PROPERTY(vusk::calendar::BlockLook* look READ look WRITE setLook NOTIFY lookChanged)
  // The grid's snapping of a drag.
  Q_PROPERTY(vusk::calendar::WeekGridLogic* cells MEMBER cells_ NOTIFY cellsChanged)
  // The item whose card is open; its block is drawn solid with white text.
  Q_PROPERTY(QString openId READ openId WRITE setOpenId NOTIFY openChanged)
  Q_PROPERTY(int openRow READ openRow NOTIFY openChanged)
  Q_PROPERTY(QRectF openFrame READ openFrame NOTIFY openChanged)
  // The block under the pointer, -1 for none, and its frame and tooltip.
  Q_PROPERTY(int hovered READ hovered NOTIFY hoveredChanged)
  Q_PROPERTY(QRectF hoveredFrame READ hoveredFrame NOTIFY hoveredChanged)
  Q_PROPERTY(QString hoveredTip READ hoveredTip NOTIFY hoveredChanged)
  // The block being carried, -1 for none, with its roles; it is not drawn in its place.
  Q_PROPERTY(int carried READ carried NOTIFY carriedChanged)
  Q_PROPERTY(QVariantMap carriedBlock READ carriedBlock NOTIFY carriedChanged)
  // Where the carried block is drawn from its frame: whole quarter hours and columns.
  Q_PROPERTY(QPointF drag READ drag WRITE setDrag NOTIFY dragChanged)
  // The part of the column in sight; empty for all of it. Blocks are drawn as they come into
  // sight, so a crowded day out of sight costs nothing until it is scrolled to.
  Q_PROPERTY(QRectF shown READ shown WRITE setShown NOTIFY shownChanged)

 public:
  explicit BlockColumnItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QObject* blocks() const;
  void setBlocks(QObject* blocks);
  [[nodiscard]] BlockLook* look() const { return look_; }
  void setLook(BlockLook* look);
  [[nodiscard]] QString openId() const { return openId_; }
  void setOpenId(const QString& id);
  [[nodiscard]] int openRow() const { return openRow_; }
  [[nodiscard]] QRectF openFrame() const { return frameOf(openRow_); }
  [[nodiscard]] int hovered() const { return hovered_; }
  [[nodiscard]] QRectF hoveredFrame() const { return frameOf(hovered_); }
  [[nodiscard]] QString hoveredTip() const;
  [[nodiscard]] int carried() const { return carried_; }
  [[nodiscard]] QVariantMap carriedBlock() const { return block(carried_); }
  [[nodiscard]] QPointF drag() const { return drag_; }
  void setDrag(QPointF d);

  [[nodiscard]] QRectF shown() const { return shown_; }
  void setShown(const QRectF& shown);

  [[nodiscard]] int count() const;
  // The topmost block at a point in the column, -1 for none.
  Q_INVOKABLE [[nodiscard]] int blockAt(double x, double y) const;
  [[nodiscard]] int entryAt(double x, double y) const { return blockAt(x, y); }
  // Every role of the block at `row` by name; empty outside the list.
  Q_INVOKABLE [[nodiscard]] QVariantMap block(int row) const;
  [[nodiscard]] QRectF frameOf(int row) const;
  [[nodiscard]] QString speechOf(int row) const;
  // The pointer at a point of the column, or gone from it (any point outside).
  Q_INVOKABLE void hoverAt(double x, double y);
  // Holds the block at `row` as carried, drawn by the view at its frame plus `drag`; false when
  // there is no such block. `putDown` lets it go without moving its event.
  Q_INVOKABLE bool carry(int row);
  Q_INVOKABLE void putDown();
  // Presses and releases the block at `row` as a click there does.
  void press(int row);

  // The accessible entry of the block at `row`, made when first asked for.
  [[nodiscard]] QAccessibleInterface* entry(int row) const;

  // Draws the blocks of the part in sight that lie in the painter's clip, as the column shows them.
  void paint(QPainter* painter) const;

 Q_SIGNALS:
  void blocksChanged();
  void lookChanged();
  void cellsChanged();
  void openChanged();
  void hoveredChanged();
  void carriedChanged();
  void dragChanged();
  void shownChanged();
  // A left press on a block, and its click: released over the block without a drag.
  void blockPressed(const QString& itemId);
  void blockClicked(const QString& itemId);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;

 private:
  void changedRows();
  void findOpen();
  [[nodiscard]] QString itemIdOf(int row) const;
  [[nodiscard]] bool draggable(int row) const;
  void setHovered(int row);
  void endDrag(bool drop);
  // The part to draw, and all of it drawn anew.
  [[nodiscard]] QRectF wanted() const;
  void redraw();

  // The row at `row`, which must be in the list.
  [[nodiscard]] const BlockRow& rowAt(int row) const;
  // The blocks to draw between two heights, on the window's whole pixels from `origin`.
  [[nodiscard]] std::vector<PlacedBlock> placedIn(double top, double bottom, QPointF origin) const;
  // A column drawn anew in full, with many blocks in sight, is drawn away from the painting
  // thread as the frame's sync begins, each tile of it on a thread of its own: their texts'
  // shaping is most of a crowded week's first frame. The tiles drawn are then shown as they are.
  void drawAway();
  void watchWindow(QQuickWindow* window);
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  struct Away {
    double top = 0, bottom = 0;
    kit::PictureTiles::Layout layout;
    QPointF origin;
    // The tiles drawn, each with its index.
    std::vector<std::pair<int, std::shared_future<QImage>>> parts;
  };
  std::optional<Away> away_;
  bool full_ = true;  // drawn anew in full at the next sync
  QMetaObject::Connection syncing_;

  QPointer<app::KeyedList> list_;
  std::vector<QMetaObject::Connection> listChanges_;
  QPointer<BlockLook> look_;
  QMetaObject::Connection lookChange_;
  QPointer<WeekGridLogic> cells_;
  QMetaObject::Connection cellsUpdate_;
  QString openId_;
  int openRow_ = -1;
  int hovered_ = -1;
  // The press on a block: its row, where, and whether it became a drag of the item it carries.
  int pressRow_ = -1;
  QPointF pressAt_;
  bool dragging_ = false;
  int carried_ = -1;
  QString carriedId_;
  QString pressId_;
  QPointF moved_;
  QPointF drag_;
  QRectF shown_;
  // What is to be drawn since the last full redraw, from top to bottom, and what the tiles hold.
  double bandTop_ = 0, bandBottom_ = 0;
  double drawnTop_ = 0, drawnBottom_ = 0;
  mutable kit::PaintedEntries<BlockColumnItem> entries_;
};

}  // namespace vusk::calendar

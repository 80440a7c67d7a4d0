#pragma once
// The all-day lanes' bars, all drawn by one item: a crowded week shows dozens of them, and one
// painted picture is made far faster than an item per bar. The item hit-tests its bars itself
// (a press and a click on a bar; any other press goes to what lies under it), and each bar is an
// accessible button named as it is spoken.

#include <QtQml/qqmlregistration.h>

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <future>
#include <optional>
#include <vector>

#include "app/calendar/WeekGridLogic.h"
#include "app/kit/PaintedEntries.h"
#include "app/kit/PictureTiles.h"

class QAccessibleInterface;

namespace vusk::calendar {

// What every bar is drawn with, set once from QML for all of them.
class LaneLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QFont font MEMBER font NOTIFY changed)
  Q_PROPERTY(double corner MEMBER corner NOTIFY changed)
  // The marker's left inset and the gap after it; its size, the diamond's side and the square's
  // corner.
  Q_PROPERTY(double inset MEMBER inset NOTIFY changed)
  Q_PROPERTY(double markSize MEMBER markSize NOTIFY changed)
  Q_PROPERTY(double diamondSize MEMBER diamondSize NOTIFY changed)
  Q_PROPERTY(double markCorner MEMBER markCorner NOTIFY changed)

 public:
  // Its font is warmed on the face threads as it is set, as a block look's are.
  explicit LaneLook(QObject* parent = nullptr);

  QFont font;
  double corner = 4, inset = 6, markSize = 9, diamondSize = 7, markCorner = 2;

 Q_SIGNALS:
  void changed();
};

class LaneBarsItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The bars: a list of lane rows.
  Q_PROPERTY(QObject* lanes READ lanes WRITE setLanes NOTIFY lanesChanged)
  Q_PROPERTY(vusk::calendar::LaneLook* look READ look WRITE setLook NOTIFY lookChanged)
  // The cells that fill the lanes, which tell of rows handed new items.
  Q_PROPERTY(vusk::calendar::WeekGridLogic* cells READ cells WRITE setCells NOTIFY cellsChanged)
  // The item whose card is open, the row of its bar (-1 for none) and the bar's frame.
  Q_PROPERTY(QString openId READ openId WRITE setOpenId NOTIFY openChanged)
  Q_PROPERTY(int openRow READ openRow NOTIFY openChanged)
  Q_PROPERTY(QRectF openFrame READ openFrame NOTIFY openChanged)

 public:
  explicit LaneBarsItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QObject* lanes() const;
  void setLanes(QObject* lanes);
  [[nodiscard]] LaneLook* look() const { return look_; }
  void setLook(LaneLook* look);
  [[nodiscard]] WeekGridLogic* cells() const { return cells_; }
  void setCells(WeekGridLogic* cells);
  [[nodiscard]] QString openId() const { return openId_; }
  void setOpenId(const QString& id);
  [[nodiscard]] int openRow() const { return openRow_; }
  [[nodiscard]] QRectF openFrame() const { return frameOf(openRow_); }

  [[nodiscard]] int count() const;
  // The bar at a point, -1 for none.
  Q_INVOKABLE [[nodiscard]] int entryAt(double x, double y) const;
  // The bar at `row`: its itemId, frame and speech; empty outside the list.
  Q_INVOKABLE [[nodiscard]] QVariantMap bar(int row) const;
  [[nodiscard]] QRectF frameOf(int row) const;
  [[nodiscard]] QString speechOf(int row) const;
  // Presses and releases the bar at `row` as a click there does.
  void press(int row);
  // The accessible entry of the bar at `row`, made when first asked for.
  [[nodiscard]] QAccessibleInterface* entry(int row) const;

  // Draws every bar, as the item shows them.
  void paint(QPainter* painter) const;

 Q_SIGNALS:
  void lanesChanged();
  void lookChanged();
  void cellsChanged();
  void openChanged();
  // A left press on a bar, and its click: released over the bar it was pressed on.
  void barPressed(const QString& itemId);
  void barClicked(const QString& itemId);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;

 private:
  void changedRows();
  void findOpen();
  // The bars drawn anew are drawn away from the painting thread as the frame's sync begins, at
  // the same time as the day columns' blocks; the tiles drawn are then shown as they are.
  void drawAway();
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  struct Away {
    kit::PictureTiles::Layout layout;
    QPointF origin;
    // Every tile, from the top down.
    std::shared_future<std::vector<QImage>> tiles;
  };
  std::optional<Away> away_;
  bool full_ = true;
  QMetaObject::Connection syncing_;
  [[nodiscard]] const LaneRow& rowAt(int row) const;
  [[nodiscard]] QString itemIdOf(int row) const;

  QPointer<app::KeyedList> list_;
  std::vector<QMetaObject::Connection> listChanges_;
  QPointer<LaneLook> look_;
  QMetaObject::Connection lookChange_;
  QPointer<WeekGridLogic> cells_;
  QMetaObject::Connection cellsUpdate_;
  QString openId_;
  int openRow_ = -1;
  int pressRow_ = -1;
  QString pressId_;
  mutable kit::PaintedEntries<LaneBarsItem> entries_;
};

}  // namespace vusk::calendar

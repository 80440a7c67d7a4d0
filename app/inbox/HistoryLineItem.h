#pragma once
// The drawn form of a history line in the open row: the icon (the actor's avatar, or the new
// status of a move), the actor's name, the phrases and status chips of what happened, and the
// age after them. It stands where the row of items it replaces stood, to the pixel: a stored
// thread's first screen holds a few such lines, and each of those rows cost as much as the rest
// of the screen's lines together. The age's full time shows on hover through the view, over
// `timeBox`, while `timeHovered` tells that the pointer is there.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "app/kit/DrawnItem.h"
#include "app/kit/DrawnText.h"
#include "core/issues.h"

namespace vusk::kit {
class Env;
}

namespace vusk::inbox {

class HistoryLineItem : public vusk::kit::DrawnItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY faceChanged)
  // What InboxState.eventLine gives for the event: its pieces and icon.
  Q_PROPERTY(QVariantMap eventLine READ eventLine WRITE setEventLine NOTIFY faceChanged)
  Q_PROPERTY(QString age READ age WRITE setAge NOTIFY faceChanged)
  // Where the age is drawn, for its hover.
  Q_PROPERTY(QRectF timeBox READ timeBox NOTIFY faceChanged)
  Q_PROPERTY(bool timeHovered READ timeHovered NOTIFY timeHoveredChanged)
  // What a screen reader reads for the line.
  Q_PROPERTY(QString spoken READ spoken NOTIFY faceChanged)

 public:
  using Text = kit::DrawnText;
  // A status drawn as its glyph in the square `box`.
  struct Glyph {
    WorkflowStateRecord status;
    QRectF box;
    int mark = 0;  // the side of a finished status's check or cross
  };
  // Everything the face draws, in the item's coordinates.
  struct Layout {
    std::optional<QRectF> avatar;  // the actor's initials tile, when the icon is no status
    std::vector<Glyph> glyphs;     // the icon's and the chips' statuses
    std::vector<Text> texts;       // the name, the phrases and chip names, then the age
    QRectF line;                   // the part right of the icon column the texts may take
    bool cut = false;              // the texts are wider than that part
    double height = 0;
  };

  explicit HistoryLineItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& v);
  [[nodiscard]] QVariantMap eventLine() const { return line_; }
  void setEventLine(const QVariantMap& v);
  [[nodiscard]] QString age() const { return age_; }
  void setAge(const QString& v);
  [[nodiscard]] QRectF timeBox() const;
  [[nodiscard]] bool timeHovered() const { return timeHovered_; }
  [[nodiscard]] QString spoken() const;

  [[nodiscard]] Layout layout() const;

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void faceChanged();
  void timeHoveredChanged();

 protected:
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  struct Piece {
    QString text;
    std::optional<WorkflowStateRecord> status;
  };
  void changed();
  void hoverAt(std::optional<QPointF> point);

  QString name_, age_;
  QVariantMap line_;
  std::vector<Piece> pieces_;
  std::optional<WorkflowStateRecord> icon_;
  QPointer<kit::Env> env_;
  bool timeHovered_ = false;
};

}  // namespace vusk::inbox

#pragma once
// The open row's history, drawn: a line per event, stacked with a gap between them. A message or
// a comment reads as a small chat message (its head, made from MessageHead.qml, and its drawn body
// under the author's row), anything else as one drawn history line. The lines are made here rather
// than by a repeater of QML lines: a stored thread opens with a dozen on its first screen, and each
// such line's items, bindings and loaders cost more than the rest of the screen together. Lines are
// made at once until they fill `fill` (and at least the first eight); the rest after the window has
// drawn, a few a frame, so the row's first frame waits only for what it shows. Which hover help
// shows, a chip's or an age's full time, is told here, for one tooltip over all the lines.

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <vector>

#include "app/model/HandOut.h"
#include "core/inbox.h"

class QQmlComponent;

namespace vusk::richtext {
class RichTextItem;
class RichTextState;
}  // namespace vusk::richtext

namespace vusk::inbox {

class HistoryLineItem;
class InboxState;

class EventLinesItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The open row's detail, and whether these lines are its older, folded events.
  Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY detailChanged)
  Q_PROPERTY(bool earlier READ earlier WRITE setEarlier NOTIFY detailChanged)
  // The session core's inbox state (how a history line reads) and the rich-text state (bodies).
  Q_PROPERTY(QObject* inbox READ inboxObject WRITE setInbox NOTIFY sourcesChanged)
  Q_PROPERTY(QObject* richText READ richTextObject WRITE setRichText NOTIFY sourcesChanged)
  // Changes when the workspace's statuses are read again: history lines draw their chips anew.
  Q_PROPERTY(int statuses READ statuses WRITE setStatuses NOTIFY statusesChanged)
  // The height the lines made at once fill; the gap between two lines.
  Q_PROPERTY(double fill READ fill WRITE setFill NOTIFY fillChanged)
  Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
  // How many lines are made so far.
  Q_PROPERTY(int made READ made NOTIFY madeChanged)
  // The hover help under the pointer (a chip's, or an age's full time), empty when none, and
  // where it stands in this item.
  Q_PROPERTY(QString help READ help NOTIFY helpChanged)
  Q_PROPERTY(QRectF helpBox READ helpBox NOTIFY helpChanged)

 public:
  // The lines made at once before the pane's height is looked at.
  static constexpr int kAtLeast = 8;
  // Lines made in each step after a frame.
  static constexpr int kPerStep = 8;

  explicit EventLinesItem(QQuickItem* parent = nullptr);
  ~EventLinesItem() override;

  [[nodiscard]] QVariant detail() const { return detail_; }
  void setDetail(const QVariant& detail);
  [[nodiscard]] bool earlier() const { return earlier_; }
  void setEarlier(bool earlier);
  [[nodiscard]] QObject* inboxObject() const;
  void setInbox(QObject* inbox);
  [[nodiscard]] QObject* richTextObject() const;
  void setRichText(QObject* source);
  [[nodiscard]] int statuses() const { return statuses_; }
  void setStatuses(int statuses);
  [[nodiscard]] double fill() const { return fill_; }
  void setFill(double fill);
  [[nodiscard]] double spacing() const { return spacing_; }
  void setSpacing(double spacing);
  [[nodiscard]] int made() const { return static_cast<int>(lines_.size()); }
  [[nodiscard]] QString help() const { return help_; }
  [[nodiscard]] QRectF helpBox() const { return helpBox_; }

 Q_SIGNALS:
  void detailChanged();
  void sourcesChanged();
  void statusesChanged();
  void fillChanged();
  void spacingChanged();
  void madeChanged();
  void helpChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& next, const QRectF& old) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void updatePolish() override;

 private:
  // One event's faces: a head and a body, or a history line.
  struct Line {
    InboxEvent event;
    QQuickItem* head = nullptr;
    richtext::RichTextItem* body = nullptr;
    HistoryLineItem* history = nullptr;
    double y = 0;
    [[nodiscard]] double height() const;
  };

  void rebuild();
  void redrawHistory();
  void clear();
  // Makes lines until `last` is made or, when `filling`, the made ones reach below `fill`.
  void makeLines(std::size_t last, bool filling);
  void makeLine(const InboxEvent& event, double y);
  QQuickItem* makeHead(const QString& name, const QString& age);
  void placeLine(Line& line) const;
  void restack();
  void rehover();
  void speak(QQuickItem* face, const QString& spoken) const;
  // A face's size changed: the lines are stacked again before the next frame.
  Q_SLOT void restackLater();

  QVariant detail_;
  bool earlier_ = false;
  std::vector<InboxEvent> events_;
  InboxItem item_;
  QPointer<InboxState> inbox_;
  QPointer<richtext::RichTextState> richText_;
  int statuses_ = 0;
  double fill_ = 0;
  double spacing_ = 0;
  std::vector<Line> lines_;
  QQmlComponent* headForm_ = nullptr;  // made with the first message's head
  bool placing_ = false;  // the faces' sizes change as they are placed, which asks no restack
  QString help_;
  QRectF helpBox_;
  app::FrameSteps steps_;
};

}  // namespace vusk::inbox

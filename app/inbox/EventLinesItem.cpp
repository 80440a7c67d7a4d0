#include "app/inbox/EventLinesItem.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

#include "app/inbox/HistoryLineItem.h"
#include "app/inbox/InboxGadgets.h"
#include "app/inbox/InboxState.h"
#include "app/inbox/InboxTexts.h"
#include "app/kit/Days.h"
#include "app/kit/InboxTime.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/TaskTime.h"
#include "app/model/QmlValue.h"
#include "app/richtext/RichTextItem.h"
#include "app/richtext/RichTextState.h"

namespace vusk::inbox {

namespace {

double r(double n) { return kit::LayoutScale::shared().scaled(n); }

// A message's lengths at scale 1.0: the body below the author's row, the space under it.
constexpr double kBodyGap = 2;
constexpr double kBelow = 8;
// The body's text size and least line height, before the scales.
constexpr double kBodySize = 13;
constexpr double kBodyLine = 20;

// One of a message head's boxes ("rowBox", "avatarBox"), in the head.
QRectF headBox(const QQuickItem* head, const char* box) {
  return head ? head->property(box).toRectF() : QRectF();
}

// What a history line reads of the item; another item with these the same reads the same.
bool sameLineItem(const InboxItem& a, const InboxItem& b) {
  return a.kind == b.kind && a.channelId == b.channelId && a.startsAt == b.startsAt &&
         a.allDay == b.allDay;
}

}  // namespace

double EventLinesItem::Line::height() const {
  if (history) return history->implicitHeight();
  const double avatar = headBox(head, "avatarBox").bottom();
  const double text = headBox(head, "rowBox").bottom() + r(kBodyGap) + body->implicitHeight();
  return std::max(avatar, text) + r(kBelow);
}

EventLinesItem::EventLinesItem(QQuickItem* parent)
    : QQuickItem(parent), steps_([this] {
        makeLines(lines_.size() + kPerStep, false);
        if (lines_.size() < events_.size()) steps_.ask();
      }) {}

EventLinesItem::~EventLinesItem() = default;

QObject* EventLinesItem::inboxObject() const { return inbox_; }
QObject* EventLinesItem::richTextObject() const { return richText_; }

void EventLinesItem::setDetail(const QVariant& detail) {
  if (detail == detail_) return;
  detail_ = detail;
  rebuild();
}

void EventLinesItem::setEarlier(bool earlier) {
  if (earlier == earlier_) return;
  earlier_ = earlier;
  rebuild();
}

void EventLinesItem::setInbox(QObject* inbox) {
  auto* state = qobject_cast<InboxState*>(inbox);
  if (state == inbox_) return;
  inbox_ = state;
  Q_EMIT sourcesChanged();
  clear();
  rebuild();
}

void EventLinesItem::setRichText(QObject* source) {
  auto* state = qobject_cast<richtext::RichTextState*>(source);
  if (state == richText_) return;
  richText_ = state;
  for (Line& line : lines_)
    if (line.body) line.body->setSource(state);
  Q_EMIT sourcesChanged();
}

void EventLinesItem::setStatuses(int statuses) {
  if (statuses == statuses_) return;
  statuses_ = statuses;
  redrawHistory();
  Q_EMIT statusesChanged();
}

void EventLinesItem::setFill(double fill) {
  if (fill == fill_) return;
  fill_ = fill;
  Q_EMIT fillChanged();
}

void EventLinesItem::setSpacing(double spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  restack();
  Q_EMIT spacingChanged();
}

// Another detail of the same events keeps its lines (a reload of the open row); other events
// are drawn afresh, the first screenful at once.
void EventLinesItem::rebuild() {
  // Made once every first value is in: lines made before the width came were laid out twice.
  if (!isComponentComplete()) return;
  InboxDetail detail;
  std::vector<InboxEvent> events;
  if (detail_.isValid() && !detail_.isNull() && app::fromQml(detail_, detail))
    events = earlier_ ? std::move(detail.earlier) : std::move(detail.events);
  const bool sameEvents = events == events_;
  const bool sameItem = sameLineItem(detail.item, item_);
  item_ = std::move(detail.item);
  if (sameEvents && sameItem && !lines_.empty()) return;
  if (sameEvents && !lines_.empty()) return redrawHistory();
  events_ = std::move(events);
  clear();
  Q_EMIT detailChanged();
  makeLines(events_.size(), true);
  if (lines_.size() < events_.size()) steps_.ask();
}

// What a history line says hangs on the item and the statuses.
void EventLinesItem::redrawHistory() {
  if (!inbox_) return;
  for (Line& line : lines_) {
    if (!line.history) continue;
    line.history->setEventLine(inbox_->eventLineOf(line.event, item_));
    speak(line.history, line.history->spoken());
  }
}

void EventLinesItem::clear() {
  steps_.stop();
  if (lines_.empty()) return;
  // Taken out now and deleted later: a click on a chip can open another row from inside its body.
  for (Line& line : lines_)
    for (QQuickItem* face :
         {static_cast<QQuickItem*>(line.head), static_cast<QQuickItem*>(line.body),
          static_cast<QQuickItem*>(line.history)})
      if (face) {
        face->disconnect(this);
        face->setParentItem(nullptr);
        face->deleteLater();
      }
  lines_.clear();
  setImplicitHeight(0);
  Q_EMIT madeChanged();
  rehover();
}

void EventLinesItem::makeLines(std::size_t last, bool filling) {
  const std::size_t before = lines_.size();
  double y = lines_.empty() ? 0 : lines_.back().y + lines_.back().height() + spacing_;
  while (lines_.size() < std::min(last, events_.size())) {
    // A line that starts below the fill is out of sight whatever stands above the lines.
    if (filling && lines_.size() >= kAtLeast && y >= fill_) break;
    makeLine(events_[lines_.size()], y);
    y = lines_.back().y + lines_.back().height() + spacing_;
  }
  if (lines_.size() == before) return;
  setImplicitHeight(lines_.back().y + lines_.back().height());
  Q_EMIT madeChanged();
}

void EventLinesItem::makeLine(const InboxEvent& event, double y) {
  Line line;
  line.event = event;
  line.y = y;
  const QString name = app::qs(event.actorName);
  const QString age = kit::InboxTime::ago(kit::Days::shared(), event.at);
  if (readsAsMessage(event.kind)) {
    line.head = makeHead(name, age);
    line.body = new richtext::RichTextItem(this);
    line.body->setObjectName(QStringLiteral("body"));
    line.body->setSize(kBodySize);
    line.body->setLineHeight(kBodyLine);
    line.body->setSource(richText_);
    line.body->setText(app::qs(event.body));
    connect(line.body, &QQuickItem::implicitHeightChanged, this, &EventLinesItem::restackLater);
    connect(line.body, &richtext::RichTextItem::hoverChanged, this, &EventLinesItem::rehover);
  } else {
    line.history = new HistoryLineItem(this);
    line.history->setObjectName(QStringLiteral("historyForm"));
    line.history->setName(name);
    if (inbox_) line.history->setEventLine(inbox_->eventLineOf(event, item_));
    line.history->setAge(age);
    connect(line.history, &QQuickItem::implicitHeightChanged, this, &EventLinesItem::restackLater);
    connect(line.history, &HistoryLineItem::timeHoveredChanged, this, &EventLinesItem::rehover);
  }
  {
    const QScopedValueRollback placing(placing_, true);
    placeLine(line);
  }
  if (line.body) {
    speak(line.body, line.body->spoken());
  } else {
    speak(line.history, line.history->spoken());
  }
  lines_.push_back(std::move(line));
}

// Where the faces of a line stand, for its top and the lines' width.
void EventLinesItem::placeLine(Line& line) const {
  const double w = width();
  if (line.history) {
    line.history->setPosition({0, line.y});
    line.history->setSize({w, line.history->implicitHeight()});
    return;
  }
  const QRectF row = headBox(line.head, "rowBox");
  if (line.head) {
    line.head->setPosition({0, line.y});
    line.head->setWidth(w);
    line.head->setHeight(std::max(headBox(line.head, "avatarBox").bottom(), row.bottom()));
  }
  line.body->setPosition({row.x(), line.y + row.bottom() + r(kBodyGap)});
  line.body->setWidth(std::max(0.0, w - row.x()));
  line.body->setHeight(line.body->implicitHeight());
}

// A message's head from MessageHead.qml, in this item's context, its texts set before its
// bindings first run.
QQuickItem* EventLinesItem::makeHead(const QString& name, const QString& age) {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return nullptr;
  if (!headForm_)
    headForm_ = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/Vusk/Inbox/MessageHead.qml")),
                                  QQmlComponent::PreferSynchronous, this);
  QObject* made = headForm_->beginCreate(qmlContext(this));
  auto* head = qobject_cast<QQuickItem*>(made);
  if (!head) {
    qWarning("%s", qPrintable(headForm_->errorString()));
    delete made;
    return nullptr;
  }
  head->setParent(this);
  head->setParentItem(this);
  head->setProperty("name", name);
  head->setProperty("age", age);
  head->setWidth(width());
  headForm_->completeCreate();
  // Its boxes move with the scales and the width.
  for (const char* box : {"rowBox", "avatarBox"})
    QQmlProperty(head, QString::fromLatin1(box)).connectNotifySignal(this, SLOT(restackLater()));
  return head;
}

void EventLinesItem::restackLater() {
  if (!placing_) polish();
}

void EventLinesItem::restack() {
  const QScopedValueRollback placing(placing_, true);
  double y = 0;
  for (Line& line : lines_) {
    line.y = y;
    placeLine(line);
    y += line.height() + spacing_;
  }
  setImplicitHeight(lines_.empty() ? 0 : y - spacing_);
  rehover();
}

void EventLinesItem::componentComplete() {
  QQuickItem::componentComplete();
  rebuild();
}

void EventLinesItem::updatePolish() { restack(); }

void EventLinesItem::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickItem::geometryChange(next, old);
  if (next.width() != old.width()) restack();
}

void EventLinesItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange) return;
  // Out of its window, as a view on its way out is, it makes no more lines.
  steps_.setWindow(data.window);
  if (!data.window)
    steps_.stop();
  else if (lines_.size() < events_.size())
    steps_.ask();
}

// The help of the chip or the age under the pointer; the pointer rests on one line at most.
void EventLinesItem::rehover() {
  QString help;
  QRectF box;
  for (const Line& line : lines_) {
    if (line.body && !line.body->help().isEmpty()) {
      help = line.body->help();
      box = line.body->helpBox().translated(line.body->position());
      break;
    }
    if (line.history && line.history->timeHovered()) {
      help = kit::TaskTime::full(kit::Days::shared(), line.event.at);
      box = line.history->timeBox().translated(line.history->position());
      break;
    }
  }
  if (help == help_ && box == helpBox_) return;
  help_ = help;
  helpBox_ = box;
  Q_EMIT helpChanged();
}

// A drawn face reads out as static text, as the items it stands for did.
void EventLinesItem::speak(QQuickItem* face, const QString& spoken) const {
  QQmlContext* context = qmlContext(this);
  if (!context) return;
  QQmlProperty(face, QStringLiteral("Accessible.role"), context)
      .write(static_cast<int>(QAccessible::StaticText));
  QQmlProperty(face, QStringLiteral("Accessible.name"), context).write(spoken);
}

}  // namespace vusk::inbox

/*
 * Works out the texts, flags and colours of an event card from one calendar item, and passes the
 * card's buttons on. setOpened() converts the QML value and open() keeps the copy; from then on
 * the getters ask item() which version to read, and the call getters use meeting() to look up a
 * running call. Values are computed on demand, so their freshness rests on follow(), which turns
 * the signals of the model, the calendar and the calls into changed. The actions need the calendar
 * state or the model and are silent no-ops without it.
 */
#include "app/calendar/EventCardLogic.h"

#include <QStringList>

#include "app/calendar/CalendarGadgets.h"
#include "app/calendar/CalendarLook.h"
#include "app/calendar/CalendarState.h"
#include "app/model/LiveCalls.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/sidebar.h"

namespace vusk::calendar {

using app::qs;

namespace {
app::SessionCore* installed() { return app::SessionCore::create(nullptr, nullptr); }
const QString dot = QStringLiteral(" · ");
}  // namespace

// Each guest lands in at most one count: no answer is waiting, and an answer outside the three
// known words is counted nowhere. Only counts above zero are written, so four yes and one
// unanswered give "4 yes, 1 waiting".
QString answerSummary(const std::vector<CalendarGuest>& guests) {
  int yes = 0, maybe = 0, no = 0, waiting = 0;
  for (const CalendarGuest& g : guests) {
    if (!g.response)
      ++waiting;
    else if (*g.response == "yes")
      ++yes;
    else if (*g.response == "maybe")
      ++maybe;
    else if (*g.response == "no")
      ++no;
  }
  QStringList parts;
  if (yes > 0) parts << QStringLiteral("%1 yes").arg(yes);
  if (maybe > 0) parts << QStringLiteral("%1 maybe").arg(maybe);
  if (no > 0) parts << QStringLiteral("%1 no").arg(no);
  if (waiting > 0) parts << QStringLiteral("%1 waiting").arg(waiting);
  return parts.join(QStringLiteral(", "));
}

EventCardLogic::EventCardLogic(QObject* parent) : EventCardLogic(installed(), parent) {}

EventCardLogic::EventCardLogic(app::SessionCore* model, QObject* parent)
    : QObject(parent), model_(model) {
  follow();
}

// Called once, from the constructor. Without a model nothing is connected, and the calendar and
// the calls are each connected only if the model has them.
void EventCardLogic::follow() {
  if (!model_) return;
  connect(model_, &app::SessionCore::sidebarChanged, this, &EventCardLogic::changed);
  if (auto* s = state()) connect(s, &CalendarState::itemsChanged, this, &EventCardLogic::changed);
  if (auto* c = model_->state<app::LiveCalls>()) {
    connect(c, &app::LiveCalls::liveCallsChanged, this, &EventCardLogic::changed);
    connect(c, &app::LiveCalls::callChanged, this, &EventCardLogic::changed);
  }
}

CalendarState* EventCardLogic::state() const {
  return model_ ? qobject_cast<CalendarState*>(model_->stateAt(app::StateKey::calendar)) : nullptr;
}

QVariant EventCardLogic::opened() const { return hasOpened_ ? app::toQml(opened_) : QVariant(); }

void EventCardLogic::setOpened(const QVariant& item) {
  CalendarItem i;
  if (!app::fromQml(item, i)) return;
  open(std::move(i));
}

void EventCardLogic::open(CalendarItem item) {
  opened_ = std::move(item);
  // Must be true before changed goes out: a listener that reads opened() or currentItem() straight
  // back would get an empty value otherwise.
  hasOpened_ = true;
  Q_EMIT changed();
}

// The choice is made on every call, so an item that leaves the loaded range and returns is picked
// up again without reopening the card. The reference may point at the calendar's own copy; do not
// keep it across changes there.
const CalendarItem& EventCardLogic::item() const {
  if (const auto* s = state())
    if (const CalendarItem* current = s->loaded(opened_.id)) return *current;
  return opened_;
}

QVariant EventCardLogic::currentItem() const {
  return hasOpened_ ? app::toQml(item()) : QVariant();
}

const CalendarGuest* EventCardLogic::me() const {
  for (const CalendarGuest& g : item().guests)
    if (g.me) return &g;
  return nullptr;
}

std::optional<CallInfo> EventCardLogic::meeting() const {
  const auto* s = state();
  if (!s || !hasOpened_) return std::nullopt;
  return s->meeting(item().eventId, item().startsAt);
}

// ---------------------------------------------------------------------------------------------
// Header

QString EventCardLogic::kind() const { return qs(item().kind); }

QString EventCardLogic::title() const {
  const CalendarItem& i = item();
  if (i.kind == "busy") return qs(i.ownerName) + QStringLiteral(" is busy");
  return qs(i.title);
}

QColor EventCardLogic::swatch() const {
  const CalendarItem& i = item();
  // A milestone with a project colour is drawn in that; without one it falls through to its
  // calendar's colour like the other kinds.
  if (i.kind == "milestone" && i.projectColor) return ink::dot(i);
  return ink::solid(i.calendar);
}

QString EventCardLogic::when() const { return text::when(calendarDays(), item()); }

// Order matters: the kinds with their own lines return first, so the code from the calendar name
// down sees only the rest, the ordinary events.
QString EventCardLogic::source() const {
  const CalendarItem& i = item();
  if (i.kind == "task")
    return i.projectName ? qs(*i.projectName) + QStringLiteral(" · due date") : QString();
  if (i.kind == "milestone")
    return i.projectName ? qs(*i.projectName) + QStringLiteral(" · milestone") : QString();
  if (i.kind == "busy") return {};
  const auto repeats = text::repeats(calendarDays(), i);
  if (i.kind == "out") {
    QString line = qs(i.ownerName) + QStringLiteral(" is out of office");
    if (repeats) line += dot + *repeats;
    return line;
  }
  QString name;
  if (i.calendar == "workspace") {
    // Both branches meet in a temporary optional, which the const reference keeps alive to the end
    // of this block. Without a model it is empty and the plain word is used.
    const auto& sidebar = model_ ? model_->sidebar() : std::nullopt;
    name = sidebar ? qs(sidebar->workspaceName) : QStringLiteral("Workspace");
  } else {
    name = qs(i.ownerName);
  }
  // Replaces the workspace or owner name, so an out-of-office event owned by Ana reads "Out of
  // office · from Ana" to other people.
  if (i.outOfOffice) name = QStringLiteral("Out of office");
  const CalendarGuest* mine = me();
  QStringList parts;
  parts << ((mine && mine->userId == i.ownerId)
                ? name
                : name + QStringLiteral(" · from ") + qs(i.ownerName));
  if (repeats) parts << *repeats;
  return parts.join(dot);
}

bool EventCardLogic::hasMenu() const { return item().kind == "event" && item().canEdit; }

QString EventCardLogic::deleteText() const {
  return item().repeat == "none" ? QStringLiteral("Delete event")
                                 : QStringLiteral("Delete every time");
}

// ---------------------------------------------------------------------------------------------
// The call

bool EventCardLogic::showsJoin() const { return item().kind == "event" && !item().allDay; }

QString EventCardLogic::joinText() const {
  const auto call = meeting();
  const auto* s = state();
  // The call must be running and the person in it to read as opening; a running call alone still
  // offers to join.
  return call && s && s->inCall(*call) ? QStringLiteral("Open call")
                                       : QStringLiteral("Join Vusk call");
}

QString EventCardLogic::joinCount() const {
  const auto call = meeting();
  if (!call || call->people.empty()) return {};
  if (call->people.size() == 1) return qs(call->people.front().name) + QStringLiteral(" is in");
  return QStringLiteral("%1 in call").arg(call->people.size());
}

// ---------------------------------------------------------------------------------------------
// Details

bool EventCardLogic::showsDetails() const {
  const CalendarItem& i = item();
  if (i.kind != "event") return false;
  // One guest alone does not count as details: it takes two, as in showsGuests().
  return i.guests.size() >= 2 || i.channelId || i.projectId || !i.notes.empty();
}

bool EventCardLogic::showsGuests() const { return item().guests.size() >= 2; }

QString EventCardLogic::guestCount() const {
  return QStringLiteral("%1 guests").arg(item().guests.size());
}

QString EventCardLogic::summary() const { return answerSummary(item().guests); }

QVariantList EventCardLogic::avatars() const {
  QVariantList out;
  const auto& guests = item().guests;
  // The size is tested as well as the limit, so a list shorter than five is not read past its end.
  for (std::size_t k = 0; k < guests.size() && k < 5; ++k) {
    const CalendarGuest& g = guests[k];
    QVariantMap a;
    a[QStringLiteral("userId")] = qs(g.userId);
    a[QStringLiteral("name")] = qs(g.name);
    a[QStringLiteral("faded")] = g.response == "no";
    a[QStringLiteral("tip")] = qs(g.name) + QStringLiteral(": ") +
                               (g.response ? qs(*g.response) : QStringLiteral("no answer yet"));
    out.push_back(a);
  }
  return out;
}

bool EventCardLogic::showsChannel() const { return item().channelId && item().channelName; }
QString EventCardLogic::channelName() const { return qs(item().channelName); }
bool EventCardLogic::showsProjectLink() const { return item().projectId && item().projectName; }
QString EventCardLogic::projectName() const { return qs(item().projectName); }
QString EventCardLogic::projectColor() const {
  return item().projectColor ? qs(*item().projectColor) : QStringLiteral("#888888");
}
QString EventCardLogic::notes() const { return qs(item().notes); }

// ---------------------------------------------------------------------------------------------
// Task, project and answer rows

bool EventCardLogic::showsTask() const { return item().kind == "task"; }
QString EventCardLogic::identifier() const { return qs(item().identifier.value_or("")); }
bool EventCardLogic::showsProject() const {
  return item().kind == "milestone" && item().projectId.has_value();
}
// An event the person is not a guest of has no answer of theirs to mark, so the row stays hidden.
bool EventCardLogic::showsAnswer() const { return item().kind == "event" && me() != nullptr; }
QString EventCardLogic::answer() const {
  const CalendarGuest* mine = me();
  return mine && mine->response ? qs(*mine->response) : QString();
}

// ---------------------------------------------------------------------------------------------
// Actions

void EventCardLogic::edit() {
  if (auto* s = state()) s->editEvent(item());
}

void EventCardLogic::remove() {
  if (auto* s = state()) s->deleteEvent(item().eventId);
}

void EventCardLogic::join() {
  if (auto* s = state()) s->openPrejoin(item());
}

void EventCardLogic::openTask() {
  // Tasks carry the id of their issue in eventId.
  if (model_) model_->setSelection(app::Destination::issue(item().eventId));
}

void EventCardLogic::openProject() {
  // An item without a project leaves the selection as it is.
  if (model_ && item().projectId)
    model_->setSelection(app::Destination::project(*item().projectId));
}

void EventCardLogic::openChannel() {
  if (model_ && item().channelId)
    model_->setSelection(app::Destination::channel(*item().channelId));
}

void EventCardLogic::respond(const QString& response) {
  if (auto* s = state()) s->respondToEvent(item().eventId, app::str(response));
}

}  // namespace vusk::calendar

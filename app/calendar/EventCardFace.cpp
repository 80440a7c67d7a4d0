/*
 * Answers what an event card shows about one calendar item and carries out the card's actions.
 * open() stores a copy of the item, but what is shown is read through item(), which prefers the
 * calendar state's loaded copy with the same id, so the card follows edits made elsewhere. Nothing
 * is cached: changes to the sidebar, the calendar items or the live calls come out as the single
 * changed signal, upon which readers fetch the values again. Actions go to the calendar state or
 * become a new selection on the model, and do nothing when that target is missing.
 */
#include "app/calendar/EventCardFace.h"

#include <QStringList>

#include "app/calendar/CalendarGadgets.h"
#include "app/calendar/CalendarInk.h"
#include "app/calendar/CalendarState.h"
#include "app/model/AppModel.h"
#include "app/model/LiveCalls.h"
#include "app/model/QmlFace.h"
#include "core/sidebar.h"

namespace vusk::calendar {

using app::qs;

namespace {
app::AppModel* installed() { return app::AppModel::create(nullptr, nullptr); }
const QString dot = QStringLiteral(" · ");
}  // namespace

// A guest without an answer counts as waiting, while an answer other than yes, maybe or no is left
// out of the counts. Groups at zero are dropped: two yes, one no and three unanswered give "2 yes,
// 1 no, 3 waiting", and an empty list gives an empty string.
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

EventCardFace::EventCardFace(QObject* parent) : EventCardFace(installed(), parent) {}

EventCardFace::EventCardFace(app::AppModel* model, QObject* parent)
    : QObject(parent), model_(model) {
  follow();
}

// Runs once, from the constructor. The sources share one signal because a single readout can
// depend on several of them, as source() does on the item and on the sidebar.
void EventCardFace::follow() {
  if (!model_) return;
  connect(model_, &app::AppModel::sidebarChanged, this, &EventCardFace::changed);
  if (auto* s = state())
    connect(s, &CalendarState::calendarItemsChanged, this, &EventCardFace::changed);
  if (auto* c = model_->state<app::LiveCalls>()) {
    connect(c, &app::LiveCalls::liveCallsChanged, this, &EventCardFace::changed);
    connect(c, &app::LiveCalls::callChanged, this, &EventCardFace::changed);
  }
}

// Null without a model, and also when the object under the calendar key is of another type, so
// callers test the result.
CalendarState* EventCardFace::state() const {
  return model_ ? qobject_cast<CalendarState*>(model_->stateAt(app::StateKey::calendar)) : nullptr;
}

QVariant EventCardFace::opened() const { return hasOpened_ ? app::toQml(opened_) : QVariant(); }

// A value that does not convert leaves the previous item open and emits nothing.
void EventCardFace::setOpened(const QVariant& item) {
  CalendarItem i;
  if (!app::fromQml(item, i)) return;
  open(std::move(i));
}

void EventCardFace::open(CalendarItem item) {
  opened_ = std::move(item);
  hasOpened_ = true;
  Q_EMIT changed();
}

// Looks the item up again on each call, by the id of the opened copy. The reference leads to
// whatever loaded() points at or to opened_, so take it anew after a reload or another open().
const CalendarItem& EventCardFace::item() const {
  if (const auto* s = state())
    if (const CalendarItem* current = s->loaded(opened_.id)) return *current;
  return opened_;
}

QVariant EventCardFace::currentItem() const { return hasOpened_ ? app::toQml(item()) : QVariant(); }

const CalendarGuest* EventCardFace::me() const {
  for (const CalendarGuest& g : item().guests)
    if (g.me) return &g;
  return nullptr;
}

std::optional<CallInfo> EventCardFace::meeting() const {
  const auto* s = state();
  if (!s || !hasOpened_) return std::nullopt;
  // The start time goes along with the event id, so the lookup can tell one occurrence of a
  // repeating event from the next.
  return s->meeting(item().eventId, item().startsAt);
}

// ---------------------------------------------------------------------------------------------
// Header

QString EventCardFace::kind() const { return qs(item().kind); }

QString EventCardFace::title() const {
  const CalendarItem& i = item();
  if (i.kind == "busy") return qs(i.ownerName) + QStringLiteral(" is busy");
  return qs(i.title);
}

QColor EventCardFace::swatch() const {
  const CalendarItem& i = item();
  if (i.kind == "milestone" && i.projectColor) return ink::dot(i);
  return ink::solid(i.calendar);
}

QString EventCardFace::when() const { return text::when(calendarDays(), item()); }

// Tasks and milestones name their project or give nothing, busy items give nothing, and out items
// name the owner. What is left is treated as an event: calendar name, sender, repeat rule.
QString EventCardFace::source() const {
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
    const auto& sidebar = model_ ? model_->sidebar() : std::nullopt;
    name = sidebar ? qs(sidebar->workspaceName) : QStringLiteral("Workspace");
  } else {
    name = qs(i.ownerName);
  }
  if (i.outOfOffice) name = QStringLiteral("Out of office");
  const CalendarGuest* mine = me();
  QStringList parts;
  // The sender is left out only when the person is both a listed guest and the owner. A workspace
  // event owned by Ana, with no sidebar loaded, reads "Workspace · from Ana" to others and plain
  // "Workspace" to Ana herself.
  parts << ((mine && mine->userId == i.ownerId)
                ? name
                : name + QStringLiteral(" · from ") + qs(i.ownerName));
  if (repeats) parts << *repeats;
  return parts.join(dot);
}

bool EventCardFace::hasMenu() const { return item().kind == "event" && item().canEdit; }

// remove() passes the event id and no start time, so for a repeating event the wording covers the
// whole series.
QString EventCardFace::deleteText() const {
  return item().repeat == "none" ? QStringLiteral("Delete event")
                                 : QStringLiteral("Delete every time");
}

// ---------------------------------------------------------------------------------------------
// The call

bool EventCardFace::showsJoin() const { return item().kind == "event" && !item().allDay; }

// The wording turns to opening only when the person is already in this very call; a call that
// others have started still reads as joining.
QString EventCardFace::joinText() const {
  const auto call = meeting();
  const auto* s = state();
  return call && s && s->inCall(*call) ? QStringLiteral("Open call")
                                       : QStringLiteral("Join Vusk call");
}

QString EventCardFace::joinCount() const {
  const auto call = meeting();
  if (!call || call->people.empty()) return {};
  if (call->people.size() == 1) return qs(call->people.front().name) + QStringLiteral(" is in");
  return QStringLiteral("%1 in call").arg(call->people.size());
}

// ---------------------------------------------------------------------------------------------
// Details

bool EventCardFace::showsDetails() const {
  const CalendarItem& i = item();
  if (i.kind != "event") return false;
  return i.guests.size() >= 2 || i.channelId || i.projectId || !i.notes.empty();
}

bool EventCardFace::showsGuests() const { return item().guests.size() >= 2; }

QString EventCardFace::guestCount() const {
  return QStringLiteral("%1 guests").arg(item().guests.size());
}

QString EventCardFace::summary() const { return answerSummary(item().guests); }

QVariantList EventCardFace::avatars() const {
  QVariantList out;
  const auto& guests = item().guests;
  for (std::size_t k = 0; k < guests.size() && k < 5; ++k) {
    const CalendarGuest& g = guests[k];
    QVariantMap a;
    a[QStringLiteral("userId")] = qs(g.userId);
    a[QStringLiteral("name")] = qs(g.name);
    // Comparing an empty optional with a string gives false, so a guest who has not answered is
    // not faded.
    a[QStringLiteral("faded")] = g.response == "no";
    a[QStringLiteral("tip")] = qs(g.name) + QStringLiteral(": ") +
                               (g.response ? qs(*g.response) : QStringLiteral("no answer yet"));
    out.push_back(a);
  }
  return out;
}

bool EventCardFace::showsChannel() const { return item().channelId && item().channelName; }
QString EventCardFace::channelName() const { return qs(item().channelName); }
bool EventCardFace::showsProjectLink() const { return item().projectId && item().projectName; }
QString EventCardFace::projectName() const { return qs(item().projectName); }
QString EventCardFace::projectColor() const {
  return item().projectColor ? qs(*item().projectColor) : QStringLiteral("#888888");
}
QString EventCardFace::notes() const { return qs(item().notes); }

// ---------------------------------------------------------------------------------------------
// Task, project and answer rows

bool EventCardFace::showsTask() const { return item().kind == "task"; }
QString EventCardFace::identifier() const { return qs(item().identifier.value_or("")); }
bool EventCardFace::showsProject() const {
  return item().kind == "milestone" && item().projectId.has_value();
}
bool EventCardFace::showsAnswer() const { return item().kind == "event" && me() != nullptr; }
QString EventCardFace::answer() const {
  const CalendarGuest* mine = me();
  return mine && mine->response ? qs(*mine->response) : QString();
}

// ---------------------------------------------------------------------------------------------
// Actions

void EventCardFace::edit() {
  if (auto* s = state()) s->editEvent(item());
}

void EventCardFace::remove() {
  if (auto* s = state()) s->deleteEvent(item().eventId);
}

void EventCardFace::join() {
  if (auto* s = state()) s->openPrejoin(item());
}

// For a task, the item's eventId serves as the id of the issue to select.
void EventCardFace::openTask() {
  if (model_) model_->setSelection(app::Destination::issue(item().eventId));
}

void EventCardFace::openProject() {
  if (model_ && item().projectId)
    model_->setSelection(app::Destination::project(*item().projectId));
}

void EventCardFace::openChannel() {
  if (model_ && item().channelId)
    model_->setSelection(app::Destination::channel(*item().channelId));
}

// Changes nothing locally. answer() reads the item, so the mark moves when the loaded copy does
// and calendarItemsChanged arrives.
void EventCardFace::respond(const QString& response) {
  if (auto* s = state()) s->respondToEvent(item().eventId, app::str(response));
}

}  // namespace vusk::calendar

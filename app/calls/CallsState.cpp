/*
 * Follows the workspace's live calls and carries the person's own call from joining to leaving.
 * joinHuddle() and joinMeeting() both go through join(), which leaves an open call, fetches a
 * room, makes the CallSession and shows its window; leave() and beforeSignOut() take it down
 * again. sessionClient_ is the client the open call was joined with, so the call can still be
 * reached after the person moves to another workspace or server. The coroutines hold a QPointer to
 * this object and test it after waiting, because it may be destroyed meanwhile. Windows are
 * reached through the callWindows() hooks.
 */
#include "app/calls/CallsState.h"

#include <syslog.h>

#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <unordered_set>

#include "app/model/Links.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/platform/media/EngineLibrary.h"
#include "core/calendar.h"
#include "core/lib.h"
#include "core/people.h"
#include "core/sidebar.h"
#include "protocol/entity_types.h"

namespace vusk::calls {

namespace {

std::shared_ptr<media::Engine>& engineSlot() {
  static std::shared_ptr<media::Engine> engine;
  return engine;
}

void logLeaveFailure(const std::string& why) {
  syslog(LOG_WARNING, "Vusk: leaving the call failed: %s", why.c_str());
}

}  // namespace

// The hooks start out empty, so the code here tests each one before calling it.
CallWindows& callWindows() {
  static CallWindows windows;
  return windows;
}

// Made on first use and then shared by later calls, unless setCallEngine() has already put one in
// the slot.
std::shared_ptr<media::Engine> callEngine() {
  auto& engine = engineSlot();
  if (!engine) {
    engine = media::engineFrom(media::engineLibrary());
    // Its thread ends with the application, not at exit.
    qAddPostRoutine([] { engineSlot().reset(); });
  }
  return engine;
}

void setCallEngine(std::shared_ptr<media::Engine> engine) { engineSlot() = std::move(engine); }

CallsState::CallsState(app::SessionCore& model)
    : LiveCalls(model, app::StateKey::calls), chatLines_(app::KeyedList::of<ChatLine>(this)) {
  // huddleInvite() builds this set again when it next needs it.
  connect(&model, &app::SessionCore::sidebarChanged, this, [this] { sidebarIds_.reset(); });
  // The newest id moves only once the list holds the rows, so a view that follows it finds the
  // new row laid out.
  connect(this, &CallsState::chatChanged, this, [this] {
    showChat(*chatLines_, m_chat);
    const QString last = m_chat.empty() ? QString() : app::qs(m_chat.back().id);
    // A change that leaves the last message the same, such as an edit further up, does not signal
    // a new id.
    if (last == lastChatId_) return;
    lastChatId_ = last;
    Q_EMIT lastChatIdChanged();
  });
  // Qualified because the join() coroutine of this class hides the inherited one. It runs once the
  // connections above are in place.
  FeatureState::join();
}

CallsState::~CallsState() {
  // A model that goes with a call open lets the room go; the server is not told.
  if (CallSession* s = session()) s->close();
}

ChangedKinds CallsState::reads() const {
  // Messages too: the cards and the call's chat follow them; events for the meetings.
  return {EntityKind::call, EntityKind::channel, EntityKind::member, EntityKind::message,
          EntityKind::event};
}

void CallsState::refresh(const VuskClient&, const std::string&,
                         const std::optional<app::Destination>&) {
  reloadCalls();
}

void CallsState::beforeSignOut() {
  CallSession* s = session();
  if (!s) return;
  // Cleared before the window is retired, so session() is already null for whatever reacts to the
  // window going.
  setCall({});
  if (callWindows().retireCall) callWindows().retireCall();
  s->close();
  // Synchronous, as the sign-out itself: the session's token is gone right after.
  if (sessionClient_) {
    // Blocks until the server answers. leave() does the same work without blocking, but its
    // request could still be under way when the token goes.
    if (auto left = sessionClient_->leaveCall(s->workspaceId(), s->info().id).wait(); !left)
      logLeaveFailure(app::SessionCore::describe(left.error()));
  }
  sessionClient_.reset();
  s->deleteLater();
}

// Compared with the whole message body, so reloadCalls() looks up a call just for messages that
// announce one.
const std::set<std::string>& CallsState::callBodies() {
  static const std::set<std::string> bodies{"started a huddle", "started the call"};
  return bodies;
}

CallSession* CallsState::session() const { return qobject_cast<CallSession*>(m_call.data()); }

std::optional<CallInfo> CallsState::sessionInfo() const {
  if (const CallSession* s = session()) return s->info();
  return std::nullopt;
}

std::optional<CallInfo> CallsState::huddle(const std::string& channelId) const {
  // A call without a channel holds an empty optional, which does not equal any id.
  const auto it = std::ranges::find_if(m_liveCalls,
                                       [&](const CallInfo& c) { return c.channelId == channelId; });
  if (it == m_liveCalls.end()) return std::nullopt;
  return *it;
}

std::optional<CallInfo> CallsState::meeting(const std::string& eventId,
                                            std::int64_t startsAt) const {
  // Both fields have to match, so two calls with the same event id but different starts are kept
  // apart.
  const auto it = std::ranges::find_if(m_liveCalls, [&](const CallInfo& c) {
    return c.eventId == eventId && c.eventStartsAt == startsAt;
  });
  if (it == m_liveCalls.end()) return std::nullopt;
  return *it;
}

// Picks the huddle to offer in the banner: the latest started one in a sidebar channel that the
// person did not start, is not in, has not dismissed and is not looking at.
std::optional<CallInfo> CallsState::huddleInvite() const {
  const auto& m = core();
  const auto me = m.me();
  const CallSession* open = session();
  const auto& selection = m.selection();
  // The cheap tests first; the sidebar is searched only for the channels of what is left.
  std::vector<const CallInfo*> candidates;
  for (const CallInfo& c : m_liveCalls) {
    if (c.kind != "huddle" || !c.channelId) continue;
    if (me && c.startedById == me->userId) continue;
    if (std::ranges::any_of(c.people, [](const CallPerson& p) { return p.me; })) continue;
    // Tested as well as the people list, which may not show the person yet just after a join.
    if (open && c.id == open->info().id) continue;
    if (m_dismissedHuddles.contains(c.id)) continue;
    if (selection && selection->is(app::Destination::Kind::channel) &&
        selection->id == *c.channelId)
      continue;
    candidates.push_back(&c);
  }
  if (candidates.empty() || !m.sidebar()) return std::nullopt;
  // The sidebar's ids are gathered once per sidebar.
  if (!sidebarIds_) {
    sidebarIds_.emplace();
    for (const auto* items : {&m.sidebar()->channels, &m.sidebar()->direct})
      for (const auto& item : *items) sidebarIds_->insert(item.id);
  }
  // These pointers lead into m_liveCalls, which must not change before the copy is returned. On
  // equal start times the earlier entry stays: starts of 100, 250 and 250 give the second.
  const CallInfo* best = nullptr;
  for (const CallInfo* c : candidates)
    if (sidebarIds_->contains(*c->channelId) && (!best || c->startedAt > best->startedAt)) best = c;
  if (!best) return std::nullopt;
  return *best;
}

void CallsState::joinHuddle(const QString& channelId) {
  const std::string id = app::str(channelId);
  setHuddleAsked(id);
  // Already in this huddle: its window comes forward, with no leave and rejoin. Otherwise the task
  // is dropped on purpose, as a QCoro task starts at once and runs on without its handle.
  if (const CallSession* s = session(); s && s->info().channelId == id) {
    showCallWindow();
    return;
  }
  (void)join(JoinChoices::huddle(),
             [id](const VuskClient& c, const std::string& ws) { return c.joinHuddle(ws, id); });
}

void CallsState::joinMeeting(const std::string& eventId, std::int64_t startsAt,
                             const JoinChoices& choices) {
  if (callWindows().closePrejoin) callWindows().closePrejoin();
  // Kept even when the meeting is already open and nothing is joined.
  lastChoices_ = choices;
  if (const CallSession* s = session();
      s && s->info().eventId == eventId && s->info().eventStartsAt == startsAt) {
    showCallWindow();
    return;
  }
  (void)join(choices, [eventId, startsAt](const VuskClient& c, const std::string& ws) {
    return c.joinMeeting(ws, eventId, startsAt);
  });
}

// The arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<> CallsState::join(JoinChoices choices, JoinFetch fetch) {
  auto& m = core();
  if (!m.client() || !m.workspaceId()) co_return;
  const auto client = m.client();
  const std::string ws = *m.workspaceId();
  QPointer<CallsState> self(this);
  // Numbers the attempts so that the latest wins. If a first join is number 1 and a second makes
  // joins_ 2, the first finds 1 != 2 when its answer arrives and gives its room back.
  const std::uint64_t number = ++joins_;
  if (session()) {
    auto leaving = leave();
    co_await leaving;
    if (!self) co_return;
  }
  auto fetching = app::onMain(fetch(*client, ws));
  auto joined = co_await fetching;
  if (!self) co_return;
  auto& now = self->core();
  // A newer join, or the person went to another workspace or server: this room is not wanted.
  if (number != self->joins_ || now.workspaceId() != ws || now.client() != client) {
    // The server has already counted the person in, so a room that is not wanted needs a leave. An
    // outdated join that failed ends without an error message.
    if (joined) {
      auto telling = tellLeft(client, ws, joined->call.id);
      co_await telling;
    }
    co_return;
  }
  if (!joined) {
    now.setErrorMessage(app::SessionCore::describe(joined.error()));
    co_return;
  }
  auto* s = new CallSession(*joined, callEngine(), self);
  s->setWorkspace(ws);
  // The client is stored before the call is set, so code that reacts to the new call finds it. The
  // window follows, since showCallWindow() does nothing without a session, and it is up before
  // start() is awaited.
  self->sessionClient_ = client;
  self->setCall(s);
  self->showCallWindow();
  auto starting = s->start(app::qs(joined->url), joined->token, choices);
  co_await starting;
  if (self) self->reloadCalls();
}

// Touches no member state and holds its own reference to the client, so it can finish after the
// call is gone. A failure is logged and not shown to the person.
QCoro::Task<> CallsState::tellLeft(std::shared_ptr<VuskClient> client, std::string workspaceId,
                                   std::string callId) {
  auto telling = app::onMain(client->leaveCall(std::move(workspaceId), std::move(callId)));
  auto left = co_await telling;
  if (!left) logLeaveFailure(app::SessionCore::describe(left.error()));
}

QCoro::Task<> CallsState::leave() {
  CallSession* s = session();
  if (!s) co_return;
  QPointer<CallsState> self(this);
  QPointer<CallSession> held(s);
  // From here on session() is null, so a second leave() during the wait returns at once.
  setCall({});
  if (callWindows().retireCall) callWindows().retireCall();
  // The microphone and camera stop now, whatever the server does with the leave.
  s->close();
  // Moved out, which empties the member: a join made while this one waits can store its own client
  // without this leave clearing it.
  auto client = std::move(sessionClient_);
  if (client) {
    auto telling = tellLeft(client, s->workspaceId(), s->info().id);
    co_await telling;
  }
  if (self) self->reloadCalls();
  // The session may have been destroyed during the wait, hence the QPointer.
  if (held) held->deleteLater();
}

void CallsState::showCallWindow() {
  if (session() && callWindows().showCall) callWindows().showCall(*this);
}

void CallsState::openChatChannel() {
  const CallSession* s = session();
  if (!s || !s->info().chatChannelId) return;
  core().setSelection(app::Destination::channel(*s->info().chatChannelId));
  if (callWindows().showMain) callWindows().showMain();
}

QString CallsState::myName() const {
  const auto me = core().me();
  return me ? app::qs(me->name) : QStringLiteral("You");
}

// A chat line is sent as a reply to the call's own message, so a call without a chat channel or
// message gives false without an error. A failed send gives false and sets the error message.
QCoro::Task<bool> CallsState::sendChat(std::string text) {
  CallSession* s = session();
  if (!s || !s->info().chatChannelId || !s->info().messageId || !sessionClient_) co_return false;
  QPointer<CallsState> self(this);
  auto sending = app::onMain(sessionClient_->sendMessage(s->workspaceId(), *s->info().chatChannelId,
                                                         s->info().messageId, std::move(text), {}));
  auto sent = co_await sending;
  if (!self) co_return false;
  if (!sent) {
    self->core().setErrorMessage(app::SessionCore::describe(sent.error()));
    co_return false;
  }
  co_return true;
}

void CallsState::dismissHuddle(const QString& callId) {
  // Changed as a copy and handed back whole, so the change goes through the setter.
  auto next = m_dismissedHuddles;
  next.insert(app::str(callId));
  setDismissedHuddles(std::move(next));
}

void CallsState::openPrejoin(const MeetingTarget& target) {
  if (const CallSession* s = session();
      s && s->info().eventId == target.eventId && s->info().eventStartsAt == target.startsAt) {
    showCallWindow();
    return;
  }
  setPrejoinAsked(target.eventId);
  if (callWindows().showPrejoin) callWindows().showPrejoin(*this, target);
}

void CallsState::openPrejoin(const QString& eventId, qint64 startsAt, const QString& title) {
  const std::string id = app::str(eventId);
  // A loaded meeting brings its full details; otherwise a bare target is built from the id, start
  // and title passed in.
  if (auto loaded = meetings_ ? meetings_(id, startsAt) : std::nullopt) {
    openPrejoin(*loaded);
    return;
  }
  // The end is checked by subtracting the length from the largest value, because adding it to the
  // start first could overflow a signed integer.
  MeetingTarget bare;
  bare.eventId = id;
  bare.startsAt = startsAt;
  // A start this late has no end to show; the link reader refuses it before it gets here.
  bare.endsAt = startsAt <= std::numeric_limits<std::int64_t>::max() - MeetingTarget::kBareLength
                    ? startsAt + MeetingTarget::kBareLength
                    : startsAt;
  bare.title = app::str(title);
  openPrejoin(bare);
}

void CallsState::openCallLink(const QString& text) {
  const auto target = callLinkTarget(app::parseLink(app::str(text)));
  if (!target) return;
  openPrejoin(app::qs(target->first), target->second, QStringLiteral("Meeting"));
}

void CallsState::reloadCalls() {
  const auto& m = core();
  // Without a client or workspace the lists keep what they last held.
  if (!m.client() || !m.workspaceId()) return;
  const VuskClient& client = *m.client();
  const std::string& ws = *m.workspaceId();
  setLiveCalls(app::orEmpty(client.liveCalls(ws)));

  CallSession* s = session();
  // The open call is read through its own client and workspace, which can differ from the ones on
  // screen. A failed or missing record leaves the session's info as it was.
  if (s && sessionClient_) {
    if (auto record = sessionClient_->call(s->workspaceId(), s->info().id); record && *record) {
      if (**record != s->info()) {
        s->setInfo(std::move(**record));
        s->refresh();
      }
    }
  }
  // Read after the record, which may have changed the message id. The first entry of the thread is
  // skipped as the message the replies hang from, so three entries give two chat lines; the test
  // for empty is what makes begin() + 1 valid. With no session the chat is cleared.
  std::vector<MessageRecord> chat;
  if (s && sessionClient_ && s->info().messageId) {
    if (auto thread = sessionClient_->thread(s->workspaceId(), *s->info().messageId);
        thread && !thread->empty())
      chat.assign(std::make_move_iterator(thread->begin() + 1),
                  std::make_move_iterator(thread->end()));
  }
  setChat(std::move(chat));

  // Built afresh and set whole, so cards for messages that are no longer listed drop out.
  CallCardMap cards;
  if (cardMessages_) {
    for (const MessageRecord* message : cardMessages_()) {
      if (!callBodies().contains(message->body)) continue;
      auto call = client.callForMessage(ws, message->id);
      if (call && *call) cards.insert_or_assign(message->id, std::move(**call));
    }
  }
  setCallCards(std::move(cards));
}

}  // namespace vusk::calls

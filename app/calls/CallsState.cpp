#include "app/calls/CallsState.h"

#include <algorithm>

#include "app/calls/JoinChoices.h"
#include "app/calls/PrejoinWindow.h"
#include "app/model/AppModel.h"
#include "core/lib.h"
#include "protocol/entity_types.h"

namespace vusk::calls {

CallsState::CallsState(app::AppModel& model) : FeatureState(model, app::StateKey::calls) { join(); }

ChangedKinds CallsState::reads() const {
  // Messages too: the cards follow the main pane's announcing messages.
  return {EntityKind::call, EntityKind::channel, EntityKind::member, EntityKind::message};
}

void CallsState::refresh(const VuskClient&, const std::string&,
                         const std::optional<app::Destination>&) {
  reloadCalls();
}

const std::set<std::string>& CallsState::callBodies() {
  static const std::set<std::string> bodies{"started a huddle", "started the call"};
  return bodies;
}

void CallsState::reloadCalls() {
  const auto& m = model();
  if (!m.client() || !m.workspaceId()) return;
  const VuskClient& client = *m.client();
  const std::string& ws = *m.workspaceId();
  setLiveCalls(app::orEmpty(client.liveCalls(ws)));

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

std::optional<CallInfo> CallsState::sessionInfo() const { return std::nullopt; }

void CallsState::joinHuddle(const QString& channelId) { setHuddleAsked(channelId.toStdString()); }

void CallsState::openPrejoin(const QString& eventId, qint64 startsAt, const QString& title) {
  setPrejoinAsked(eventId.toStdString());
  const std::string event = eventId.toStdString();
  if (meetingItems_) {
    for (const CalendarItem& item : meetingItems_()) {
      if (item.eventId == event && item.startsAt == startsAt)
        return openPrejoin(MeetingTarget::of(item));
    }
  }
  MeetingTarget bare;
  bare.eventId = event;
  bare.startsAt = startsAt;
  bare.endsAt = startsAt + 1800;
  bare.title = title.toStdString();
  openPrejoin(bare);
}

void CallsState::openPrejoin(const MeetingTarget& target) { PrejoinWindow::show(model(), target); }

void CallsState::joinMeeting(const std::string& eventId, std::int64_t startsAt,
                             const JoinChoices& choices) {
  PrejoinWindow::close();
  lastChoices_ = std::make_shared<const JoinChoices>(choices);
  (void)model().attempt([eventId, startsAt](const VuskClient& c, const std::string& ws) {
    return c.joinMeeting(ws, eventId, startsAt);
  });
}

std::optional<CallInfo> CallsState::huddle(const std::string& channelId) const {
  const auto it = std::ranges::find_if(m_liveCalls,
                                       [&](const CallInfo& c) { return c.channelId == channelId; });
  if (it == m_liveCalls.end()) return std::nullopt;
  return *it;
}

}  // namespace vusk::calls

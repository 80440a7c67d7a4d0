#pragma once
// The calls' state: the call this device is in, the workspace's live calls (the sidebar's huddles
// and the huddle banner read them), the open call's chat and cards, and the huddles the person
// waved away.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/calls/MeetingTarget.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"
#include "core/calls.h"
#include "core/chat.h"

namespace vusk::calls {

struct JoinChoices;  // app/calls/JoinChoices.h, kept out of the many sources that read this

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_CALLS_FIELDS(X)                                                         \
  X(66, call, Call, ObjectRef, {}, always, pub, noEffect)                            \
  X(67, liveCalls, LiveCalls, std::vector<CallInfo>, {}, observed, pub, noEffect)    \
  X(68, callChat, CallChat, std::vector<MessageRecord>, {}, observed, pub, noEffect) \
  X(69, callCards, CallCards, CallCardMap, {}, observed, pub, noEffect)              \
  X(70, dismissedHuddles, DismissedHuddles, TextSet, {}, observed, pub, noEffect)    \
  X(93, huddleAsked, HuddleAsked, OptText, {}, always, pub, noEffect)                \
  X(94, prejoinAsked, PrejoinAsked, OptText, {}, always, pub, noEffect)

class CallsState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's calls")

 public:
  using ObjectRef = QPointer<QObject>;
  using CallCardMap = std::map<std::string, CallInfo>;
  using TextSet = std::set<std::string>;
  using OptText = std::optional<std::string>;
  // The messages whose call cards are kept: the main chat pane's list, then its open thread.
  using CardMessages = std::function<std::vector<const MessageRecord*>()>;
  // The calendar's items, where a meeting occurrence is looked up by its event and start.
  using MeetingItems = std::function<const std::vector<CalendarItem>&()>;

  explicit CallsState(app::AppModel& model);

  VUSK_CALLS_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;

  // The first of the live calls that belongs to the channel, or none.
  [[nodiscard]] std::optional<CallInfo> huddle(const std::string& channelId) const;

  // The bodies of the messages that announce a call.
  [[nodiscard]] static const std::set<std::string>& callBodies();
  // Where the card messages come from; the app's states wire the chat's main pane in.
  void setCardMessages(CardMessages source) { cardMessages_ = std::move(source); }
  void setMeetingItems(MeetingItems source) { meetingItems_ = std::move(source); }

  // Reads the live calls and the cards of the announcing messages again; without a client or a
  // workspace nothing changes.
  void reloadCalls();

  // The current call's record, none while the person is in no call.
  [[nodiscard]] std::optional<CallInfo> sessionInfo() const;
  // Joins or starts the channel's huddle, or brings the call forward; until the call window
  // exists the request is only recorded.
  Q_INVOKABLE void joinHuddle(const QString& channelId);
  // Opens the pre-join window of a meeting occurrence; recorded the same way.
  // Opens the pre-join window of a meeting occurrence, titled and timed from the calendar's item
  // when it is loaded, else a half-hour "title" with nothing linked.
  Q_INVOKABLE void openPrejoin(const QString& eventId, qint64 startsAt, const QString& title);
  void openPrejoin(const MeetingTarget& target);
  // Joins a meeting occurrence with the choices made before joining; the pre-join window closes
  // first. Until the call window exists the core's join is asked and its answer left.
  void joinMeeting(const std::string& eventId, std::int64_t startsAt, const JoinChoices& choices);
  // The choices of the last meeting join; none before the first.
  [[nodiscard]] const JoinChoices* lastJoinChoices() const { return lastChoices_.get(); }

 private:
  VUSK_CALLS_FIELDS(VUSK_FIELD_STORAGE)
  CardMessages cardMessages_;
  MeetingItems meetingItems_;
  std::shared_ptr<const JoinChoices> lastChoices_;
};

}  // namespace vusk::calls

#pragma once
// The calls' state: the call this device is in, the workspace's live calls (the sidebar's huddles
// and the huddle banner read them), the open call's chat and cards, and the huddles the person
// waved away; and the actions that join, leave and post into a call.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/calls/CallControls.h"
#include "app/calls/CallSession.h"
#include "app/calls/MeetingTarget.h"
#include "app/model/FeatureState.h"
#include "app/model/Field.h"
#include "app/model/LiveCalls.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/op.h"

namespace vusk::calls {

class CallsState;

// The windows the call is shown in. Each is kept by its own type; until a window is built its
// slot does nothing.
struct CallWindows {
  // Brings the call window forward (and closes the mini player).
  std::function<void(CallsState&)> showCall;
  // Retires the call window, without it opening the mini player, and the mini player.
  std::function<void()> retireCall;
  std::function<void(CallsState&, const MeetingTarget&)> showPrejoin;
  std::function<void()> closePrejoin;
  // Raises the main window and gives it the keyboard.
  std::function<void()> showMain;
};
[[nodiscard]] CallWindows& callWindows();

// The media engine every call of this process uses; the WebRTC one of the engine's library
// (loaded on the first call) unless one was set.
[[nodiscard]] std::shared_ptr<media::Engine> callEngine();
void setCallEngine(std::shared_ptr<media::Engine> engine);

// The core's answer to a join.
using JoinFetch = std::function<Op<JoinedCall>(const VuskClient&, const std::string&)>;

class CallsState : public vusk::app::LiveCalls {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The call's chat as the chat's list shows it, kept in step with `chat`, and its newest id.
  Q_PROPERTY(vusk::app::KeyedList* chatLines READ chatLines CONSTANT)
  Q_PROPERTY(QString lastChatId READ lastChatId NOTIFY lastChatIdChanged)
  // The open call as its views read it; null while the person is in no call.
  Q_PROPERTY(vusk::calls::CallSession* session READ session NOTIFY callChanged)

 public:
  // QML's CallsState is the state the session core made (app::SessionCore::qmlState).
  static CallsState* create(QQmlEngine* engine, QJSEngine* js) {
    return app::SessionCore::qmlState<CallsState>(engine, js);
  }

  using ObjectRef = QPointer<QObject>;
  using CallCardMap = std::map<std::string, CallInfo>;
  using TextSet = std::set<std::string>;
  using OptText = std::optional<std::string>;
  // The messages whose call cards are kept: the main chat pane's list, then its open thread.
  using CardMessages = std::function<std::vector<const MessageRecord*>()>;

  explicit CallsState(app::SessionCore& model);
  ~CallsState() override;

  Q_PROPERTY(QObject* call READ qml_call NOTIFY callChanged)
  [[nodiscard]] const ObjectRef& call() const override { return m_call; }
  // Announced on every assignment, an equal value too.
  void setCall(ObjectRef value) {
    m_call = std::move(value);
    face_call.update(m_call);
    Q_EMIT callChanged();
  }
  [[nodiscard]] QObject* qml_call() const { return m_call.data(); }

  // The live calls, the call's chat and its cards stay QVariant: their records have no QML type
  // and no view reads them.
  Q_PROPERTY(QVariant liveCalls READ qml_liveCalls NOTIFY liveCallsChanged)
  [[nodiscard]] const std::vector<CallInfo>& liveCalls() const override { return m_liveCalls; }
  void setLiveCalls(std::vector<CallInfo> value) {
    if (app::assign(m_liveCalls, std::move(value), face_liveCalls)) Q_EMIT liveCallsChanged();
  }
  [[nodiscard]] QVariant qml_liveCalls() const { return face_liveCalls.qml(m_liveCalls); }

  Q_PROPERTY(QVariant chat READ qml_chat NOTIFY chatChanged)
  [[nodiscard]] const std::vector<MessageRecord>& chat() const { return m_chat; }
  void setChat(std::vector<MessageRecord> value) {
    if (app::assign(m_chat, std::move(value), face_chat)) Q_EMIT chatChanged();
  }
  [[nodiscard]] QVariant qml_chat() const { return face_chat.qml(m_chat); }
  Q_SIGNAL void chatChanged();

  Q_PROPERTY(QVariant callCards READ qml_callCards NOTIFY callCardsChanged)
  [[nodiscard]] const CallCardMap& callCards() const override { return m_callCards; }
  void setCallCards(CallCardMap value) {
    if (app::assign(m_callCards, std::move(value), face_callCards)) Q_EMIT callCardsChanged();
  }
  [[nodiscard]] QVariant qml_callCards() const { return face_callCards.qml(m_callCards); }

  Q_PROPERTY(QStringList dismissedHuddles READ qml_dismissedHuddles NOTIFY dismissedHuddlesChanged)
  [[nodiscard]] const TextSet& dismissedHuddles() const { return m_dismissedHuddles; }
  void setDismissedHuddles(TextSet value) {
    if (app::assign(m_dismissedHuddles, std::move(value), face_dismissedHuddles))
      Q_EMIT dismissedHuddlesChanged();
  }
  [[nodiscard]] QStringList qml_dismissedHuddles() const { return app::qs(m_dismissedHuddles); }
  Q_SIGNAL void dismissedHuddlesChanged();

  Q_PROPERTY(QString huddleAsked READ qml_huddleAsked NOTIFY huddleAskedChanged)
  [[nodiscard]] const OptText& huddleAsked() const { return m_huddleAsked; }
  // Announced on every assignment, an equal value too.
  void setHuddleAsked(OptText value) {
    m_huddleAsked = std::move(value);
    face_huddleAsked.update(m_huddleAsked);
    Q_EMIT huddleAskedChanged();
  }
  [[nodiscard]] QString qml_huddleAsked() const { return app::qs(m_huddleAsked); }
  Q_SIGNAL void huddleAskedChanged();

  Q_PROPERTY(QString prejoinAsked READ qml_prejoinAsked NOTIFY prejoinAskedChanged)
  [[nodiscard]] const OptText& prejoinAsked() const { return m_prejoinAsked; }
  // Announced on every assignment, an equal value too.
  void setPrejoinAsked(OptText value) {
    m_prejoinAsked = std::move(value);
    face_prejoinAsked.update(m_prejoinAsked);
    Q_EMIT prejoinAskedChanged();
  }
  [[nodiscard]] QString qml_prejoinAsked() const { return app::qs(m_prejoinAsked); }
  Q_SIGNAL void prejoinAskedChanged();

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;
  // Signing out leaves the call first, so that the server does not keep the person in it.
  void beforeSignOut() override;

  // The bodies of the messages that announce a call.
  [[nodiscard]] static const std::set<std::string>& callBodies();
  // Where the card messages come from; the app's states wire the chat's main pane in.
  void setCardMessages(CardMessages source) { cardMessages_ = std::move(source); }
  // The calendar's loaded item of a meeting occurrence; the app's states wire the calendar in.
  using MeetingSource =
      std::function<std::optional<MeetingTarget>(const std::string& eventId, std::int64_t at)>;
  void setMeetings(MeetingSource source) { meetings_ = std::move(source); }

  // The open session, none while the person is in no call.
  [[nodiscard]] CallSession* session() const;
  // The current call's record, none while the person is in no call.
  [[nodiscard]] std::optional<CallInfo> sessionInfo() const override;

  // The first live call of the channel, of any kind; none without one.
  [[nodiscard]] std::optional<CallInfo> huddle(const std::string& channelId) const override;
  // The live meeting of that event occurrence.
  [[nodiscard]] std::optional<CallInfo> meeting(const std::string& eventId,
                                                std::int64_t startsAt) const;
  // The ongoing huddle the person is offered: in one of their channels, not theirs, not
  // joined, not dismissed, not the one on screen; the latest started.
  [[nodiscard]] std::optional<CallInfo> huddleInvite() const;

  // Joins or starts the channel's huddle, or brings its call forward.
  Q_INVOKABLE void joinHuddle(const QString& channelId) override;
  void joinMeeting(const std::string& eventId, std::int64_t startsAt, const JoinChoices& choices);
  // The choices of the last meeting join; none before the first.
  [[nodiscard]] const std::optional<JoinChoices>& lastJoinChoices() const { return lastChoices_; }
  // Leaves the open call: the room is let go at once, then the server is told.
  QCoro::Task<> leave();
  Q_INVOKABLE void leaveCall() override { (void)leave(); }
  Q_INVOKABLE void showCallWindow() override;
  // Shows the call's chat channel in the main window; the call goes on.
  Q_INVOKABLE void openChatChannel();
  // The person's member name, or "You" without a member record: their own tile's badge.
  Q_INVOKABLE [[nodiscard]] QString myName() const;
  // Posts a reply into the call's thread; false (with the banner set on a failure) when not.
  QCoro::Task<bool> sendChat(std::string text);
  Q_INVOKABLE void dismissHuddle(const QString& callId);

  void openPrejoin(const MeetingTarget& target);
  // From the calendar's item of that occurrence when it is loaded, else a bare half hour.
  Q_INVOKABLE void openPrejoin(const QString& eventId, qint64 startsAt,
                               const QString& title) override;
  // A call link: "vusk://call?event=…&at=…"; an incomplete one opens nothing.
  Q_INVOKABLE void openCallLink(const QString& text);

  [[nodiscard]] app::KeyedList* chatLines() const { return chatLines_.get(); }
  [[nodiscard]] QString lastChatId() const { return lastChatId_; }

  // Reads the live calls, the open call's record and chat, and the cards of the announcing
  // messages again; without a client or a workspace nothing changes.
  void reloadCalls();

 Q_SIGNALS:
  // After the list took the chat's rows.
  void lastChatIdChanged();

 private:
  QCoro::Task<> join(JoinChoices choices, JoinFetch fetch);
  // Tells the server the person left a call (a failure is only logged).
  static QCoro::Task<> tellLeft(std::shared_ptr<VuskClient> client, std::string workspaceId,
                                std::string callId);

  ObjectRef m_call{};
  [[no_unique_address]] app::QmlValue<ObjectRef> face_call;
  std::vector<CallInfo> m_liveCalls{};
  [[no_unique_address]] app::QmlValue<std::vector<CallInfo>> face_liveCalls;
  std::vector<MessageRecord> m_chat{};
  [[no_unique_address]] app::QmlValue<std::vector<MessageRecord>> face_chat;
  CallCardMap m_callCards{};
  [[no_unique_address]] app::QmlValue<CallCardMap> face_callCards;
  TextSet m_dismissedHuddles{};
  [[no_unique_address]] app::QmlValue<TextSet> face_dismissedHuddles;
  OptText m_huddleAsked{};
  [[no_unique_address]] app::QmlValue<OptText> face_huddleAsked;
  OptText m_prejoinAsked{};
  [[no_unique_address]] app::QmlValue<OptText> face_prejoinAsked;
  std::unique_ptr<app::KeyedList> chatLines_;
  QString lastChatId_;
  CardMessages cardMessages_;
  MeetingSource meetings_;
  std::optional<JoinChoices> lastChoices_;
  std::shared_ptr<VuskClient> sessionClient_;  // the join's client, for the leave and the chat
  std::uint64_t joins_ = 0;                    // numbers the joins: only the latest one is kept
  mutable std::optional<std::unordered_set<std::string>> sidebarIds_;  // the sidebar's ids
};

}  // namespace vusk::calls

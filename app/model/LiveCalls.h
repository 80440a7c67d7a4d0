#pragma once
// The calls as the other features see them: the workspace's live calls, the call this device is
// in and the cards of the calls posted in chat, and what they ask of it. The calls' state is the
// one state that offers it; the others find it in the registry (`model.state<LiveCalls>()`)
// without naming its type.

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/model/FeatureState.h"
#include "core/calls.h"

namespace vusk::app {

class LiveCalls : public FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using CallCardMap = std::map<std::string, CallInfo>;

  [[nodiscard]] virtual const std::vector<CallInfo>& liveCalls() const = 0;
  // The call this device is in as an object (QML reads its flags), none while in no call.
  [[nodiscard]] virtual const QPointer<QObject>& call() const = 0;
  // That call's record.
  [[nodiscard]] virtual std::optional<CallInfo> sessionInfo() const = 0;
  // The call of each message that announces one, by message id.
  [[nodiscard]] virtual const CallCardMap& callCards() const = 0;
  // The first live call of the channel, of any kind; none without one.
  [[nodiscard]] virtual std::optional<CallInfo> huddle(const std::string& channelId) const = 0;

  // Joins or starts the channel's huddle, or brings its call forward.
  virtual void joinHuddle(const QString& channelId) = 0;
  // The pre-join window of a meeting occurrence.
  virtual void openPrejoin(const QString& eventId, qint64 startsAt, const QString& title) = 0;
  virtual void showCallWindow() = 0;
  virtual void leaveCall() = 0;

  Q_SIGNAL void liveCallsChanged();
  // Announced on every assignment of the call, an equal one too.
  Q_SIGNAL void callChanged();
  Q_SIGNAL void callCardsChanged();

 protected:
  using FeatureState::FeatureState;
};

}  // namespace vusk::app

#pragma once
// The calls' state: the call this device is in, the workspace's live calls (the sidebar's huddles
// and the huddle banner read them), the open call's chat and cards, and the huddles the person
// waved away.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"
#include "core/calls.h"
#include "core/chat.h"

namespace vusk::calls {

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_CALLS_FIELDS(X)                                                         \
  X(66, call, Call, ObjectRef, {}, always, pub, noEffect)                            \
  X(67, liveCalls, LiveCalls, std::vector<CallInfo>, {}, observed, pub, noEffect)    \
  X(68, callChat, CallChat, std::vector<MessageRecord>, {}, observed, pub, noEffect) \
  X(69, callCards, CallCards, CallCardMap, {}, observed, pub, noEffect)              \
  X(70, dismissedHuddles, DismissedHuddles, TextSet, {}, observed, pub, noEffect)

class CallsState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's calls")

 public:
  using ObjectRef = QPointer<QObject>;
  using CallCardMap = std::map<std::string, CallInfo>;
  using TextSet = std::set<std::string>;

  explicit CallsState(app::AppModel& model);

  VUSK_CALLS_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;

  // The first of the live calls that belongs to the channel, or none.
  [[nodiscard]] std::optional<CallInfo> huddle(const std::string& channelId) const;

  // Reads the calls again; the calls' views fill it in.
  void reloadCalls() {}

 private:
  VUSK_CALLS_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::calls

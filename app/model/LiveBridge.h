#pragma once
// The core's listener: each call is copied, queued to the main thread and acted on there only
// while the session core exists and still has the call's workspace open.

#include <QPointer>
#include <string>

#include "core/change_kinds.h"

namespace vusk::app {

class SessionCore;

class LiveBridge final : public KindsListener {
 public:
  // Made on the main thread, where the pointer to the model is taken.
  explicit LiveBridge(SessionCore* model);

  void onChangeOf(const std::string& workspaceId, const ChangedKinds& kinds) override;
  void onStatus(const std::string& workspaceId, LiveStatus status) override;
  void onNotify(const std::string& workspaceId, const NotificationRecord& notification) override;

 private:
  QPointer<SessionCore> model_;
};

}  // namespace vusk::app

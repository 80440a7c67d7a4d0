#include "app/calls/CallsState.h"

#include <algorithm>

#include "protocol/entity_types.h"

namespace vusk::calls {

CallsState::CallsState(app::AppModel& model) : FeatureState(model, app::StateKey::calls) { join(); }

ChangedKinds CallsState::reads() const {
  return {EntityKind::call, EntityKind::channel, EntityKind::member};
}

void CallsState::refresh(const VuskClient&, const std::string&,
                         const std::optional<app::Destination>&) {
  reloadCalls();
}

std::optional<CallInfo> CallsState::huddle(const std::string& channelId) const {
  const auto it = std::ranges::find_if(m_liveCalls,
                                       [&](const CallInfo& c) { return c.channelId == channelId; });
  if (it == m_liveCalls.end()) return std::nullopt;
  return *it;
}

}  // namespace vusk::calls

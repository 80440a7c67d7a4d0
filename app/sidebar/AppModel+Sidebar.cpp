/*
 * Finds the live call of a channel by scanning the list and returns a copy of the first match, or
 * none.
 */
#include <algorithm>

#include "app/model/AppModel.h"
#include "core/calls.h"

namespace vusk::app {

std::optional<CallInfo> AppModel::huddle(const std::string& channelId) const {
  const auto it = std::find_if(m_liveCalls.begin(), m_liveCalls.end(),
                               [&](const CallInfo& c) { return c.channelId == channelId; });
  if (it == m_liveCalls.end()) return std::nullopt;
  return *it;
}

}  // namespace vusk::app

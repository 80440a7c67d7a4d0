#pragma once
// Whether a person follows a task, the rule the inbox and the task feed share.

#include <optional>
#include <vector>

#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk::inbox {

// First match wins: unfollowed, then followed, then the task's creator or assignee, then a
// comment on this task by the person or naming them; otherwise not. `comments` may hold other
// tasks' comments too.
bool following(const Uuid& me, const Issue& issue, const std::vector<IssueComment>& comments,
               const std::optional<InboxState>& state);

}  // namespace vusk::inbox

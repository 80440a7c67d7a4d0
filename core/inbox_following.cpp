#include "core/inbox_following.h"

#include <algorithm>

namespace vusk::inbox {

bool following(const Uuid& me, const Issue& issue, const std::vector<IssueComment>& comments,
               const std::optional<InboxState>& state) {
  if (state && state->unfollowed) return false;
  if (state && state->followed) return true;
  if (issue.creator_id == me || issue.assignee_id == me) return true;
  return std::ranges::any_of(comments, [&](const IssueComment& c) {
    return c.issue_id == issue.id &&
           (c.author_id == me || std::ranges::find(c.mentions, me) != c.mentions.end());
  });
}

}  // namespace vusk::inbox

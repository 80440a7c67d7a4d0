#pragma once
// How comments become threads for the app: one level deep, oldest first, each comment with its
// author's name and the signed-in person's marks. Task comments and project update comments
// share the shape (id, parent_id, author_id, body, mentions, created_at, edited_at).

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/engine/store.h"
#include "core/task_comments.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

// The body as stored and sent, trimmed of White_Space; Invalid "write a comment" when nothing is
// left. Every kind of comment keeps this rule.
[[nodiscard]] Result<std::string> comment_body(std::string_view body);

// Members' names by user id; the first member the cache returned for an id wins.
class MemberNames {
 public:
  explicit MemberNames(const std::vector<Member>& members);
  // "Someone" for a user id no member has.
  [[nodiscard]] const std::string& operator()(const Uuid& user) const;

 private:
  std::unordered_map<Uuid, std::string> names_;
};

// Creation time, then id: the feed's order of entries and comments.
template <class T>
bool feed_before(const T& a, const T& b) {
  if (a.created_at != b.created_at) return a.created_at < b.created_at;
  return a.id < b.id;
}

template <class C>
TaskComment task_comment(const WithPending<C>& row, const Uuid& me, const MemberNames& names) {
  const C& c = row.record;
  return TaskComment{
      .id = c.id.str(),
      .authorId = c.author_id.str(),
      .authorName = names(c.author_id),
      .body = c.body,
      .createdAt = c.created_at.seconds,
      .edited = c.edited_at.has_value(),
      .mine = c.author_id == me,
      .pending = row.pending,
      .mentionsMe = std::ranges::find(c.mentions, me) != c.mentions.end(),
  };
}

// The threads of `comments` (one subject's, sorted by feed_before): each top-level comment with
// its direct replies. A reply to a reply, or to a comment not given, is in no thread. The
// pointers name the rows the threads came from, in the same order.
template <class C>
std::vector<std::pair<const WithPending<C>*, TaskThread>> comment_threads(
    const std::vector<WithPending<C>>& comments, const Uuid& me, const MemberNames& names) {
  std::unordered_map<Uuid, std::vector<const WithPending<C>*>> replies;
  for (const auto& row : comments) {
    if (row.record.parent_id) replies[*row.record.parent_id].push_back(&row);
  }
  std::vector<std::pair<const WithPending<C>*, TaskThread>> out;
  for (const auto& row : comments) {
    if (row.record.parent_id) continue;
    TaskThread thread{.comment = task_comment(row, me, names), .replies = {}};
    if (const auto it = replies.find(row.record.id); it != replies.end()) {
      for (const auto* reply : it->second) {
        thread.replies.push_back(task_comment(*reply, me, names));
      }
    }
    out.emplace_back(&row, std::move(thread));
  }
  return out;
}

// The feed of one task from its stored history entries, comments (each with its row's pending
// mark) and the workspace's members; `following` is left to the caller.
TaskActivity task_feed(std::vector<Activity> history,
                       std::vector<WithPending<IssueComment>> comments,
                       const std::vector<Member>& members, const Uuid& me);

}  // namespace vusk

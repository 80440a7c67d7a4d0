#include <algorithm>
#include <utility>

#include "core/comment_writes.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/inbox_p.h"
#include "core/issues_p.h"
#include "core/task_comments_p.h"

namespace vusk {

namespace {

const std::string kSomeone = "Someone";
constexpr std::string_view kNobody = "Vusk";

TaskEventKind event_kind(ActivityKind kind) {
  switch (kind) {
    case ActivityKind::created:
      return TaskEventKind::created;
    case ActivityKind::moved:
    case ActivityKind::completed:
    case ActivityKind::canceled:
      return TaskEventKind::moved;
    case ActivityKind::assigned:
      return TaskEventKind::assigned;
  }
  return TaskEventKind::created;
}

std::optional<std::string> text_of(const std::optional<Uuid>& id) {
  return id ? std::optional<std::string>(id->str()) : std::nullopt;
}

}  // namespace

Result<std::string> comment_body(std::string_view body) {
  std::string cut(trim_white_space(body));
  if (cut.empty()) return std::unexpected(invalid("write a comment"));
  return cut;
}

MemberNames::MemberNames(const std::vector<Member>& members) {
  for (const Member& m : members) names_.try_emplace(m.user_id, m.name);
}

const std::string& MemberNames::operator()(const Uuid& user) const {
  const auto it = names_.find(user);
  return it == names_.end() ? kSomeone : it->second;
}

TaskActivity task_feed(std::vector<Activity> history,
                       std::vector<WithPending<IssueComment>> comments,
                       const std::vector<Member>& members, const Uuid& me) {
  const MemberNames names(members);
  std::ranges::stable_sort(history, feed_before<Activity>);
  std::ranges::stable_sort(
      comments, [](const auto& a, const auto& b) { return feed_before(a.record, b.record); });

  std::vector<std::pair<std::int64_t, TaskEvent>> keyed;
  keyed.reserve(history.size() + comments.size());
  std::optional<Uuid> last_state;
  for (const Activity& entry : history) {
    const std::optional<Uuid> previous = last_state;
    if (entry.state_id) last_state = entry.state_id;
    const TaskEventKind kind = event_kind(entry.kind);
    TaskEvent event{
        .id = entry.id.str(),
        .kind = kind,
        .actorId = text_of(entry.actor_id),
        .actorName = entry.actor_id ? names(*entry.actor_id) : std::string(kNobody),
        .at = entry.created_at.seconds,
        .stateId = text_of(entry.state_id),
        .fromStateId = kind == TaskEventKind::moved ? text_of(previous) : std::nullopt,
        .assigneeName = entry.assignee_id ? std::optional(names(*entry.assignee_id)) : std::nullopt,
        .thread = std::nullopt,
    };
    keyed.emplace_back(entry.created_at.unix_micros(), std::move(event));
  }
  for (auto& [row, thread] : comment_threads(comments, me, names)) {
    const IssueComment& c = row->record;
    TaskEvent event{.id = c.id.str(),
                    .kind = TaskEventKind::comment,
                    .actorId = c.author_id.str(),
                    .actorName = names(c.author_id),
                    .at = c.created_at.seconds,
                    .stateId = std::nullopt,
                    .fromStateId = std::nullopt,
                    .assigneeName = std::nullopt,
                    .thread = std::move(thread)};
    keyed.emplace_back(c.created_at.unix_micros(), std::move(event));
  }
  // History comes first in the list, so at equal times it stays before the comments.
  std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });

  TaskActivity out;
  out.events.reserve(keyed.size());
  for (auto& [at, event] : keyed) out.events.push_back(std::move(event));
  out.commentCount = static_cast<std::uint32_t>(comments.size());
  return out;
}

// ---------------------------------------------------------------------------------------------
// VuskClient

Result<TaskActivity> VuskClient::taskActivity(std::string_view workspaceId,
                                              std::string_view issueId) const {
  VUSK_TRY(const Uuid id, parse_id(issueId));
  VUSK_TRY(const Uuid me, session::signed_in(*inner_));
  std::optional<Issue> task;
  std::vector<Activity> history;
  std::vector<WithPending<IssueComment>> comments;
  std::vector<Member> members;
  std::optional<InboxState> state;
  {
    CacheLock store = inner_->lock_store();
    VUSK_TRY(task, store->get<Issue>(issueId));
    if (!task) return TaskActivity{};
    // Only this task's entries and comments, through their index.
    const std::string key = id.str();
    VUSK_TRY(auto entries, store->all_of_issue<Activity>(workspaceId, key));
    for (auto& e : entries) history.push_back(std::move(e.record));
    VUSK_TRY(comments, store->all_of_issue<IssueComment>(workspaceId, key));
    VUSK_TRY(members, store->all<Member>(workspaceId));
    VUSK_TRY(state, store->get<InboxState>(issueId));
  }

  std::vector<IssueComment> own;
  own.reserve(comments.size());
  for (const auto& row : comments) own.push_back(row.record);
  const bool following = inbox::following(me, *task, own, state ? &*state : nullptr);

  TaskActivity feed = task_feed(std::move(history), std::move(comments), members, me);
  feed.following = following;
  return feed;
}

Op<std::string> VuskClient::addTaskComment(std::string workspaceId, std::string issueId,
                                           std::optional<std::string> parentId,
                                           std::string body) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), issueId = std::move(issueId),
       parentId = std::move(parentId),
       body = std::move(body)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid issue, parse_id(issueId));
        VUSK_TRY(const Uuid me, session::signed_in(*inner_of(self)));
        VUSK_TRY(std::string text, comment_body(body));
        std::optional<Uuid> parent;
        if (parentId) {
          std::optional<IssueComment> cached;
          {
            CacheLock store = inner_of(self)->lock_store();
            VUSK_TRY(cached, store->get<IssueComment>(*parentId));
          }
          VUSK_TRY(parent, parse_id(*parentId));
          // Threads are one level deep: a reply to a reply answers its root.
          if (cached && cached->parent_id) parent = cached->parent_id;
        }

        const Uuid id = Uuid::new_v7();
        const IssueComment comment{.id = id,
                                   .workspace_id = ws,
                                   .issue_id = issue,
                                   .parent_id = parent,
                                   .author_id = me,
                                   .body = text,
                                   .mentions = {},
                                   .created_at = inner_of(self)->now(),
                                   .edited_at = std::nullopt};
        VUSK_TRY(json::Value value, ser(comment));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::issue_comment, id.str(), std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        std::vector<Mutation> mutations{ops::AddIssueComment{
            .id = id, .issue_id = issue, .parent_id = parent, .body = std::move(text)}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::editTaskComment(std::string workspaceId, std::string commentId,
                                     std::string body) const {
  return comment_writes::edit<IssueComment, ops::EditIssueComment>(
      *this, EntityKind::issue_comment, std::move(workspaceId), std::move(commentId),
      std::move(body));
}

Op<void> VuskClient::deleteTaskComment(std::string workspaceId, std::string commentId) const {
  return comment_writes::remove<ops::DeleteIssueComment>(*this, std::move(workspaceId),
                                                         std::move(commentId));
}

Op<void> VuskClient::setTaskFollowing(std::string workspaceId, std::string issueId, bool on) const {
  return op<void>(
      *this,
      [workspaceId = std::move(workspaceId), issueId = std::move(issueId),
       on](const VuskClient& self) -> Step<void> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid me, session::signed_in(*inner_of(self)));
        VUSK_TRY(const Uuid issue, parse_id(issueId));
        // Under the canonical id, the one the server's copy arrives under.
        const std::string key = issue.str();
        std::optional<InboxState> cached;
        {
          CacheLock store = inner_of(self)->lock_store();
          VUSK_TRY(cached, store->get<InboxState>(key));
        }
        InboxState state = cached ? std::move(*cached)
                                  : InboxState{.id = issue, .workspace_id = ws, .user_id = me};
        state.followed = on;
        state.unfollowed = !on;
        VUSK_TRY(json::Value value, ser(state));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::inbox_state, key, std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        std::vector<Mutation> mutations{ops::SetInboxState{.state = std::move(state)}};
        return run(self, optimistic_send, ws, std::move(mutations), std::move(pending));
      });
}

}  // namespace vusk

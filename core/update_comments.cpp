/*
 * Builds the comment threads of project updates and sends new, edited and deleted comments.
 * Reading sorts the comments, lets comment_threads nest the replies and then groups the threads by
 * update. Adding checks its input, records the comment as an optimistic local write and runs the
 * matching mutation under the same id. Editing and deleting hand over to the shared comment_writes
 * helpers.
 */
#include <algorithm>
#include <utility>

#include "core/comment_writes.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/text.h"
#include "core/issues_p.h"
#include "core/task_comments_p.h"
#include "core/update_comments_p.h"

namespace vusk {

std::unordered_map<Uuid, std::vector<TaskThread>> threads(
    std::vector<WithPending<UpdateComment>> comments,
    const std::unordered_map<Uuid, std::string>& names, const std::optional<Uuid>& me) {
  // comment_threads keeps the order it is given, so this one sort orders both the threads and the
  // replies in them. It has to come before the call, whose result points into this vector.
  std::ranges::sort(comments,
                    [](const auto& a, const auto& b) { return feed_before(a.record, b.record); });
  std::vector<Member> members;
  members.reserve(names.size());
  for (const auto& [user, name] : names) {
    Member m;
    m.user_id = user;
    m.name = name;
    members.push_back(std::move(m));
  }
  // Nobody signed in: no id can be the person's, the nil one included.
  const auto unmark = [&me](TaskComment& c) {
    if (me) return;
    c.mine = false;
    c.mentionsMe = false;
  };
  std::unordered_map<Uuid, std::vector<TaskThread>> out;
  // comment_threads needs some id, so nobody becomes the nil one, and unmark clears whatever marks
  // that id matched.
  for (auto& [row, thread] : comment_threads(comments, me.value_or(Uuid{}), MemberNames(members))) {
    unmark(thread.comment);
    for (TaskComment& reply : thread.replies) unmark(reply);
    // Appending keeps each update's threads oldest first. The row supplies the update, which a
    // TaskThread does not carry.
    out[row->record.update_id].push_back(std::move(thread));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// VuskClient

Op<std::string> VuskClient::addUpdateComment(std::string workspaceId, std::string updateId,
                                             std::optional<std::string> parentId,
                                             std::string body) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), updateId = std::move(updateId),
       parentId = std::move(parentId),
       body = std::move(body)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid update, parse_id(updateId));
        // Unreadable workspace and update ids are reported before a missing sign-in, and that
        // before an empty body.
        const std::optional<Uuid> me = inner_of(self)->user_id();
        if (!me) return std::unexpected(CoreError::NotSignedIn{});
        VUSK_TRY(std::string text, comment_body(body));
        std::optional<Uuid> parent;
        if (parentId) {
          std::optional<UpdateComment> cached;
          {
            CacheLock store = inner_of(self)->lock_store();
            VUSK_TRY(cached, store->get<UpdateComment>(*parentId));
          }
          // A parent the cache does not hold stays as the caller named it. If B replies to A and B
          // is cached, an answer to B goes out with parent A.
          VUSK_TRY(parent, parse_id(*parentId));
          // Threads are one level deep: a reply to a reply answers its first comment.
          if (cached && cached->parent_id) parent = cached->parent_id;
        }

        // The id is made here so that the local row, the mutation and the returned string all name
        // the same comment.
        const Uuid id = Uuid::new_v7();
        const UpdateComment comment{.id = id,
                                    .workspace_id = ws,
                                    .update_id = update,
                                    .parent_id = parent,
                                    .author_id = *me,
                                    .body = text,
                                    .mentions = {},
                                    .created_at = inner_of(self)->now(),
                                    .edited_at = std::nullopt};
        VUSK_TRY(json::Value value, ser(comment));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::update_comment, id.str(), std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        // The body is moved only now; the local comment took its own copy above.
        std::vector<Mutation> mutations{ops::AddUpdateComment{
            .id = id, .update_id = update, .parent_id = parent, .body = std::move(text)}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::editUpdateComment(std::string workspaceId, std::string commentId,
                                       std::string body) const {
  return comment_writes::edit<UpdateComment, ops::EditUpdateComment>(
      *this, EntityKind::update_comment, std::move(workspaceId), std::move(commentId),
      std::move(body));
}

Op<void> VuskClient::deleteUpdateComment(std::string workspaceId, std::string commentId) const {
  return comment_writes::remove<ops::DeleteUpdateComment>(*this, std::move(workspaceId),
                                                          std::move(commentId));
}

}  // namespace vusk

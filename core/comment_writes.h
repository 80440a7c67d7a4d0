#pragma once
// The writes every kind of comment shares (task comments, project update comments): the body
// rule, an edit that shows at once where a copy is on the device, and a delete that waits for the
// catch-up.

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/engine/frame.h"
#include "core/issues_p.h"
#include "core/task_comments_p.h"

namespace vusk::comment_writes {

// The comment found by its id as given: another spelling finds no local copy, and then only the
// server's copy shows the edit.
template <class Comment, class EditOp>
Op<void> edit(const VuskClient& client, EntityKind kind, std::string workspaceId,
              std::string commentId, std::string body) {
  std::string key = commentId;
  return frame::optimistic_write(
      client, std::array{std::move(workspaceId), std::move(commentId)},
      [kind, key = std::move(key), body = std::move(body)](const VuskClient& self,
                                                           const auto& id) -> Result<frame::Write> {
        VUSK_TRY(std::string text, comment_body(body));
        std::optional<Comment> cached;
        {
          CacheLock store = inner_of(self)->lock_store();
          VUSK_TRY(cached, store->template get<Comment>(key));
        }
        frame::Write write;
        if (cached) {
          cached->body = text;
          cached->edited_at = inner_of(self)->now();
          VUSK_TRY(json::Value value, ser(*cached));
          write.objects.push_back({kind, id[1].str(), std::move(value)});
        }
        write.mutations.emplace_back(EditOp{.id = id[1], .body = std::move(text)});
        return write;
      });
}

// Nothing changes here first: the comment goes with the catch-up that follows.
template <class DeleteOp>
Op<void> remove(const VuskClient& client, std::string workspaceId, std::string commentId) {
  return frame::optimistic_write(
      client, std::array{std::move(workspaceId), std::move(commentId)}, [](const auto& id) {
        return frame::Write{.objects = {}, .mutations = {DeleteOp{.id = id[1]}}};
      });
}

}  // namespace vusk::comment_writes

#pragma once
// How a page's stored comments become threads: roots oldest first, each followed by its direct
// replies in time order.

#include <optional>
#include <vector>

#include "core/comments.h"
#include "core/engine/store.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk::comments {

// The threads of `comments` (one page's), named after `members`; `me` marks the person's own.
// A reply whose root is not among them, or is itself a reply, belongs to no thread.
std::vector<CommentThread> threads(std::vector<WithPending<PageComment>> comments,
                                   const std::vector<Member>& members,
                                   const std::optional<Uuid>& me);

}  // namespace vusk::comments

#pragma once
// How the comments on project updates become threads: one level deep, each update's threads
// and each thread's replies oldest first.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine/store.h"
#include "core/task_comments.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

// Every comment given (any order) by the update of its thread's first comment. A reply sits
// under its parent whatever update it names; a reply to a reply or to a comment not given is in
// no thread. `names` by user id ("Someone" for others); without `me` nothing is mine or
// mentions me.
std::unordered_map<Uuid, std::vector<TaskThread>> threads(
    std::vector<WithPending<UpdateComment>> comments,
    const std::unordered_map<Uuid, std::string>& names, const std::optional<Uuid>& me);

}  // namespace vusk

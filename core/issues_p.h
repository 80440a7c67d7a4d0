#pragma once
// The task world of a workspace: workflow states, labels, projects and tasks as the task views
// and the settings pages read them from the cache.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine/store.h"
#include "core/errors.h"
#include "core/issues.h"
#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/uuid.h"

namespace vusk {

// An entity in its JSON form, for a local change of an optimistic write. Storage when the value
// holds a number JSON cannot carry.
template <class T>
Result<json::Value> ser(const T& value) {
  if (json::has_non_finite(value)) {
    return std::unexpected(CoreError::Storage{"a number is not finite"});
  }
  return json::to_value(value);
}

[[nodiscard]] StateKindRecord to_record(StateKind kind);
[[nodiscard]] StateKind to_state_kind(StateKindRecord kind);

// One snapshot of a workspace's tasks and what they refer to, loaded under one hold of the
// cache lock and dropped at the end of the call.
struct World {
  std::vector<WithPending<Issue>> issues{};
  std::vector<WithPending<ProjectUpdate>> project_updates{};
  std::map<Uuid, WorkflowState> states{};
  std::map<Uuid, Label> labels{};
  std::map<Uuid, Project> projects{};
  std::map<Uuid, Milestone> milestones{};
  std::unordered_map<Uuid, std::string> member_names{};  // by user id; the later member wins

  // Every state by position, lowest first, under the total order of doubles; equal positions
  // keep map order.
  [[nodiscard]] std::vector<const WorkflowState*> ordered_states() const;
  // Started states spread their progress evenly between 0 and 1 in board order.
  [[nodiscard]] WorkflowStateRecord state_record(const WorkflowState& state) const;
};

// Reads the world of `workspace_id` (the cache key, not parsed) under the caller's lock.
Result<World> load_world(Store& store, std::string_view workspace_id);

}  // namespace vusk

#include <algorithm>
#include <compare>
#include <cstddef>
#include <utility>

#include "core/engine/frame.h"
#include "core/issues_p.h"

namespace vusk {

StateKindRecord to_record(StateKind kind) {
  switch (kind) {
    case StateKind::backlog:
      return StateKindRecord::backlog;
    case StateKind::unstarted:
      return StateKindRecord::unstarted;
    case StateKind::started:
      return StateKindRecord::started;
    case StateKind::completed:
      return StateKindRecord::completed;
    case StateKind::canceled:
      return StateKindRecord::canceled;
  }
  return StateKindRecord::backlog;
}

StateKind to_state_kind(StateKindRecord kind) {
  switch (kind) {
    case StateKindRecord::backlog:
      return StateKind::backlog;
    case StateKindRecord::unstarted:
      return StateKind::unstarted;
    case StateKindRecord::started:
      return StateKind::started;
    case StateKindRecord::completed:
      return StateKind::completed;
    case StateKindRecord::canceled:
      return StateKind::canceled;
  }
  return StateKind::backlog;
}

std::vector<const WorkflowState*> World::ordered_states() const {
  std::vector<const WorkflowState*> out;
  out.reserve(states.size());
  for (const auto& [id, state] : states) out.push_back(&state);
  // The total order keeps a NaN position from breaking the sort's ordering requirement.
  std::stable_sort(out.begin(), out.end(), [](const WorkflowState* a, const WorkflowState* b) {
    return std::strong_order(a->position, b->position) < 0;
  });
  return out;
}

WorkflowStateRecord World::state_record(const WorkflowState& state) const {
  WorkflowStateRecord record{.id = state.id.str(),
                             .name = state.name,
                             .kind = to_record(state.kind),
                             .color = state.color,
                             .progress = 0};
  if (state.kind == StateKind::completed) {
    record.progress = 1;
  } else if (state.kind == StateKind::started) {
    std::size_t started = 0;
    std::size_t place = 1;  // a state of another world counts as the first
    for (const WorkflowState* s : ordered_states()) {
      if (s->kind != StateKind::started) continue;
      ++started;
      if (s->id == state.id) place = started;
    }
    record.progress = static_cast<double>(place) / static_cast<double>(started + 1);
  }
  return record;
}

Result<World> load_world(Store& store, std::string_view workspace_id) {
  World world;
  VUSK_TRY(auto states, store.all<WorkflowState>(workspace_id));
  VUSK_TRY(auto labels, store.all<Label>(workspace_id));
  VUSK_TRY(auto projects, store.all<Project>(workspace_id));
  VUSK_TRY(auto members, store.all<Member>(workspace_id));
  VUSK_TRY(auto milestones, store.all<Milestone>(workspace_id));
  VUSK_TRY(world.project_updates, store.all_with_pending<ProjectUpdate>(workspace_id));
  VUSK_TRY(world.issues, store.all_with_pending<Issue>(workspace_id));
  for (auto& s : states) world.states.insert_or_assign(s.id, std::move(s));
  for (auto& l : labels) world.labels.insert_or_assign(l.id, std::move(l));
  for (auto& p : projects) world.projects.insert_or_assign(p.id, std::move(p));
  for (auto& m : milestones) world.milestones.insert_or_assign(m.id, std::move(m));
  for (auto& m : members) world.member_names.insert_or_assign(m.user_id, std::move(m.name));
  return world;
}

Result<World> VuskClient::world(std::string_view workspaceId) const {
  CacheLock store = inner_->lock_store();
  return load_world(*store, workspaceId);
}

Result<std::vector<WorkflowStateRecord>> VuskClient::workflowStates(
    std::string_view workspaceId) const {
  VUSK_TRY(World w, world(workspaceId));
  std::vector<WorkflowStateRecord> out;
  for (const WorkflowState* state : w.ordered_states()) out.push_back(w.state_record(*state));
  return out;
}

}  // namespace vusk

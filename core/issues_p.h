#pragma once
// The task world of a workspace: workflow states, labels, projects and tasks as the task views
// and the settings pages read them from the cache, the value helpers the core's writes share,
// the board's order and positions, and the one step every task edit ends in.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/engine/frame.h"
#include "core/engine/store.h"
#include "core/errors.h"
#include "core/issues.h"
#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

// An entity in its JSON form, for a local change of an optimistic write. Storage when the value
// holds a number JSON cannot carry.
template <class T>
Result<json::Value> ser(const T& value) {
  if (json::has_non_finite(value)) {
    return std::unexpected(CoreError::Storage{"a number is not finite"});
  }
  return json::to_value(value);
}

// Optional values the app passes to writes.
namespace values {

// None stays none; any other text must be a day "%Y-%m-%d", else Invalid "not a date: {text}".
Result<std::optional<Date>> date(const std::optional<std::string>& text);
// None stays none; any other text, the empty one too, must be an id, else Invalid
// "not an id: {text}".
Result<std::optional<Uuid>> opt_id(const std::optional<std::string>& text);

}  // namespace values

// The boundary's value lists against the stored ones. A record value outside its cases is an
// internal fault naming the operation's parameter.
[[nodiscard]] StateKindRecord to_record(StateKind kind);
[[nodiscard]] StateKind to_state_kind(StateKindRecord kind, std::string_view parameter = "kind");
[[nodiscard]] PriorityRecord to_record(Priority priority);
[[nodiscard]] Priority to_priority(PriorityRecord priority, std::string_view parameter);
[[nodiscard]] SizeRecord to_record(Size size);
[[nodiscard]] Size to_size(SizeRecord size, std::string_view parameter);

// "{key}-{number}"; "?" stands for a missing or empty key, "…" for a number not given yet.
[[nodiscard]] std::string task_identifier(std::string_view key, std::int32_t number);

[[nodiscard]] LabelRecord label_record(const Label& label);
[[nodiscard]] ProjectChoice choice(const Project& project);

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
  std::unordered_set<Uuid> admins{};                     // user ids of owners and admins
  Date today{};  // UTC, from the client's clock: what counts as overdue

  // Every state by position, lowest first, under the total order of doubles; equal positions
  // keep map order.
  [[nodiscard]] std::vector<const WorkflowState*> ordered_states() const;
  // Started states spread their progress evenly between 0 and 1 in board order.
  [[nodiscard]] WorkflowStateRecord state_record(const WorkflowState& state) const;
  // Completed or canceled; a task whose status is not here is open.
  [[nodiscard]] bool closed(const Issue& issue) const;
  // Nothing when the task's status is not here. For many tasks, Records does the same faster.
  [[nodiscard]] std::optional<IssueRecord> record(const Issue& issue, bool pending) const;
};

// The records of one World's tasks: status records, sub-task counts and label keys are worked
// out once, so a list costs one pass over the tasks. Holds references into the World.
class Records {
 public:
  explicit Records(const World& world);
  [[nodiscard]] std::optional<IssueRecord> record(const Issue& issue, bool pending) const;

 private:
  struct Children {
    std::uint32_t count = 0;
    std::uint32_t closed = 0;
  };
  struct LabelEntry {
    LabelRecord record;
    std::string key;  // the name lower-cased
  };
  struct ProjectEntry {
    ProjectChoice choice;
    std::string_view key;
  };

  const World& world_;
  std::unordered_map<Uuid, WorkflowStateRecord> states_;
  std::unordered_map<Uuid, Children> children_;
  std::unordered_map<Uuid, LabelEntry> labels_;
  std::unordered_map<Uuid, ProjectEntry> projects_;
};

// Reads the world of `workspace_id` (the cache key, not parsed) under the caller's lock. With a
// project its tasks are only that project's and their sub-tasks, enough for that project's reads.
// Without `updates` the project updates are left unread.
Result<World> load_world(Store& store, std::string_view workspace_id,
                         const std::optional<Uuid>& project = std::nullopt, bool updates = true);
// The same under its own lock, with today from the client's clock.
Result<World> read_world(Inner& inner, std::string_view workspace_id,
                         const std::optional<Uuid>& project = std::nullopt, bool updates = true);

// The stored task whose id text is exactly `issue_id`, in any workspace; Invalid "that task
// isn't on this device" when there is none.
Result<Issue> stored_issue(Inner& inner, std::string_view issue_id);

// ---------------------------------------------------------------------------------------------
// The board

// Board order: sort_order ascending under the total order of doubles, then the newest first.
[[nodiscard]] bool board_before(const Issue& a, const Issue& b);
// The project's next task number; 0 (no number yet) once the largest one leaves no room.
[[nodiscard]] std::int32_t next_number(const World& world, const Uuid& project);
// Above every task of the column; 0 in an empty column or above a position that is not finite.
[[nodiscard]] double top_of_column(const World& world, const Uuid& project, const Uuid& state);
// The position of a task put at `index` of a column in board order (its own entry left out).
[[nodiscard]] double position_at(const std::vector<const Issue*>& column, std::size_t index);

// ---------------------------------------------------------------------------------------------
// Edits

// One property edit: the patch that names it and the same change made to the local copy.
struct IssueEdit {
  IssuePatch patch;
  std::function<void(Issue&)> apply;
};

// Parses the workspace and task ids, reads the task by its id text, applies the edit, stamps
// updated_at and stores the copy pending; then update_issue goes out.
Step<void> patch_issue(const VuskClient& self, std::string_view workspace_id,
                       std::string_view issue_id, IssueEdit edit);

}  // namespace vusk

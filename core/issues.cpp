#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <limits>
#include <utility>

#include "core/dates.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/issues_p.h"
#include "core/zone.h"

namespace vusk {

namespace {

constexpr std::string_view kMissingProjectColor = "#8A8F98";

[[noreturn]] void out_of_range(std::string_view parameter, std::string_view list) {
  throw InternalFault(fmt::format("{}: not a case of {}", parameter, list));
}

// Whole seconds, the fraction dropped (seconds are already floored).
std::int64_t seconds_of(const DateTime& t) { return t.seconds; }

bool total_less(double a, double b) { return std::strong_order(a, b) < 0; }

// Sorts stably by the lower-cased name, compared byte by byte.
template <class Rec>
std::vector<Rec> by_lowercase_name(std::vector<std::pair<std::string, Rec>> keyed) {
  std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Rec> out;
  out.reserve(keyed.size());
  for (auto& [key, record] : keyed) out.push_back(std::move(record));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

namespace values {

Result<std::optional<Date>> date(const std::optional<std::string>& text) {
  if (!text) return std::optional<Date>{};
  const auto day = dates::ymd(*text);
  if (!day) return std::unexpected(invalid("not a date: " + *text));
  return std::optional<Date>(*day);
}

Result<std::optional<Uuid>> opt_id(const std::optional<std::string>& text) {
  if (!text) return std::optional<Uuid>{};
  VUSK_TRY(Uuid id, parse_id(*text));
  return std::optional<Uuid>(id);
}

}  // namespace values

namespace {

// The records count the stored cases from 1, case for case.
template <class Record, class Stored>
Record record_case(Stored value) {
  return static_cast<Record>(static_cast<int>(value) + 1);
}

template <class Stored, class Record>
Stored stored_case(Record value, std::string_view parameter, std::string_view type) {
  const int n = static_cast<int>(value);
  if (n < 1 || n > static_cast<int>(json::Describe<Stored>::names.size())) {
    out_of_range(parameter, type);
  }
  return static_cast<Stored>(n - 1);
}

}  // namespace

StateKindRecord to_record(StateKind kind) { return record_case<StateKindRecord>(kind); }

StateKind to_state_kind(StateKindRecord kind, std::string_view parameter) {
  return stored_case<StateKind>(kind, parameter, "StateKindRecord");
}

PriorityRecord to_record(Priority priority) { return record_case<PriorityRecord>(priority); }

Priority to_priority(PriorityRecord priority, std::string_view parameter) {
  return stored_case<Priority>(priority, parameter, "PriorityRecord");
}

SizeRecord to_record(Size size) { return record_case<SizeRecord>(size); }

Size to_size(SizeRecord size, std::string_view parameter) {
  return stored_case<Size>(size, parameter, "SizeRecord");
}

std::string task_identifier(std::string_view key, std::int32_t number) {
  const std::string_view prefix = key.empty() ? std::string_view("?") : key;
  if (number >= 1) return fmt::format("{}-{}", prefix, number);
  return fmt::format("{}-\u2026", prefix);
}

LabelRecord label_record(const Label& label) {
  return LabelRecord{.id = label.id.str(), .name = label.name, .color = label.color};
}

ProjectChoice choice(const Project& project) {
  return ProjectChoice{.id = project.id.str(), .name = project.name, .color = project.color};
}

// ---------------------------------------------------------------------------------------------
// The world

std::vector<const WorkflowState*> World::ordered_states() const {
  std::vector<const WorkflowState*> out;
  out.reserve(states.size());
  for (const auto& [id, state] : states) out.push_back(&state);
  // The total order keeps a NaN position from breaking the sort's ordering requirement.
  std::stable_sort(out.begin(), out.end(), [](const WorkflowState* a, const WorkflowState* b) {
    return total_less(a->position, b->position);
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

bool World::closed(const Issue& issue) const {
  const auto it = states.find(issue.state_id);
  return it != states.end() &&
         (it->second.kind == StateKind::completed || it->second.kind == StateKind::canceled);
}

std::optional<IssueRecord> World::record(const Issue& issue, bool pending) const {
  return Records(*this).record(issue, pending);
}

Records::Records(const World& world) : world_(world) {
  // Progress counts the started states once for all of them.
  std::size_t started = 0;
  for (const WorkflowState* s : world.ordered_states()) {
    if (s->kind == StateKind::started) ++started;
  }
  std::size_t place = 0;
  for (const WorkflowState* s : world.ordered_states()) {
    WorkflowStateRecord record{.id = s->id.str(),
                               .name = s->name,
                               .kind = to_record(s->kind),
                               .color = s->color,
                               .progress = s->kind == StateKind::completed ? 1.0 : 0.0};
    if (s->kind == StateKind::started) {
      record.progress = static_cast<double>(++place) / static_cast<double>(started + 1);
    }
    states_.insert_or_assign(s->id, std::move(record));
  }
  for (const auto& [id, label] : world.labels) {
    labels_.emplace(id, LabelEntry{label_record(label), lowercased(label.name)});
  }
  for (const auto& [id, project] : world.projects) {
    projects_.emplace(id, ProjectEntry{choice(project), project.key});
  }
  for (const auto& [task, pending] : world.issues) {
    if (!task.parent_id) continue;
    Children& c = children_[*task.parent_id];
    ++c.count;
    if (world.closed(task)) ++c.closed;
  }
}

std::optional<IssueRecord> Records::record(const Issue& issue, bool pending) const {
  const auto state = states_.find(issue.state_id);
  if (state == states_.end()) return std::nullopt;
  const auto project = projects_.find(issue.project_id);
  const bool has_project = project != projects_.end();

  IssueRecord r;
  r.id = issue.id.str();
  r.identifier = task_identifier(has_project ? project->second.key : "", issue.number);
  r.title = issue.title;
  r.description = issue.description;
  r.state = state->second;
  r.priority = to_record(issue.priority);
  if (issue.size) r.size = to_record(*issue.size);
  if (issue.assignee_id) {
    r.assigneeId = issue.assignee_id->str();
    if (const auto it = world_.member_names.find(*issue.assignee_id);
        it != world_.member_names.end()) {
      r.assigneeName = it->second;
    }
  }
  if (const auto it = world_.member_names.find(issue.creator_id); it != world_.member_names.end()) {
    r.creatorName = it->second;
  }
  if (issue.due_date) {
    r.dueDate = issue.due_date->str();
    const StateKindRecord kind = state->second.kind;
    r.overdue = *issue.due_date < world_.today &&
                (kind == StateKindRecord::backlog || kind == StateKindRecord::unstarted ||
                 kind == StateKindRecord::started);
  }

  // Stable by the lower-cased name; ids not on the device drop out, repeats stay.
  std::vector<const LabelEntry*> labels;
  labels.reserve(issue.label_ids.size());
  for (const Uuid& id : issue.label_ids) {
    if (const auto it = labels_.find(id); it != labels_.end()) labels.push_back(&it->second);
  }
  std::ranges::stable_sort(
      labels, [](const LabelEntry* a, const LabelEntry* b) { return a->key < b->key; });
  r.labels.reserve(labels.size());
  for (const LabelEntry* l : labels) r.labels.push_back(l->record);

  r.project = has_project ? project->second.choice
                          : ProjectChoice{.id = issue.project_id.str(),
                                          .name = "",
                                          .color = std::string(kMissingProjectColor)};
  if (issue.milestone_id) {
    if (const auto it = world_.milestones.find(*issue.milestone_id);
        it != world_.milestones.end()) {
      r.milestoneId = it->second.id.str();
      r.milestoneName = it->second.name;
    }
  }
  if (issue.parent_id) r.parentId = issue.parent_id->str();
  if (const auto it = children_.find(issue.id); it != children_.end()) {
    r.subIssueCount = it->second.count;
    r.subIssuesClosed = it->second.closed;
  }
  r.createdAt = seconds_of(issue.created_at);
  r.pending = pending;
  return r;
}

Result<World> load_world(Store& store, std::string_view workspace_id,
                         const std::optional<Uuid>& project, bool updates) {
  World world;
  VUSK_TRY(auto states, store.all<WorkflowState>(workspace_id));
  VUSK_TRY(auto labels, store.all<Label>(workspace_id));
  VUSK_TRY(auto projects, store.all<Project>(workspace_id));
  VUSK_TRY(const auto members, store.shared_all<Member>(workspace_id));
  VUSK_TRY(auto milestones, store.all<Milestone>(workspace_id));
  if (updates) {
    VUSK_TRY(world.project_updates, store.all_with_pending<ProjectUpdate>(workspace_id));
  }
  if (project) {
    VUSK_TRY(world.issues, store.project_issues(workspace_id, project->str()));
  } else {
    VUSK_TRY(world.issues, store.all_with_pending<Issue>(workspace_id));
  }
  for (auto& s : states) world.states.insert_or_assign(s.id, std::move(s));
  for (auto& l : labels) world.labels.insert_or_assign(l.id, std::move(l));
  for (auto& p : projects) world.projects.insert_or_assign(p.id, std::move(p));
  for (auto& m : milestones) world.milestones.insert_or_assign(m.id, std::move(m));
  for (const Member& m : *members) {
    if (m.role == Role::owner || m.role == Role::admin) world.admins.insert(m.user_id);
    world.member_names.insert_or_assign(m.user_id, m.name);
  }
  return world;
}

Result<Issue> stored_issue(Inner& inner, std::string_view issue_id) {
  return stored<Issue>(inner, EntityKind::issue, issue_id, "task");
}

// ---------------------------------------------------------------------------------------------
// The board

bool board_before(const Issue& a, const Issue& b) {
  const auto order = std::strong_order(a.sort_order, b.sort_order);
  if (order != 0) return order < 0;
  return a.created_at > b.created_at;
}

std::int32_t next_number(const World& world, const Uuid& project) {
  std::int32_t most = 0;
  for (const auto& [task, pending] : world.issues) {
    if (task.project_id == project) most = std::max(most, task.number);
  }
  // Past the largest number the server numbers the task; the device shows it unnumbered.
  return most == std::numeric_limits<std::int32_t>::max() ? 0 : most + 1;
}

double top_of_column(const World& world, const Uuid& project, const Uuid& state) {
  std::optional<double> lowest;
  for (const auto& [task, pending] : world.issues) {
    if (task.project_id != project || task.state_id != state || std::isnan(task.sort_order)) {
      continue;
    }
    if (!lowest || task.sort_order < *lowest) lowest = task.sort_order;
  }
  if (!lowest || !std::isfinite(*lowest)) return 0.0;
  return *lowest - 1.0;
}

double position_at(const std::vector<const Issue*>& column, std::size_t index) {
  const std::size_t n = column.size();
  if (n == 0) return 0.0;
  if (index == 0) return column.front()->sort_order - 1.0;
  if (index >= n) return column.back()->sort_order + 1.0;
  const double a = column[index - 1]->sort_order;
  const double b = column[index]->sort_order;
  const double sum = a + b;
  // Two neighbours near the largest double overflow their sum.
  return std::isfinite(sum) ? sum * 0.5 : a * 0.5 + b * 0.5;
}

// ---------------------------------------------------------------------------------------------
// Edits

Step<void> patch_issue(const VuskClient& self, std::string_view workspace_id,
                       std::string_view issue_id, IssueEdit edit) {
  VUSK_TRY(const Uuid ws, parse_id(workspace_id));
  VUSK_TRY(const Uuid id, parse_id(issue_id));
  VUSK_TRY(Issue task, stored_issue(*inner_of(self), issue_id));
  // The pending copy would land under a workspace the task is not in.
  if (task.workspace_id != ws) return std::unexpected(invalid("that task isn't on this device"));
  edit.apply(task);
  task.updated_at = inner_of(self)->now();
  VUSK_TRY(json::Value value, ser(task));
  std::vector<ObjectWrite> writes;
  writes.push_back({EntityKind::issue, id.str(), std::move(value)});
  VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
  std::vector<Mutation> mutations{ops::UpdateIssue{.id = id, .patch = std::move(edit.patch)}};
  return run(self, optimistic_send, ws, std::move(mutations), std::move(pending));
}

namespace {

// An edit whose own argument is checked first, then everything patch_issue checks.
template <class Check>
Op<void> edit_issue(const VuskClient& client, std::string workspace_id, std::string issue_id,
                    Check check) {
  return op<void>(client,
                  [workspace_id = std::move(workspace_id), issue_id = std::move(issue_id),
                   check = std::move(check)](const VuskClient& self) mutable -> Step<void> {
                    VUSK_TRY(IssueEdit edit, check());
                    return patch_issue(self, workspace_id, issue_id, std::move(edit));
                  });
}

// The Clearable patch value of an optional.
template <class T>
Clearable<T> clearable(const std::optional<T>& value) {
  return value ? Clearable<T>(*value) : Clearable<T>(std::nullopt);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VuskClient: reads

Result<World> read_world(Inner& inner, std::string_view workspace_id,
                         const std::optional<Uuid>& project, bool updates) {
  const DateTime now = inner.now();
  Result<World> w = [&] {
    CacheLock store = inner.lock_store();
    return load_world(*store, workspace_id, project, updates);
  }();
  if (w) w->today = Date::from_days(floor_div(now.seconds, kSecondsPerDay));
  return w;
}

Result<World> VuskClient::world(std::string_view workspaceId) const {
  return read_world(*inner_, workspaceId);
}

Result<std::vector<WorkflowStateRecord>> VuskClient::workflowStates(
    std::string_view workspaceId) const {
  // Only the states: their records need nothing else of the world.
  World w;
  {
    CacheLock store = inner_->lock_store();
    VUSK_TRY(auto states, store->all<WorkflowState>(workspaceId));
    for (auto& s : states) w.states.insert_or_assign(s.id, std::move(s));
  }
  std::vector<WorkflowStateRecord> out;
  for (const WorkflowState* state : w.ordered_states()) out.push_back(w.state_record(*state));
  return out;
}

Result<std::vector<IssueRecord>> VuskClient::allIssues(std::string_view workspaceId) const {
  VUSK_TRY(World w, world(workspaceId));
  struct Keyed {
    bool closed;
    const WithPending<Issue>* row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(w.issues.size());
  for (const auto& row : w.issues) keyed.push_back({w.closed(row.record), &row});
  std::ranges::stable_sort(keyed, [](const Keyed& a, const Keyed& b) {
    if (a.closed != b.closed) return !a.closed;
    return a.row->record.updated_at > b.row->record.updated_at;
  });
  const Records records(w);
  std::vector<IssueRecord> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) {
    if (auto r = records.record(k.row->record, k.row->pending)) out.push_back(std::move(*r));
  }
  return out;
}

Result<std::vector<IssueGroup>> VuskClient::projectIssues(std::string_view workspaceId,
                                                          std::string_view projectId,
                                                          IssueFilter filter) const {
  if (filter != IssueFilter::all && filter != IssueFilter::active &&
      filter != IssueFilter::backlog) {
    out_of_range("filter", "IssueFilter");
  }
  VUSK_TRY(const Uuid project, parse_id(projectId));
  // Task records never show the project updates.
  VUSK_TRY(World w, read_world(*inner_, workspaceId, project, false));
  if (!w.projects.contains(project)) return std::vector<IssueGroup>{};

  std::vector<const WithPending<Issue>*> tasks;
  for (const auto& row : w.issues) {
    if (row.record.project_id == project) tasks.push_back(&row);
  }
  std::ranges::stable_sort(
      tasks, [](const auto* a, const auto* b) { return board_before(a->record, b->record); });

  const auto admits = [filter](StateKind kind) {
    switch (filter) {
      case IssueFilter::all:
        return true;
      case IssueFilter::active:
        return kind == StateKind::unstarted || kind == StateKind::started;
      case IssueFilter::backlog:
        return kind == StateKind::backlog;
    }
    return false;
  };
  const Records records(w);
  std::vector<IssueGroup> groups;
  std::unordered_map<Uuid, std::size_t> group_of;
  for (const WorkflowState* s : w.ordered_states()) {
    if (!admits(s->kind)) continue;
    group_of.emplace(s->id, groups.size());
    groups.push_back({.state = w.state_record(*s), .issues = {}});
  }
  for (const auto* row : tasks) {
    const auto it = group_of.find(row->record.state_id);
    if (it == group_of.end()) continue;
    if (auto r = records.record(row->record, row->pending)) {
      groups[it->second].issues.push_back(std::move(*r));
    }
  }
  return groups;
}

Result<std::optional<IssueDetail>> VuskClient::issue(std::string_view workspaceId,
                                                     std::string_view issueId) const {
  VUSK_TRY(const Uuid id, parse_id(issueId));
  VUSK_TRY(World w, world(workspaceId));
  const auto by_id = [&w](const Uuid& wanted) -> const WithPending<Issue>* {
    const auto it = std::ranges::find_if(
        w.issues, [&wanted](const WithPending<Issue>& row) { return row.record.id == wanted; });
    return it == w.issues.end() ? nullptr : &*it;
  };
  const WithPending<Issue>* row = by_id(id);
  if (!row) return std::optional<IssueDetail>{};
  const Records records(w);
  auto own = records.record(row->record, row->pending);
  if (!own) return std::optional<IssueDetail>{};

  IssueDetail detail{.issue = std::move(*own), .parent = std::nullopt, .subIssues = {}};
  if (row->record.parent_id) {
    if (const auto* parent = by_id(*row->record.parent_id)) {
      detail.parent = records.record(parent->record, parent->pending);
    }
  }
  std::vector<std::pair<bool, const WithPending<Issue>*>> subs;
  for (const auto& sub : w.issues) {
    if (sub.record.parent_id == id) subs.emplace_back(w.closed(sub.record), &sub);
  }
  std::ranges::stable_sort(subs, [](const auto& a, const auto& b) {
    if (a.first != b.first) return !a.first;
    return a.second->record.created_at < b.second->record.created_at;
  });
  for (const auto& [closed, sub] : subs) {
    if (auto r = records.record(sub->record, sub->pending)) {
      detail.subIssues.push_back(std::move(*r));
    }
  }
  return std::optional<IssueDetail>(std::move(detail));
}

Result<std::vector<LabelRecord>> VuskClient::labels(std::string_view workspaceId) const {
  std::vector<Label> labels;
  {
    CacheLock store = inner_->lock_store();
    VUSK_TRY(labels, store->all<Label>(workspaceId));
  }
  std::vector<std::pair<std::string, LabelRecord>> keyed;
  keyed.reserve(labels.size());
  for (const Label& l : labels) keyed.emplace_back(lowercased(l.name), label_record(l));
  return by_lowercase_name(std::move(keyed));
}

Result<std::vector<ProjectChoice>> VuskClient::projectChoices(std::string_view workspaceId) const {
  std::vector<Project> projects;
  {
    CacheLock store = inner_->lock_store();
    VUSK_TRY(projects, store->all<Project>(workspaceId));
  }
  std::vector<std::pair<std::string, ProjectChoice>> keyed;
  keyed.reserve(projects.size());
  for (const Project& p : projects) keyed.emplace_back(lowercased(p.name), choice(p));
  return by_lowercase_name(std::move(keyed));
}

// ---------------------------------------------------------------------------------------------
// VuskClient: creation, moves, deletion

Op<std::string> VuskClient::createIssue(std::string workspaceId, std::string projectId,
                                        IssueDraft draft) const {
  // What the boundary could not have carried fails before any step.
  const Priority priority = to_priority(draft.priority, "draft");
  const std::optional<Size> size =
      draft.size ? std::optional<Size>(to_size(*draft.size, "draft")) : std::nullopt;
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), projectId = std::move(projectId),
       draft = std::move(draft), priority, size](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid project, parse_id(projectId));
        VUSK_TRY(const Uuid me, session::signed_in(*inner_of(self)));
        const std::string title(trim_white_space(draft.title));
        if (title.empty()) return std::unexpected(invalid("give the task a title"));
        VUSK_TRY(World w, self.world(workspaceId));
        if (!w.projects.contains(project)) {
          return std::unexpected(invalid("that project isn't on this device"));
        }

        VUSK_TRY(std::optional<Uuid> state, values::opt_id(draft.stateId));
        if (!state) {
          for (const WorkflowState* s : w.ordered_states()) {
            if (s->kind == StateKind::unstarted) {
              state = s->id;
              break;
            }
          }
          if (!state)
            return std::unexpected(invalid("the workspace's statuses haven't synced yet"));
        }
        const std::int32_t number = next_number(w, project);
        const double position = top_of_column(w, project, *state);
        VUSK_TRY(std::vector<Uuid> label_ids, parse_ids(draft.labelIds));
        const DateTime now = inner_of(self)->now();
        const Uuid id = Uuid::new_v7();
        const std::string description(trim_white_space_end(draft.description));
        VUSK_TRY(std::optional<Uuid> assignee, values::opt_id(draft.assigneeId));
        VUSK_TRY(std::optional<Date> due, values::date(draft.dueDate));
        VUSK_TRY(std::optional<Uuid> milestone, values::opt_id(draft.milestoneId));
        VUSK_TRY(std::optional<Uuid> parent, values::opt_id(draft.parentId));

        Issue task{.id = id,
                   .workspace_id = ws,
                   .number = number,
                   .title = title,
                   .description = description,
                   .state_id = *state,
                   .priority = priority,
                   .size = size,
                   .assignee_id = assignee,
                   .creator_id = me,
                   .due_date = due,
                   .label_ids = label_ids,
                   .project_id = project,
                   .milestone_id = milestone,
                   .parent_id = parent,
                   .sort_order = position,
                   .created_at = now,
                   .updated_at = now,
                   .started_at = std::nullopt,
                   .completed_at = std::nullopt,
                   .canceled_at = std::nullopt};
        VUSK_TRY(json::Value value, ser(task));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::issue, id.str(), std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        std::vector<Mutation> mutations{ops::CreateIssue{.id = id,
                                                         .project_id = project,
                                                         .title = title,
                                                         .description = description,
                                                         .state_id = *state,
                                                         .priority = priority,
                                                         .size = size,
                                                         .assignee_id = assignee,
                                                         .due_date = due,
                                                         .label_ids = std::move(label_ids),
                                                         .milestone_id = milestone,
                                                         .parent_id = parent}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<std::string> VuskClient::createLabel(std::string workspaceId, std::string name,
                                        std::string color) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), name = std::move(name),
       color = std::move(color)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        const Uuid id = Uuid::new_v7();
        // The device keeps the trimmed name; the server gets it as typed and decides.
        const Label label{.id = id,
                          .workspace_id = ws,
                          .name = std::string(trim_white_space(name)),
                          .color = color,
                          .description = ""};
        VUSK_TRY(json::Value value, ser(label));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::label, id.str(), std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        std::vector<Mutation> mutations{
            ops::CreateLabel{.id = id, .name = name, .color = color, .description = ""}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::moveIssue(std::string workspaceId, std::string issueId, std::string stateId,
                               std::optional<std::string> beforeId) const {
  return op<void>(
      *this,
      [workspaceId = std::move(workspaceId), issueId = std::move(issueId),
       stateId = std::move(stateId),
       beforeId = std::move(beforeId)](const VuskClient& self) -> Step<void> {
        VUSK_TRY(const Uuid id, parse_id(issueId));
        VUSK_TRY(const Uuid target, parse_id(stateId));
        VUSK_TRY(const std::optional<Uuid> before, values::opt_id(beforeId));
        VUSK_TRY(const Issue moved, stored_issue(*inner_of(self), issueId));
        VUSK_TRY(const World w, self.world(workspaceId));

        std::vector<const Issue*> column;
        for (const auto& [task, pending] : w.issues) {
          if (task.project_id == moved.project_id && task.state_id == target && task.id != id) {
            column.push_back(&task);
          }
        }
        std::ranges::stable_sort(
            column, [](const Issue* a, const Issue* b) { return board_before(*a, *b); });
        std::size_t index = column.size();
        if (before) {
          const auto it =
              std::ranges::find_if(column, [&](const Issue* t) { return t->id == *before; });
          if (it != column.end()) index = static_cast<std::size_t>(it - column.begin());
        }
        const double position = position_at(column, index);

        IssueEdit edit;
        edit.patch.sort_order = position;
        if (moved.state_id != target) edit.patch.state_id = target;
        edit.apply = [target, position](Issue& task) {
          task.state_id = target;
          task.sort_order = position;
        };
        return patch_issue(self, workspaceId, issueId, std::move(edit));
      });
}

Op<void> VuskClient::deleteIssue(std::string workspaceId, std::string issueId) const {
  // Nothing changes here first: the task goes with the catch-up that follows.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(issueId)}, [](const auto& id) {
        return frame::Write{.objects = {}, .mutations = {ops::DeleteIssue{.id = id[1]}}};
      });
}

// ---------------------------------------------------------------------------------------------
// VuskClient: property edits

Op<void> VuskClient::setIssueTitle(std::string workspaceId, std::string issueId,
                                   std::string title) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [title = std::move(title)]() -> Result<IssueEdit> {
                      std::string cut(trim_white_space(title));
                      if (cut.empty()) return std::unexpected(invalid("give the task a title"));
                      return IssueEdit{.patch = {.title = cut},
                                       .apply = [cut](Issue& t) { t.title = cut; }};
                    });
}

Op<void> VuskClient::setIssueDescription(std::string workspaceId, std::string issueId,
                                         std::string description) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [description = std::move(description)]() -> Result<IssueEdit> {
                      std::string cut(trim_white_space_end(description));
                      return IssueEdit{.patch = {.description = cut},
                                       .apply = [cut](Issue& t) { t.description = cut; }};
                    });
}

Op<void> VuskClient::setIssueState(std::string workspaceId, std::string issueId,
                                   std::string stateId) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [stateId = std::move(stateId)]() -> Result<IssueEdit> {
                      VUSK_TRY(const Uuid state, parse_id(stateId));
                      return IssueEdit{.patch = {.state_id = state},
                                       .apply = [state](Issue& t) { t.state_id = state; }};
                    });
}

Op<void> VuskClient::setIssuePriority(std::string workspaceId, std::string issueId,
                                      PriorityRecord priority) const {
  const Priority p = to_priority(priority, "priority");
  return edit_issue(*this, std::move(workspaceId), std::move(issueId), [p]() -> Result<IssueEdit> {
    return IssueEdit{.patch = {.priority = p}, .apply = [p](Issue& t) { t.priority = p; }};
  });
}

Op<void> VuskClient::setIssueSize(std::string workspaceId, std::string issueId,
                                  std::optional<SizeRecord> size) const {
  const std::optional<Size> s = size ? std::optional<Size>(to_size(*size, "size")) : std::nullopt;
  return edit_issue(*this, std::move(workspaceId), std::move(issueId), [s]() -> Result<IssueEdit> {
    return IssueEdit{.patch = {.size = clearable(s)}, .apply = [s](Issue& t) { t.size = s; }};
  });
}

Op<void> VuskClient::setIssueAssignee(std::string workspaceId, std::string issueId,
                                      std::optional<std::string> userId) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [userId = std::move(userId)]() -> Result<IssueEdit> {
                      VUSK_TRY(const std::optional<Uuid> user, values::opt_id(userId));
                      return IssueEdit{.patch = {.assignee_id = clearable(user)},
                                       .apply = [user](Issue& t) { t.assignee_id = user; }};
                    });
}

Op<void> VuskClient::setIssueDueDate(std::string workspaceId, std::string issueId,
                                     std::optional<std::string> dueDate) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [dueDate = std::move(dueDate)]() -> Result<IssueEdit> {
                      VUSK_TRY(const std::optional<Date> day, values::date(dueDate));
                      return IssueEdit{.patch = {.due_date = clearable(day)},
                                       .apply = [day](Issue& t) { t.due_date = day; }};
                    });
}

Op<void> VuskClient::setIssueLabels(std::string workspaceId, std::string issueId,
                                    std::vector<std::string> labelIds) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [labelIds = std::move(labelIds)]() -> Result<IssueEdit> {
                      VUSK_TRY(std::vector<Uuid> ids, parse_ids(labelIds));
                      IssueEdit edit;
                      edit.patch.label_ids = ids;
                      edit.apply = [ids](Issue& t) { t.label_ids = ids; };
                      return edit;
                    });
}

Op<void> VuskClient::setIssueProject(std::string workspaceId, std::string issueId,
                                     std::string projectId) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [projectId = std::move(projectId)]() -> Result<IssueEdit> {
                      VUSK_TRY(const Uuid project, parse_id(projectId));
                      // A milestone belongs to one project.
                      return IssueEdit{.patch = {.project_id = project},
                                       .apply = [project](Issue& t) {
                                         t.project_id = project;
                                         t.milestone_id.reset();
                                       }};
                    });
}

Op<void> VuskClient::setIssueMilestone(std::string workspaceId, std::string issueId,
                                       std::optional<std::string> milestoneId) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [milestoneId = std::move(milestoneId)]() -> Result<IssueEdit> {
                      VUSK_TRY(const std::optional<Uuid> milestone, values::opt_id(milestoneId));
                      return IssueEdit{
                          .patch = {.milestone_id = clearable(milestone)},
                          .apply = [milestone](Issue& t) { t.milestone_id = milestone; }};
                    });
}

Op<void> VuskClient::setIssueParent(std::string workspaceId, std::string issueId,
                                    std::optional<std::string> parentId) const {
  return edit_issue(*this, std::move(workspaceId), std::move(issueId),
                    [parentId = std::move(parentId)]() -> Result<IssueEdit> {
                      VUSK_TRY(const std::optional<Uuid> parent, values::opt_id(parentId));
                      return IssueEdit{.patch = {.parent_id = clearable(parent)},
                                       .apply = [parent](Issue& t) { t.parent_id = parent; }};
                    });
}

}  // namespace vusk

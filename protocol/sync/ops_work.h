/*
 * Plain value types that each describe one change to the work side of the workspace, with
 * memberwise equality and no behaviour of their own. Creations carry a full set of starting
 * values, updates pair an id with a patch object from patches.h, and deletions need little more
 * than the id. The key lists in the second half decide what reaches the wire, so a new member has
 * to be added there as well as in its struct. The field macros are undefined at the end to keep
 * them from leaking into including files.
 */
#pragma once
// Mutations of projects, tasks (issues), task and update comments, labels, task statuses,
// milestones and project updates.
//
// One struct per operation; kType is the operation's name on the wire and the fields are written
// in the order they are declared. In the create operations `id` is the new object's id, made on
// the device (Uuid::new_v7); elsewhere it names an existing object. protocol/sync/mutation.h
// joins every operation into `Mutation`, whose order is the wire order of the case indices.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/entity_types.h"
#include "protocol/record.h"
#include "protocol/sync/op_fields.h"
#include "protocol/sync/patches.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::ops {

// A key of nullopt is sent as null and is not equal to an empty string, so a caller without a key
// leaves it unset rather than passing "".
struct CreateProject {
  static constexpr std::string_view kType = "create_project";
  Uuid id{};
  std::string name{};
  std::optional<std::string> key{};
  std::string color{};
  bool operator==(const CreateProject&) const = default;
};

// Holds only the project and not the wanted state, so the outcome depends on the state the
// operation meets; sending it twice is not the same as sending it once.
struct ToggleFavorite {
  static constexpr std::string_view kType = "toggle_favorite";
  Uuid project_id{};
  bool operator==(const ToggleFavorite&) const = default;
};

// Two ids that are easy to swap, since both are Uuid: id is the comment being made, issue_id the
// task it belongs to. A parent_id of nullopt means the comment has no parent.
struct AddIssueComment {
  static constexpr std::string_view kType = "add_issue_comment";
  Uuid id{};
  Uuid issue_id{};
  std::optional<Uuid> parent_id{};
  std::string body{};
  bool operator==(const AddIssueComment&) const = default;
};

// Carries the complete new text, not a difference, and no task id, so the comment must be found by
// its own id.
struct EditIssueComment {
  static constexpr std::string_view kType = "edit_issue_comment";
  Uuid id{};
  std::string body{};
  bool operator==(const EditIssueComment&) const = default;
};

struct DeleteIssueComment {
  static constexpr std::string_view kType = "delete_issue_comment";
  Uuid id{};
  bool operator==(const DeleteIssueComment&) const = default;
};

// Same shape as AddIssueComment with update_id in place of issue_id; the separate type and kType
// keep the two kinds of comment apart.
struct AddUpdateComment {
  static constexpr std::string_view kType = "add_update_comment";
  Uuid id{};
  Uuid update_id{};
  std::optional<Uuid> parent_id{};
  std::string body{};
  bool operator==(const AddUpdateComment&) const = default;
};

struct EditUpdateComment {
  static constexpr std::string_view kType = "edit_update_comment";
  Uuid id{};
  std::string body{};
  bool operator==(const EditUpdateComment&) const = default;
};

struct DeleteUpdateComment {
  static constexpr std::string_view kType = "delete_update_comment";
  Uuid id{};
  bool operator==(const DeleteUpdateComment&) const = default;
};

// Only the optional members can say "not given", and they go out as null. Priority has its own
// none value instead, and a task without labels sends an empty list. There is no sort_order here;
// a task's order can be set only through IssuePatch.
struct CreateIssue {
  static constexpr std::string_view kType = "create_issue";
  Uuid id{};
  Uuid project_id{};
  std::string title{};
  std::string description{};
  std::optional<Uuid> state_id{};
  Priority priority = Priority::none;
  std::optional<Size> size{};
  std::optional<Uuid> assignee_id{};
  std::optional<Date> due_date{};
  std::vector<Uuid> label_ids{};
  std::optional<Uuid> milestone_id{};
  std::optional<Uuid> parent_id{};
  bool operator==(const CreateIssue&) const = default;
};

// The id sits beside the patch, not in it. With patch = {.priority = p} the patch object holds the
// single key priority; a default patch is an empty object and changes nothing.
struct UpdateIssue {
  static constexpr std::string_view kType = "update_issue";
  Uuid id{};
  IssuePatch patch{};
  bool operator==(const UpdateIssue&) const = default;
};

struct DeleteIssue {
  static constexpr std::string_view kType = "delete_issue";
  Uuid id{};
  bool operator==(const DeleteIssue&) const = default;
};

struct CreateLabel {
  static constexpr std::string_view kType = "create_label";
  Uuid id{};
  std::string name{};
  std::string color{};
  std::string description{};
  bool operator==(const CreateLabel&) const = default;
};

// LabelPatch sends null for what stays the same, so emptying the description takes an explicit ""
// and not nullopt.
struct UpdateLabel {
  static constexpr std::string_view kType = "update_label";
  Uuid id{};
  LabelPatch patch{};
  bool operator==(const UpdateLabel&) const = default;
};

struct DeleteLabel {
  static constexpr std::string_view kType = "delete_label";
  Uuid id{};
  bool operator==(const DeleteLabel&) const = default;
};

// kind starts as backlog, so a caller that wants another kind must set it. The position is not
// part of creation; StatePatch has it.
struct CreateState {
  static constexpr std::string_view kType = "create_state";
  Uuid id{};
  std::string name{};
  StateKind kind = StateKind::backlog;
  std::string color{};
  std::string description{};
  bool operator==(const CreateState&) const = default;
};

struct UpdateState {
  static constexpr std::string_view kType = "update_state";
  Uuid id{};
  StatePatch patch{};
  bool operator==(const UpdateState&) const = default;
};

// move_to takes over the deleted status's tasks.
struct DeleteState {
  static constexpr std::string_view kType = "delete_state";
  Uuid id{};
  // Not optional: if the caller forgets it, a default-constructed Uuid is sent instead of null, so
  // set it for each deletion.
  Uuid move_to{};
  bool operator==(const DeleteState&) const = default;
};

// CreateProject may leave the key out, but ProjectPatch::key is not clearable, so an update can
// replace a key and cannot send null for it.
struct UpdateProject {
  static constexpr std::string_view kType = "update_project";
  Uuid id{};
  ProjectPatch patch{};
  bool operator==(const UpdateProject&) const = default;
};

struct CreateMilestone {
  static constexpr std::string_view kType = "create_milestone";
  Uuid id{};
  Uuid project_id{};
  std::string name{};
  std::optional<Date> target_date{};
  bool operator==(const CreateMilestone&) const = default;
};

// The target date can be removed as well as moved, because MilestonePatch::target_date is
// Clearable.
struct UpdateMilestone {
  static constexpr std::string_view kType = "update_milestone";
  Uuid id{};
  MilestonePatch patch{};
  bool operator==(const UpdateMilestone&) const = default;
};

struct DeleteMilestone {
  static constexpr std::string_view kType = "delete_milestone";
  Uuid id{};
  bool operator==(const DeleteMilestone&) const = default;
};

struct PostProjectUpdate {
  static constexpr std::string_view kType = "post_project_update";
  Uuid id{};
  Uuid project_id{};
  std::string body{};
  // Starts as on_track, so a caller that leaves it alone reports a healthy project.
  Health health = Health::on_track;
  bool operator==(const PostProjectUpdate&) const = default;
};

struct DeleteProjectUpdate {
  static constexpr std::string_view kType = "delete_project_update";
  Uuid id{};
  bool operator==(const DeleteProjectUpdate&) const = default;
};

}  // namespace vusk::ops

namespace vusk {

// Each operation's keys, in the order they are written.
VUSK_OP_FIELDS(CreateProject, VUSK_F(id), VUSK_F(name), VUSK_F(key), VUSK_F(color))
VUSK_OP_FIELDS(ToggleFavorite, VUSK_F(project_id))
VUSK_OP_FIELDS(AddIssueComment, VUSK_F(id), VUSK_F(issue_id), VUSK_F(parent_id), VUSK_F(body))
VUSK_OP_FIELDS(EditIssueComment, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeleteIssueComment, VUSK_F(id))
VUSK_OP_FIELDS(AddUpdateComment, VUSK_F(id), VUSK_F(update_id), VUSK_F(parent_id), VUSK_F(body))
VUSK_OP_FIELDS(EditUpdateComment, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeleteUpdateComment, VUSK_F(id))
VUSK_OP_FIELDS(CreateIssue, VUSK_F(id), VUSK_F(project_id), VUSK_F(title), VUSK_F(description),
               VUSK_F(state_id), VUSK_F(priority), VUSK_F(size), VUSK_F(assignee_id),
               VUSK_F(due_date), VUSK_F(label_ids), VUSK_F(milestone_id), VUSK_F(parent_id))
VUSK_OP_FIELDS(UpdateIssue, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteIssue, VUSK_F(id))
VUSK_OP_FIELDS(CreateLabel, VUSK_F(id), VUSK_F(name), VUSK_F(color), VUSK_F(description))
VUSK_OP_FIELDS(UpdateLabel, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteLabel, VUSK_F(id))
VUSK_OP_FIELDS(CreateState, VUSK_F(id), VUSK_F(name), VUSK_F(kind), VUSK_F(color),
               VUSK_F(description))
VUSK_OP_FIELDS(UpdateState, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteState, VUSK_F(id), VUSK_F(move_to))
VUSK_OP_FIELDS(UpdateProject, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(CreateMilestone, VUSK_F(id), VUSK_F(project_id), VUSK_F(name), VUSK_F(target_date))
VUSK_OP_FIELDS(UpdateMilestone, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteMilestone, VUSK_F(id))
VUSK_OP_FIELDS(PostProjectUpdate, VUSK_F(id), VUSK_F(project_id), VUSK_F(body), VUSK_F(health))
VUSK_OP_FIELDS(DeleteProjectUpdate, VUSK_F(id))

#undef VUSK_F
#undef VUSK_OP_FIELDS

}  // namespace vusk

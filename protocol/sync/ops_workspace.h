#pragma once
// Mutations of the workspace itself and its membership: renames, theme and settings, invitations,
// roles, the join link, access requests, ownership and deletion.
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
#include "protocol/uuid.h"

namespace vusk::ops {

// One operation for every kind of named object.
struct Rename {
  static constexpr std::string_view kType = "rename";
  EntityKind entity = EntityKind::workspace;
  Uuid id{};
  std::string name{};
  bool operator==(const Rename&) const = default;
};

// No code clears the workspace's theme.
struct SetWorkspaceTheme {
  static constexpr std::string_view kType = "set_workspace_theme";
  std::optional<std::string> theme_code{};
  bool operator==(const SetWorkspaceTheme&) const = default;
};

struct UpdateWorkspace {
  static constexpr std::string_view kType = "update_workspace";
  WorkspacePatch patch{};
  bool operator==(const UpdateWorkspace&) const = default;
};

// The invite operations send no name: it stays "".
struct InviteMember {
  static constexpr std::string_view kType = "invite_member";
  std::string email{};
  std::string name{};
  Role role = Role::member;
  std::vector<Uuid> channel_ids{};
  std::vector<Uuid> project_ids{};
  std::vector<Uuid> page_ids{};
  std::string note{};
  bool operator==(const InviteMember&) const = default;
};

struct ChangeRole {
  static constexpr std::string_view kType = "change_role";
  Uuid user_id{};
  Role role = Role::member;
  bool operator==(const ChangeRole&) const = default;
};

struct RemoveMember {
  static constexpr std::string_view kType = "remove_member";
  Uuid user_id{};
  bool operator==(const RemoveMember&) const = default;
};

struct RevokeInvite {
  static constexpr std::string_view kType = "revoke_invite";
  Uuid invite_id{};
  bool operator==(const RevokeInvite&) const = default;
};

struct ResendInvite {
  static constexpr std::string_view kType = "resend_invite";
  Uuid invite_id{};
  bool operator==(const ResendInvite&) const = default;
};

struct SetJoinLink {
  static constexpr std::string_view kType = "set_join_link";
  bool enabled = false;
  bool reset = false;
  bool operator==(const SetJoinLink&) const = default;
};

// target_kind is "project", "channel" or "page".
struct AskAdmin {
  static constexpr std::string_view kType = "ask_admin";
  Uuid id{};
  std::string email{};
  std::string target_kind{};
  Uuid target_id{};
  bool operator==(const AskAdmin&) const = default;
};

// outcome is "invited" when the requester is invited, "declined" otherwise.
struct ResolveAccessRequest {
  static constexpr std::string_view kType = "resolve_access_request";
  Uuid id{};
  std::string outcome{};
  bool operator==(const ResolveAccessRequest&) const = default;
};

struct TransferOwnership {
  static constexpr std::string_view kType = "transfer_ownership";
  Uuid user_id{};
  bool operator==(const TransferOwnership&) const = default;
};

struct DeleteWorkspace {
  static constexpr std::string_view kType = "delete_workspace";
  bool operator==(const DeleteWorkspace&) const = default;
};

}  // namespace vusk::ops

namespace vusk {

// Each operation's keys, in the order they are written.
VUSK_OP_FIELDS(Rename, VUSK_F(entity), VUSK_F(id), VUSK_F(name))
VUSK_OP_FIELDS(SetWorkspaceTheme, VUSK_F(theme_code))
VUSK_OP_FIELDS(UpdateWorkspace, VUSK_F(patch))
VUSK_OP_FIELDS(InviteMember, VUSK_F(email), VUSK_F(name), VUSK_F(role), VUSK_F(channel_ids),
               VUSK_F(project_ids), VUSK_F(page_ids), VUSK_F(note))
VUSK_OP_FIELDS(ChangeRole, VUSK_F(user_id), VUSK_F(role))
VUSK_OP_FIELDS(RemoveMember, VUSK_F(user_id))
VUSK_OP_FIELDS(RevokeInvite, VUSK_F(invite_id))
VUSK_OP_FIELDS(ResendInvite, VUSK_F(invite_id))
VUSK_OP_FIELDS(SetJoinLink, VUSK_F(enabled), VUSK_F(reset))
VUSK_OP_FIELDS(AskAdmin, VUSK_F(id), VUSK_F(email), VUSK_F(target_kind), VUSK_F(target_id))
VUSK_OP_FIELDS(ResolveAccessRequest, VUSK_F(id), VUSK_F(outcome))
VUSK_OP_FIELDS(TransferOwnership, VUSK_F(user_id))
VUSK_OP_FIELDS(DeleteWorkspace)

#undef VUSK_F
#undef VUSK_OP_FIELDS

}  // namespace vusk

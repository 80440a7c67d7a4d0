#pragma once
// One write operation of any kind (`Mutation`, a tagged union over the ops:: structs of the
// ops_*.h headers) and the body and reply of POST /v1/mutations.
//
// The union's codec, has_non_finite and mutation_type are implemented in mutation.cpp: including
// this header instantiates none of the 69 operations' codecs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync/ops_accounts.h"
#include "protocol/sync/ops_calendar.h"
#include "protocol/sync/ops_chat.h"
#include "protocol/sync/ops_docs.h"
#include "protocol/sync/ops_work.h"
#include "protocol/sync/ops_workspace.h"
#include "protocol/sync/tagged.h"
#include "protocol/uuid.h"

namespace vusk {

// One write operation. Any ops:: struct converts to it: Mutation{ops::TogglePin{.message_id = m}}.
using Mutation = std::variant<
    ops::CreateChannel, ops::UpdateChannel, ops::CreateDirect, ops::AddChannelMembers,
    ops::LeaveChannel, ops::RemoveChannelMember, ops::CreateProject, ops::ToggleFavorite,
    ops::CreateWikiPage, ops::MoveWikiPage, ops::TrashWikiPage, ops::DeleteWikiPages,
    ops::TogglePageFavorite, ops::SetInboxState, ops::AddIssueComment, ops::EditIssueComment,
    ops::DeleteIssueComment, ops::AddUpdateComment, ops::EditUpdateComment,
    ops::DeleteUpdateComment, ops::SetPageAccess, ops::AddPageComment, ops::ResolvePageComment,
    ops::EditPageComment, ops::DeletePageComment, ops::Rename, ops::SetWorkspaceTheme,
    ops::UpdateWorkspace, ops::UpdateProfile, ops::SetSetup, ops::SendMessage, ops::EditMessage,
    ops::DeleteMessage, ops::ToggleReaction, ops::TogglePin, ops::SetStatus, ops::MarkRead,
    ops::SetOutOfOffice, ops::SetNotifyPrefs, ops::SetChannelSettings, ops::InviteMember,
    ops::ChangeRole, ops::RemoveMember, ops::RevokeInvite, ops::ResendInvite, ops::SetJoinLink,
    ops::AskAdmin, ops::ResolveAccessRequest, ops::CreateIssue, ops::UpdateIssue, ops::DeleteIssue,
    ops::CreateLabel, ops::UpdateLabel, ops::DeleteLabel, ops::CreateState, ops::UpdateState,
    ops::DeleteState, ops::TransferOwnership, ops::DeleteWorkspace, ops::UpdateProject,
    ops::CreateMilestone, ops::UpdateMilestone, ops::DeleteMilestone, ops::PostProjectUpdate,
    ops::DeleteProjectUpdate, ops::CreateEvent, ops::UpdateEvent, ops::DeleteEvent,
    ops::RespondToEvent>;

inline constexpr std::size_t kMutationCount = std::variant_size_v<Mutation>;
static_assert(kMutationCount == 69);

// The body of POST /v1/mutations: mutations of one workspace, in the caller's order.
struct MutationRequest {
  Uuid workspace_id{};
  std::vector<Mutation> mutations{};

  bool operator==(const MutationRequest&) const = default;
};

struct MutationResponse {
  std::int64_t last_seq = 0;

  bool operator==(const MutationResponse&) const = default;
};

// The tagged form: {"type":"toggle_pin","message_id":...}. Implemented in mutation.cpp.
template <>
struct json::Codec<Mutation> {
  static constexpr std::string_view name = "Mutation";
  // Every operation's name, in declaration order.
  static constexpr std::array<std::string_view, kMutationCount> names =
      sync_detail::case_names_of<Mutation>;

  static bool read(Reader& in, Mutation& out);
  static bool read(const Value& in, Mutation& out, std::string& error);
  static void write(const Mutation& v, std::string& out);
  static Value to_value(const Mutation& v);
  static bool has_non_finite(const Mutation& v);
  // One whole document; errors carry the position in it.
  static bool read_document(std::string_view doc, Mutation& out, Error& error);
};

// Every operation's name, in declaration order.
inline constexpr const std::array<std::string_view, kMutationCount>& kMutationTypes =
    json::Codec<Mutation>::names;

// kMutationTypes[m.index()].
std::string_view mutation_type(const Mutation& m);

// Whether a double anywhere in the operations is not finite. Writers put null in its place, which
// the server would take for "unchanged" or "cleared"; callers refuse such a request instead.
// json::has_non_finite gives the same answer for these types.
bool has_non_finite(const Mutation& m);
bool has_non_finite(const MutationRequest& request);

template <>
struct json::Describe<MutationRequest> {
  using R = MutationRequest;
  static constexpr std::string_view name = "MutationRequest";
  static constexpr auto fields =
      FieldList{Field{"workspace_id", &R::workspace_id}, Field{"mutations", &R::mutations}};
};

template <>
struct json::Describe<MutationResponse> {
  using R = MutationResponse;
  static constexpr std::string_view name = "MutationResponse";
  static constexpr auto fields = FieldList{Field{"last_seq", &R::last_seq}};
};

}  // namespace vusk

#pragma once
// One write operation of any kind (`Mutation`, a tagged union over the ops:: structs of the
// ops_*.h headers) and the body and reply of POST /v1/mutations.
//
// The union's codec, has_non_finite, mutation_type and its special members are implemented in
// mutation.cpp: including this header instantiates none of the 69 operations' codecs, and copying,
// moving, comparing or destroying a mutation instantiates nothing of the union.

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

// The cases of a mutation, in the order of their names.
using MutationOps = std::variant<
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

inline constexpr std::size_t kMutationCount = std::variant_size_v<MutationOps>;
static_assert(kMutationCount == 69);

namespace mutation_detail {

// The case index of Op, kMutationCount when Op is not a case.
template <class Op, std::size_t... I>
constexpr std::size_t index_of(std::index_sequence<I...>) {
  std::size_t index = kMutationCount;
  ((std::is_same_v<Op, std::variant_alternative_t<I, MutationOps>> ? (index = I) : 0), ...);
  return index;
}
template <class Op>
inline constexpr std::size_t kIndexOf = index_of<Op>(std::make_index_sequence<kMutationCount>{});

}  // namespace mutation_detail

// One write operation. Any ops:: struct converts to it: Mutation{ops::TogglePin{.message_id = m}}.
//
// A class around the union rather than the union itself: with 69 cases, every file that copied,
// moved, compared or destroyed a std::variant of them compiled that machinery again (5 to 15 s
// each under the sanitizers). The union lives in raw storage here and each of those operations is
// compiled once, in mutation.cpp; `ops()` gives the union itself for std::get and std::visit.
class Mutation {
 public:
  Mutation() noexcept;  // an empty first case, as a default std::variant
  template <class Op>
  requires(mutation_detail::kIndexOf<Op> < kMutationCount)
      Mutation(Op op) {  // NOLINT(google-explicit-constructor): converts as the union did
    take(mutation_detail::kIndexOf<Op>, &op);
  }
  Mutation(const Mutation& other);
  Mutation(Mutation&& other) noexcept;
  Mutation& operator=(const Mutation& other);
  Mutation& operator=(Mutation&& other) noexcept;
  ~Mutation();

  bool operator==(const Mutation& other) const;

  [[nodiscard]] std::size_t index() const noexcept;
  [[nodiscard]] const MutationOps& ops() const noexcept {
    return *std::launder(reinterpret_cast<const MutationOps*>(storage_));
  }
  [[nodiscard]] MutationOps& ops() noexcept {
    return *std::launder(reinterpret_cast<MutationOps*>(storage_));
  }

 private:
  // Moves the case of the given index out of *op into this mutation's storage.
  void take(std::size_t index, void* op) noexcept;

  alignas(MutationOps) std::byte storage_[sizeof(MutationOps)];
};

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
      sync_detail::case_names_of<MutationOps>;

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

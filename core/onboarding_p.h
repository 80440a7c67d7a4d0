#pragma once
// Getting a person into a workspace: the ways of signing in, the session steps the account
// operations share (refresh, joined), the workspaces on offer and joining them, the setup
// progress and its writes, the starter content of a new workspace, and the profile and icon
// images with their cache in "images/" below the data folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/task.h"
#include "core/errors.h"
#include "core/onboarding.h"
#include "protocol/entities.h"
#include "protocol/sync.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace account {

AuthConfigRecord to_auth_config_record(const AuthConfig& config);
WorkspaceCardRecord to_card_record(const WorkspaceCard& card);
AvailableRecord to_available_record(const AvailableWorkspaces& available);
JoinPreviewRecord to_join_preview_record(const JoinPreview& preview);

}  // namespace account

// ---------------------------------------------------------------------------------------------
// Join codes

// The code of an invite link, or a bare code: white space trimmed, what follows the last
// "/join/", its leading ASCII letters and digits; nothing when fewer than 8 are left.
std::optional<std::string> joinCodeFromLink(std::string_view link);

namespace account {

// Invalid unless the code is ASCII letters and digits only (and not empty): anything else would
// reach the server as another path.
Result<void> check_join_code(std::string_view code);

// ---------------------------------------------------------------------------------------------
// Session steps shared by the account operations

// Saves the session of a join reply, then catches the joined workspace up; the workspace id.
// A failed catch-up is the result, and the saved session stays.
Task<Result<std::string>> joined(std::shared_ptr<Inner> inner, JoinResponse reply,
                                 std::uint64_t generation);

// ---------------------------------------------------------------------------------------------
// Starter content

// The create operations of the starter content, in the order they are sent, each object with a
// new id. `states` in status order (lowest position first); `me` assigns the sub-tasks.
std::vector<Mutation> starter_ops(const StarterChoice& choice,
                                  std::span<const WorkflowState> states, const Date& today,
                                  const std::optional<Uuid>& me);

// A workspace's statuses by position, lowest first (a stable sort over a total order of the
// positions). Storage when the cache fails.
Result<std::vector<WorkflowState>> ordered_states(Inner& inner, const Uuid& workspace);

}  // namespace account

}  // namespace vusk

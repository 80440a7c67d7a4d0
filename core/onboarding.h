#pragma once
// Getting a person into a workspace, as the app sees it: the ways of signing in, the workspaces
// on offer and joining them, and the starter content of a new workspace.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vusk {

struct AuthConfigRecord {
  bool apple = false;
  std::optional<std::string> googleClientId{};
  bool dev = false;

  bool operator==(const AuthConfigRecord&) const = default;
};

struct WorkspaceCardRecord {
  std::string workspaceId{};
  std::string name{};
  std::optional<std::string> iconId{};
  std::string color{};
  std::optional<std::string> inviteId{};
  std::optional<std::string> inviterName{};
  std::int64_t memberCount = 0;
  std::vector<std::string> memberNames{};
  // Seconds since 1970, the fraction dropped.
  std::optional<std::int64_t> restoreUntil{};

  bool operator==(const WorkspaceCardRecord&) const = default;
};

struct AvailableRecord {
  std::vector<WorkspaceCardRecord> invitations{};
  std::vector<WorkspaceCardRecord> open{};
  std::optional<std::string> domain{};
  std::vector<WorkspaceCardRecord> deleted{};

  bool operator==(const AvailableRecord&) const = default;
};

struct JoinTargetRecord {
  bool isProject = false;
  std::string id{};
  std::string name{};
  std::optional<std::string> color{};

  bool operator==(const JoinTargetRecord&) const = default;
};

struct JoinPreviewRecord {
  WorkspaceCardRecord workspace{};
  std::vector<JoinTargetRecord> targets{};
  bool expired = false;
  bool alreadyMember = false;

  bool operator==(const JoinPreviewRecord&) const = default;
};

// What the starter step of the setup asks for.
struct StarterChoice {
  bool channels = false;
  bool project = false;
  bool doc = false;

  bool operator==(const StarterChoice&) const = default;
};

// The invite code of a pasted link or bare code; nothing when there is none.
std::optional<std::string> joinCodeFromLink(std::string_view link);

// The internals of this area live in `account`, apart from the other areas' helpers.
}  // namespace vusk

#pragma once
// The session records handed to the app: plain structs of std types alone, so that app files can
// include this without the JSON machinery. protocol/sync/session.h makes them from the session
// reply (to_session_info).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

struct SetupRecord {
  std::string workspaceId{};
  bool creating = false;
  std::optional<std::uint8_t> step{};
  std::vector<std::string> skipped{};
  bool dismissed = false;
  std::optional<std::string> landing{};

  bool operator==(const SetupRecord&) const = default;
};

struct WorkspaceInfo {
  std::string id{};
  std::string name{};
  std::optional<std::string> themeCode{};
  std::optional<std::string> iconId{};
  std::optional<std::string> emailDomain{};
  bool domainJoin = false;

  bool operator==(const WorkspaceInfo&) const = default;
};

// The signed-in person and their workspaces; never the token.
struct SessionInfo {
  std::string userId{};
  std::string name{};
  std::string email{};
  std::vector<WorkspaceInfo> workspaces{};
  std::string fullName{};
  std::string timeZone{};
  std::optional<std::string> pictureUrl{};
  std::vector<SetupRecord> setups{};

  bool operator==(const SessionInfo&) const = default;
};

}  // namespace vusk

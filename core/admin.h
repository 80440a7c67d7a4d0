#pragma once
// Administrative writes: sent to the server without a pending copy, and seen in the cache only
// through the catch-up that follows. A failed catch-up fails the write, although the server
// already has it; sending it again is safe for the caller to offer.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/issues.h"
#include "protocol/json.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

// Sends the mutations in one request with the session's token, then catches the workspace up.
// Writes nothing to the cache itself and calls no listener itself.
boost::asio::awaitable<Result<void>> mutate(std::shared_ptr<Inner> inner, Uuid workspace,
                                            std::vector<Mutation> mutations);

// The workspace as its settings pages show it.
struct WorkspaceSettingsRecord {
  std::string id{};
  std::string name{};
  std::string slug{};
  std::optional<std::string> iconId{};
  std::optional<std::string> themeCode{};
  bool membersPickTheme = false;
  bool projectsAdminsOnly = false;
  bool publicChannelsAdminsOnly = false;
  bool labelsAdminsOnly = false;
  bool publicDocsAdminsOnly = false;
  bool signInApple = false;
  bool signInGoogle = false;
  std::string myRole{};       // "owner", "admin", "member" or "guest"
  std::int64_t people = 0;    // members who are not guests
  std::int64_t channels = 0;  // conversations left out
  std::int64_t projects = 0;
  std::int64_t docs = 0;  // folders and trashed pages included

  bool operator==(const WorkspaceSettingsRecord&) const = default;
};

// What to change; an absent field stays as it is.
struct WorkspaceSettingsPatch {
  std::optional<std::string> name{};
  std::optional<std::string> slug{};
  std::optional<bool> membersPickTheme{};
  std::optional<bool> projectsAdminsOnly{};
  std::optional<bool> publicChannelsAdminsOnly{};
  std::optional<bool> labelsAdminsOnly{};
  std::optional<bool> publicDocsAdminsOnly{};
  std::optional<bool> signInApple{};
  std::optional<bool> signInGoogle{};

  bool operator==(const WorkspaceSettingsPatch&) const = default;
};

struct LabelSettingRecord {
  std::string id{};
  std::string name{};
  std::string color{};
  std::string description{};
  std::int64_t tasks = 0;  // occurrences in the cached tasks' label lists

  bool operator==(const LabelSettingRecord&) const = default;
};

struct StatusSettingRecord {
  std::string id{};
  std::string name{};
  StateKindRecord kind = StateKindRecord::backlog;
  std::string color{};
  double progress = 0;
  std::string description{};
  double position = 0;
  std::int64_t tasks = 0;
  bool isDefault = false;    // the first unstarted status: where new tasks go
  bool lastInGroup = false;  // no other status has its kind

  bool operator==(const StatusSettingRecord&) const = default;
};

// Indented JSON: two blanks a level, one member or element a line, keys in byte order.
std::string indented_text(const json::Value& value);

}  // namespace vusk

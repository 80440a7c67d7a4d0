#pragma once
// Workspace administration as the settings pages see it: the workspace's settings, its labels
// and statuses with their use counts.

#include <cstdint>
#include <optional>
#include <string>

#include "core/issues.h"

namespace vusk {

namespace json {
class Value;
}

// Indented JSON: two blanks a level, one member or element a line, keys in byte order.
std::string indented_text(const json::Value& value);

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

}  // namespace vusk

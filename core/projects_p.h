#pragma once
// How the project records are built from the cache and the rules the project writes share: the
// key rule and the key suggestion, the admin check, days as text and the boundary's value lists.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/engine/store.h"
#include "core/errors.h"
#include "core/issues_p.h"
#include "core/projects.h"
#include "core/task_comments.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

// "%Y-%m-%d"; none stays none.
[[nodiscard]] std::optional<std::string> day(const std::optional<Date>& date);

// The boundary's value lists against the stored ones. A record value outside its cases is an
// internal fault naming the operation's parameter.
[[nodiscard]] ProjectStatusRecord to_record(ProjectStatus status);
[[nodiscard]] ProjectStatus to_project_status(ProjectStatusRecord status,
                                              std::string_view parameter);
[[nodiscard]] HealthRecord to_record(Health health);
[[nodiscard]] Health to_health(HealthRecord health, std::string_view parameter);
[[nodiscard]] ActivityKindRecord to_record(ActivityKind kind);

// Up to three ASCII letters and digits of the name upper-cased ("P" when it has none), then the
// first of base, base2, base3, ... that is none of `keys` (compared exactly).
[[nodiscard]] std::string suggest_key(std::string_view name, const std::vector<std::string>& keys);

// A typed key trimmed and upper-cased (full mapping, so "ß" gives "SS"): none when nothing is
// left, else 1 to 7 ASCII letters or digits, or Invalid "a project key is 1 to 7 letters or
// digits".
Result<std::optional<std::string>> normalized_key(std::string_view key);

// Whether `me` is an owner or admin among the World's members; false without a session.
[[nodiscard]] bool am_admin(const World& world, const std::optional<Uuid>& me);

// What the project records read beside the World, once per call whatever the number of
// projects.
struct ProjectReads {
  std::unordered_set<Uuid> pending_milestones;
  std::unordered_map<Uuid, std::vector<TaskThread>> threads;  // by update
  std::vector<Channel> channels;                              // in the cache's order
  std::unordered_set<Uuid> favorites;                         // by project
};

// The reads for every project of the workspace, or (with `project`) for that one alone: the
// favourite mark is then read for it only.
Result<ProjectReads> read_beside(Inner& inner, std::string_view workspace_id, const World& world,
                                 const std::optional<Uuid>& me,
                                 const std::optional<Uuid>& project = std::nullopt);

// The records of the World's projects; the groupings they share are made once.
class ProjectRecords {
 public:
  ProjectRecords(Inner& inner, const World& world, ProjectReads reads, std::optional<Uuid> me,
                 bool admin);
  // None when the project is not in the World.
  [[nodiscard]] std::optional<ProjectInfo> record(const Uuid& project) const;

 private:
  // The channel rule: the linked channel first by name, else an unlinked one whose name has the
  // project's slug.
  void channel_of(const Project& project, ProjectInfo& info) const;

  Inner& inner_;
  const World& world_;
  ProjectReads reads_;
  std::optional<Uuid> me_;
  bool admin_;
  std::unordered_map<Uuid, std::vector<const Issue*>> tasks_;  // by project, World order
  std::unordered_map<Uuid, std::vector<const WithPending<ProjectUpdate>*>>
      updates_;                                                           // newest first
  std::unordered_map<Uuid, std::vector<const Channel*>> linked_;          // by project, cache order
  std::unordered_map<std::string, std::vector<const Channel*>> by_slug_;  // unlinked, named
};

}  // namespace vusk

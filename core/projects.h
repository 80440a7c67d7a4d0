#pragma once
// The projects' records as the app gets them: each project with its progress, milestones,
// updates and their comment threads, health, channel, lead and favourite mark, and the entries
// of a project's activity feed. Times are seconds since 1970 UTC; days are "%Y-%m-%d"; ids are
// canonical lower-case text; enums carry their case number from 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/task_comments.h"

namespace vusk {

struct World;  // core/issues_p.h
struct Issue;  // protocol/entity_types.h

// Case for case the stored ProjectStatus, Health and ActivityKind.
enum class ProjectStatusRecord { backlog = 1, planned, started, paused, completed, canceled };
enum class HealthRecord { onTrack = 1, atRisk, offTrack };
enum class ActivityKindRecord { created = 1, moved, completed, canceled, assigned };

// Progress over a set of tasks; canceled ones and those whose status is not cached don't count.
struct Progress {
  std::uint32_t total = 0;
  std::uint32_t completed = 0;
  std::uint32_t started = 0;
  double fraction = 0;  // completed / total; 0 without tasks

  // The tasks' statuses are looked up in `world`.
  static Progress of(const World& world, const std::vector<const Issue*>& tasks);

  bool operator==(const Progress&) const = default;
};

struct MilestoneRecord {
  std::string id{};
  std::string name{};
  std::optional<std::string> targetDate{};
  Progress progress{};  // over the project's tasks of this milestone
  bool pending = false;

  bool operator==(const MilestoneRecord&) const = default;
};

struct ProjectUpdateRecord {
  std::string id{};
  std::string authorId{};
  std::string authorName{};  // empty without a member of that id
  std::string body{};
  HealthRecord health = HealthRecord::onTrack;
  std::int64_t createdAt = 0;
  bool canDelete = false;  // the person's own update, or the person is an owner or admin
  bool pending = false;
  std::vector<TaskThread> comments{};  // oldest first
  std::uint32_t commentCount = 0;      // roots and their replies

  bool operator==(const ProjectUpdateRecord&) const = default;
};

struct ProjectInfo {
  std::string id{};
  std::string name{};
  std::string color{};
  std::string key{};
  bool favorite = false;
  ProjectStatusRecord status = ProjectStatusRecord::backlog;
  std::optional<std::string> leadId{};
  std::optional<std::string> leadName{};  // none without a member of that id
  std::vector<std::string> memberIds{};
  std::optional<std::string> startDate{};
  std::optional<std::string> targetDate{};
  std::string about{};
  std::optional<std::string> channelId{};
  std::optional<std::string> channelName{};
  std::vector<std::string> labelIds{};
  Progress progress{};
  std::vector<MilestoneRecord> milestones{};      // by sort order
  std::vector<ProjectUpdateRecord> updates{};     // newest first
  std::optional<HealthRecord> health{};           // the newest update's

  bool operator==(const ProjectInfo&) const = default;
};

struct ActivityRecord {
  std::string id{};
  ActivityKindRecord kind = ActivityKindRecord::created;
  std::string actorName{};  // "Someone" without an actor or a member of that id
  std::optional<std::string> issueId{};
  std::string issueRef{};    // the task's current "{key}-{number}" while it is in the project
  std::string issueTitle{};  // likewise its current title; else both as the entry recorded them
  std::optional<std::string> stateId{};
  std::optional<std::string> stateName{};
  std::optional<std::string> assigneeName{};
  std::int64_t createdAt = 0;

  bool operator==(const ActivityRecord&) const = default;
};

}  // namespace vusk

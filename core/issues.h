#pragma once
// The task world's records as the app gets them: tasks, their groups and details, statuses,
// labels, project choices, and a new task as the app describes it. Times are seconds since 1970
// UTC; ids are canonical lower-case text; enums carry their case number from 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

// A status group as the app sees it; case for case the stored StateKind.
enum class StateKindRecord { backlog = 1, unstarted, started, completed, canceled };
// Case for case the stored Priority and Size.
enum class PriorityRecord { none = 1, urgent, high, medium, low };
enum class SizeRecord { s = 1, m, l };
// Which statuses a project's task list shows.
enum class IssueFilter { all = 1, active, backlog };

struct WorkflowStateRecord {
  std::string id{};
  std::string name{};
  StateKindRecord kind = StateKindRecord::backlog;
  std::string color{};
  double progress = 0;

  bool operator==(const WorkflowStateRecord&) const = default;
};

struct LabelRecord {
  std::string id{};
  std::string name{};
  std::string color{};

  bool operator==(const LabelRecord&) const = default;
};

struct ProjectChoice {
  std::string id{};
  std::string name{};
  std::string color{};

  bool operator==(const ProjectChoice&) const = default;
};

struct IssueRecord {
  std::string id{};
  std::string identifier{};  // "KEY-12"; "?" for a project without a key, "…" before a number
  std::string title{};
  std::string description{};
  WorkflowStateRecord state{};
  PriorityRecord priority = PriorityRecord::none;
  std::optional<SizeRecord> size{};
  std::optional<std::string> assigneeId{};
  std::optional<std::string> assigneeName{};  // none without a member of that id
  std::string creatorName{};                  // empty without a member of that id
  std::optional<std::string> dueDate{};       // "%Y-%m-%d"
  bool overdue = false;
  std::vector<LabelRecord> labels{};
  ProjectChoice project{};
  std::optional<std::string> milestoneId{};
  std::optional<std::string> milestoneName{};
  std::optional<std::string> parentId{};
  std::uint32_t subIssueCount = 0;
  std::uint32_t subIssuesClosed = 0;
  std::int64_t createdAt = 0;
  bool pending = false;

  bool operator==(const IssueRecord&) const = default;
};

struct IssueGroup {
  WorkflowStateRecord state{};
  std::vector<IssueRecord> issues{};

  bool operator==(const IssueGroup&) const = default;
};

struct IssueDetail {
  IssueRecord issue{};
  std::optional<IssueRecord> parent{};
  std::vector<IssueRecord> subIssues{};

  bool operator==(const IssueDetail&) const = default;
};

// A new task as the app fills it in; every field is given.
struct IssueDraft {
  std::string title{};
  std::string description{};
  std::optional<std::string> stateId{};  // none: the workspace's first unstarted status
  PriorityRecord priority = PriorityRecord::none;
  std::optional<SizeRecord> size{};
  std::optional<std::string> assigneeId{};
  std::optional<std::string> dueDate{};  // "%Y-%m-%d"
  std::vector<std::string> labelIds{};
  std::optional<std::string> milestoneId{};
  std::optional<std::string> parentId{};

  bool operator==(const IssueDraft&) const = default;
};

}  // namespace vusk

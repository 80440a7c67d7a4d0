#pragma once
// The task world's records as the app gets them: status groups and workflow states.

#include <string>

namespace vusk {

// A status group as the app sees it; case for case the stored StateKind.
enum class StateKindRecord { backlog, unstarted, started, completed, canceled };

struct WorkflowStateRecord {
  std::string id{};
  std::string name{};
  StateKindRecord kind = StateKindRecord::backlog;
  std::string color{};
  double progress = 0;

  bool operator==(const WorkflowStateRecord&) const = default;
};

}  // namespace vusk

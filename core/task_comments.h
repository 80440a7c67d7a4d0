#pragma once
// A task's activity feed as the app gets it: history entries and comment threads in one list,
// oldest first. TaskThread and TaskComment also carry the comment threads of project updates.
// Times are seconds since 1970 UTC; ids are canonical lower-case text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

enum class TaskEventKind { created = 1, moved, assigned, comment };

struct TaskComment {
  std::string id{};
  std::string authorId{};
  std::string authorName{};  // "Someone" without a member of that id
  std::string body{};
  std::int64_t createdAt = 0;
  bool edited = false;
  bool mine = false;
  bool pending = false;
  bool mentionsMe = false;

  bool operator==(const TaskComment&) const = default;
};

struct TaskThread {
  TaskComment comment{};
  std::vector<TaskComment> replies{};  // oldest first

  bool operator==(const TaskThread&) const = default;
};

struct TaskEvent {
  std::string id{};
  TaskEventKind kind = TaskEventKind::created;
  std::optional<std::string> actorId{};
  std::string actorName{};  // "Vusk" for an entry nobody made
  std::int64_t at = 0;
  std::optional<std::string> stateId{};
  std::optional<std::string> fromStateId{};  // moves only: the status recorded before
  std::optional<std::string> assigneeName{};
  std::optional<TaskThread> thread{};  // comments only

  bool operator==(const TaskEvent&) const = default;
};

struct TaskActivity {
  std::vector<TaskEvent> events{};
  bool following = false;
  std::uint32_t commentCount = 0;  // replies outside any thread too

  bool operator==(const TaskActivity&) const = default;
};

}  // namespace vusk

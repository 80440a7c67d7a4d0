#pragma once
// The calendar's records: the items of a time range (event occurrences, teammates' busy time,
// out-of-office periods, task and milestone days) and an event as the person typed it. Instants
// are seconds since 1970 UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vusk {

// ---------------------------------------------------------------------------------------------
// Records

struct CalendarGuest {
  std::string userId;
  std::string name;                     // the member's name, "Someone" without a member
  std::optional<std::string> response;  // "yes", "maybe", "no"; none while unanswered
  bool me = false;

  bool operator==(const CalendarGuest&) const = default;
};

struct CalendarItem {
  std::string id{};
  std::string eventId{};  // the task's or milestone's id on those items
  std::string kind{};     // "event", "out", "busy", "task", "milestone"
  std::string title{};
  std::int64_t startsAt = 0;
  std::int64_t endsAt = 0;  // exclusive
  bool allDay = false;
  std::string calendar{};  // "workspace", "mine", "out", "tasks", "person:{user id}"
  bool busy = false;
  std::string ownerId{};
  std::string ownerName{};
  bool canEdit = false;
  std::optional<std::string> myResponse{};
  std::vector<CalendarGuest> guests{};
  std::optional<std::string> channelId{};
  std::optional<std::string> channelName{};
  std::optional<std::string> projectId{};
  std::optional<std::string> projectName{};
  std::optional<std::string> projectColor{};
  std::string notes{};
  std::optional<std::string> identifier{};  // task key, task items only
  bool pending = false;
  std::string repeat{};  // the repeat word; "none" on task and milestone items
  std::optional<std::string> repeatUntil{};
  bool outOfOffice = false;
  std::int64_t seriesStartsAt = 0;
  std::int64_t seriesEndsAt = 0;

  bool operator==(const CalendarItem&) const = default;
};

// An event as the person typed it.
struct EventInput {
  std::string title;
  std::string calendar;  // exactly "workspace" for the shared calendar; anything else: mine
  std::int64_t startsAt = 0;
  // All-day events: any instant of the first day, and the instant just after the last day.
  std::int64_t endsAt = 0;
  bool allDay = false;
  bool busy = true;
  std::vector<std::string> guestIds;
  std::optional<std::string> channelId;  // absent or empty: none
  std::optional<std::string> projectId;
  std::string notes;
  std::string repeat;                      // a repeat word; any other text: no repeat
  std::optional<std::string> repeatUntil;  // "%Y-%m-%d"
  bool outOfOffice = false;

  bool operator==(const EventInput&) const = default;
};

}  // namespace vusk

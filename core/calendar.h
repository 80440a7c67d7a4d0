#pragma once
// The calendar: the items of a time range (event occurrences, teammates' busy time, out-of-office
// periods, task and milestone days), how a stored event repeats, and the checks and records of
// event writes. Calendar days are days of a Zone (core/zone.h), never of a member's profile.
//
// Instants handed in and out are seconds since 1970 UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/zone.h"
#include "protocol/entities.h"
#include "protocol/sync.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

class CacheLock;
class Inner;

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
  std::string id;
  std::string eventId;  // the task's or milestone's id on those items
  std::string kind;     // "event", "out", "busy", "task", "milestone"
  std::string title;
  std::int64_t startsAt = 0;
  std::int64_t endsAt = 0;  // exclusive
  bool allDay = false;
  std::string calendar;  // "workspace", "mine", "out", "tasks", "person:{user id}"
  bool busy = false;
  std::string ownerId;
  std::string ownerName;
  bool canEdit = false;
  std::optional<std::string> myResponse;
  std::vector<CalendarGuest> guests;
  std::optional<std::string> channelId;
  std::optional<std::string> channelName;
  std::optional<std::string> projectId;
  std::optional<std::string> projectName;
  std::optional<std::string> projectColor;
  std::string notes;
  std::optional<std::string> identifier;  // task key, task items only
  bool pending = false;
  std::string repeat;  // the repeat word; "none" on task and milestone items
  std::optional<std::string> repeatUntil;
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

// ---------------------------------------------------------------------------------------------
// Days

struct TimeRange {
  std::int64_t start = 0;
  std::int64_t end = 0;

  bool operator==(const TimeRange&) const = default;
};

// The day of the instant in the zone; today's UTC day for an instant that has no calendar day.
Date local_date(const Zone& zone, std::int64_t instant);
// 00:00 of the day in the zone (the earlier when twice, 00:00 UTC of the date when skipped).
std::int64_t local_midnight(const Zone& zone, const Date& day);
// The span a stored event covers: its instants, or for an all-day event the local midnights
// around its stored days.
TimeRange shown_range(const Zone& zone, const Event& event);
// The stored start and end of a typed event: a timed event's instants, or an all-day event's
// first and last local days as those dates at 00:00 UTC.
Result<std::pair<DateTime, DateTime>> stored_range(const Zone& zone, const EventInput& input);

// ---------------------------------------------------------------------------------------------
// Repeats

// The exact repeat word; every other text, "none" included, is Repeat::none.
Repeat repeat(std::string_view word);
// The event's occurrences that overlap [from, to), in time order.
std::vector<TimeRange> occurrences(const Zone& zone, const Event& event, std::int64_t from,
                                   std::int64_t to);

// ---------------------------------------------------------------------------------------------
// Items

// The items of [from, to) for `me` with the teammates in `people` overlaid. Takes the cache lock
// for its reads only; the list is built after it is released.
Result<std::vector<CalendarItem>> items_in(CacheLock lock, std::string_view workspace_id,
                                           const Uuid& me, std::int64_t from, std::int64_t to,
                                           const std::vector<std::string>& people,
                                           const Zone& zone);

// ---------------------------------------------------------------------------------------------
// Event writes

// Every check of a typed event, in order, and the new-event record it becomes.
Result<EventDraft> draft(const Zone& zone, const EventInput& input);
// Absent or empty: none; otherwise an id, or Invalid "not an id: {text}".
Result<std::optional<Uuid>> opt_id(const std::optional<std::string>& value);
// Each text as an id, in order; the first that fails gives Invalid "not an id: {text}".
Result<std::vector<Uuid>> parse_ids(const std::vector<std::string>& texts);
// The cached event of that id in that workspace; Invalid "that event isn't on this device"
// when there is none.
Result<Event> stored_event(Inner& inner, const Uuid& workspace, std::string_view event_id);

}  // namespace vusk

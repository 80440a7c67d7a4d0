#pragma once
// The calendar's rules: days of a Zone (never of a member's profile), how a stored event repeats,
// the items of a range, and the checks of event writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calendar.h"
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
// Days

struct TimeRange {
  std::int64_t start = 0;
  std::int64_t end = 0;

  bool operator==(const TimeRange&) const = default;
};

// The day of the instant in the zone; for an instant that has no calendar day, the UTC day of
// `now` (the client's clock, seconds since 1970), which every helper below passes on.
Date local_date(const Zone& zone, std::int64_t instant, std::int64_t now);
// 00:00 of the day in the zone (the earlier when twice, 00:00 UTC of the date when skipped).
std::int64_t local_midnight(const Zone& zone, const Date& day);
// The span a stored event covers: its instants, or for an all-day event the local midnights
// around its stored days.
TimeRange shown_range(const Zone& zone, const Event& event);
// The stored start and end of a typed event: a timed event's instants, or an all-day event's
// first and last local days as those dates at 00:00 UTC.
Result<std::pair<DateTime, DateTime>> stored_range(const Zone& zone, const EventInput& input,
                                                   std::int64_t now);

// ---------------------------------------------------------------------------------------------
// Repeats

// The exact repeat word; every other text, "none" included, is Repeat::none.
Repeat repeat(std::string_view word);
// The event's occurrences that overlap [from, to), in time order.
std::vector<TimeRange> occurrences(const Zone& zone, const Event& event, std::int64_t from,
                                   std::int64_t to, std::int64_t now);

// ---------------------------------------------------------------------------------------------
// Items

// Which items a read wants: every kind, or what the stored events make alone (occurrences, busy
// time, out-of-office), for which tasks, statuses and milestones are never read, nor the events
// that ended before the range.
enum class ItemKinds : std::uint8_t { all, events };

// The items of [from, to) for `me` with the teammates in `people` overlaid. Takes the cache lock
// for its reads only; the list is built after it is released.
Result<std::vector<CalendarItem>> items_in(CacheLock lock, std::string_view workspace_id,
                                           const Uuid& me, std::int64_t from, std::int64_t to,
                                           const std::vector<std::string>& people, const Zone& zone,
                                           std::int64_t now, ItemKinds kinds = ItemKinds::all);

// ---------------------------------------------------------------------------------------------
// Event writes

// Every check of a typed event, in order, and the new-event record it becomes.
Result<EventDraft> draft(const Zone& zone, const EventInput& input, std::int64_t now);
// Absent or empty: none; otherwise an id, or Invalid "not an id: {text}".
Result<std::optional<Uuid>> opt_id(const std::optional<std::string>& value);
// The cached event of that id in that workspace; Invalid "that event isn't on this device"
// when there is none.
Result<Event> stored_event(Inner& inner, const Uuid& workspace, std::string_view event_id);

}  // namespace vusk

#pragma once
// One occurrence of a calendar meeting as the pre-join window shows it, and its call link.

#include <cstdint>
#include <optional>
#include <string>

#include "core/calendar.h"

namespace vusk::calls {

struct MeetingTarget {
  std::string eventId;
  std::int64_t startsAt = 0;  // seconds since 1970 UTC
  std::int64_t endsAt = 0;
  std::string title;
  std::optional<std::string> channelId;
  std::optional<std::string> channelName;
  std::optional<std::string> projectId;
  std::optional<std::string> projectName;
  std::optional<std::string> projectColor;
  int guests = 0;

  [[nodiscard]] static MeetingTarget of(const CalendarItem& item);
  // "vusk://call?event={event id}&at={start}", the id as it is.
  [[nodiscard]] std::string link() const;

  friend bool operator==(const MeetingTarget&, const MeetingTarget&) = default;
};

}  // namespace vusk::calls

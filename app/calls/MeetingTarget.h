#pragma once
// One meeting occurrence as the pre-join window shows it, and the call link that opens it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vusk {
struct CalendarItem;
}
namespace vusk::app {
struct Link;
}

namespace vusk::calls {

struct MeetingTarget {
  std::string eventId;
  std::int64_t startsAt = 0;
  std::int64_t endsAt = 0;
  std::string title;
  std::optional<std::string> channelId;
  std::optional<std::string> channelName;
  std::optional<std::string> projectId;
  std::optional<std::string> projectName;
  std::optional<std::string> projectColor;
  int guests = 0;

  // A bare meeting lasts half an hour.
  static constexpr std::int64_t kBareLength = 1800;

  MeetingTarget() = default;
  explicit MeetingTarget(const CalendarItem& item);
  // "vusk://call?event=" + the event id, "&at=" + the start in decimal seconds.
  [[nodiscard]] std::string link() const;
  friend bool operator==(const MeetingTarget&, const MeetingTarget&) = default;
};

// The event id and the start a call link names; none when either is missing or the start is not
// a whole number that fits, or leaves no room for a bare meeting's end.
[[nodiscard]] std::optional<std::pair<std::string, std::int64_t>> callLinkTarget(
    const app::Link& link);

}  // namespace vusk::calls

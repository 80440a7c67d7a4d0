/*
 * Builds a meeting target from a calendar item, writes its call link, and reads the event id and
 * start back from a parsed link.
 */
#include "app/calls/MeetingTarget.h"

#include <charconv>
#include <limits>

#include "app/model/Links.h"
#include "core/calendar.h"

namespace vusk::calls {

MeetingTarget::MeetingTarget(const CalendarItem& item)
    : eventId(item.eventId),
      startsAt(item.startsAt),
      endsAt(item.endsAt),
      title(item.title),
      channelId(item.channelId),
      channelName(item.channelName),
      projectId(item.projectId),
      projectName(item.projectName),
      projectColor(item.projectColor),
      guests(static_cast<int>(item.guests.size())) {}

std::string MeetingTarget::link() const {
  return "vusk://call?event=" + eventId + "&at=" + std::to_string(startsAt);
}

std::optional<std::pair<std::string, std::int64_t>> callLinkTarget(const app::Link& link) {
  const auto event = link.value("event");
  const auto at = link.value("at");
  if (!event || !at || at->empty()) return std::nullopt;
  std::string_view digits = *at;
  // from_chars takes a "-" but not a "+".
  if (digits.front() == '+') digits.remove_prefix(1);
  // Once its plus is dropped, "+-5" becomes "-5", which from_chars would accept, so that pair of
  // signs is refused here; a lone "+" leaves no digits.
  if (digits.empty() || (digits.front() == '-' && at->front() == '+')) return std::nullopt;
  std::int64_t start = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), start);
  // Comparing the end refuses trailing text: for "12x" from_chars stops at the x without an error.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Subtracting from the maximum avoids the overflow that start + kBareLength could cause.
  if (start > std::numeric_limits<std::int64_t>::max() - MeetingTarget::kBareLength)
    return std::nullopt;
  return std::pair{*event, start};
}

}  // namespace vusk::calls

#include "app/calls/MeetingTarget.h"

namespace vusk::calls {

MeetingTarget MeetingTarget::of(const CalendarItem& item) {
  return {item.eventId,      item.startsAt,
          item.endsAt,       item.title,
          item.channelId,    item.channelName,
          item.projectId,    item.projectName,
          item.projectColor, static_cast<int>(item.guests.size())};
}

std::string MeetingTarget::link() const {
  return "vusk://call?event=" + eventId + "&at=" + std::to_string(startsAt);
}

}  // namespace vusk::calls

#pragma once
// The calendar's items as a reload takes them: shared and never changed once made, so that the
// app, which holds a month's thousands of them, tells an unchanged one by its address.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/errors.h"

namespace vusk {

class VuskClient;

using SharedCalendarItem = std::shared_ptr<const CalendarItem>;

// The items of VuskClient::calendarItems, each equal to one of `previous` (the items a caller
// holds from an earlier read, mostly in the same order) handed over as that one.
[[nodiscard]] Result<std::vector<SharedCalendarItem>> sharedCalendarItems(
    const VuskClient& client, std::string_view workspaceId, std::int64_t from, std::int64_t to,
    const std::vector<std::string>& people, std::span<const SharedCalendarItem> previous);

// When the cached event starts (a series: its first occurrence), in seconds since 1970; none
// when this device has no such event or cannot read it.
[[nodiscard]] std::optional<std::int64_t> eventStart(const VuskClient& client,
                                                     std::string_view workspaceId,
                                                     std::string_view eventId);

}  // namespace vusk

#pragma once
// The signed-in person's own settings in one workspace: the profile on their member record, the
// out-of-office period, and the notification preferences with their quiet hours. Every write is
// an optimistic write (core/engine/optimistic.h) of the member or of the preferences object.
//
// "Today" and the time of day are the device's (a Zone), never the zone on the profile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/people.h"
#include "core/zone.h"
#include "protocol/entities.h"
#include "protocol/time.h"

namespace vusk {

class Inner;

// The person's member in the workspace, or nothing when it is not cached. NotSignedIn without a
// session. Takes the cache lock itself.
Result<std::optional<Member>> my_member(Inner& inner, std::string_view workspace_id);

// The switches a kind of notification has until the person changes them.
[[nodiscard]] NotifyRowRecord default_row(std::string_view key);
// The ten rows in their fixed order (stored rows of other keys and later duplicates left out),
// the stored choices, and the defaults for whatever is not stored.
[[nodiscard]] NotifyPrefsRecord filled(const std::optional<NotifyPrefs>& stored);
// Whether quiet hours hold at `now` (seconds since 1970) on the zone's clocks.
[[nodiscard]] bool quiet_now(const NotifyPrefsRecord& prefs, const Zone& zone, std::int64_t now);
}  // namespace vusk

/*
 * An empty clock function or unset zone falls through to the system on each call.
 */
#include "core/engine/clock.h"

namespace vusk {

DateTime system_now() { return DateTime::system_now(); }

DateTime ClientClock::now() const { return clock_ ? clock_() : system_now(); }

Zone ClientClock::zone() const { return zone_ ? *zone_ : Zone::device(); }

}  // namespace vusk

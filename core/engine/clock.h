#pragma once
// Where the core reads the time and the zone: the client's clock and pinned zone when the options
// set them, else the system's. Everything in the core that needs "now" or "today" comes through
// here, so tests pin both.

#include <functional>
#include <optional>

#include "core/zone.h"
#include "protocol/time.h"

namespace vusk {

class ClientClock {
 public:
  ClientClock() = default;
  ClientClock(std::function<DateTime()> clock, std::optional<Zone> zone)
      : clock_(std::move(clock)), zone_(std::move(zone)) {}

  // The current UTC time.
  [[nodiscard]] DateTime now() const;
  // The zone calendar days are counted in now: the pinned one, else the device's at this call.
  [[nodiscard]] Zone zone() const;

 private:
  std::function<DateTime()> clock_;
  std::optional<Zone> zone_;
};

// The system's UTC time: only for pure helpers that have no client to ask.
DateTime system_now();

}  // namespace vusk

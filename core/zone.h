#pragma once
// The time zone the core counts calendar days and wall-clock times in. The client takes the
// device's zone at each call unless a test (or the app) pins one; a pinned zone is simply a named
// zone of the system's tz database, such as "Europe/Berlin".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/time.h"

namespace date {
class time_zone;
}

namespace vusk {

inline constexpr std::int64_t kSecondsPerDay = 86'400;

// Instants the calendar can turn into days and back: 1 January -262143 to 31 December 262142,
// UTC. Beyond them an instant has no calendar day here.
inline constexpr std::int64_t kFirstInstant = -8'334'601'228'800;
inline constexpr std::int64_t kLastInstant = 8'210'266'876'799;
inline constexpr std::int64_t kFirstDay = -96'465'292;  // days since 1970 of the first instant
inline constexpr std::int64_t kLastDay = 95'026'236;

[[nodiscard]] constexpr bool representable(std::int64_t instant) {
  return instant >= kFirstInstant && instant <= kLastInstant;
}
[[nodiscard]] inline bool representable(const Date& day) {
  const std::int64_t n = day.days_since_epoch();
  return n >= kFirstDay && n <= kLastDay;
}

class Zone {
 public:
  // The device's zone now: TZ when it names a zone of the database, else the system's zone;
  // UTC when neither can be found.
  static Zone device();
  // A zone of the database by name (links resolve to their zone); none when unknown.
  static std::optional<Zone> named(std::string_view name);
  static Zone utc();

  // The database name of the zone.
  [[nodiscard]] const std::string& name() const;

  // Seconds east of UTC in force at the instant. Outside the representable range, the offset at
  // its nearer end.
  [[nodiscard]] std::int32_t offset_at(std::int64_t instant) const;

  // The calendar day the zone's clocks show at the instant; none outside the representable range.
  [[nodiscard]] std::optional<Date> local_days(std::int64_t instant) const;
  // The zone's wall-clock reading at the instant as seconds since local 1970-01-01 00:00; none
  // outside the representable range.
  [[nodiscard]] std::optional<std::int64_t> local_time(std::int64_t instant) const;

  // The instant at which the clocks show `wall` (seconds since local 1970-01-01 00:00): the
  // earlier one when clocks turned back show it twice, none when clocks turned forward skip it.
  [[nodiscard]] std::optional<std::int64_t> from_local(std::int64_t wall) const;

  // 00:00 of the day: the earlier instant when it occurs twice; 00:00 UTC of that date when the
  // clocks skip it.
  [[nodiscard]] std::int64_t midnight(const Date& day) const;

  bool operator==(const Zone& other) const { return tz_ == other.tz_; }

  struct Tail;

 private:
  struct Span {
    std::int64_t begin;  // inclusive
    std::int64_t end;    // exclusive
    std::int32_t offset;
  };

  explicit Zone(const date::time_zone* tz);
  [[nodiscard]] Span span_at(std::int64_t instant) const;

  const date::time_zone* tz_;  // owned by the tz database, which lives as long as the process
  // The rule after the database's last listed transition (it lists them up to 2037 only), and
  // the instant from which it applies.
  std::shared_ptr<const Tail> tail_;
  std::int64_t tail_from_ = 0;
};

}  // namespace vusk

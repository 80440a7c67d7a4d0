/*
 * Finds a time zone's UTC offset at an instant and converts between instants and local wall time.
 * Offsets come from the date library up to the last transition it lists, and after that from the
 * POSIX rule at the end of the zone file. The constructor reads that rule through PosixReader into
 * a Zone::Tail and sets the instant where it takes over. Zone::span_at picks the source and
 * returns a stretch of constant offset, on which the other conversions are built.
 */
#include "core/zone.h"

#include <date/tz.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace vusk {

namespace {

// As the ends of a Span these two mean no change before or after; from_local stops its walk at
// kMax.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// The OS database the date library reads in its system mode.
constexpr std::string_view kZoneDir = "/usr/share/zoneinfo/";
// The date library answers only for its years -32767..32767, and the database lists transitions
// only up to 2037; answers are taken from it between these two instants and stretched beyond.
constexpr std::int64_t kDateLow = -30'610'224'000;  // 1000-01-01T00:00:00Z
constexpr std::int64_t kDateHigh = 32'503'680'000;  // 3000-01-01T00:00:00Z

bool is_leap(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

unsigned days_in_month(std::int64_t y, unsigned m) {
  constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the date. The year is counted from March, so a leap day comes last, and
// each 400-year era has 146,097 days. 1970-01-01 becomes year 369 of era 4, day 306, which sum to
// 719,468 and give 0.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is shifted first: year -1 gives era -1 and
  // yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  return era * 146'097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719'468;
}

}  // namespace

// Named, not file-local: Zone::Tail holds two, and GCC warns of a class holding a file-local type
// outside the main file, which this source is in a unity build.
namespace zone_parts {

// ---------------------------------------------------------------------------------------------
// The rule a zone file states for the years after its last listed transition: the POSIX TZ text
// at the file's end, such as "CET-1CEST,M3.5.0,M10.5.0/3".

struct DayRule {
  enum class Kind { julian1, julian0, month_week_day };
  Kind kind = Kind::month_week_day;
  int a = 0;                 // Jn / n: the day; M: the month
  int b = 0;                 // M: the week, 5 meaning the last
  int c = 0;                 // M: the weekday, Sunday 0
  std::int32_t time = 7200;  // local seconds after 00:00 of that day

  [[nodiscard]] std::int64_t day(std::int64_t year) const {
    switch (kind) {
      case Kind::julian1:
        // This kind never counts 29 February. In 2024 day 60 would land on it, so one is added and
        // the result is 1 March, as in other years.
        return days_from_civil(year, 1, 1) + a - 1 + (is_leap(year) && a >= 60 ? 1 : 0);
      case Kind::julian0:
        return days_from_civil(year, 1, 1) + a;
      case Kind::month_week_day:
        break;
    }
    const auto month = static_cast<unsigned>(a);
    const std::int64_t first = days_from_civil(year, month, 1);
    const std::int64_t first_weekday = floor_mod(first + 4, 7);  // 1970-01-01 was a Thursday
    // The first such weekday plus whole weeks, stepped back while it passes the month's end. For
    // M10.5.0 in 2024, 1 October is a Tuesday, so this gives 1 + 5 + 28 = 34 and the loop makes it
    // 27.
    std::int64_t dom = 1 + floor_mod(c - first_weekday, 7) + (b - 1) * 7;
    while (dom > days_in_month(year, month)) dom -= 7;
    return first + dom - 1;
  }
};

}  // namespace zone_parts
using zone_parts::DayRule;

namespace {

// A cursor over the rule text, which must outlive it. A method that fails may already have moved
// the cursor, so the caller has to give up the whole text.
class PosixReader {
 public:
  explicit PosixReader(std::string_view text) : s_(text) {}

  bool at_end() const { return i_ == s_.size(); }
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool next_is_offset() const {
    return i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-' || is_digit(s_[i_]));
  }

  // Skips an abbreviation without keeping it: anything between angle brackets, or at least three
  // letters.
  bool name() {
    if (eat('<')) {
      const std::size_t close = s_.find('>', i_);
      if (close == std::string_view::npos) return false;
      i_ = close + 1;
      return true;
    }
    const std::size_t start = i_;
    while (i_ < s_.size() && is_alpha(s_[i_])) ++i_;
    return i_ - start >= 3;
  }

  // [+-]hh[:mm[:ss]] as seconds.
  std::optional<std::int32_t> clock(int max_hours) {
    // The sign covers minutes and seconds too: -3:30 is -12,600. The limit applies to the hours
    // alone, so clock(24) still reads 24:59:59.
    int sign = 1;
    if (eat('-')) {
      sign = -1;
    } else {
      eat('+');
    }
    const auto hours = number(3);
    if (!hours || *hours > max_hours) return std::nullopt;
    std::int32_t total = *hours * 3600;
    if (eat(':')) {
      const auto minutes = number(2);
      if (!minutes || *minutes > 59) return std::nullopt;
      total += *minutes * 60;
      if (eat(':')) {
        const auto secs = number(2);
        if (!secs || *secs > 59) return std::nullopt;
        total += *secs;
      }
    }
    return sign * total;
  }

  std::optional<DayRule> rule() {
    DayRule r;
    if (eat('J')) {
      const auto n = number(3);
      if (!n || *n < 1 || *n > 365) return std::nullopt;
      r.kind = DayRule::Kind::julian1;
      r.a = *n;
    } else if (eat('M')) {
      const auto m = number(2);
      if (!m || *m < 1 || *m > 12 || !eat('.')) return std::nullopt;
      const auto w = number(1);
      if (!w || *w < 1 || *w > 5 || !eat('.')) return std::nullopt;
      const auto d = number(1);
      if (!d || *d > 6) return std::nullopt;
      r = DayRule{DayRule::Kind::month_week_day, *m, *w, *d};
    } else {
      const auto n = number(3);
      if (!n || *n > 365) return std::nullopt;
      r.kind = DayRule::Kind::julian0;
      r.a = *n;
    }
    if (eat('/')) {
      const auto time = clock(167);
      if (!time) return std::nullopt;
      r.time = *time;
    }
    return r;
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  // Digits beyond the limit stay unread and fail the next step, as the 2 in M3.12.0 does where a
  // dot is due.
  std::optional<int> number(int max_digits) {
    int value = 0;
    int digits = 0;
    while (i_ < s_.size() && is_digit(s_[i_]) && digits < max_digits) {
      value = value * 10 + (s_[i_] - '0');
      ++i_;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

// Default constructed it is plain UTC, which Zone relies on when it has no library zone. The two
// day rules count only while dst is set.
struct Zone::Tail {
  std::int32_t std_offset = 0;  // seconds east of UTC
  bool dst = false;
  std::int32_t dst_offset = 0;
  DayRule start;
  DayRule end;

  static std::optional<Tail> parse(std::string_view text) {
    PosixReader in(text);
    Tail tail;
    if (!in.name()) return std::nullopt;
    const auto std_west = in.clock(24);
    if (!std_west) return std::nullopt;
    // POSIX counts offsets positive to the west, the reverse of this field: CET-1 gives 3600, and
    // EST5EDT gives -18,000 with -14,400 for summer time.
    tail.std_offset = -*std_west;
    if (in.at_end()) return tail;
    if (!in.name()) return std::nullopt;
    tail.dst = true;
    tail.dst_offset = tail.std_offset + 3600;
    if (in.next_is_offset()) {
      const auto dst_west = in.clock(24);
      if (!dst_west) return std::nullopt;
      tail.dst_offset = -*dst_west;
    }
    if (in.at_end()) {
      // POSIX leaves the dates to the implementation; these are the usual ones.
      tail.start = DayRule{DayRule::Kind::month_week_day, 3, 2, 0};
      tail.end = DayRule{DayRule::Kind::month_week_day, 11, 1, 0};
      return tail;
    }
    if (!in.eat(',')) return std::nullopt;
    const auto start = in.rule();
    if (!start || !in.eat(',')) return std::nullopt;
    const auto end = in.rule();
    if (!end || !in.at_end()) return std::nullopt;
    tail.start = *start;
    tail.end = *end;
    return tail;
  }

  // The stretch of constant offset around the instant, from the rule alone.
  [[nodiscard]] Span span_at(std::int64_t instant) const {
    if (!dst) return {kMin, kMax, std_offset};
    struct Change {
      std::int64_t at;
      std::int32_t offset;  // in force from `at` on
    };
    std::vector<Change> changes;
    const std::int64_t year = Date::from_days(floor_div(instant + std_offset, kSecondsPerDay)).year;
    // The years on both sides supply the change before or after the instant when those of its own
    // year are all ahead or all past.
    for (std::int64_t y = year - 1; y <= year + 1; ++y) {
      // Each change is stated in the local time in force just before it. For the Central European
      // rule in 2024, 02:00 less one hour and 03:00 less two both give 01:00 UTC.
      changes.push_back({start.day(y) * kSecondsPerDay + start.time - std_offset, dst_offset});
      changes.push_back({end.day(y) * kSecondsPerDay + end.time - dst_offset, std_offset});
    }
    // South of the equator the end comes before the start within a year.
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.at < b.at; });
    auto after = std::upper_bound(changes.begin(), changes.end(), instant,
                                  [](std::int64_t t, const Change& c) { return t < c.at; });
    if (after == changes.begin()) {
      return {kMin, after->at, after->offset == dst_offset ? std_offset : dst_offset};
    }
    const Change& current = *std::prev(after);
    return {current.at, after == changes.end() ? kMax : after->at, current.offset};
  }
};

namespace {

// The TZ rule text at the end of a zone file of format version 2 or later.
std::optional<std::string> footer(const std::string& zone_name) {
  std::ifstream file(std::string(kZoneDir) + zone_name, std::ios::binary);
  if (!file) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2') return std::nullopt;
  if (bytes.back() != '\n') return std::nullopt;
  // The search starts before the final newline, so the text between the last two newlines is
  // returned. If there is none between them, Tail::parse refuses it.
  const std::size_t open = bytes.rfind('\n', bytes.size() - 2);
  if (open == std::string::npos) return std::nullopt;
  return bytes.substr(open + 1, bytes.size() - open - 2);
}

date::sys_seconds sys(std::int64_t s) { return date::sys_seconds{std::chrono::seconds{s}}; }

}  // namespace

Zone::Zone(const date::time_zone* tz) : tz_(tz) {
  if (!tz_) {
    // With the tail answering from kMin on, span_at never touches the null tz_.
    tail_ = std::make_shared<const Tail>();
    tail_from_ = kMin;
    return;
  }
  // The stretch in force at this late instant is taken as the library's last; its begin is where
  // the rule takes over.
  const date::sys_info last = tz_->get_info(sys(kDateHigh));
  tail_from_ = last.begin.time_since_epoch().count();
  std::optional<Tail> rule;
  if (const auto text = footer(tz_->name())) rule = Tail::parse(*text);
  // A rule is used only if it agrees with the library at the join; otherwise the two sources would
  // contradict each other there.
  if (!rule || rule->span_at(tail_from_).offset != last.offset.count()) {
    // Without a usable rule the last listed offset holds for good.
    rule.emplace();
    rule->std_offset = static_cast<std::int32_t>(last.offset.count());
  }
  tail_ = std::make_shared<const Tail>(*rule);
}

Zone Zone::device() {
  // TZ comes first, without its leading colon. A value that names no zone falls through to the
  // system's setting.
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string_view name(tz);
    if (name.front() == ':') name.remove_prefix(1);
    if (auto zone = named(name)) return *zone;
  }
  try {
    return Zone(date::current_zone());
  } catch (const std::exception&) {
    return utc();
  }
}

std::optional<Zone> Zone::named(std::string_view name) {
  try {
    return Zone(date::locate_zone(name));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

Zone Zone::utc() {
  if (auto zone = named("Etc/UTC")) return *zone;
  return Zone(nullptr);
}

const std::string& Zone::name() const {
  static const std::string kUtc = "Etc/UTC";
  return tz_ ? tz_->name() : kUtc;
}

Zone::Span Zone::span_at(std::int64_t instant) const {
  if (instant >= tail_from_) {
    Span span = tail_->span_at(instant);
    // The rule knows nothing of the join, so its stretch is cut to begin no earlier than that.
    span.begin = std::max(span.begin, tail_from_);
    return span;
  }
  // Instants before the year 1000 get the library's answer for its start, and the stretch holding
  // that limit is opened back to kMin.
  const date::sys_info info = tz_->get_info(sys(std::max(instant, kDateLow)));
  const std::int64_t begin = info.begin.time_since_epoch().count();
  return {begin <= kDateLow ? kMin : begin,
          std::min<std::int64_t>(info.end.time_since_epoch().count(), tail_from_),
          static_cast<std::int32_t>(info.offset.count())};
}

std::int32_t Zone::offset_at(std::int64_t instant) const {
  // Clamping keeps extreme values out of the rule's arithmetic; beyond either limit the offset at
  // that limit holds.
  return span_at(std::clamp(instant, kFirstInstant, kLastInstant)).offset;
}

std::optional<std::int64_t> Zone::local_time(std::int64_t instant) const {
  if (!representable(instant)) return std::nullopt;
  return instant + offset_at(instant);
}

std::optional<Date> Zone::local_days(std::int64_t instant) const {
  const auto wall = local_time(instant);
  if (!wall) return std::nullopt;
  // Rounds down, so a wall time of -1 falls on the day before 1970-01-01.
  return Date::from_days(floor_div(*wall, kSecondsPerDay));
}

std::optional<std::int64_t> Zone::from_local(std::int64_t wall) const {
  // Offsets stay within a day of UTC, so every instant that shows `wall` lies in this window.
  constexpr std::int64_t kReach = 2 * kSecondsPerDay;
  // This also keeps the ends of the window from overflowing.
  if (wall < kFirstInstant - kReach || wall > kLastInstant + kReach) return std::nullopt;
  // Walks the stretches in order and takes the first whose offset leads back into it. In Central
  // Europe 02:30 on 27 October 2024 occurs twice and gives the earlier 00:30 UTC; 02:30 on 31
  // March 2024 is skipped by the clocks and gives null.
  std::int64_t t = wall - kReach;
  while (t <= wall + kReach) {
    const Span span = span_at(t);
    const std::int64_t candidate = wall - span.offset;
    if (candidate >= span.begin && candidate < span.end) return candidate;
    if (span.end == kMax) break;
    t = span.end;
  }
  return std::nullopt;
}

std::int64_t Zone::midnight(const Date& day) const {
  // Where a midnight occurs twice, from_local yields the earlier instant.
  const std::int64_t wall = day.days_since_epoch() * kSecondsPerDay;
  return from_local(wall).value_or(wall);
}

}  // namespace vusk

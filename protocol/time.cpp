#include "protocol/time.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstring>
#include <iterator>
#include <limits>

namespace vusk {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;
// Far beyond any instant an int64 of seconds holds; it only bounds the arithmetic below.
constexpr std::int64_t kYearLimit = 999'999'999'999;

enum class Fail { kInvalid, kTooShort, kTooLong, kOutOfRange, kImpossible, kNotEnough };

std::unexpected<std::string> failure(Fail fail) {
  switch (fail) {
    case Fail::kInvalid:
      return std::unexpected<std::string>("input contains invalid characters");
    case Fail::kTooShort:
      return std::unexpected<std::string>("premature end of input");
    case Fail::kTooLong:
      return std::unexpected<std::string>("trailing input");
    case Fail::kOutOfRange:
      return std::unexpected<std::string>("input is out of range");
    case Fail::kImpossible:
      return std::unexpected<std::string>("no possible date and time matching input");
    case Fail::kNotEnough:
      break;
  }
  return std::unexpected<std::string>("input is not enough for unique date and time");
}

bool is_leap_year(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

unsigned days_in_month(std::int64_t y, unsigned m) {
  constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

// Proleptic Gregorian day counts after H. Hinnant's civil calendar algorithms.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<std::int64_t>(y - era * 400);
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + doe - 719'468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civil_from_days(std::int64_t z) {
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Zero-padded decimal digits written into a buffer that the caller appends once; the writers
// run once per instant of every stored row, so they stay clear of format-string parsing and
// take two digits at a time from one table. `value` has at most `width` digits.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> t{};
  for (std::size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

char* put_two(char* p, std::uint64_t value) {
  std::memcpy(p, &kDigitPairs[2 * value], 2);
  return p + 2;
}

char* put_digits(char* p, std::uint64_t value, int width) {
  int i = width;
  while (i >= 2) {
    i -= 2;
    std::memcpy(p + i, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (i == 1) p[0] = static_cast<char>('0' + value % 10);
  return p + width;
}

// Room for the widest year ("+" and 19 digits) with the rest of an instant behind it.
constexpr std::size_t kInstantRoom = 48;

char* put_year(char* p, std::int64_t year) {
  if (year >= 0 && year <= 9999) return put_digits(p, static_cast<std::uint64_t>(year), 4);
  return fmt::format_to_n(p, 24, "{:+05}", year).out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text. Every reader reports what a strict parser would: a wrong character,
// an early end, or a field outside its own range, the last at once as the field is read.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  [[nodiscard]] bool at_end() const { return pos_ == text_.size(); }
  [[nodiscard]] char peek() const { return text_[pos_]; }
  void advance() { ++pos_; }

  // Returns whether any blank was skipped.
  bool skip_blanks() {
    const std::size_t start = pos_;
    while (!at_end() && is_blank(peek())) ++pos_;
    return pos_ != start;
  }

  [[nodiscard]] Fail missing() const { return at_end() ? Fail::kTooShort : Fail::kInvalid; }

  // A separator with optional blanks on both sides.
  std::expected<void, Fail> separator(char c) {
    skip_blanks();
    if (at_end() || peek() != c) return std::unexpected(missing());
    advance();
    skip_blanks();
    return {};
  }

  // One to four digits, or a sign and any number of digits.
  std::expected<std::int64_t, Fail> year() {
    bool negative = false;
    bool signed_year = false;
    if (!at_end() && (peek() == '+' || peek() == '-')) {
      negative = peek() == '-';
      signed_year = true;
      advance();
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (!at_end() && is_digit(peek()) && (signed_year || digits < 4)) {
      value = value * 10 + (peek() - '0');
      if (value > kYearLimit) return std::unexpected(Fail::kOutOfRange);
      ++digits;
      advance();
    }
    if (digits == 0) return std::unexpected(missing());
    return negative ? -value : value;
  }

  // One or two digits within [lo, hi].
  std::expected<unsigned, Fail> field(unsigned lo, unsigned hi) {
    unsigned value = 0;
    std::size_t digits = 0;
    while (!at_end() && is_digit(peek()) && digits < 2) {
      value = value * 10 + static_cast<unsigned>(peek() - '0');
      ++digits;
      advance();
    }
    if (digits == 0) return std::unexpected(missing());
    if (value < lo || value > hi) return std::unexpected(Fail::kOutOfRange);
    return value;
  }

  // Exactly two digits, for the offset.
  std::expected<unsigned, Fail> two_digits(unsigned hi) {
    unsigned value = 0;
    for (int i = 0; i < 2; ++i) {
      if (at_end() || !is_digit(peek())) return std::unexpected(missing());
      value = value * 10 + static_cast<unsigned>(peek() - '0');
      advance();
    }
    if (value > hi) return std::unexpected(Fail::kOutOfRange);
    return value;
  }

  // After the point: one or more digits, read to nanoseconds, the rest skipped.
  std::expected<std::uint32_t, Fail> fraction() {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (!at_end() && is_digit(peek())) {
      if (digits < 9) value = value * 10 + static_cast<std::uint32_t>(peek() - '0');
      ++digits;
      advance();
    }
    if (digits == 0) return std::unexpected(missing());
    for (std::size_t i = digits; i < 9; ++i) value *= 10;
    return value;
  }

  // "Z", "z", "UTC" in any case, or +hh:mm / +hhmm. Returns seconds east of UTC.
  std::expected<std::int64_t, Fail> offset() {
    const char c = peek();
    if (c == 'Z' || c == 'z') {
      advance();
      return 0;
    }
    if (c == 'U' || c == 'u') {
      for (char want : std::string_view("utc")) {
        if (at_end()) return std::unexpected(Fail::kTooShort);
        const char got = peek();
        if (got != want && got != want - 'a' + 'A') return std::unexpected(Fail::kInvalid);
        advance();
      }
      return 0;
    }
    if (c != '+' && c != '-') return std::unexpected(Fail::kInvalid);
    advance();
    const auto hours = two_digits(23);
    if (!hours) return std::unexpected(hours.error());
    if (!at_end() && peek() == ':') advance();
    const auto minutes = two_digits(59);
    if (!minutes) return std::unexpected(minutes.error());
    const auto seconds = static_cast<std::int64_t>(*hours * 3600 + *minutes * 60);
    return c == '-' ? -seconds : seconds;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Ymd {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

std::expected<Ymd, Fail> read_date(Reader& in) {
  const auto year = in.year();
  if (!year) return std::unexpected(year.error());
  if (auto sep = in.separator('-'); !sep) return std::unexpected(sep.error());
  const auto month = in.field(1, 12);
  if (!month) return std::unexpected(month.error());
  if (auto sep = in.separator('-'); !sep) return std::unexpected(sep.error());
  const auto day = in.field(1, 31);
  if (!day) return std::unexpected(day.error());
  return Ymd{*year, *month, *day};
}

// An instant's fields as read, before they are checked against the calendar.
struct Fields {
  Ymd date;
  unsigned hour;
  unsigned minute;
  unsigned second;
  std::uint32_t nanos;
  std::int64_t offset;  // seconds east of UTC
};

std::expected<Fields, Fail> read_fields(std::string_view text) {
  Reader in(text);
  const auto date = read_date(in);
  if (!date) return std::unexpected(date.error());

  const bool blank = in.skip_blanks();
  // A whole date alone lacks the time and offset that fix an instant.
  if (in.at_end()) return std::unexpected(Fail::kNotEnough);
  if (in.peek() == 'T' || in.peek() == 't') {
    in.advance();
    in.skip_blanks();
  } else if (!blank) {
    return std::unexpected(Fail::kInvalid);
  }

  const auto hour = in.field(0, 23);
  if (!hour) return std::unexpected(hour.error());
  if (auto sep = in.separator(':'); !sep) return std::unexpected(sep.error());
  const auto minute = in.field(0, 59);
  if (!minute) return std::unexpected(minute.error());
  if (auto sep = in.separator(':'); !sep) return std::unexpected(sep.error());
  const auto second = in.field(0, 60);
  if (!second) return std::unexpected(second.error());
  std::uint32_t nanos = 0;
  if (!in.at_end() && in.peek() == '.') {
    in.advance();
    const auto fraction = in.fraction();
    if (!fraction) return std::unexpected(fraction.error());
    nanos = *fraction;
  }

  in.skip_blanks();
  // A local date and time without an offset names no single instant.
  if (in.at_end()) return std::unexpected(Fail::kNotEnough);
  const auto offset = in.offset();
  if (!offset) return std::unexpected(offset.error());
  in.skip_blanks();
  if (!in.at_end()) return std::unexpected(Fail::kTooLong);
  return Fields{*date, *hour, *minute, *second, nanos, *offset};
}

// The form the writers produce ("2024-05-01T09:30:00.25Z": four-digit year, two-digit fields, a
// fraction of any length, Z), which nearly every stored instant is in, read at fixed places.
// False for anything else, or a field out of its range, which read_fields then reads and explains.
bool read_written_form(std::string_view t, Fields& out) {
  if (t.size() < 20 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != 't') ||
      t[13] != ':' || t[16] != ':') {
    return false;
  }
  bool digits = true;
  const auto number = [&](std::size_t at, std::size_t width) {
    unsigned v = 0;
    for (std::size_t i = at; i < at + width; ++i) {
      digits = digits && is_digit(t[i]);
      v = v * 10 + static_cast<unsigned>(t[i] - '0');
    }
    return v;
  };
  out.date = {number(0, 4), number(5, 2), number(8, 2)};
  out.hour = number(11, 2);
  out.minute = number(14, 2);
  out.second = number(17, 2);
  if (!digits || out.date.month < 1 || out.date.month > 12 || out.date.day < 1 ||
      out.date.day > 31 || out.hour > 23 || out.minute > 59 || out.second > 60) {
    return false;
  }
  std::size_t at = 19;
  out.nanos = 0;
  if (t[at] == '.') {
    const std::size_t first = ++at;
    for (; at < t.size() && is_digit(t[at]); ++at) {
      if (at - first < 9) out.nanos = out.nanos * 10 + static_cast<std::uint32_t>(t[at] - '0');
    }
    if (at == first) return false;
    for (std::size_t n = at - first; n < 9; ++n) out.nanos *= 10;
  }
  out.offset = 0;
  return at + 1 == t.size() && (t[at] == 'Z' || t[at] == 'z');
}

std::expected<DateTime, Fail> to_instant(const Fields& f) {
  if (f.date.day > days_in_month(f.date.year, f.date.month)) {
    return std::unexpected(Fail::kImpossible);
  }

  // Second 60 is kept as second 59 plus a whole second of nanos, the leap-second form.
  std::uint32_t whole_second = f.second;
  std::uint32_t nanos = f.nanos;
  if (whole_second == 60) {
    whole_second = 59;
    nanos += kNanosPerSecond;
  }
  __extension__ using Wide = __int128;
  const Wide seconds =
      Wide{days_from_civil(f.date.year, f.date.month, f.date.day)} * kSecondsPerDay +
      f.hour * 3600 + f.minute * 60 + whole_second - f.offset;
  if (seconds < std::numeric_limits<std::int64_t>::min() ||
      seconds > std::numeric_limits<std::int64_t>::max()) {
    return std::unexpected(Fail::kOutOfRange);
  }
  return DateTime{static_cast<std::int64_t>(seconds), nanos};
}

}  // namespace

DateTime DateTime::from_unix_millis(std::int64_t ms) {
  return {floor_div(ms, 1000), static_cast<std::uint32_t>(floor_mod(ms, 1000) * 1'000'000)};
}

DateTime DateTime::from_unix_micros(std::int64_t us) {
  return {floor_div(us, 1'000'000), static_cast<std::uint32_t>(floor_mod(us, 1'000'000) * 1000)};
}

DateTime DateTime::system_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return from_unix_micros(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

namespace {

// Instants beyond the range of an int64 count (some ±292,000 years for microseconds) give its
// nearest end.
std::int64_t saturated_count(std::int64_t seconds, std::uint32_t sub, std::int64_t per_second) {
  __extension__ using Wide = __int128;
  const Wide count = Wide{seconds} * per_second + sub;
  if (count > std::numeric_limits<std::int64_t>::max()) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (count < std::numeric_limits<std::int64_t>::min()) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(count);
}

}  // namespace

std::int64_t DateTime::unix_millis() const {
  return saturated_count(seconds, nanos / 1'000'000, 1000);
}

std::int64_t DateTime::unix_micros() const {
  return saturated_count(seconds, nanos / 1000, 1'000'000);
}

std::expected<DateTime, std::string> DateTime::parse(std::string_view text) {
  Fields fields{};
  if (!read_written_form(text, fields)) {
    const auto read = read_fields(text);
    if (!read) return failure(read.error());
    fields = *read;
  }
  const auto instant = to_instant(fields);
  if (!instant) return failure(instant.error());
  return *instant;
}

std::string DateTime::str() const {
  std::string out;
  out.reserve(32);
  append_to(out);
  return out;
}

void DateTime::append_to(std::string& out) const {
  // Split without forming days * 86400, which overflows at the far end of the range.
  const std::int64_t days = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
  const std::int64_t second_of_day = floor_mod(seconds, kSecondsPerDay);
  const Civil civil = civil_from_days(days);
  const bool leap = nanos >= kNanosPerSecond;
  const std::uint32_t fraction = nanos % kNanosPerSecond;

  char buf[kInstantRoom];
  char* p = put_year(buf, civil.year);
  const auto two = [&p](char sep, std::int64_t v) {
    *p++ = sep;
    p = put_two(p, static_cast<std::uint64_t>(v));
  };
  two('-', civil.month);
  two('-', civil.day);
  two('T', second_of_day / 3600);
  two(':', second_of_day / 60 % 60);
  two(':', second_of_day % 60 + (leap ? 1 : 0));
  if (fraction != 0) {
    *p++ = '.';
    if (fraction % 1'000'000 == 0) {
      p = put_digits(p, fraction / 1'000'000, 3);
    } else if (fraction % 1000 == 0) {
      p = put_digits(p, fraction / 1000, 6);
    } else {
      p = put_digits(p, fraction, 9);
    }
  }
  *p++ = 'Z';
  out.append(buf, static_cast<std::size_t>(p - buf));
}

std::expected<Date, std::string> Date::parse(std::string_view text) {
  Reader in(text);
  // A day may stand behind blanks; a date-time starts with its year.
  in.skip_blanks();
  const auto date = read_date(in);
  if (!date) return failure(date.error());
  in.skip_blanks();
  if (!in.at_end()) return failure(Fail::kTooLong);
  if (date->year < std::numeric_limits<std::int32_t>::min() ||
      date->year > std::numeric_limits<std::int32_t>::max()) {
    return failure(Fail::kOutOfRange);
  }
  return from_ymd(static_cast<std::int32_t>(date->year), date->month, date->day);
}

std::expected<Date, std::string> Date::from_ymd(std::int32_t y, unsigned m, unsigned d) {
  if (m < 1 || m > 12 || d < 1 || d > 31) return failure(Fail::kOutOfRange);
  if (d > days_in_month(y, m)) return failure(Fail::kImpossible);
  return Date{y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)};
}

Date Date::from_days(std::int64_t days_since_epoch) {
  const Civil civil = civil_from_days(days_since_epoch);
  return Date{static_cast<std::int32_t>(civil.year), static_cast<std::uint8_t>(civil.month),
              static_cast<std::uint8_t>(civil.day)};
}

std::int64_t Date::days_since_epoch() const { return days_from_civil(year, month, day); }

std::string Date::str() const {
  std::string out;
  out.reserve(10);
  append_to(out);
  return out;
}

void Date::append_to(std::string& out) const {
  char buf[kInstantRoom];
  char* p = put_year(buf, year);
  *p++ = '-';
  p = put_two(p, month);
  *p++ = '-';
  p = put_two(p, day);
  out.append(buf, static_cast<std::size_t>(p - buf));
}

}  // namespace vusk

#pragma once
// Instants and days as they travel in JSON: RFC 3339 date-times in UTC and "%Y-%m-%d" days.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vusk {

// Division and remainder rounded towards minus infinity, so that instants and days before 1970
// fall into the right day and second (b != 0).
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
  const std::int64_t r = a % b;
  return r != 0 && ((r < 0) != (b < 0)) ? r + b : r;
}

// An instant in UTC: seconds since 1970-01-01T00:00:00Z and nanoseconds within the second.
// nanos in [1e9, 2e9) marks a leap second (written as second 60).
struct DateTime {
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;

  static DateTime from_unix_seconds(std::int64_t s) { return {s, 0}; }
  static DateTime from_unix_millis(std::int64_t ms);
  static DateTime from_unix_micros(std::int64_t us);
  // The system clock, to the microsecond (what the server keeps).
  static DateTime system_now();
  // Floored; an instant whose count does not fit gives the nearest end of the int64 range.
  [[nodiscard]] std::int64_t unix_millis() const;
  [[nodiscard]] std::int64_t unix_micros() const;

  // Any RFC 3339 offset, converted to UTC, plus the lenient forms the server and older
  // caches use. Errors are the date parser's texts ("premature end of input", ...).
  static std::expected<DateTime, std::string> parse(std::string_view text);
  [[nodiscard]] std::string str() const;
  void append_to(std::string& out) const;

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
  friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
};

// A calendar day without a zone (proleptic Gregorian).
struct Date {
  std::int32_t year = 1970;
  std::uint8_t month = 1;  // 1..12
  std::uint8_t day = 1;    // 1..31

  static std::expected<Date, std::string> parse(std::string_view text);
  static std::expected<Date, std::string> from_ymd(std::int32_t y, unsigned m, unsigned d);
  static Date from_days(std::int64_t days_since_epoch);
  [[nodiscard]] std::int64_t days_since_epoch() const;
  [[nodiscard]] std::string str() const;
  void append_to(std::string& out) const;

  friend constexpr auto operator<=>(const Date&, const Date&) = default;
  friend constexpr bool operator==(const Date&, const Date&) = default;
};

}  // namespace vusk

#pragma once
// What people type into date and time fields: "tmrw", "next fri", "in 3 days", "3/15",
// "march 15th", "3:30pm", "0730". Pure functions: no clock, no cache, no settings; text that
// matches no rule gives nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/time.h"

namespace vusk {

// The day the text names, as "%Y-%m-%d", counted from `today` ("%Y-%m-%d"); nothing when
// `today` is not a day or the text names none.
std::optional<std::string> parseDate(std::string_view text, std::string_view today);
// Minutes after midnight, 0 to 1439.
std::optional<std::uint32_t> parseTime(std::string_view text);

namespace dates {

// Monday 0 to Sunday 6.
enum class Weekday : std::uint8_t {
  monday,
  tuesday,
  wednesday,
  thursday,
  friday,
  saturday,
  sunday
};

std::optional<Date> parse_date(std::string_view text, const Date& today);
std::optional<std::uint32_t> parse_time(std::string_view text);

// The month (1..12) a word of 3 to 9 letters begins: "mar", "sept", "december".
std::optional<unsigned> month(std::string_view word);
// The one weekday whose name the word begins: "fr", "wed"; "t" and "s" are two.
std::optional<Weekday> weekday(std::string_view word);
// The numbers of a slash form, "3/15" or "12/25/25"; nothing when a piece is not a number.
std::optional<std::vector<std::int32_t>> numeric(std::string_view text);

// A day in the form "%Y-%m-%d": the year as written (optionally signed), month and day of one or
// two digits, nothing after; within the representable range.
std::optional<Date> ymd(std::string_view text);

Weekday weekday_of(const Date& day);

}  // namespace dates

}  // namespace vusk

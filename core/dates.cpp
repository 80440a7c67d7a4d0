/*
 * Reads dates and times of day as people type them. parse_date brings the text into one plain form
 * and tries a fixed list of rules, and the first rule that answers wins. Relative dates count from
 * the `today` passed in, so no clock is read here. Day arithmetic runs on days since 1970, month
 * arithmetic on a running month number, and a date outside the allowed range gives no answer.
 * parse_time works on its own and gives minutes after midnight.
 */
#include "core/dates.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <limits>

#include "core/engine/text.h"
#include "core/zone.h"

namespace vusk {
namespace dates {

namespace {

using namespace std::string_view_literals;

// ---------------------------------------------------------------------------------------------
// Text

// The code point at `i`, which moves past it; malformed bytes read as U+FFFD.
UChar32 next_code_point(std::string_view s, std::size_t& i) {
  // U8_NEXT counts in 32-bit offsets and gives a negative value for malformed bytes. `i` must be
  // below the size; each call moves it on by at least one byte, so loops over the text end.
  UChar32 c = 0;
  const auto length = static_cast<std::int32_t>(s.size());
  auto at = static_cast<std::int32_t>(i);
  U8_NEXT(s.data(), at, length, c);
  i = static_cast<std::size_t>(at);
  return c < 0 ? 0xFFFD : c;
}

bool is_white(UChar32 c) { return u_isUWhiteSpace(c) != 0; }

std::string_view trim(std::string_view s) { return trim_white_space(s); }

// Words between runs of Unicode White_Space.
std::vector<std::string_view> words(std::string_view s) {
  // The words are views into `s`, which must outlive them. `start` is npos while between words.
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    // Reading the code point moves `i` past it, and white space can take several bytes, so the
    // word's end is the position saved here.
    const std::size_t at = i;
    if (is_white(next_code_point(s, i))) {
      if (start != std::string_view::npos) out.push_back(s.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  // The last word has no white space after it to close it.
  if (start != std::string_view::npos) out.push_back(s.substr(start));
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  // Empty text is not a number, which spares the callers a check of their own.
  return !s.empty();
}

// Digits only, up to `limit`.
std::optional<std::uint64_t> digits_value(std::string_view s, std::uint64_t limit) {
  if (!all_digits(s)) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so the value is within `limit` before it is multiplied again. With
    // the limits used here, at most 32 bits wide, the 64-bit value can't overflow.
    if (value > limit) return std::nullopt;
  }
  return value;
}

// An optional "+", then digits; an unsigned 32-bit value.
std::optional<std::uint32_t> unsigned32(std::string_view s) {
  // "+5" gives 5, while "+" alone leaves nothing and fails, as does "-5".
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto value = digits_value(s, std::numeric_limits<std::uint32_t>::max());
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// An optional sign, then digits; a signed 32-bit value.
std::optional<std::int32_t> signed32(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The negative side reaches one further: "-2147483648" is read, "2147483648" is not. The sign is
  // applied in 64 bits, where that value still fits.
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 31 : std::uint64_t{std::numeric_limits<std::int32_t>::max()};
  const auto value = digits_value(s, limit);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*value)
                                            : static_cast<std::int64_t>(*value));
}

// ---------------------------------------------------------------------------------------------
// Days

std::optional<Date> day_from_number(std::int64_t n) {
  if (n < kFirstDay || n > kLastDay) return std::nullopt;
  return Date::from_days(n);
}

std::optional<Date> plus_days(const Date& day, std::int64_t days) {
  return day_from_number(day.days_since_epoch() + days);
}

// The day of month is kept, or moved back to the last day of a shorter month.
std::optional<Date> plus_months(const Date& day, std::int64_t months) {
  // Months are counted from year 0. For 2024-11-30 plus 3 the index is 24301, which gives year
  // 2025 and month 2; day 30 then steps down to 28.
  const std::int64_t index = std::int64_t{day.year} * 12 + (day.month - 1) + months;
  // Rounding down keeps the month within 1 to 12 for a negative index too: -1 becomes month 12 of
  // year -1.
  const std::int64_t year = floor_div(index, 12);
  if (year < std::numeric_limits<std::int32_t>::min() ||
      year > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  const auto month = static_cast<unsigned>(index - year * 12 + 1);
  unsigned dom = day.day;
  while (dom > 28 && !Date::from_ymd(static_cast<std::int32_t>(year), month, dom)) --dom;
  auto moved = Date::from_ymd(static_cast<std::int32_t>(year), month, dom);
  if (!moved || !representable(*moved)) return std::nullopt;
  return *moved;
}

std::optional<Date> existing(std::int64_t year, std::int64_t month, std::int64_t dom) {
  // The ranges are tested in 64 bits before the casts, which would otherwise turn a negative or
  // oversized number into another one. Days such as February 30 are left to from_ymd.
  if (year < std::numeric_limits<std::int32_t>::min() ||
      year > std::numeric_limits<std::int32_t>::max() || month < 1 || month > 12 || dom < 1 ||
      dom > 31) {
    return std::nullopt;
  }
  auto day = Date::from_ymd(static_cast<std::int32_t>(year), static_cast<unsigned>(month),
                            static_cast<unsigned>(dom));
  if (!day || !representable(*day)) return std::nullopt;
  return *day;
}

// Month and day without a year: this year's unless that has passed, then next year's.
std::optional<Date> upcoming(std::int64_t month, std::int64_t dom, const Date& today) {
  // Today itself has not passed. On 2025-03-10, "3/10" is that day and "3/9" is 2026-03-09.
  // February 29 is found only if this year or the next has one.
  if (auto day = existing(today.year, month, dom); day && *day >= today) return day;
  return existing(std::int64_t{today.year} + 1, month, dom);
}

// The first day after `today` that falls on `target`.
Date next_weekday(const Date& today, Weekday target) {
  // Monday is 0. From Wednesday (2) to Monday (0) is (0 - 2 + 7) % 7 = 5 days; the same weekday
  // gives 0 and becomes a full week. The result's range is not checked here, so the caller does
  // that.
  const int from = static_cast<int>(weekday_of(today));
  int ahead = (static_cast<int>(target) - from + 7) % 7;
  if (ahead == 0) ahead = 7;
  return Date::from_days(today.days_since_epoch() + ahead);
}

// ---------------------------------------------------------------------------------------------
// The rules, in the order they are tried

std::optional<Date> fixed_phrase(std::string_view text, const Date& today) {
  const auto is_one_of = [text](std::initializer_list<std::string_view> phrases) {
    for (std::string_view p : phrases) {
      if (text == p) return true;
    }
    return false;
  };
  if (is_one_of({"today"sv, "tod"sv, "now"sv})) return today;
  if (is_one_of({"tomorrow"sv, "tom"sv, "tmr"sv, "tmrw"sv})) return plus_days(today, 1);
  if (text == "yesterday") return plus_days(today, -1);
  if (is_one_of({"next week"sv, "nw"sv})) {
    // The coming Monday: 5 days ahead on a Wednesday, 7 on a Monday.
    return plus_days(today, 7 - static_cast<int>(weekday_of(today)));
  }
  if (is_one_of({"this week"sv, "eow"sv, "end of week"sv, "end of this week"sv})) {
    const int wd = static_cast<int>(weekday_of(today));
    const int friday = static_cast<int>(Weekday::friday);
    // The Friday of this week, today included. On Saturday (5) it is already past, so 4 - 5 + 7 =
    // 6 days lead to the next one.
    return plus_days(today, wd <= friday ? friday - wd : friday - wd + 7);
  }
  if (text == "next month") {
    // Starting from the 1st keeps the shortening for shorter months out of play.
    const auto first = plus_months(Date{today.year, today.month, 1}, 1);
    return first;
  }
  if (is_one_of({"this month"sv, "eom"sv, "end of month"sv})) {
    // The last day of the month is the day before the next month's first, so no month lengths are
    // needed here.
    const auto next_first = plus_months(Date{today.year, today.month, 1}, 1);
    if (!next_first) return std::nullopt;
    return plus_days(*next_first, -1);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> count_word(std::string_view word) {
  if (word == "a" || word == "an") return 1;
  if (auto n = unsigned32(word)) return n;
  constexpr std::array<std::string_view, 13> kNumbers{"zero", "one",    "two",   "three", "four",
                                                      "five", "six",    "seven", "eight", "nine",
                                                      "ten",  "eleven", "twelve"};
  for (std::size_t i = 0; i < kNumbers.size(); ++i) {
    // The position in the list is the number itself, so the words must stay in order from zero.
    if (word == kNumbers[i]) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

std::optional<Date> counted_offset(std::vector<std::string_view> w, const Date& today) {
  // `w` is a copy, so the later rules still see the word "in".
  if (!w.empty() && w.front() == "in") w.erase(w.begin());
  std::uint64_t count = 0;
  std::string_view unit;
  // Number and unit written together, such as "3d" or "2weeks".
  if (w.size() == 1) {
    std::size_t n = 0;
    while (n < w[0].size() && is_digit(w[0][n])) ++n;
    if (n == 0) return std::nullopt;
    // Digits beyond any allowed count only need to stay above the limit.
    const auto value = digits_value(w[0].substr(0, n), std::numeric_limits<std::uint32_t>::max());
    count = value.value_or(std::numeric_limits<std::uint64_t>::max());
    // A bare number such as "5" leaves the unit empty, which matches nothing below.
    unit = w[0].substr(n);
  } else if (w.size() == 2) {
    const auto value = count_word(w[0]);
    if (!value) return std::nullopt;
    count = *value;
    unit = w[1];
  } else {
    return std::nullopt;
  }
  // Exactly 1000 is still allowed. The bound also keeps the multiplications by 7 and 12 small.
  if (count > 1000) return std::nullopt;
  while (!unit.empty() && unit.back() == 's') unit.remove_suffix(1);
  const auto n = static_cast<std::int64_t>(count);
  // A plural "s" is gone by now, and a lone "m" means months, not minutes.
  if (unit == "d" || unit == "day") return plus_days(today, n);
  if (unit == "w" || unit == "wk" || unit == "week") return plus_days(today, n * 7);
  if (unit == "m" || unit == "mo" || unit == "month") return plus_months(today, n);
  if (unit == "y" || unit == "yr" || unit == "year") return plus_months(today, n * 12);
  return std::nullopt;
}

std::optional<Date> named_weekday(std::vector<std::string_view> w, const Date& today) {
  // The leading word changes nothing: "friday", "this friday" and "next friday" all give the first
  // Friday after today.
  if (!w.empty() && (w.front() == "on" || w.front() == "next" || w.front() == "this")) {
    w.erase(w.begin());
  }
  if (w.size() != 1) return std::nullopt;
  const auto target = weekday(w[0]);
  if (!target) return std::nullopt;
  const Date day = next_weekday(today, *target);
  if (!representable(day)) return std::nullopt;
  return day;
}

std::optional<Date> slash_form(std::string_view text, const Date& today) {
  const auto n = numeric(text);
  if (!n) return std::nullopt;
  // The month comes first: "3/4" is March 4.
  if (n->size() == 2) return upcoming((*n)[0], (*n)[1], today);
  if (n->size() == 3) {
    std::int64_t year = (*n)[2];
    // A short year belongs to the 2000s, so "3/4/99" is in 2099.
    if (year < 100) year += 2000;
    return existing(year, (*n)[0], (*n)[1]);
  }
  return std::nullopt;
}

// "1st", "23rd", "5": the number left once trailing letters are dropped.
std::optional<std::uint32_t> day_word(std::string_view word) {
  while (!word.empty() && is_ascii_letter(word.back())) word.remove_suffix(1);
  // A word made only of letters ends up empty and gives no number, which lets month_name tell a
  // month from a day.
  return unsigned32(word);
}

std::optional<Date> month_name(const std::vector<std::string_view>& w, const Date& today) {
  if (w.size() != 2 && w.size() != 3) return std::nullopt;
  std::optional<unsigned> m = month(w[0]);
  std::optional<std::uint32_t> d = day_word(w[1]);
  // Both parts are read again for the day-first order, so a half match from the first attempt
  // never mixes with the second. "5 mar 24" fails month first and then gives 2024-03-05.
  if (!m || !d) {
    m = month(w[1]);
    d = day_word(w[0]);
  }
  if (!m || !d) return std::nullopt;
  if (w.size() == 2) return upcoming(*m, *d, today);
  const auto year_word = signed32(w[2]);
  if (!year_word) return std::nullopt;
  std::int64_t year = *year_word;
  if (year < 100) year += 2000;
  return existing(year, *m, *d);
}

}  // namespace

Weekday weekday_of(const Date& day) {
  // 1970-01-01 was a Thursday.
  const std::int64_t n = day.days_since_epoch() + 3;
  // The remainder is taken with floor_div so that days before 1970 work too: day -4 gives n = -1
  // and -1 + 7 = 6, a Sunday.
  return static_cast<Weekday>(n - floor_div(n, 7) * 7);
}

std::optional<unsigned> month(std::string_view word) {
  // Three letters are enough to tell all the months apart, so the first match below is the only
  // one. The word must already be lower-cased.
  if (word.size() < 3 || word.size() > 9) return std::nullopt;
  if (word == "sept") word = "sep";
  constexpr std::array<std::string_view, 12> kMonths{
      "january", "february", "march",     "april",   "may",      "june",
      "july",    "august",   "september", "october", "november", "december"};
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (kMonths[i].starts_with(word)) return static_cast<unsigned>(i + 1);
  }
  return std::nullopt;
}

std::optional<Weekday> weekday(std::string_view word) {
  constexpr std::array<std::string_view, 7> kDays{"monday", "tuesday",  "wednesday", "thursday",
                                                  "friday", "saturday", "sunday"};
  std::optional<Weekday> found;
  for (std::size_t i = 0; i < kDays.size(); ++i) {
    if (!kDays[i].starts_with(word)) continue;
    // A second match means the prefix is ambiguous: "t" fits Tuesday and Thursday and gives
    // nothing, while "tu" is Tuesday. An empty word fits every day and fails the same way.
    if (found) return std::nullopt;
    found = static_cast<Weekday>(i);
  }
  return found;
}

std::optional<std::vector<std::int32_t>> numeric(std::string_view text) {
  std::vector<std::int32_t> out;
  for (;;) {
    const std::size_t slash = text.find('/');
    // Each part is trimmed on its own, so "3 / 4" works; an empty part, as in "3//4", fails the
    // whole text. The caller checks how many numbers came back.
    const auto value = signed32(trim(text.substr(0, slash)));
    if (!value) return std::nullopt;
    out.push_back(*value);
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return out;
}

std::optional<Date> ymd(std::string_view text) {
  const std::size_t first = text.find('-', text.empty() ? 0 : 1);  // past a leading sign
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view year = text.substr(0, first);
  const std::string_view month_part = text.substr(first + 1, second - first - 1);
  const std::string_view day_part = text.substr(second + 1);
  // Month and day may have one digit or two, so "2025-3-4" is read as well. A further dash makes
  // the day part too long or not a number.
  if (month_part.empty() || month_part.size() > 2 || day_part.empty() || day_part.size() > 2) {
    return std::nullopt;
  }
  const auto y = signed32(year);
  const auto m = digits_value(month_part, 99);
  const auto d = digits_value(day_part, 99);
  if (!y || !m || !d) return std::nullopt;
  return existing(*y, static_cast<std::int64_t>(*m), static_cast<std::int64_t>(*d));
}

std::optional<Date> parse_date(std::string_view text, const Date& today) {
  std::string normal = lowercased(trim(text));
  for (char& c : normal) {
    // Done before the split, so "Mar 5,2025" becomes three words. The words point into `normal`,
    // which must not change after that.
    if (c == ',') c = ' ';
  }
  const std::vector<std::string_view> w = words(normal);
  if (w.empty()) return std::nullopt;
  // Joining with single spaces lets phrases such as "next   week" match however they were spaced.
  std::string joined;
  for (std::string_view word : w) {
    if (!joined.empty()) joined.push_back(' ');
    joined.append(word);
  }

  // A rule that finds nothing just passes the text on to the next; there is no separate error for
  // text that was understood but out of range.
  if (auto day = fixed_phrase(joined, today)) return day;
  if (auto day = counted_offset(w, today)) return day;
  if (auto day = named_weekday(w, today)) return day;
  if (auto day = ymd(joined)) return day;
  if (auto day = slash_form(joined, today)) return day;
  return month_name(w, today);
}

std::optional<std::uint32_t> parse_time(std::string_view text) {
  std::string t;
  for (char c : lowercased(trim(text))) {
    // Dropping spaces and dots makes "9.30 a.m." into "930am", which is read as 9:30 in the
    // morning.
    if (c != ' ' && c != '.') t.push_back(c);
  }
  std::string_view rest = t;

  enum class Half { none, morning, afternoon };
  Half half = Half::none;
  if (rest.ends_with("am")) {
    rest.remove_suffix(2);
    half = Half::morning;
  } else if (rest.ends_with("a")) {
    rest.remove_suffix(1);
    half = Half::morning;
  } else if (rest.ends_with("pm")) {
    rest.remove_suffix(2);
    half = Half::afternoon;
  } else if (rest.ends_with("p")) {
    rest.remove_suffix(1);
    half = Half::afternoon;
  }

  std::optional<std::uint32_t> hour;
  // Stays 0 when no minutes are given, so "9" and "9:" both mean 9:00.
  std::optional<std::uint32_t> minutes = 0;
  if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    const std::string_view h = rest.substr(0, colon);
    const std::string_view m = rest.substr(colon + 1);
    if (h.empty()) return std::nullopt;
    hour = unsigned32(h);
    if (!m.empty()) minutes = unsigned32(m);
  } else if (rest.size() > 2 && all_digits(rest)) {
    // From three digits on, the last two are the minutes: "930" is 9:30 and "1430" is 14:30. One
    // or two digits are an hour alone.
    hour = unsigned32(rest.substr(0, rest.size() - 2));
    minutes = unsigned32(rest.substr(rest.size() - 2));
  } else {
    if (rest.empty()) return std::nullopt;
    hour = unsigned32(rest);
  }
  if (!hour || !minutes || *minutes >= 60) return std::nullopt;

  std::uint32_t h = *hour;
  if (half != Half::none) {
    // With a half of the day given, the hour must be from 1 to 12. 12 counts as 0 first, so "12am"
    // is 0 and "12pm" is 12.
    if (h < 1 || h > 12) return std::nullopt;
    if (h == 12) h = 0;
    if (half == Half::afternoon) h += 12;
  } else if (h >= 1 && h <= 7) {
    // Without am or pm, hours 1 to 7 are taken as afternoon or evening: "7:30" is 19:30, or 1170
    // minutes, while "8" stays 480.
    h += 12;
  } else if (h >= 24) {
    return std::nullopt;
  }
  // The hour is at most 23 here, so the result lies between 0 and 1439.
  return h * 60 + *minutes;
}

}  // namespace dates

std::optional<std::string> parseDate(std::string_view text, std::string_view today) {
  // `today` must be in year-month-day form. If it can't be read the result is empty, just as for
  // text that isn't a date.
  const auto day = dates::ymd(today);
  if (!day) return std::nullopt;
  const auto result = dates::parse_date(text, *day);
  if (!result) return std::nullopt;
  return result->str();
}

std::optional<std::uint32_t> parseTime(std::string_view text) { return dates::parse_time(text); }

}  // namespace vusk

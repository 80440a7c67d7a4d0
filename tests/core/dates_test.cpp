/*
 * Tests the parsers that turn typed text into a day or a time of day, with tables of inputs and
 * separate tests where the current day matters. The date tables share one fixed today, and the
 * time tables expect minutes since midnight. Text that is not understood must give std::nullopt,
 * so near misses are listed as well as accepted spellings. The last test calls the word and number
 * helpers in the dates namespace directly.
 */
#include "core/dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vusk {
namespace dates_test {

struct DateCase {
  std::string text;
  std::optional<std::string> day;
};

// GoogleTest finds this by argument-dependent lookup and shows a case by its text instead of its
// raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Today is Wednesday 2025-03-12 throughout.
constexpr const char* kToday = "2025-03-12";

class ParseDateTable : public testing::TestWithParam<DateCase> {};

// Today is an argument, so the results do not depend on the clock.
TEST_P(ParseDateTable, FromWednesday) {
  EXPECT_EQ(parseDate(GetParam().text, kToday), GetParam().day);
}

// Capitals, outer spaces and runs of inner spaces make no difference. "this week" means its
// Friday, the 14th, and "next week" the Monday after, the 17th. "this month" is the month's last
// day and "next month" the first of the following one.
INSTANTIATE_TEST_SUITE_P(
    FixedPhrases, ParseDateTable,
    testing::Values(DateCase{"today", "2025-03-12"}, DateCase{"tod", "2025-03-12"},
                    DateCase{"now", "2025-03-12"}, DateCase{"tmrw", "2025-03-13"},
                    DateCase{"tom", "2025-03-13"}, DateCase{"yesterday", "2025-03-11"},
                    DateCase{"  Tomorrow ", "2025-03-13"},
                    // White_Space beyond ASCII, and full-width case mapping.
                    DateCase{"\u00a0TOMORROW\u2003", "2025-03-13"},
                    DateCase{"next week", "2025-03-17"}, DateCase{"nw", "2025-03-17"},
                    DateCase{"next   week", "2025-03-17"}, DateCase{"this week", "2025-03-14"},
                    DateCase{"eow", "2025-03-14"}, DateCase{"end of week", "2025-03-14"},
                    DateCase{"end of this week", "2025-03-14"},
                    DateCase{"next month", "2025-04-01"}, DateCase{"this month", "2025-03-31"},
                    DateCase{"eom", "2025-03-31"}, DateCase{"end of month", "2025-03-31"},
                    DateCase{"", std::nullopt}, DateCase{" , ", std::nullopt}));

// The count may go up to 1000, so "1000 d" is a day and "1001 days" is not; a number beyond 32
// bits must give nothing either. "in" may be left out but the unit may not. Words such as "a" and
// "three" count, "thirteen" does not.
INSTANTIATE_TEST_SUITE_P(
    CountedOffsets, ParseDateTable,
    testing::Values(DateCase{"in 3 days", "2025-03-15"}, DateCase{"3 days", "2025-03-15"},
                    DateCase{"3d", "2025-03-15"}, DateCase{"3days", "2025-03-15"},
                    DateCase{"in three days", "2025-03-15"}, DateCase{"a week", "2025-03-19"},
                    DateCase{"1w", "2025-03-19"}, DateCase{"2 wks", "2025-03-26"},
                    DateCase{"+2 d", "2025-03-14"}, DateCase{"2 months", "2025-05-12"},
                    DateCase{"1y", "2026-03-12"}, DateCase{"an yr", "2026-03-12"},
                    DateCase{"1000 d", "2027-12-07"}, DateCase{"1001 days", std::nullopt},
                    DateCase{"99999999999d", std::nullopt}, DateCase{"3 hours", std::nullopt},
                    DateCase{"3", std::nullopt}, DateCase{"in", std::nullopt},
                    DateCase{"thirteen days", std::nullopt}));

// A weekday means the first such day after today, so "wednesday" is the 19th and not the 12th.
// "next", "this" and "on" do not change the day. "t" and "s" give nothing, as each begins two
// weekdays.
INSTANTIATE_TEST_SUITE_P(
    Weekdays, ParseDateTable,
    testing::Values(DateCase{"friday", "2025-03-14"}, DateCase{"fri", "2025-03-14"},
                    DateCase{"fr", "2025-03-14"}, DateCase{"next friday", "2025-03-14"},
                    DateCase{"this friday", "2025-03-14"}, DateCase{"on friday", "2025-03-14"},
                    DateCase{"wednesday", "2025-03-19"}, DateCase{"th", "2025-03-13"},
                    DateCase{"mo", "2025-03-17"}, DateCase{"su", "2025-03-16"},
                    DateCase{"t", std::nullopt}, DateCase{"s", std::nullopt},
                    DateCase{"fridays", std::nullopt}, DateCase{"on", std::nullopt}));

// Slash dates put the month first. Without a year they take the coming occurrence, today included:
// 3/12 is today, while 3/1 has passed and moves to 2026. The year 25 becomes 2025 after slashes
// but stays year 25 in the dashed form. A day the calendar lacks is refused, not carried into the
// next month.
INSTANTIATE_TEST_SUITE_P(
    IsoAndSlashForms, ParseDateTable,
    testing::Values(DateCase{"2025-04-01", "2025-04-01"}, DateCase{"2025-4-1", "2025-04-01"},
                    DateCase{"25-3-1", "0025-03-01"}, DateCase{"2025-02-30", std::nullopt},
                    DateCase{"2025-04-01x", std::nullopt}, DateCase{"3/15", "2025-03-15"},
                    DateCase{"3/1", "2026-03-01"}, DateCase{"3/12", "2025-03-12"},
                    DateCase{"3 / 15", "2025-03-15"}, DateCase{"2/30", std::nullopt},
                    DateCase{"2/29", std::nullopt}, DateCase{"12/25/25", "2025-12-25"},
                    DateCase{"4/1/2026", "2026-04-01"}, DateCase{"2/29/2025", std::nullopt},
                    DateCase{"3/15/", std::nullopt}, DateCase{"1/2/3/4", std::nullopt},
                    DateCase{"x/15", std::nullopt}));

// The day may stand on either side of the month, with or without its ending, and a year may
// follow. "ma" is refused because it fits both March and May. "feb 29" gives nothing because
// neither 2025 nor 2026 is a leap year.
INSTANTIATE_TEST_SUITE_P(
    MonthNames, ParseDateTable,
    testing::Values(DateCase{"march 15", "2025-03-15"}, DateCase{"mar 15th", "2025-03-15"},
                    DateCase{"15 march", "2025-03-15"}, DateCase{"15th march", "2025-03-15"},
                    DateCase{"March 12", "2025-03-12"}, DateCase{"15th of march", std::nullopt},
                    DateCase{"jan 5", "2026-01-05"}, DateCase{"ma 5", std::nullopt},
                    DateCase{"sept 1", "2025-09-01"}, DateCase{"septembers 1", std::nullopt},
                    DateCase{"march 15, 2026", "2026-03-15"}, DateCase{"15 march 26", "2026-03-15"},
                    DateCase{"feb 30 2025", std::nullopt}, DateCase{"feb 29", std::nullopt},
                    DateCase{"march", std::nullopt}, DateCase{"15", std::nullopt}));

// A month after January 31 would be February 31, so the result falls to the 28th, or to the 29th
// in 2024. Adding a year to a leap day is cut back in the same way.
TEST(ParseDate, MonthsKeepTheDayOrFallToTheMonthsLastDay) {
  EXPECT_EQ(parseDate("1 month", "2025-01-31"), "2025-02-28");
  EXPECT_EQ(parseDate("1 month", "2024-01-31"), "2024-02-29");
  EXPECT_EQ(parseDate("1y", "2024-02-29"), "2025-02-28");
  EXPECT_EQ(parseDate("next month", "2025-12-31"), "2026-01-01");
  EXPECT_EQ(parseDate("eom", "2024-02-10"), "2024-02-29");
}

TEST(ParseDate, WeekPhrasesOnEveryWeekday) {
  // Monday 2025-03-10 to Sunday 2025-03-16.
  const std::vector<std::string> days{"2025-03-10", "2025-03-11", "2025-03-12", "2025-03-13",
                                      "2025-03-14", "2025-03-15", "2025-03-16"};
  // On Saturday and Sunday this week's Friday has passed, so the last two entries are the Friday
  // after, the 21st. "next week" is the same Monday from each of the seven days.
  const std::vector<std::string> fridays{"2025-03-14", "2025-03-14", "2025-03-14", "2025-03-14",
                                         "2025-03-14", "2025-03-21", "2025-03-21"};
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Names the day in a failure, since the checks in the loop share their lines.
    SCOPED_TRACE(days[i]);
    EXPECT_EQ(parseDate("next week", days[i]), "2025-03-17");
    EXPECT_EQ(parseDate("this week", days[i]), fridays[i]);
  }
  // Asked on a Monday or a Friday, the phrase moves on a full week and does not give the same day.
  EXPECT_EQ(parseDate("next week", "2025-03-17"), "2025-03-24");
  EXPECT_EQ(parseDate("friday", "2025-03-14"), "2025-03-21");
}

// The current year is tried first, then the next. From March 2023 that reaches 2024; from March
// 2024 this year's leap day has passed and 2025 has none, so later years are not searched.
TEST(ParseDate, LeapDayWithoutAYearWaitsForALeapYearOnlyOneYearAhead) {
  EXPECT_EQ(parseDate("2/29", "2023-03-01"), "2024-02-29");
  EXPECT_EQ(parseDate("feb 29th", "2024-02-01"), "2024-02-29");
  EXPECT_EQ(parseDate("feb 29", "2024-03-01"), std::nullopt);
}

// The current day has to be a real date without trailing text. Single digits for month and day are
// accepted and come back padded.
TEST(ParseDate, TodayMustBeADay) {
  EXPECT_EQ(parseDate("today", ""), std::nullopt);
  EXPECT_EQ(parseDate("today", "2025-13-01"), std::nullopt);
  EXPECT_EQ(parseDate("today", "2025-03-12 "), std::nullopt);
  EXPECT_EQ(parseDate("today", "2025-3-2"), "2025-03-02");
}

// Stepping past either end of the supported days gives nothing instead of wrapping round; 1000
// years from 262000 would be 263000. A year above 9999 is written with a plus sign.
TEST(ParseDate, EndsOfTheRangeGiveNothing) {
  EXPECT_EQ(parseDate("tomorrow", "262142-12-31"), std::nullopt);
  EXPECT_EQ(parseDate("yesterday", "-262143-01-01"), std::nullopt);
  EXPECT_EQ(parseDate("1000 years", "262000-01-01"), std::nullopt);
  EXPECT_EQ(parseDate("today", "99999999-01-01"), std::nullopt);
  EXPECT_EQ(parseDate("tomorrow", "9999-12-31"), "+10000-01-01");
}

// minutes counts from midnight: 12am is 0, 12pm is 720 and 23:59 is 1439.
struct TimeCase {
  std::string text;
  std::optional<std::uint32_t> minutes;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseTimeTable : public testing::TestWithParam<TimeCase> {};

TEST_P(ParseTimeTable, Minutes) { EXPECT_EQ(parseTime(GetParam().text), GetParam().minutes); }

// Without am or pm, 3 and 7 are taken as afternoon and evening, 8 and 9 as morning. A leading zero
// does not alter that: 07:30 and 0730 are both 19:30, or 1170. Digits without a separator split
// before the last two, so 930 is 9 * 60 + 30 = 570.
INSTANTIATE_TEST_SUITE_P(
    WithResult, ParseTimeTable,
    testing::Values(TimeCase{"3pm", 900}, TimeCase{"3 pm", 900}, TimeCase{"3 p.m.", 900},
                    TimeCase{"3p", 900}, TimeCase{"15", 900}, TimeCase{"3:30pm", 930},
                    TimeCase{"15:30", 930}, TimeCase{"3.30", 930}, TimeCase{"12am", 0},
                    TimeCase{"12pm", 720}, TimeCase{"12", 720}, TimeCase{"11a", 660},
                    TimeCase{"7am", 420}, TimeCase{"7", 1140}, TimeCase{"7:30", 1170},
                    TimeCase{"07:30", 1170}, TimeCase{"0730", 1170}, TimeCase{"8", 480},
                    TimeCase{"8:15", 495}, TimeCase{"930", 570}, TimeCase{"1430", 870},
                    TimeCase{"0:00", 0}, TimeCase{"23:59", 1439}, TimeCase{"3:", 900},
                    TimeCase{" 9:05 AM ", 545}, TimeCase{"+3", 900}));

// An hour with am or pm runs from 1 to 12, which rules out 13pm and 0am; otherwise it ends at 23,
// so 24:00 does not stand for midnight. Words such as "noon" are not read.
INSTANTIATE_TEST_SUITE_P(
    WithoutResult, ParseTimeTable,
    testing::Values(TimeCase{"24", std::nullopt}, TimeCase{"24:00", std::nullopt},
                    TimeCase{"12:60", std::nullopt}, TimeCase{"13pm", std::nullopt},
                    TimeCase{"0am", std::nullopt}, TimeCase{":30", std::nullopt},
                    TimeCase{"pm", std::nullopt}, TimeCase{"noon", std::nullopt},
                    TimeCase{"midnight", std::nullopt}, TimeCase{"", std::nullopt},
                    TimeCase{"3:30:15", std::nullopt}, TimeCase{"-3", std::nullopt},
                    TimeCase{"2460", std::nullopt}, TimeCase{"99999999999", std::nullopt}));

TEST(DateWords, MonthsWeekdaysAndSlashPieces) {
  EXPECT_EQ(dates::month("sept"), 9u);
  EXPECT_EQ(dates::month("sep"), 9u);
  EXPECT_EQ(dates::month("ma"), std::nullopt);
  EXPECT_EQ(dates::month("may"), 5u);
  EXPECT_EQ(dates::month("september"), 9u);
  EXPECT_EQ(dates::month("septembers"), std::nullopt);
  EXPECT_EQ(dates::weekday("wed"), dates::Weekday::wednesday);
  EXPECT_EQ(dates::weekday("t"), std::nullopt);
  // An empty text begins every weekday's name and must still match none.
  EXPECT_EQ(dates::weekday(""), std::nullopt);
  // Spaces around a piece are dropped and signs are read, but no calendar range is checked here:
  // -3 comes through. One empty piece, or one above the 32-bit limit of 2147483647, refuses the
  // whole text.
  EXPECT_EQ(dates::numeric(" 12 / -3/+7"), (std::vector<std::int32_t>{12, -3, 7}));
  EXPECT_EQ(dates::numeric("3//4"), std::nullopt);
  EXPECT_EQ(dates::numeric("2147483648/1"), std::nullopt);
}

}  // namespace dates_test
}  // namespace vusk

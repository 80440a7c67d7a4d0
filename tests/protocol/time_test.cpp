/*
 * Checks how DateTime and Date turn text into values and back, and how they convert to and from
 * Unix counts and day numbers. Tables carry much of the work: a row goes through parse, and the
 * str() or the error text of the result is compared with the text beside it. The remaining tests
 * cover what a table shows badly, such as a sweep of byte values through two spellings of one
 * text, the ends of the int64 range and a walk over consecutive days. The tests share nothing but
 * the constants and the row type, so their order does not matter.
 */
#include "protocol/time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vusk {
namespace time_test {

// The tests compare error texts as a whole, so a change of wording in the parser has to be made
// here as well.
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kTooShort = "premature end of input";
constexpr const char* kTrailing = "trailing input";
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kImpossible = "no possible date and time matching input";
// Given when the text stops after a complete part but has no time or no zone. "2024-05-01" ends
// this way, while "2024-05-01T" has begun a part it does not finish and counts as too short.
constexpr const char* kNotEnough = "input is not enough for unique date and time";

// Both members are C strings, so an input in a table ends at its first NUL byte. The byte sweep
// builds std::string values instead and can put a NUL in the middle.
struct TextCase {
  const char* input;
  const char* expected;  // the written form, or the error text
};

TEST(DateTime, SpellingsOfOneInstantAgree) {
  // The third spelling is 12:00 at two hours ahead of UTC, which is 10:00 UTC. The last has a
  // fraction of zero, which is dropped when written.
  const char* spellings[] = {
      "2024-05-01T10:00:00Z",
      "2024-05-01 10:00:00+00:00",
      "2024-05-01t12:00:00+0200",
      "2024-05-01T10:00:00.000Z",
  };
  const auto first = DateTime::parse(spellings[0]);
  ASSERT_TRUE(first.has_value());
  // A fixed number ties the spellings to the epoch, as agreement among them alone would not notice
  // a shared error: 19,844 days of 86,400 seconds plus 36,000 seconds for ten hours.
  EXPECT_EQ(first->seconds, 1'714'557'600);
  for (const char* text : spellings) {
    SCOPED_TRACE(text);
    const auto parsed = DateTime::parse(text);
    // The streamed error() is evaluated only when the assertion fails, so it is not asked of a
    // result that holds a value.
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(*parsed, *first);
    EXPECT_EQ(parsed->str(), "2024-05-01T10:00:00Z");
  }
}

TEST(DateTime, AcceptedForms) {
  // The offset is subtracted to reach UTC, which may change the day or the year: 00:30 at +01:00
  // becomes 23:30 of the day before. A fraction is written with three, six or nine digits, the
  // fewest that lose nothing, so .1234 becomes .123400. Digits after the ninth are cut, not
  // rounded. An unsigned year may be short and is taken literally, so 24 means the year 0024, and
  // a year of more than four digits needs a sign.
  const TextCase cases[] = {
      {"2024-05-01T10:00:00z", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00UTC", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00 utc", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00uTc", "2024-05-01T10:00:00Z"},
      {"2024-5-1T1:2:3Z", "2024-05-01T01:02:03Z"},
      {"2024 - 05 - 01 T 10 : 00 : 00 Z \t\r\n", "2024-05-01T10:00:00Z"},
      {"2024-05-01\t10:00:00\r\nZ", "2024-05-01T10:00:00Z"},
      {"2024-05-01   10:00:00   +02:00  ", "2024-05-01T08:00:00Z"},
      {"2024-05-01T00:30:00+01:00", "2024-04-30T23:30:00Z"},
      {"2024-12-31T23:30:00-0100", "2025-01-01T00:30:00Z"},
      {"2024-05-01T10:00:00-00:00", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00+23:59", "2024-04-30T10:01:00Z"},
      {"2024-05-01T10:00:00.5Z", "2024-05-01T10:00:00.500Z"},
      {"2024-05-01T10:00:00.12Z", "2024-05-01T10:00:00.120Z"},
      {"2024-05-01T10:00:00.1234Z", "2024-05-01T10:00:00.123400Z"},
      {"2024-05-01T10:00:00.1234567Z", "2024-05-01T10:00:00.123456700Z"},
      {"2024-05-01T10:00:00.123456789987654321Z", "2024-05-01T10:00:00.123456789Z"},
      {"2024-05-01T10:00:00.000000000000Z", "2024-05-01T10:00:00Z"},
      {"24-05-01T10:00:00Z", "0024-05-01T10:00:00Z"},
      {"0-01-01T00:00:00Z", "0000-01-01T00:00:00Z"},
      {"+2024-05-01T10:00:00Z", "2024-05-01T10:00:00Z"},
      {"+0000002024-05-01T10:00:00Z", "2024-05-01T10:00:00Z"},
      {"+10000-01-01T00:00:00Z", "+10000-01-01T00:00:00Z"},
      {"-1-12-31T23:59:59Z", "-0001-12-31T23:59:59Z"},
      {"-10000-01-01T00:00:00Z", "-10000-01-01T00:00:00Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"2000-02-29T00:00:00Z", "2000-02-29T00:00:00Z"},
      {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60Z"},
      {"2016-12-31T23:59:60.25Z", "2016-12-31T23:59:60.250Z"},
      {"2017-01-01T08:59:60+09:00", "2016-12-31T23:59:60Z"},
      // Near the written form, which is read at fixed places, yet not it.
      {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00Z"},
      {"2024-05-01t10:00:00.5z", "2024-05-01T10:00:00.500Z"},
      {"2024-05-01T10:00:00.5 Z", "2024-05-01T10:00:00.500Z"},
      {"2024-05-01T10:00:00.25+00:00", "2024-05-01T10:00:00.250Z"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto parsed = DateTime::parse(c.input);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed->str(), c.expected);
  }
}

// The written form is read at fixed places, apart from the general reader. A signed year sends
// the same text through the general reader, so the two must agree for any byte put in or
// inserted at any place behind the year.
TEST(DateTime, WrittenFormReadsAsTheGeneralReaderDoes) {
  // Folds value and error into one string, so that a single comparison covers both outcomes. The
  // prefix keeps an error from being equal to a written time.
  const auto read = [](const std::string& text) {
    const auto parsed = DateTime::parse(text);
    return parsed ? parsed->str() : "error: " + parsed.error();
  };
  // The leap day, the last second of the day and a fraction put the base next to several limits.
  // Turning the 5 of the seconds into a 6, for example, gives 69, which is out of range.
  const std::string base = "2024-02-29T23:59:59.250Z";
  // Index 4 is the hyphen after the year, so the sweep starts at the first digit of the month.
  // Further left the two spellings may rightly differ, since a fifth year digit is refused without
  // a sign but allowed with one.
  for (std::size_t at = 5; at <= base.size(); ++at) {
    // The counter is an int because an 8-bit type could not reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
      SCOPED_TRACE(testing::Message() << "byte " << c << " at " << at);
      std::string text = base;
      text.insert(at, 1, static_cast<char>(c));
      EXPECT_EQ(read(text), read("+" + text));
      // Inserting at size() appends, which is valid, but there is no character there to replace.
      // Writing another value over the string's terminator would be undefined behaviour.
      if (at == base.size()) continue;
      text = base;
      text[at] = static_cast<char>(c);
      EXPECT_EQ(read(text), read("+" + text));
    }
  }
}

TEST(DateTime, LeapSecondIsTheSecondBeforeWithExtraNanos) {
  const auto leap = DateTime::parse("2016-12-31T23:59:60.5Z");
  const auto before = DateTime::parse("2016-12-31T23:59:59.5Z");
  const auto after = DateTime::parse("2017-01-01T00:00:00Z");
  ASSERT_TRUE(leap && before && after);
  // Second 60 has no count of its own in Unix time. It keeps the seconds of 23:59:59 and adds a
  // full 1,000,000,000 to nanos, so 60.5 is stored as 1,500,000,000.
  EXPECT_EQ(leap->seconds, before->seconds);
  EXPECT_EQ(leap->nanos, 1'500'000'000u);
  // Comparing seconds first and nanos second gives the right order: 500,000,000 is below
  // 1,500,000,000 within the same second, and midnight has the next higher seconds.
  EXPECT_LT(*before, *leap);
  EXPECT_LT(*leap, *after);
}

TEST(DateTime, WrittenForms) {
  // Nanos count forward from seconds even before the epoch, so {-1, 500'000'000} is half a second
  // before 1970 and not one and a half. The large values sit on both sides of the years 9999 and
  // 0, where the sign of the year appears.
  const struct {
    DateTime value;
    const char* text;
  } cases[] = {
      {{0, 0}, "1970-01-01T00:00:00Z"},
      {{0, 120'000'000}, "1970-01-01T00:00:00.120Z"},
      {{0, 123'456'000}, "1970-01-01T00:00:00.123456Z"},
      {{0, 1}, "1970-01-01T00:00:00.000000001Z"},
      {{0, 1'000}, "1970-01-01T00:00:00.000001Z"},
      {{0, 1'000'000}, "1970-01-01T00:00:00.001Z"},
      {{0, 999'999'999}, "1970-01-01T00:00:00.999999999Z"},
      {{-1, 0}, "1969-12-31T23:59:59Z"},
      {{-1, 500'000'000}, "1969-12-31T23:59:59.500Z"},
      {{1'714'557'600, 0}, "2024-05-01T10:00:00Z"},
      {{253'402'300'799, 0}, "9999-12-31T23:59:59Z"},
      {{253'402'300'800, 0}, "+10000-01-01T00:00:00Z"},
      {{-62'167'219'200, 0}, "0000-01-01T00:00:00Z"},
      {{-62'167'219'201, 0}, "-0001-12-31T23:59:59Z"},
      {{1'483'228'799, 1'000'000'000}, "2016-12-31T23:59:60Z"},
      {{1'483'228'799, 1'000'000'001}, "2016-12-31T23:59:60.000000001Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.str(), c.text);
    // The text already in the string has to survive, which shows that append_to adds to its
    // argument and does not replace it.
    std::string out = "at ";
    c.value.append_to(out);
    EXPECT_EQ(out, std::string("at ") + c.text);
  }
}

TEST(DateTime, ExtremeInstantsRoundTrip) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // Besides the ends of int64, the list holds both sides of the points where the written year
  // gains a sign or a fifth digit. The last value is the start of the year -9999.
  const DateTime values[] = {
      {kMin, 0},
      {kMin, 999'999'999},
      {kMax, 0},
      {kMax, 999'999'999},
      {253'402'300'799, 999'999'999},
      {253'402'300'800, 1},
      {-62'167'219'200, 0},
      {-62'167'219'201, 999'000'000},
      {-377'705'116'800, 0},
  };
  for (const DateTime& value : values) {
    const std::string text = value.str();
    SCOPED_TRACE(text);
    const auto back = DateTime::parse(text);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, value);
  }
  // These two texts mark the edge of what parse accepts. One second further out in either
  // direction is listed as out of range in the table of error texts.
  EXPECT_EQ(DateTime({kMax, 0}).str(), "+292277026596-12-04T15:30:07Z");
  EXPECT_EQ(DateTime({kMin, 0}).str(), "-292277022657-01-27T08:29:52Z");
}

TEST(DateTime, ErrorTexts) {
  // The rows also fix which error wins when several apply. Field ranges are checked during
  // reading, then leftover text, and only then whether the day exists in its month: April 31
  // followed by junk is reported as trailing input, April 31 alone as impossible.
  const TextCase cases[] = {
      {"", kTooShort},
      {"2024-05", kTooShort},
      {"2024-05-01T", kTooShort},
      {"2024-05-01T10:00", kTooShort},
      {"2024-05-01T10:00:", kTooShort},
      {"2024-05-01T10:00:00.", kTooShort},
      {"2024-05-01T10:00:00+02", kTooShort},
      {"2024-05-01T10:00:00+02:", kTooShort},
      {"2024-05-01T10:00:00+02:0", kTooShort},
      {"2024-05-01T10:00:00UT", kTooShort},
      {"+", kTooShort},

      {"now", kInvalid},
      // Blanks go between the parts and after the end, never before the year.
      {"   ", kInvalid},
      {" 2024-05-01T10:00:00Z", kInvalid},
      {"\n2024-05-01T10:00:00Z", kInvalid},
      // A vertical tab or a form feed is no blank.
      {"2024-05-01\f10:00:00Z", kInvalid},
      {"2024-05-01T10:00:00\vZ", kInvalid},
      {"2024-05-01T10:00:00Z\v", kTrailing},
      {"2024-05-01T10:00:00Z\f", kTrailing},
      {"2024/05/01T10:00:00Z", kInvalid},
      {"20245-05-01T10:00:00Z", kInvalid},
      {"2024-012-01T10:00:00Z", kInvalid},
      {"2024-05-01X10:00:00Z", kInvalid},
      {"2024-05-0110:00:00Z", kInvalid},
      {"2024-05-01T10:00:00.Z", kInvalid},
      {"2024-05-01T10:00:00,5Z", kInvalid},
      {"2024-05-01T10:00:00 . 5Z", kInvalid},
      {"2024-05-01T10:00:00+2:00", kInvalid},
      {"2024-05-01T10:00:00+02 00", kInvalid},
      {"2024-05-01T10:00:00 PST", kInvalid},
      {"2024-05-01T10:00:00UTX", kInvalid},
      {"2024-05-01T10:00:00x", kInvalid},
      // A byte that is no digit where the written form has one, including those just past '9'.
      {"202a-05-01T10:00:00Z", kInvalid},
      {"2024-05-1:T10:00:00Z", kInvalid},
      {"2024-05-01T1/:00:00Z", kInvalid},
      {"2024-05-01T10:00:0:Z", kInvalid},
      {"2024-05-01T10:00:00.5:Z", kInvalid},

      {"2024-05-01T10:00:00Zx", kTrailing},
      {"2024-05-01T10:00:00Z Z", kTrailing},
      {"2024-05-01T10:00:00+02:00 1", kTrailing},
      {"2024-05-01T10:00:00UTC0", kTrailing},
      {"2024-05-01T10:00:00+02000", kTrailing},

      {"2024-13-01T10:00:00Z", kOutOfRange},
      {"2024-00-01T10:00:00Z", kOutOfRange},
      {"2024-05-32T10:00:00Z", kOutOfRange},
      {"2024-05-00T10:00:00Z", kOutOfRange},
      {"2024-05-01T25:00:00Z", kOutOfRange},
      {"2024-05-01T24:00:00Z", kOutOfRange},
      {"2024-05-01T10:60:00Z", kOutOfRange},
      {"2024-05-01T10:00:61Z", kOutOfRange},
      {"2024-05-01T10:00:00+24:00", kOutOfRange},
      {"2024-05-01T10:00:00+02:60", kOutOfRange},
      {"+99999999999999-01-01T00:00:00Z", kOutOfRange},
      {"+292277026596-12-04T15:30:08Z", kOutOfRange},
      {"-292277022657-01-27T08:29:51Z", kOutOfRange},
      // A field out of range is reported as it is read, before anything later in the text.
      {"2024-02-30T25:00:00Zjunk", kOutOfRange},

      {"2023-02-29T10:00:00Z", kImpossible},
      {"1900-02-29T10:00:00Z", kImpossible},
      {"2024-02-30T10:00:00Z", kImpossible},
      {"2024-04-31T10:00:00Z", kImpossible},
      {"2024-04-31T10:00:00Zjunk", kTrailing},

      {"2024-05-01", kNotEnough},
      {"2024-05-01  ", kNotEnough},
      {"2024-05-01T10:00:00", kNotEnough},
      {"2024-05-01T10:00:00.5 ", kNotEnough},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto parsed = DateTime::parse(c.input);
    // On failure the trace shows the input and this message shows what it was read as.
    ASSERT_FALSE(parsed.has_value()) << parsed->str();
    EXPECT_EQ(parsed.error(), c.expected);
  }
}

TEST(DateTime, UnixMillisAndMicrosFloorAndSaturate) {
  EXPECT_EQ(DateTime::from_unix_millis(1'500), (DateTime{1, 500'000'000}));
  // Rounding goes down, not towards zero, which keeps nanos from being negative: -1 ms is second
  // -1 plus 999 ms.
  EXPECT_EQ(DateTime::from_unix_millis(-1), (DateTime{-1, 999'000'000}));
  EXPECT_EQ(DateTime::from_unix_millis(-1'000), (DateTime{-1, 0}));
  EXPECT_EQ(DateTime::from_unix_micros(-1), (DateTime{-1, 999'999'000}));
  EXPECT_EQ(DateTime::from_unix_micros(2'000'001), (DateTime{2, 1'000}));

  EXPECT_EQ((DateTime{-1, 999'999'999}).unix_millis(), -1);
  // One nanosecond after second -1 is less than a millisecond, so the result falls back to -1,000.
  // Cutting towards zero would give -999.
  EXPECT_EQ((DateTime{-1, 1}).unix_millis(), -1'000);
  EXPECT_EQ((DateTime{-1, 1}).unix_micros(), -1'000'000);
  EXPECT_EQ((DateTime{1, 999'999}).unix_micros(), 1'000'999);

  // Counts that leave the int64 range stop at its ends instead of wrapping.
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // 9,223,372,036,854 seconds and 775,807 microseconds make exactly the largest int64; the 999
  // nanoseconds left over are dropped. The next line is one microsecond more and has to saturate.
  EXPECT_EQ((DateTime{9'223'372'036'854, 775'807'999}).unix_micros(), kMax);
  EXPECT_EQ((DateTime{9'223'372'036'854, 775'808'000}).unix_micros(), kMax);
  // The sum is exactly the smallest int64, yet the seconds times 1,000,000 are already below it.
  // The row with kMin + 1 shows that such values are computed and not simply clamped.
  EXPECT_EQ((DateTime{-9'223'372'036'855, 224'192'000}).unix_micros(), kMin);
  EXPECT_EQ((DateTime{-9'223'372'036'855, 224'191'999}).unix_micros(), kMin);
  EXPECT_EQ((DateTime{-9'223'372'036'855, 224'193'000}).unix_micros(), kMin + 1);
  EXPECT_EQ((DateTime{kMax, 999'999'999}).unix_micros(), kMax);
  EXPECT_EQ((DateTime{kMin, 0}).unix_micros(), kMin);
  EXPECT_EQ((DateTime{kMax, 0}).unix_millis(), kMax);
  EXPECT_EQ((DateTime{kMin, 0}).unix_millis(), kMin);
  // This year is too far for microseconds in an int64 but fits easily in milliseconds, so the two
  // counts saturate independently.
  const auto far = DateTime::parse("+300000-01-01T00:00:00Z");
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ(far->unix_micros(), kMax);
  EXPECT_LT(far->unix_millis(), kMax);

  // The first value is one millisecond more than a day before the epoch. The added 7 gives the
  // microsecond count a part that milliseconds could not carry.
  for (std::int64_t ms : {-86'400'001LL, -1LL, 0LL, 1LL, 1'714'557'600'123LL}) {
    EXPECT_EQ(DateTime::from_unix_millis(ms).unix_millis(), ms);
    EXPECT_EQ(DateTime::from_unix_micros(ms * 1000 + 7).unix_micros(), ms * 1000 + 7);
  }
}

TEST(Date, AcceptedAndWrittenForms) {
  // Unlike DateTime, a Date may have blanks before the year. The year has to fit in 32 bits, and
  // the rows with -2147483648 and +2147483647 are its two ends.
  const TextCase cases[] = {
      {"2024-05-01", "2024-05-01"},
      {"2024-5-1", "2024-05-01"},
      {"  2024 -  5 - 1 \n", "2024-05-01"},
      {"\t\r\n2024-05-01", "2024-05-01"},
      {"24-12-31", "0024-12-31"},
      {"0-1-1", "0000-01-01"},
      {"+2024-05-01", "2024-05-01"},
      {"+10000-01-01", "+10000-01-01"},
      {"-1-01-01", "-0001-01-01"},
      {"-2147483648-01-01", "-2147483648-01-01"},
      {"+2147483647-12-31", "+2147483647-12-31"},
      {"2024-02-29", "2024-02-29"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto parsed = Date::parse(c.input);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed->str(), c.expected);
  }
  std::string out = "on ";
  Date{2024, 5, 1}.append_to(out);
  EXPECT_EQ(out, "on 2024-05-01");
}

TEST(Date, ErrorTexts) {
  // A full date and time is refused as trailing input and not shortened to its date. The day takes
  // two digits at most, so in 2024-05-011 the last 1 is left over.
  const TextCase cases[] = {
      {"", kTooShort},
      {"2024-05", kTooShort},
      {"2024-05-", kTooShort},
      {"2024/05/01", kInvalid},
      {"2024-05-x", kInvalid},
      {"12345-01-01", kInvalid},
      {"2024-05-01T10:00:00Z", kTrailing},
      {"2024-05-1 0", kTrailing},
      {"\v2024-05-01", kInvalid},
      {"2024-05-01\f", kTrailing},
      {"2024-05-011", kTrailing},
      {"2024-13-01", kOutOfRange},
      {"2024-05-00", kOutOfRange},
      {"+2147483648-01-01", kOutOfRange},
      {"2023-02-29", kImpossible},
      {"2024-06-31", kImpossible},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto parsed = Date::parse(c.input);
    ASSERT_FALSE(parsed.has_value()) << parsed->str();
    EXPECT_EQ(parsed.error(), c.expected);
  }
}

TEST(Date, FromYmdChecksRangeThenCalendar) {
  EXPECT_EQ(Date::from_ymd(2024, 2, 29), (Date{2024, 2, 29}));
  // 29 is a valid day number in itself, so this passes the range check and fails against the
  // calendar, as 2023 is no leap year.
  EXPECT_EQ(Date::from_ymd(2023, 2, 29).error(), kImpossible);
  EXPECT_EQ(Date::from_ymd(2024, 13, 1).error(), kOutOfRange);
  EXPECT_EQ(Date::from_ymd(2024, 0, 1).error(), kOutOfRange);
  EXPECT_EQ(Date::from_ymd(2024, 1, 0).error(), kOutOfRange);
  EXPECT_EQ(Date::from_ymd(2024, 1, 256).error(), kOutOfRange);
}

TEST(Date, DaysSinceEpoch) {
  EXPECT_EQ(Date::from_days(0), (Date{1970, 1, 1}));
  EXPECT_EQ(Date::from_days(-1), (Date{1969, 12, 31}));
  // Thirty years hold 10,957 days including seven leap days, and January and February 2000 add 60.
  // The sum is right only if 2000 counts as a leap year.
  EXPECT_EQ((Date{2000, 3, 1}).days_since_epoch(), 11'017);
  EXPECT_EQ((Date{2024, 5, 1}).days_since_epoch(), 19'844);
  EXPECT_EQ((Date{0, 1, 1}).days_since_epoch(), -719'528);
  EXPECT_EQ((Date{-1, 12, 31}).days_since_epoch(), -719'529);

  // Every day over some five thousand years round-trips and follows the previous one.
  Date previous = Date::from_days(-1'000'001);
  for (std::int64_t days = -1'000'000; days <= 1'000'000; ++days) {
    const Date date = Date::from_days(days);
    ASSERT_EQ(date.days_since_epoch(), days);
    // from_ymd refuses a day its month does not have, so a month that runs too long is caught
    // here.
    ASSERT_TRUE(Date::from_ymd(date.year, date.month, date.day).has_value());
    if (date.day != 1) {
      ASSERT_EQ(date.day, previous.day + 1);
    } else {
      // The remainder wraps the year: after month 12 comes 12 % 12 + 1 = 1.
      ASSERT_TRUE(date.month == previous.month % 12 + 1) << date.str();
    }
    previous = date;
  }
}

}  // namespace time_test
}  // namespace vusk

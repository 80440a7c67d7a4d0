/*
 * Checks the calendar code from the bottom up: instants against local dates, the expansion of
 * repeating events, the items a person sees, the checks on typed input, and event writes that
 * reach a server. The zone, repeat and draft tests call free functions and pass the zone, and
 * where it matters the current time, as arguments, so results don't hang on the machine's
 * settings. ItemsTest puts records straight into a client's store and reads them back through
 * items_in. EventWriteTest goes through the client's asynchronous calls and compares the cached
 * copy, the listener's calls and the exact request bodies. Where the state between the local write
 * and the server's reply matters, the request is held, inspected and then released, in that order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <future>
#include <limits>
#include <span>

#include "core/calendar_feed.h"
#include "core/calendar_p.h"
#include "core/engine/frame.h"
#include "core/engine/store.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace calendar_test {

using test::id;
using test::sid;
using test::TempDir;

constexpr std::int64_t kHour = 3600;
// A UTC day in seconds. It turns day numbers into UTC midnights and must not be used to step
// between local midnights, since a local day can last 23 or 25 hours; those come from
// Zone::midnight.
constexpr std::int64_t kDay = 86'400;
// The client's clock in the helpers' tests: 2025-06-15T12:00:00Z.
constexpr std::int64_t kNow = 1'749'988'800;

// 00:00 UTC of a date plus a time.
std::int64_t utc(std::int32_t y, unsigned m, unsigned d, int h = 0, int min = 0) {
  // Day number times 86,400 plus the time of day: 2025-06-15 is day 20,254, so noon is 20,254 *
  // 86,400 + 43,200 = 1,749,988,800, the value of kNow.
  return Date::from_ymd(y, m, d).value().days_since_epoch() * kDay + h * kHour + min * 60;
}
Date ymd(std::int32_t y, unsigned m, unsigned d) { return Date::from_ymd(y, m, d).value(); }
DateTime at(std::int64_t s) { return DateTime::from_unix_seconds(s); }

// The static is built on the first call and lives until the program ends, so callers may keep its
// address, as the loop over zone pointers further down does.
const Zone& berlin() {
  static const Zone zone = *Zone::named("Europe/Berlin");
  return zone;
}
const Zone& new_york() {
  static const Zone zone = *Zone::named("America/New_York");
  return zone;
}

// The workspace id(1) and owner id(2) are the same ids ItemsTest uses for its workspace and its
// person, so an event from here belongs to that person unless a test changes it. The title carries
// n, which also decides the order of items that share a start and an end.
Event timed(unsigned n, std::int64_t start, std::int64_t end, Repeat repeat = Repeat::none) {
  Event e;
  e.id = id(n);
  e.workspace_id = id(1);
  e.owner_id = id(2);
  e.calendar = EventCalendar::workspace;
  e.title = fmt::format("event {}", n);
  e.starts_at = at(start);
  e.ends_at = at(end);
  e.repeat = repeat;
  return e;
}

// An all-day event as stored: its first and last day at 00:00 UTC.
Event all_day(unsigned n, const Date& first, const Date& last, Repeat repeat = Repeat::none) {
  // Both dates are inclusive, so a one-day event is stored with ends_at equal to starts_at. The
  // shown end, the midnight after the last day, is worked out later by shown_range.
  Event e = timed(n, first.days_since_epoch() * kDay, last.days_since_epoch() * kDay, repeat);
  e.all_day = true;
  return e;
}

// Keeps the order of the ranges, so comparing with a list of starts checks the order and the count
// as well as the times.
std::vector<std::int64_t> starts(const std::vector<TimeRange>& ranges) {
  std::vector<std::int64_t> out;
  for (const auto& r : ranges) out.push_back(r.start);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The zone

TEST(Zone, TheRepresentableRange) {
  EXPECT_EQ(Date::from_days(kFirstDay), ymd(-262143, 1, 1));
  EXPECT_EQ(Date::from_days(kLastDay), ymd(262142, 12, 31));
  EXPECT_EQ(kFirstInstant, kFirstDay * kDay);
  // The bounds are inclusive: the last instant is the final second of the last day, one less than
  // a full day after its midnight.
  EXPECT_EQ(kLastInstant, kLastDay * kDay + kDay - 1);
}

TEST(Zone, OffsetsAndDaysAcrossClockChanges) {
  // Offsets are seconds to add to UTC to get local time: positive east of it, negative west, as
  // New York's -14,400 in July shows.
  EXPECT_EQ(berlin().offset_at(utc(2025, 1, 15)), 3600);
  EXPECT_EQ(berlin().offset_at(utc(2025, 7, 15)), 7200);
  EXPECT_EQ(new_york().offset_at(utc(2025, 7, 15)), -4 * 3600);
  // 23:30 UTC on 14 July is already the 15th in Berlin and still the 14th in New York.
  EXPECT_EQ(berlin().local_days(utc(2025, 7, 14, 23, 30)), ymd(2025, 7, 15));
  EXPECT_EQ(new_york().local_days(utc(2025, 7, 14, 23, 30)), ymd(2025, 7, 14));
  // One second past the range gives no date at all; it is not clamped to the last day. Callers
  // need a fallback, which local_date provides.
  EXPECT_EQ(berlin().local_days(kLastInstant + 1), std::nullopt);
  EXPECT_EQ(berlin().name(), "Europe/Berlin");
  EXPECT_EQ(Zone::named("Nowhere/Special"), std::nullopt);
}

TEST(Zone, SkippedTimesHaveNoInstantAndRepeatedOnesTheEarlier) {
  // from_local takes a wall-clock reading counted as if it were UTC: the date's day number times
  // 86,400, plus 9,000 seconds for 02:30. It is not an instant until the zone's offset has been
  // taken off.
  const std::int64_t spring_0230 = ymd(2025, 3, 30).days_since_epoch() * kDay + 2 * kHour + 1800;
  const std::int64_t autumn_0230 = ymd(2025, 10, 26).days_since_epoch() * kDay + 2 * kHour + 1800;
  // Berlin's clocks jump from 02:00 to 03:00 that night, so no instant ever reads 02:30.
  EXPECT_EQ(berlin().from_local(spring_0230), std::nullopt);
  // 02:30 comes twice that night: at offset 7,200 it is 00:30 UTC, at offset 3,600 it is 01:30
  // UTC. The first one is chosen.
  EXPECT_EQ(berlin().from_local(autumn_0230), 1'761'438'600);  // 00:30 UTC, still summer time
  // An hour on, 03:30 exists again and already has the summer offset: 03:30 less two hours is
  // 01:30 UTC.
  EXPECT_EQ(berlin().from_local(spring_0230 + kHour), utc(2025, 3, 30, 1, 30));
}

TEST(Zone, MidnightsOnClockChangeDays) {
  // Still winter time at this midnight, so it is 23:00 UTC of 29 March. The next midnight has the
  // summer offset and is 22:00 UTC of 30 March, which leaves 82,800 seconds between the two.
  EXPECT_EQ(berlin().midnight(ymd(2025, 3, 30)), 1'743'289'200);
  EXPECT_EQ(berlin().midnight(ymd(2025, 3, 31)), 1'743'372'000);  // 23 hours later
  EXPECT_EQ(new_york().midnight(ymd(2025, 11, 2)), 1'762'056'000);
  // Havana turns its clocks at midnight: forward in March (00:00 is skipped, so 00:00 UTC of the
  // date), back in November (00:00 comes twice, the earlier counts).
  const Zone havana = *Zone::named("America/Havana");
  EXPECT_EQ(havana.midnight(ymd(2025, 3, 9)), utc(2025, 3, 9));
  // Havana's first 00:00 is still on summer time, four hours behind UTC, so it is the same instant
  // as New York's midnight of that date.
  EXPECT_EQ(havana.midnight(ymd(2025, 11, 2)), 1'762'056'000);
}

TEST(Zone, SummerTimeContinuesAfterTheListedTransitions) {
  // The database lists transitions up to 2037; later years follow the zone's stated rule.
  EXPECT_EQ(berlin().offset_at(utc(2040, 7, 1, 12)), 7200);
  EXPECT_EQ(berlin().offset_at(utc(2040, 12, 1)), 3600);
  // 25 March 2040 is the last Sunday of the month, the day the rule moves the clocks. The skipped
  // hour must therefore be found from the rule too, not just the offset on either side of it.
  EXPECT_EQ(berlin().from_local(ymd(2040, 3, 25).days_since_epoch() * kDay + 2 * kHour + 1800),
            std::nullopt);
  EXPECT_EQ(new_york().offset_at(utc(2050, 7, 15)), -4 * 3600);
  EXPECT_EQ(new_york().offset_at(utc(2050, 1, 15)), -5 * 3600);
  const Zone sydney = *Zone::named("Australia/Sydney");
  // South of the equator summer time runs across the new year, so within one calendar year it ends
  // before it begins again. January has to come out as summer, at 11 hours.
  EXPECT_EQ(sydney.offset_at(utc(2045, 1, 10)), 11 * 3600);
  EXPECT_EQ(sydney.offset_at(utc(2045, 7, 10)), 10 * 3600);
  // The rule has to hold for far years as well; 120000 is well inside the representable range,
  // which ends with 262142.
  EXPECT_EQ(berlin().offset_at(utc(120000, 7, 1)), 7200);
}

TEST(Zone, DeviceZoneFollowsTz) {
  // setenv may replace the storage getenv's pointer refers to, so the old value is copied into a
  // string before TZ is changed.
  const char* before = getenv("TZ");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  // The leading colon is part of the TZ syntax and not of the zone's name, so the expected name
  // comes back without it.
  setenv("TZ", ":America/New_York", 1);
  EXPECT_EQ(Zone::device().name(), "America/New_York");
  // TZ belongs to the whole process, so it is put back for the tests that run later. An unset
  // variable is unset again, since setting it to an empty string would be a different state.
  if (saved) {
    setenv("TZ", saved->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

// ---------------------------------------------------------------------------------------------
// Days of events

// Today by the client's clock, never the system's.
TEST(Days, InstantsWithoutACalendarDayGiveTodaysUtcDay) {
  const Date today = ymd(2025, 6, 15);
  // The instant has no calendar day, so the date comes from kNow, read in UTC. The instant just
  // before the first representable one takes the same path.
  EXPECT_EQ(local_date(berlin(), std::numeric_limits<std::int64_t>::max(), kNow), today);
  EXPECT_EQ(local_date(berlin(), kFirstInstant - 1, kNow), today);
  // An instant inside the range uses the zone and ignores kNow: 23:30 UTC is 00:30 in Berlin on
  // the next day, the 13th.
  EXPECT_EQ(local_date(berlin(), utc(2025, 3, 12, 23, 30), kNow), ymd(2025, 3, 13));
}

TEST(Days, AllDayEventsCoverLocalMidnightToMidnight) {
  // A one-day event on the day clocks go forward lasts 23 hours; on the day they go back, 25.
  const TimeRange spring = shown_range(berlin(), all_day(10, ymd(2025, 3, 30), ymd(2025, 3, 30)));
  // The stored UTC midnights are read as plain dates. The start becomes Berlin's midnight of the
  // first day, the end its midnight after the last: 1,743,372,000 - 1,743,289,200 is 82,800
  // seconds, or 23 hours.
  EXPECT_EQ(spring, (TimeRange{1'743'289'200, 1'743'372'000}));
  const TimeRange autumn = shown_range(new_york(), all_day(10, ymd(2025, 11, 2), ymd(2025, 11, 2)));
  EXPECT_EQ(autumn.end - autumn.start, 25 * kHour);
  // A last day before the first is raised to it.
  EXPECT_EQ(shown_range(berlin(), all_day(10, ymd(2025, 3, 30), ymd(2025, 3, 1))), spring);
}

TEST(Days, AllDayInputIsStoredAsItsLocalDatesAtMidnightUtc) {
  // One zone on each side of UTC. Berlin's midnight of 3 March is 23:00 UTC on the 2nd and New
  // York's is 05:00 UTC on the 3rd, so taking the UTC date of the input would be a day early in
  // Berlin.
  for (const Zone* zone : {&berlin(), &new_york()}) {
    SCOPED_TRACE(zone->name());
    EventInput input;
    input.title = "Offsite";
    input.allDay = true;
    input.startsAt = zone->midnight(ymd(2025, 3, 3));
    // The typed end is exclusive, the midnight that closes the last day. An end at midnight of the
    // 5th is stored as the 4th.
    input.endsAt = zone->midnight(ymd(2025, 3, 5));
    auto range = stored_range(*zone, input, kNow);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, at(utc(2025, 3, 3)));
    EXPECT_EQ(range->second, at(utc(2025, 3, 4)));
    // Any instant of the first day gives that day; a same-instant end gives a one-day event.
    input.startsAt += 20 * kHour;
    // The start is now 20:00 local time. In New York that is 01:00 UTC of the 4th, yet the stored
    // day has to stay the 3rd. With the end at the same instant the last day can't fall before the
    // first.
    input.endsAt = input.startsAt;
    range = stored_range(*zone, input, kNow);
    EXPECT_EQ(range->first, at(utc(2025, 3, 3)));
    EXPECT_EQ(range->second, at(utc(2025, 3, 3)));
  }
  EventInput timed_input;
  timed_input.title = "x";
  // A timed event has no fallback: an instant outside the range is refused, whereas an all-day
  // input with such an instant lands on the clock's current day.
  timed_input.startsAt = kLastInstant + 1;
  EXPECT_EQ(stored_range(berlin(), timed_input, kNow).error(),
            CoreError(CoreError::Invalid{"that time isn't valid"}));
}

// ---------------------------------------------------------------------------------------------
// Repeats

TEST(Repeats, OnlyExactWordsRepeat) {
  EXPECT_EQ(repeat("daily"), Repeat::daily);
  EXPECT_EQ(repeat("weekdays"), Repeat::weekdays);
  EXPECT_EQ(repeat("weekly"), Repeat::weekly);
  EXPECT_EQ(repeat("biweekly"), Repeat::biweekly);
  EXPECT_EQ(repeat("monthly"), Repeat::monthly);
  // Capitals, surrounding spaces and unknown words all count as no repeat, and none of them is an
  // error. Code that takes typed words can therefore lose a repeat without any message.
  for (const char* other : {"none", "Weekly", " daily", "daily ", "yearly", ""}) {
    EXPECT_EQ(repeat(other), Repeat::none) << other;
  }
}

TEST(Repeats, MonthlyOnThe31stSkipsShortMonths) {
  // A month without a 31st is skipped; the event doesn't move to that month's last day. From
  // January 2025 to January 2026 that leaves out February, April, June, September and November.
  const Event e = timed(10, utc(2025, 1, 31, 9), utc(2025, 1, 31, 10), Repeat::monthly);
  const auto occ = occurrences(Zone::utc(), e, utc(2025, 1, 1), utc(2026, 2, 1), kNow);
  EXPECT_EQ(starts(occ), (std::vector<std::int64_t>{utc(2025, 1, 31, 9), utc(2025, 3, 31, 9),
                                                    utc(2025, 5, 31, 9), utc(2025, 7, 31, 9),
                                                    utc(2025, 8, 31, 9), utc(2025, 10, 31, 9),
                                                    utc(2025, 12, 31, 9), utc(2026, 1, 31, 9)}));
  // On the 29th, February only in leap years.
  const Event leap = timed(11, utc(2027, 1, 29, 9), utc(2027, 1, 29, 10), Repeat::monthly);
  // Counts the occurrences in one February, with 1 March as the exclusive end. A monthly event on
  // the 29th gives none in 2027 and one in 2028, a leap year.
  const auto feb = [&](int year) {
    return occurrences(Zone::utc(), leap, utc(year, 2, 1), utc(year, 3, 1), kNow).size();
  };
  EXPECT_EQ(feb(2027), 0u);
  EXPECT_EQ(feb(2028), 1u);
}

TEST(Repeats, WeekdaysStartingOnASaturday) {
  // 15 March 2025 is a Saturday. The event's own first day is kept even though it is no weekday;
  // after it come Monday the 17th to Friday the 21st, then Monday the 24th.
  const Event e = timed(10, utc(2025, 3, 15, 9), utc(2025, 3, 15, 10), Repeat::weekdays);
  const auto occ = occurrences(Zone::utc(), e, utc(2025, 3, 15), utc(2025, 3, 25), kNow);
  EXPECT_EQ(starts(occ),
            (std::vector<std::int64_t>{
                utc(2025, 3, 15, 9), utc(2025, 3, 17, 9), utc(2025, 3, 18, 9), utc(2025, 3, 19, 9),
                utc(2025, 3, 20, 9), utc(2025, 3, 21, 9), utc(2025, 3, 24, 9)}));
}

TEST(Repeats, FastForwardFindsARangeFarFromTheStart) {
  // A daily series begun 100 days before a one-day range: exactly that day's occurrence.
  const std::int64_t from = utc(2025, 6, 10);
  const Event daily =
      timed(10, from - 100 * kDay + 9 * kHour, from - 100 * kDay + 10 * kHour, Repeat::daily);
  EXPECT_EQ(starts(occurrences(berlin(), daily, from, from + kDay, kNow)),
            std::vector<std::int64_t>{from + 8 * kHour});  // 10:00 in winter and in summer

  // Series begun decades earlier, far more than 5000 steps back.
  const Event weekly = timed(11, utc(1990, 1, 3, 10), utc(1990, 1, 3, 11), Repeat::weekly);
  // 3 January 1990 was a Wednesday, and the single Wednesday in this range is 12 March, so jumping
  // ahead must keep the weekday.
  EXPECT_EQ(starts(occurrences(Zone::utc(), weekly, utc(2025, 3, 10), utc(2025, 3, 17), kNow)),
            std::vector<std::int64_t>{utc(2025, 3, 12, 10)});
  const Event biweekly = timed(12, utc(1990, 1, 3, 10), utc(1990, 1, 3, 11), Repeat::biweekly);
  // Jumping ahead must land on the right one of the two alternating weeks. 12 March 2025 is 12,852
  // days after the start, exactly 918 steps of 14 days, so March holds the 12th and the 26th.
  EXPECT_EQ(occurrences(Zone::utc(), biweekly, utc(2025, 3, 1), utc(2025, 4, 1), kNow).size(), 2u);
  // A long event that began before the range and runs into it is found too.
  const Event long_daily = timed(13, utc(2000, 1, 1, 12), utc(2000, 1, 3, 12), Repeat::daily);
  // Each occurrence lasts 48 hours from noon. Those begun on 30 and 31 December are still running
  // in the first hour of 1 January; the one from 29 December ended at noon on the 31st. Jumping
  // ahead therefore has to stop early enough to allow for the event's length.
  EXPECT_EQ(occurrences(Zone::utc(), long_daily, utc(2025, 1, 1), utc(2025, 1, 1, 1), kNow).size(),
            2u);

  // Series that cannot fast-forward show nothing past their 5000th step.
  const Event weekdays = timed(14, utc(1990, 1, 1, 9), utc(1990, 1, 1, 10), Repeat::weekdays);
  // About 9,180 weekdays lie between the start and the range, more than the step limit. Reaching
  // the limit gives an empty list, not an error.
  EXPECT_TRUE(occurrences(Zone::utc(), weekdays, utc(2025, 3, 10), utc(2025, 3, 17), kNow).empty());
  // 525 years of monthly steps are about 6,300, also past the limit.
  const Event monthly = timed(15, utc(1500, 1, 1, 9), utc(1500, 1, 1, 10), Repeat::monthly);
  EXPECT_TRUE(occurrences(Zone::utc(), monthly, utc(2025, 1, 1), utc(2025, 2, 1), kNow).empty());
}

TEST(Repeats, WallClockTimeKeptAcrossClockChanges) {
  // Wednesdays 10:00 in Berlin: 09:00 UTC before the change, 08:00 after.
  const Event berlin_weekly =
      timed(10, 1'742'374'800, 1'742'374'800 + kHour, Repeat::weekly);  // 2025-03-19 10:00
  const auto occ = occurrences(berlin(), berlin_weekly, utc(2025, 3, 17), utc(2025, 4, 3), kNow);
  // The first two starts are 604,800 seconds apart, a plain week. The next gap is 601,200, an hour
  // less, because the clocks went forward on 30 March and 10:00 on the wall came an hour sooner.
  EXPECT_EQ(starts(occ), (std::vector<std::int64_t>{1'742'374'800, 1'742'979'600, 1'743'580'800}));
  EXPECT_EQ(occ[2].end - occ[2].start, kHour);
  // And in New York, spring and autumn.
  const Event ny_weekly = timed(11, 1'741'186'800, 1'741'186'800 + kHour, Repeat::weekly);
  EXPECT_EQ(starts(occurrences(new_york(), ny_weekly, utc(2025, 3, 4), utc(2025, 3, 13), kNow)),
            (std::vector<std::int64_t>{1'741'186'800, 1'741'788'000}));
  // In autumn the gap grows instead: 1,762,354,800 - 1,761,746,400 is 608,400, a week and one
  // hour, with New York's change on 2 November in between.
  EXPECT_EQ(starts(occurrences(new_york(), ny_weekly, utc(2025, 10, 28), utc(2025, 11, 6), kNow)),
            (std::vector<std::int64_t>{1'761'746'400, 1'762'354'800}));
}

TEST(Repeats, SkippedAndRepeatedWallTimes) {
  // Daily at 02:30 Berlin: none on the night clocks jump from 02:00 to 03:00; on the night they
  // fall back, once, at the first 02:30.
  const Event e = timed(10, 1'743'211'800, 1'743'211'800 + 1800, Repeat::daily);  // 03-29 02:30
  // The two starts are 47 hours apart. The 30th has no 02:30 and is dropped, not moved to 03:30,
  // and the series goes on with the 31st at its usual wall time.
  EXPECT_EQ(starts(occurrences(berlin(), e, utc(2025, 3, 28), utc(2025, 4, 1), kNow)),
            (std::vector<std::int64_t>{1'743'211'800, 1'743'381'000}));
  // The range begins at Berlin's midnight of 26 October. 02:30 comes round twice inside it, at
  // 00:30 and 01:30 UTC, but one occurrence is expected, not two.
  EXPECT_EQ(starts(occurrences(berlin(), e, utc(2025, 10, 25, 22), utc(2025, 10, 26, 22), kNow)),
            std::vector<std::int64_t>{1'761'438'600});
}

TEST(Repeats, EndsRangesAndAllDayBlocks) {
  Event daily = timed(10, utc(2025, 3, 1, 9), utc(2025, 3, 1, 10), Repeat::daily);
  // The end day is inclusive: the series still has an occurrence on the 10th and none after it,
  // although the range runs on to the 13th.
  daily.repeat_until = ymd(2025, 3, 10);
  auto occ = occurrences(Zone::utc(), daily, utc(2025, 3, 9), utc(2025, 3, 13), kNow);
  EXPECT_EQ(starts(occ), (std::vector<std::int64_t>{utc(2025, 3, 9, 9), utc(2025, 3, 10, 9)}));
  // Nothing when the series ended, or all its days are, before the range.
  EXPECT_TRUE(occurrences(Zone::utc(), daily, utc(2025, 3, 11), utc(2025, 3, 20), kNow).empty());
  // An occurrence ending exactly at `from` is out; one running across it is in.
  occ = occurrences(Zone::utc(), daily, utc(2025, 3, 5, 10), utc(2025, 3, 5, 23), kNow);
  EXPECT_TRUE(occ.empty());
  occ = occurrences(Zone::utc(), daily, utc(2025, 3, 5, 9, 30), utc(2025, 3, 5, 23), kNow);
  EXPECT_EQ(starts(occ), std::vector<std::int64_t>{utc(2025, 3, 5, 9)});

  // Three-day blocks, weekly, from local midnight to the local midnight after the third day.
  const Event block = all_day(11, ymd(2025, 3, 24), ymd(2025, 3, 26), Repeat::weekly);
  occ = occurrences(berlin(), block, utc(2025, 3, 20), utc(2025, 4, 5), kNow);
  ASSERT_EQ(occ.size(), 2u);
  EXPECT_EQ(occ[0],
            (TimeRange{berlin().midnight(ymd(2025, 3, 24)), berlin().midnight(ymd(2025, 3, 27))}));
  EXPECT_EQ(occ[1],
            (TimeRange{berlin().midnight(ymd(2025, 3, 31)), berlin().midnight(ymd(2025, 4, 3))}));
}

// The reminders read only the events whose stored end bound reaches their range: no occurrence
// may end past it, in any zone, however far the zone is from UTC or its clocks turn.
TEST(Repeats, NoOccurrenceEndsAfterTheStoredEndBound) {
  // Each occurrence runs past midnight UTC, so the last one, on 2 April, ends on the 3rd. A bound
  // taken from the end day alone would be too low.
  Event weekly = timed(10, utc(2025, 3, 5, 23, 30), utc(2025, 3, 6, 1), Repeat::weekly);
  weekly.repeat_until = ymd(2025, 4, 2);
  // 11:00 UTC is already 01:00 of the next day in Kiritimati and still 23:00 of the day before at
  // Etc/GMT+12, so the local date of an occurrence differs from its UTC date in both directions.
  Event late_daily = timed(11, utc(2025, 3, 1, 11), utc(2025, 3, 1, 13), Repeat::daily);
  late_daily.repeat_until = ymd(2025, 3, 31);
  Event month_ends = timed(12, utc(2025, 1, 31, 22), utc(2025, 1, 31, 23), Repeat::monthly);
  month_ends.repeat_until = ymd(2025, 5, 31);
  Event blocks = all_day(13, ymd(2025, 3, 24), ymd(2025, 3, 26), Repeat::biweekly);
  blocks.repeat_until = ymd(2025, 4, 21);
  // 29 March 2025 is a Saturday, so this all-day series starts outside its own weekday pattern.
  Event weekdays = all_day(14, ymd(2025, 3, 29), ymd(2025, 3, 29), Repeat::weekdays);
  weekdays.repeat_until = ymd(2025, 4, 4);
  // Runs across 01:00 UTC on 30 March, the moment Berlin's clocks go forward.
  const Event single = timed(15, utc(2025, 3, 30, 0, 30), utc(2025, 3, 30, 3));
  const Event days = all_day(16, ymd(2025, 3, 29), ymd(2025, 3, 31));
  const Event forever = timed(17, utc(2025, 3, 1, 9), utc(2025, 3, 1, 10), Repeat::daily);

  // The extremes and oddities of offsets: 14 hours ahead in Kiritimati, 12 behind at Etc/GMT+12
  // (the sign in such names is reversed), a half-hour offset in St. John's, and a clock change of
  // just half an hour on Lord Howe.
  for (const char* name : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Etc/GMT+12",
                           "America/St_Johns", "Europe/Berlin", "Australia/Lord_Howe"}) {
    const Zone zone = Zone::named(name).value();
    for (const Event& e : {weekly, late_daily, month_ends, blocks, weekdays, single, days}) {
      // derive is given the record and no zone, so this one bound has to hold for every zone in
      // the list.
      const auto bound = derive(EntityKind::event, json::to_value(e)).ends_by;
      ASSERT_TRUE(bound) << e.title;
      const auto occ = occurrences(zone, e, utc(2025, 1, 1), utc(2025, 7, 1), kNow);
      // Without this check an empty list would pass the loop below without comparing anything.
      ASSERT_FALSE(occ.empty()) << name << " " << e.title;
      for (const TimeRange& o : occ) EXPECT_LE(o.end, *bound) << name << " " << e.title;
      // Near enough to its last day to leave the events long over out.
      const std::int64_t last =
          e.repeat_until ? e.repeat_until->days_since_epoch() * kDay : e.ends_at.seconds;
      // Keeps the bound from being trivially large. The blocks are the widest case: the last
      // begins on 21 April and covers three days, so at Etc/GMT+12 it ends at 12:00 UTC on the
      // 24th, three and a half days after the end day's midnight and within the six allowed.
      EXPECT_LT(*bound - last, 6 * kDay) << name << " " << e.title;
    }
  }
  // A series without an end day gets the largest value, so it passes any test of whether the bound
  // reaches a range.
  EXPECT_EQ(derive(EntityKind::event, json::to_value(forever)).ends_by,
            std::numeric_limits<std::int64_t>::max());
}

// ---------------------------------------------------------------------------------------------
// Items

class ItemsTest : public testing::Test {
 protected:
  // The client is never signed in here. Records go straight into its store, and just two people
  // get a member record; the others have to show up as "Someone".
  void SetUp() override {
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    options.zone = berlin();
    client = VuskClient::create("http://127.0.0.1:9", dir.file("data"), options).value();
    member(me, "Ada Lovelace");
    member(bob, "Bob Stone");
  }

  template <class T>
  void put(const T& record, bool pending = false) {
    // The lock lasts until the end of this function, so a test can call put and then items, which
    // takes the lock anew. The pending flag is stored beside the record and isn't part of its
    // JSON.
    CacheLock store = inner_of(*client)->lock_store();
    ASSERT_TRUE(store->write(ws.str(), entity_kind_of<T>, record.id.str(), json::to_value(record),
                             pending));
  }
  void member(const Uuid& user, std::string name) {
    Member m;
    // The member record has an id of its own. Guests and owners refer to people by user_id, so
    // that is the field a name is found through.
    m.id = Uuid::new_v7();
    m.workspace_id = ws;
    m.user_id = user;
    m.name = std::move(name);
    put(m);
  }

  std::vector<CalendarItem> items(std::int64_t from, std::int64_t to,
                                  const std::vector<std::string>& people = {},
                                  const Zone& zone = berlin(), std::string workspace = {}) {
    // An empty workspace argument stands for the fixture's own, so a test of an unknown workspace
    // has to pass some non-empty text.
    auto got = items_in(inner_of(*client)->lock_store(), workspace.empty() ? ws.str() : workspace,
                        me, from, to, people, zone, kNow);
    // The streamed message is evaluated on failure alone, so error() isn't called on a good
    // result. After a failure the helper returns an empty list and the test carries on.
    EXPECT_TRUE(got) << got.error().text();
    return got ? *got : std::vector<CalendarItem>{};
  }

  // A teammate's event on their own calendar, one hour from `start`.
  Event own_event(unsigned n, const Uuid& owner, std::int64_t start) {
    // Leaves the guest list empty; a test adds guests where visibility depends on them.
    Event e = timed(n, start, start + kHour);
    e.calendar = EventCalendar::mine;
    e.owner_id = owner;
    return e;
  }

  // Declared before the client, so it is destroyed after it: the directory outlasts the fixture's
  // hold on the client whose files it contains.
  TempDir dir;
  std::shared_ptr<VuskClient> client;
  // Must stay equal to the workspace and owner ids that timed() fills in, or events made there
  // would land in another workspace or belong to someone else.
  const Uuid ws = id(1);
  const Uuid me = id(2);
  const Uuid bob = id(3);
  const Uuid cy = id(4);   // no member record
  const Uuid dee = id(5);  // no member record
  const std::int64_t t0 = utc(2025, 3, 12, 8);
};

std::vector<std::string> ids_of(const std::vector<CalendarItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.id);
  return out;
}

// The events start an hour apart, so their order in the result is fixed by time and each id can be
// matched to its position.
TEST_F(ItemsTest, WhoSeesWhat) {
  Event shared = own_event(10, bob, t0);  // workspace calendar, not invited
  shared.calendar = EventCalendar::workspace;
  put(shared);

  Event invited = own_event(11, bob, t0 + 1 * kHour);
  // The last guest has no answer and no member record. The item must still list that guest, as
  // "Someone" with no response.
  invited.guests = {{bob, Rsvp::yes, {}}, {me, Rsvp::maybe, {}}, {cy, {}, {}}};
  put(invited);

  Event out = own_event(12, bob, t0 + 2 * kHour);
  // The person isn't invited and the event is on the teammate's own calendar, but this flag still
  // makes it visible as an absence.
  out.out_of_office = true;
  put(out);

  Event busy = own_event(13, cy, t0 + 3 * kHour);
  // Of these guests one has declined, one hasn't answered, and the third isn't among the people
  // asked for. The unanswered guest alone yields a busy block: a missing answer still takes up
  // time, a "no" doesn't.
  busy.guests = {{cy, Rsvp::yes, {}}, {bob, Rsvp::no, {}}, {dee, {}, {}}};
  put(busy);

  Event free = own_event(14, cy, t0 + 4 * kHour);
  // Its guest is among the people asked for, yet an event marked as not busy gives no block.
  free.busy = false;
  free.guests = {{cy, {}, {}}, {dee, {}, {}}};
  put(free);

  // Neither the owner nor any guest is among the people asked for, so nothing links the event to a
  // person shown beside.
  Event no_guests = own_event(15, cy, t0 + 5 * kHour);
  put(no_guests);

  Event cancelled = own_event(16, bob, t0 + 6 * kHour);
  cancelled.calendar = EventCalendar::workspace;
  cancelled.cancelled_at = at(t0);
  put(cancelled);

  // A copy of the busy event that differs in its id and the cancellation, so the cancellation
  // alone explains why no second block appears.
  Event cancelled_busy = busy;
  cancelled_busy.id = id(17);
  cancelled_busy.cancelled_at = at(t0);
  put(cancelled_busy);

  // The list also holds the person's own id and text that is no id. Neither makes the read fail or
  // adds an item.
  const auto got = items(t0, t0 + kDay, {bob.str(), dee.str(), me.str(), "not an id"});
  EXPECT_EQ(ids_of(got),
            (std::vector<std::string>{sid(10), sid(11), sid(12), sid(13) + ":" + dee.str()}));
  ASSERT_EQ(got.size(), 4u);

  EXPECT_EQ(got[0].kind, "event");
  // A workspace event can be edited by someone who doesn't own it. The invitation on the
  // teammate's own calendar, next in the list, can't, although the person is a guest.
  EXPECT_TRUE(got[0].canEdit);
  EXPECT_EQ(got[0].calendar, "workspace");

  EXPECT_EQ(got[1].kind, "event");
  EXPECT_FALSE(got[1].canEdit);
  EXPECT_EQ(got[1].calendar, "mine");
  EXPECT_EQ(got[1].myResponse, "maybe");
  EXPECT_EQ(got[1].guests,
            (std::vector<CalendarGuest>{{bob.str(), "Bob Stone", "yes", false},
                                        {me.str(), "Ada Lovelace", "maybe", true},
                                        {cy.str(), "Someone", std::nullopt, false}}));

  EXPECT_EQ(got[2].kind, "out");
  // The title uses the first word of the member's name in place of the event's own title.
  EXPECT_EQ(got[2].title, "Bob out");
  EXPECT_EQ(got[2].calendar, "out");
  EXPECT_TRUE(got[2].busy);
  EXPECT_TRUE(got[2].guests.empty());

  // The teammate's busy time reveals nothing of the event.
  EXPECT_EQ(got[3].kind, "busy");
  EXPECT_EQ(got[3].title, "Busy");
  // The block belongs to the overlaid person: calendar, owner id and item id all name the guest,
  // and the event's real owner appears nowhere.
  EXPECT_EQ(got[3].calendar, "person:" + dee.str());
  EXPECT_EQ(got[3].ownerId, dee.str());
  EXPECT_EQ(got[3].ownerName, "Someone");
  EXPECT_TRUE(got[3].guests.empty());
  EXPECT_EQ(got[3].notes, "");

  // Out-of-office periods show without any teammates overlaid; busy time does not.
  EXPECT_EQ(ids_of(items(t0, t0 + kDay)), (std::vector<std::string>{sid(10), sid(11), sid(12)}));
  // The person's own id among `people` changes nothing.
  EXPECT_EQ(items(t0, t0 + kDay, {me.str()}), items(t0, t0 + kDay));
}

TEST_F(ItemsTest, EventItemFields) {
  Channel channel;
  channel.id = id(40);
  channel.workspace_id = ws;
  channel.name = "planning";
  put(channel);
  Project project;
  project.id = id(41);
  project.workspace_id = ws;
  project.name = "Web";
  project.color = "#123456";
  put(project);

  Event linked = timed(10, t0, t0 + kHour);
  linked.owner_id = me;
  linked.calendar = EventCalendar::mine;
  linked.guests = {{me, Rsvp::yes, {}}};
  linked.channel_id = id(40);
  linked.project_id = id(41);
  linked.notes = "agenda";
  linked.out_of_office = true;
  // Stored as pending so that the flag can be seen passing from the row to the item.
  put(linked, /*pending=*/true);

  // Nobody with this owner id has a member record, and neither the channel nor the project is in
  // the store. The event still shows, because it is on the workspace calendar.
  Event dangling = timed(11, t0 + kHour, t0 + 2 * kHour);
  dangling.owner_id = cy;
  dangling.channel_id = id(98);
  dangling.project_id = id(99);
  put(dangling);

  const auto got = items(t0, t0 + kDay);
  ASSERT_EQ(got.size(), 2u);
  // Comparing a whole item also covers the fields not set here: if the code filled in one more,
  // the comparison would fail.
  CalendarItem want;
  want.id = want.eventId = sid(10);
  want.kind = "event";
  want.title = "event 10";
  want.startsAt = want.seriesStartsAt = t0;
  want.endsAt = want.seriesEndsAt = t0 + kHour;
  // The out-of-office flag decides the calendar even though the event is on the person's own one.
  // The kind stays "event", unlike a teammate's absence, which becomes "out".
  want.calendar = "out";
  want.busy = true;
  want.ownerId = me.str();
  want.ownerName = "Ada Lovelace";
  want.canEdit = true;
  want.myResponse = "yes";
  want.guests = {{me.str(), "Ada Lovelace", "yes", true}};
  want.channelId = sid(40);
  want.channelName = "planning";
  want.projectId = sid(41);
  want.projectName = "Web";
  want.projectColor = "#123456";
  want.notes = "agenda";
  want.pending = true;
  want.repeat = "none";
  want.outOfOffice = true;
  EXPECT_EQ(got[0], want);

  EXPECT_EQ(got[1].ownerName, "Someone");
  // When the channel or project can't be found, its id is left out along with its name, so an item
  // doesn't carry an id with nothing to show for it.
  EXPECT_EQ(got[1].channelId, std::nullopt);
  EXPECT_EQ(got[1].channelName, std::nullopt);
  EXPECT_EQ(got[1].projectId, std::nullopt);
  EXPECT_FALSE(got[1].pending);
}

TEST_F(ItemsTest, RepeatingItemsHaveOneIdPerOccurrence) {
  Event standup = timed(10, t0, t0 + 900, Repeat::daily);
  // Limits the three-day range to two stand-ups, on the 12th and the 13th.
  standup.repeat_until = ymd(2025, 3, 13);
  put(standup);
  Event busy = own_event(11, cy, t0 + kHour);
  busy.repeat = Repeat::weekly;
  // "Maybe" counts as busy, just as a missing answer does.
  busy.guests = {{dee, Rsvp::maybe, {}}};
  put(busy);

  const auto got = items(t0, t0 + 3 * kDay, {dee.str()});
  // The id ends in "@" and the occurrence's start, after the person's id where there is one. That
  // keeps occurrences of one series apart, and one event shown for several people apart as well.
  EXPECT_EQ(ids_of(got),
            (std::vector<std::string>{fmt::format("{}@{}", sid(10), t0),
                                      fmt::format("{}:{}@{}", sid(11), dee.str(), t0 + kHour),
                                      fmt::format("{}@{}", sid(10), t0 + kDay)}));
  EXPECT_EQ(got[0].repeat, "daily");
  EXPECT_EQ(got[0].repeatUntil, "2025-03-13");
  // Later occurrences still carry the start of the series, so it can't be read off startsAt.
  EXPECT_EQ(got[2].seriesStartsAt, t0);
  // A narrower range gives the same id for the same occurrence, since the id is built from its
  // start and not from its place in the list.
  EXPECT_EQ(ids_of(items(t0, t0 + kHour)),
            std::vector<std::string>{fmt::format("{}@{}", sid(10), t0)});
}

TEST_F(ItemsTest, TasksAndMilestoneDays) {
  for (const auto& [n, kind] :
       {std::pair{60u, StateKind::started}, std::pair{61u, StateKind::completed},
        std::pair{62u, StateKind::canceled}}) {
    WorkflowState state;
    state.id = id(n);
    state.workspace_id = ws;
    state.kind = kind;
    put(state);
  }
  Project web;
  web.id = id(50);
  web.workspace_id = ws;
  web.name = "Web";
  web.key = "WEB";
  web.color = "#00f";
  web.member_ids = {me};
  put(web);
  // Begins as a copy of the first project. Its empty key leads to "?" in the identifiers of its
  // tasks.
  Project keyless = web;
  keyless.id = id(51);
  keyless.key = "";
  keyless.member_ids = {};
  // The person leads this project without being in its member list. Its milestone is still
  // expected, so leading counts as taking part.
  keyless.lead_id = me;
  put(keyless);
  Project others = web;
  others.id = id(52);
  others.member_ids = {bob};
  put(others);

  const Date due = ymd(2025, 3, 12);
  // The parameters are the ones that decide whether and how a task is shown: number, project,
  // status, assignee and due date. The calls below vary them against the first task.
  const auto task = [&](unsigned n, std::int32_t number, Uuid project, Uuid state,
                        std::optional<Uuid> assignee, std::optional<Date> day) {
    Issue i;
    i.id = id(n);
    i.workspace_id = ws;
    i.number = number;
    i.title = fmt::format("task {}", n);
    i.state_id = state;
    i.project_id = project;
    i.assignee_id = assignee;
    i.due_date = day;
    return i;
  };
  put(task(70, 42, id(50), id(60), me, due), /*pending=*/true);
  // With number 0 the identifier shows an ellipsis after the key and no figure.
  put(task(71, 0, id(50), id(60), me, due));
  put(task(72, 42, id(51), id(60), me, due));
  // A task whose status can't be found is shown, unlike one known to be completed or canceled. Its
  // project can't be found either, so its identifier is "?-7" and its project id is left out.
  put(task(73, 7, id(59), id(69), me, due));  // project and status not cached
  put(task(74, 1, id(50), id(61), me, due));  // completed
  put(task(75, 1, id(50), id(62), me, due));  // canceled
  // Assigned to the teammate, so it isn't one of the person's task days.
  put(task(76, 1, id(50), id(60), bob, due));
  put(task(77, 1, id(50), id(60), me, std::nullopt));

  const auto milestone = [&](unsigned n, Uuid project, std::optional<Date> day) {
    Milestone m;
    m.id = id(n);
    m.workspace_id = ws;
    m.project_id = project;
    m.name = fmt::format("milestone {}", n);
    m.target_date = day;
    return m;
  };
  put(milestone(80, id(50), due));
  put(milestone(81, id(51), due));
  put(milestone(82, id(52), due));  // not the person's project
  put(milestone(83, id(50), std::nullopt));

  // One minute starting at 23:00 UTC on the 11th, Berlin's midnight of the 12th. Overlapping the
  // day by that minute is enough to bring in the whole-day items.
  const auto got = items(utc(2025, 3, 11, 23), utc(2025, 3, 11, 23, 1));
  // All of these cover the same day, so their titles decide the order: "milestone 80" sorts before
  // "milestone 81", and both before "task 70".
  EXPECT_EQ(ids_of(got),
            (std::vector<std::string>{sid(80), sid(81), sid(70), sid(71), sid(72), sid(73)}));
  ASSERT_EQ(got.size(), 6u);
  // Berlin's 12 March.
  EXPECT_EQ(got[0].startsAt, utc(2025, 3, 11, 23));
  EXPECT_EQ(got[0].endsAt, utc(2025, 3, 12, 23));
  EXPECT_TRUE(got[0].allDay);
  EXPECT_EQ(got[0].calendar, "tasks");
  EXPECT_EQ(got[0].projectName, "Web");
  // A milestone has no assignee in this test, and the item names the person looking as its owner.
  EXPECT_EQ(got[0].ownerName, "Ada Lovelace");
  EXPECT_EQ(got[0].identifier, std::nullopt);
  EXPECT_EQ(got[2].identifier, "WEB-42");
  EXPECT_TRUE(got[2].pending);
  EXPECT_EQ(got[2].projectColor, "#00f");
  EXPECT_EQ(got[3].identifier, "WEB-\u2026");
  EXPECT_EQ(got[4].identifier, "?-42");
  EXPECT_EQ(got[5].identifier, "?-7");
  EXPECT_EQ(got[5].projectId, std::nullopt);
  EXPECT_EQ(got[5].repeat, "none");

  // The day is in the range only while they overlap.
  EXPECT_TRUE(items(utc(2025, 3, 12, 23), utc(2025, 3, 13)).empty());
  EXPECT_TRUE(items(utc(2025, 3, 11, 22), utc(2025, 3, 11, 23)).empty());
}

// The events alone: the same event items, no task days, and tasks never read.
TEST_F(ItemsTest, EventsAloneReadNoTasks) {
  WorkflowState started;
  started.id = id(60);
  started.workspace_id = ws;
  started.kind = StateKind::started;
  put(started);
  Project web;
  web.id = id(50);
  web.workspace_id = ws;
  web.name = "Web";
  web.member_ids = {me};
  put(web);
  Issue task;
  task.id = id(70);
  task.workspace_id = ws;
  task.title = "due";
  task.state_id = started.id;
  task.project_id = web.id;
  task.assignee_id = me;
  task.due_date = ymd(2025, 3, 12);
  put(task);
  Event meeting = timed(10, t0, t0 + kHour);
  // Linked to a project so that the narrower read can be seen to fill in project and member names
  // even though it leaves tasks out.
  meeting.project_id = web.id;
  meeting.guests = {{bob, Rsvp::yes, at(t0)}};
  put(meeting);
  Event bobs = own_event(11, bob, t0);  // busy time of a teammate shown beside
  bobs.guests = {{bob, Rsvp::yes, at(t0)}};
  put(bobs);

  const std::vector<std::string> people{bob.str()};
  // Makes the same call as items() with the last argument added. All other arguments match, so a
  // difference in the result can come from that choice alone.
  const auto events = [&](std::int64_t from, std::int64_t to) {
    auto got = items_in(inner_of(*client)->lock_store(), ws.str(), me, from, to, people, berlin(),
                        kNow, ItemKinds::events);
    EXPECT_TRUE(got) << got.error().text();
    return got ? *got : std::vector<CalendarItem>{};
  };
  const std::int64_t from = utc(2025, 3, 11, 23);
  const std::int64_t to = utc(2025, 3, 12, 23);
  auto all = items(from, to, people);
  ASSERT_EQ(all.size(), 3u);
  // Dropping the task from the full read has to leave exactly what the events-only read returns,
  // in the same order.
  std::erase_if(all, [](const CalendarItem& i) { return i.kind == "task"; });
  const auto alone = events(from, to);
  EXPECT_EQ(alone, all);
  ASSERT_EQ(alone.size(), 2u);
  const auto own = std::ranges::find(alone, std::string("event"), &CalendarItem::kind);
  ASSERT_NE(own, alone.end());
  EXPECT_EQ(own->projectName, "Web");
  EXPECT_EQ(own->ownerName, "Ada Lovelace");
  EXPECT_EQ(own->guests.at(0).name, "Bob Stone");

  {
    // Well-formed JSON but no task: a read of every kind fails on it, the events alone do not.
    CacheLock store = inner_of(*client)->lock_store();
    // The store accepts any JSON for a row; the missing fields matter when the row is read as a
    // task. The surrounding braces release the lock before the reads below ask for it again.
    ASSERT_TRUE(store->write(ws.str(), EntityKind::issue, id(71).str(),
                             json::Value(json::Value::Object{{"broken", json::Value(true)}}),
                             false));
  }
  // One unreadable row fails the whole read instead of being skipped.
  EXPECT_FALSE(
      items_in(inner_of(*client)->lock_store(), ws.str(), me, from, to, people, berlin(), kNow));
  EXPECT_EQ(events(from, to), alone);
  EXPECT_TRUE(events(to + kDay, to + 2 * kDay).empty());
}

TEST_F(ItemsTest, OrderAndRangeEdges) {
  put(timed(10, t0, t0 + kHour));
  put(timed(11, t0, t0 + 2 * kHour));
  // Same start and end as two of the others, so that only the titles can order them.
  Event upper = timed(12, t0, t0 + kHour);
  upper.title = "Zebra";
  put(upper);
  Event lower = timed(13, t0, t0 + kHour);
  lower.title = "apple";
  put(lower);
  // The range starts at 09:00 in Berlin, but this event began at local midnight. It overlaps the
  // range and its earlier start puts it first.
  put(all_day(14, ymd(2025, 3, 12), ymd(2025, 3, 12)));
  put(timed(15, t0 - kHour, t0));                  // ends exactly at `from`
  put(timed(16, t0 + 3 * kHour, t0 + 4 * kHour));  // starts exactly at `to`

  const auto got = items(t0, t0 + 3 * kHour);
  // Order is by start, then the longer event first, then title. Titles compare by character code,
  // so "Zebra" comes before "apple", which comes before "event 10".
  EXPECT_EQ(ids_of(got), (std::vector<std::string>{sid(14), sid(11), sid(12), sid(13), sid(10)}));
}

TEST_F(ItemsTest, AllDayItemsFollowTheZone) {
  put(all_day(10, ymd(2025, 3, 30), ymd(2025, 3, 30)));
  put(all_day(11, ymd(2025, 11, 2), ymd(2025, 11, 2)));
  const auto spring = items(utc(2025, 3, 29), utc(2025, 4, 1), {}, berlin());
  ASSERT_EQ(spring.size(), 1u);
  EXPECT_EQ(spring[0].endsAt - spring[0].startsAt, 23 * kHour);
  EXPECT_EQ(spring[0].startsAt, 1'743'289'200);
  // The zone given to the read decides, not the Berlin zone the client was created with: the event
  // starts at New York's midnight.
  const auto autumn = items(utc(2025, 11, 1), utc(2025, 11, 4), {}, new_york());
  ASSERT_EQ(autumn.size(), 1u);
  EXPECT_EQ(autumn[0].startsAt, 1'762'056'000);
  EXPECT_EQ(autumn[0].endsAt - autumn[0].startsAt, 25 * kHour);
}

TEST_F(ItemsTest, UnknownWorkspacesGiveNothing) {
  put(timed(10, t0, t0 + kHour));
  // Text that is no id and a valid id without any records both give an empty list, and neither is
  // an error; items() itself checks that the read succeeded.
  EXPECT_TRUE(items(t0, t0 + kHour, {}, berlin(), "not-a-workspace").empty());
  EXPECT_TRUE(items(t0, t0 + kHour, {}, berlin(), sid(9)).empty());
}

TEST_F(ItemsTest, CalendarItemsNeedASession) {
  // The range is empty, yet the result is an error and not an empty list, so the session counts
  // even when there is nothing to read.
  auto got = client->calendarItems(ws.str(), t0, t0, {});
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().is<CoreError::NotSignedIn>());
}

// ---------------------------------------------------------------------------------------------
// Typed events

EventInput valid_input() {
  // Passes all of the draft checks. The cases below each spoil a fresh copy of it, so a reported
  // error comes from the change made there.
  EventInput input;
  input.title = "Review";
  input.calendar = "mine";
  input.startsAt = utc(2025, 3, 12, 9);
  input.endsAt = utc(2025, 3, 12, 10);
  input.repeat = "none";
  return input;
}

TEST(Draft, ChecksInOrderWithTheirTexts) {
  struct Case {
    const char* what;
    std::function<void(EventInput&)> change;
    CoreError error;
  };
  const std::vector<Case> cases{
      {"blank title", [](EventInput& i) { i.title = " \t\u3000"; },
       invalid("give the event a title")},
      {"title before time",
       [](EventInput& i) {
         // Title and start are both bad here. The title's message must be the one reported, which
         // fixes the order of the two checks.
         i.title = "";
         i.startsAt = std::numeric_limits<std::int64_t>::max();
       },
       invalid("give the event a title")},
      {"start out of range", [](EventInput& i) { i.startsAt = kFirstInstant - 1; },
       invalid("that time isn't valid")},
      {"end out of range", [](EventInput& i) { i.endsAt = kLastInstant + 1; },
       invalid("that time isn't valid")},
      {"end before start", [](EventInput& i) { i.endsAt = i.startsAt - 1; },
       invalid("an event has to end after it starts")},
      {"timed, zero length", [](EventInput& i) { i.endsAt = i.startsAt; },
       invalid("an event has to end after it starts")},
      {"guest id",
       [](EventInput& i) {
         // One good id and one bad: the message quotes the one that can't be parsed.
         i.guestIds = {sid(3), "bob"};
       },
       invalid("not an id: bob")},
      {"channel id", [](EventInput& i) { i.channelId = "abc"; }, invalid("not an id: abc")},
      {"project id", [](EventInput& i) { i.projectId = "xyz"; }, invalid("not an id: xyz")},
      {"end day while weekly",
       [](EventInput& i) {
         i.repeat = "weekly";
         i.repeatUntil = "soon";
       },
       invalid("that end date isn't valid")},
      {"end day with an unknown word",
       [](EventInput& i) {
         // "yearly" counts as no repeat, yet the end day is still checked. It is skipped for the
         // word "none" alone. The date has the right form but names a day that doesn't exist.
         i.repeat = "yearly";
         i.repeatUntil = "2025-02-30";
       },
       invalid("that end date isn't valid")},
  };
  for (const auto& c : cases) {
    // A new copy for each case, so changes don't pile up from one to the next.
    EventInput input = valid_input();
    c.change(input);
    auto d = draft(Zone::utc(), input, kNow);
    ASSERT_FALSE(d) << c.what;
    EXPECT_EQ(d.error(), c.error) << c.what;
  }
}

TEST(Draft, TheRecordItBuilds) {
  EventInput input = valid_input();
  input.title = "  Review \n";
  // The no-break space in front is trimmed like an ordinary one.
  input.notes = "\u00a0bring slides ";
  // The capital letter makes this an unknown calendar, and an unknown calendar falls back to the
  // person's own instead of the shared one.
  input.calendar = "Workspace";
  // An id in braces is accepted and ends up equal to its plain spelling.
  input.guestIds = {sid(3), "{00000000-0000-7000-8000-000000000004}"};
  // Empty text means no channel, whereas other text that is no id is refused.
  input.channelId = "";
  input.repeat = "none";
  // With "none" as the repeat this text is never checked and the draft has no end day.
  input.repeatUntil = "not a day";
  auto d = draft(Zone::utc(), input, kNow);
  ASSERT_TRUE(d) << d.error().text();
  EXPECT_EQ(d->title, "Review");
  EXPECT_EQ(d->notes, "bring slides");
  EXPECT_EQ(d->calendar, EventCalendar::mine);
  EXPECT_EQ(d->guest_ids, (std::vector<Uuid>{id(3), id(4)}));
  EXPECT_EQ(d->channel_id, std::nullopt);
  EXPECT_EQ(d->repeat, Repeat::none);
  EXPECT_EQ(d->repeat_until, std::nullopt);

  input.calendar = "workspace";
  // An unknown word gives a draft that doesn't repeat but keeps its valid end day, as the checks
  // below show.
  input.repeat = "fortnightly";
  input.repeatUntil = "2025-06-30";
  input.projectId = sid(41);
  d = draft(Zone::utc(), input, kNow);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->calendar, EventCalendar::workspace);
  EXPECT_EQ(d->repeat, Repeat::none);
  EXPECT_EQ(d->repeat_until, ymd(2025, 6, 30));
  EXPECT_EQ(d->project_id, id(41));

  // An all-day event may start and end on one day.
  input.allDay = true;
  // For a timed event equal times are an error. Here they name a single whole day, since the
  // stored last day is inclusive.
  input.endsAt = input.startsAt;
  EXPECT_TRUE(draft(Zone::utc(), input, kNow));
}

// ---------------------------------------------------------------------------------------------
// Event writes against the local server

constexpr std::string_view kMutations = "/v1/mutations";

// Each test begins signed in and in step with the server, with the teammate already cached as a
// member and no earlier requests or notices on record.
class EventWriteTest : public test::SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    bob = server.add_person("bob@example.com", "Bob");
    server.add_member(workspace, bob, "member");
    // The sync has to come before the two clears: it sends requests of its own, and tests compare
    // the complete list of what was recorded.
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    listener->clear();
    server.clear_requests();
  }

  EventInput input() {
    EventInput i = valid_input();
    i.guestIds = {bob.str()};
    return i;
  }

  // Waits for the write to finish, by which time the cached copy is the server's. After a failure
  // it returns an empty id, so later lookups by that id fail as well.
  std::string create(EventInput i) {
    auto made = client->createEvent(workspace.str(), std::move(i)).wait();
    EXPECT_TRUE(made) << made.error().text();
    return made ? *made : "";
  }

  Event cached_event(const std::string& event_id) {
    // Reads the cached JSON text directly and not through a calendar call, so tests see the stored
    // record before any zone or visibility rule is applied.
    auto text = cached(EntityKind::event, Uuid::parse(event_id).value());
    EXPECT_TRUE(text);
    return text ? json::from_text<Event>(*text).value() : Event{};
  }

  // An event of the person's calendar that the server already has, cached.
  Event seed(unsigned n, std::vector<EventGuest> guests, Uuid in = {}) {
    // A nil id stands for the fixture's workspace; a test passes another one to place the event
    // elsewhere.
    const Uuid ws = in.is_nil() ? workspace : in;
    Event e = timed(n, utc(2025, 3, 12, 9), utc(2025, 3, 12, 10));
    // timed() fills in fixed ids for workspace and owner. They are replaced by the fixture's real
    // ones below, while id(n) stays, so tests can refer to the event as sid(n).
    e.workspace_id = ws;
    e.owner_id = me;
    e.calendar = EventCalendar::mine;
    e.guests = std::move(guests);
    // Placed on the server first and brought in by a sync, so server and cache agree before a test
    // starts to change the event.
    server.upsert(ws, "event", json::to_value(e));
    EXPECT_TRUE(client->sync(ws.str()).wait());
    server.clear_requests();
    listener->clear();
    return e;
  }

  Uuid bob;
};

TEST_F(EventWriteTest, CreateSendsTheWholeDraftAndListsTheCreatorFirst) {
  EventInput i = input();
  // The teammate twice, with the creator in between. The request carries the list exactly as
  // typed, duplicates included.
  i.guestIds = {bob.str(), me.str(), bob.str()};
  i.notes = "agenda";
  i.repeat = "weekly";
  i.repeatUntil = "2025-06-30";
  const std::string event_id = create(i);

  const auto parsed = Uuid::parse(event_id);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->str(), event_id);
  // The upper four bits of byte 6 hold the UUID's version, so the id made for a new event is a
  // version 7 one.
  EXPECT_EQ(parsed->bytes()[6] >> 4, 7);

  // Compares the whole body, so the order of the fields and the explicit nulls are part of what is
  // checked. Doubled braces are fmt's way of writing a single one.
  EXPECT_EQ(mutation_bodies(),
            std::vector<std::string>{fmt::format(
                R"({{"workspace_id":"{}","mutations":[{{"type":"create_event","id":"{}","draft":)"
                R"({{"title":"Review","calendar":"mine","starts_at":"2025-03-12T09:00:00Z",)"
                R"("ends_at":"2025-03-12T10:00:00Z","all_day":false,"busy":true,)"
                R"("guest_ids":["{}","{}","{}"],"channel_id":null,"project_id":null,)"
                R"("notes":"agenda","repeat":"weekly","repeat_until":"2025-06-30",)"
                R"("out_of_office":false}}}}]}})",
                workspace.str(), event_id, bob.str(), me.str(), bob.str())});

  // After the catch-up, the server's copy.
  const Event e = cached_event(event_id);
  EXPECT_EQ(e.owner_id, me);
  // False, and not an empty result: the row is in the store and is no longer waiting for the
  // server.
  EXPECT_EQ(pending(EntityKind::event, e.id), false);
}

// Every "now" of an event write is the client's: the stamps, and the day an all-day event lands
// on when its instants have no calendar day.
TEST_F(EventWriteTest, TimesComeFromTheClientsClock) {
  ClientOptions options = client_options();
  options.clock = [] { return DateTime::from_unix_seconds(kNow); };
  options.zone = Zone::utc();
  // Replaces the fixture's client by one with its own data, so the listener, the session and the
  // first sync have to be set up again.
  client = make_client(options, "pinned");
  client->setListener(listener);
  sign_in();
  ASSERT_TRUE(client->sync(workspace.str()).wait());

  EventInput i = input();
  i.allDay = true;
  // An instant without a calendar day. The stored date then has to come from the pinned clock, 15
  // June; the machine's own date would show up as a wrong day.
  i.startsAt = std::numeric_limits<std::int64_t>::max();
  i.endsAt = std::numeric_limits<std::int64_t>::max();
  const std::string made = create(i);
  const Event e = cached_event(made);
  EXPECT_EQ(e.starts_at, DateTime::parse("2025-06-15T00:00:00Z").value());
  EXPECT_EQ(e.ends_at, e.starts_at);

  Event local;
  // Holds the next write at the server. The local copy with its stamps can be read just until the
  // server's copy takes its place.
  server.hang_next("POST", std::string(kMutations));
  auto done = test::started(client->createEvent(workspace.str(), input()));
  // Once the request has arrived the local write has been made, so the store can be read without a
  // race.
  ASSERT_TRUE(test::wait_for_hung(server));
  const auto rows =
      with_store([&](Store& s) { return s.all_with_pending<Event>(workspace.str()).value(); });
  for (const auto& row : rows) {
    // The store also holds the all-day event from above, already settled. The pending flag picks
    // out the new one.
    if (row.pending) local = row.record;
  }
  EXPECT_EQ(local.created_at, DateTime::from_unix_seconds(kNow));
  ASSERT_EQ(local.guests.size(), 2u);
  EXPECT_EQ(local.guests[0].invited_at, DateTime::from_unix_seconds(kNow));
  EXPECT_EQ(local.guests[1].invited_at, DateTime::from_unix_seconds(kNow));
  // Must come before done.get(), which would otherwise wait for a reply that is being held back.
  server.release_hung();
  EXPECT_TRUE(done.get());
}

TEST_F(EventWriteTest, LocalCopyOfANewEvent) {
  EventInput i = input();
  // The creator is named twice. The local copy has to list each person once, the creator first and
  // already answered with "yes".
  i.guestIds = {me.str(), bob.str(), me.str()};
  auto done = start_held(client->createEvent(workspace.str(), i));

  const auto rows =
      with_store([&](Store& s) { return s.all_with_pending<Event>(workspace.str()).value(); });
  ASSERT_EQ(rows.size(), 1u);
  const Event& e = rows[0].record;
  EXPECT_TRUE(rows[0].pending);
  ASSERT_EQ(e.guests.size(), 2u);
  EXPECT_EQ(e.guests[0].user_id, me);
  EXPECT_EQ(e.guests[0].response, Rsvp::yes);
  EXPECT_TRUE(e.guests[0].invited_at);
  EXPECT_EQ(e.guests[1].user_id, bob);
  EXPECT_EQ(e.guests[1].response, std::nullopt);
  EXPECT_TRUE(e.created_at);
  EXPECT_EQ(e.changed_at, std::nullopt);
  // Exactly one notice while the request is still held, which is what lets a view show the new
  // event at once.
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});

  server.release_hung();
  auto result = done.get();
  ASSERT_TRUE(result);
  // The id is chosen before the server answers, so the result is the id of the copy already on
  // display.
  EXPECT_EQ(*result, e.id.str());
}

TEST_F(EventWriteTest, RefusedCreateLeavesNoEvent) {
  server.fail_next("POST", std::string(kMutations), 409, R"({"error":"no"})");
  auto made = client->createEvent(workspace.str(), input()).wait();
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(), CoreError(CoreError::Server{409, "no"}));
  // The local copy made before the request is taken back when the server refuses it.
  EXPECT_TRUE(with_store([&](Store& s) { return s.all<Event>(workspace.str()).value(); }).empty());
}

TEST_F(EventWriteTest, AllDayEventsAreStoredAsWholeUtcDays) {
  // A client counting days in New York.
  ClientOptions options = client_options();
  options.zone = new_york();
  client = make_client(options, "new-york");
  client->setListener(listener);
  sign_in();
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  server.clear_requests();

  EventInput i = input();
  i.calendar = "workspace";
  i.allDay = true;
  // This is 05:00 UTC. The client's own zone, set in its options, decides which dates the two
  // instants mean.
  i.startsAt = new_york().midnight(ymd(2025, 3, 3));
  i.endsAt = new_york().midnight(ymd(2025, 3, 5));
  const std::string event_id = create(i);
  const Event e = cached_event(event_id);
  EXPECT_EQ(e.starts_at, at(utc(2025, 3, 3)));
  EXPECT_EQ(e.ends_at, at(utc(2025, 3, 4)));
  EXPECT_THAT(
      mutation_bodies().at(0),
      testing::HasSubstr(
          R"("starts_at":"2025-03-03T00:00:00Z","ends_at":"2025-03-04T00:00:00Z","all_day":true)"));

  // Shown from New York's midnight of the 3rd to its midnight of the 5th.
  auto shown = client->calendarItems(workspace.str(), utc(2025, 3, 1), utc(2025, 3, 8), {});
  ASSERT_TRUE(shown) << shown.error().text();
  ASSERT_EQ(shown->size(), 1u);
  // The way back: the stored dates, 3 and 4 March, become the typed midnights again, so a view in
  // the same zone shows what was entered.
  EXPECT_EQ((*shown)[0].startsAt, new_york().midnight(ymd(2025, 3, 3)));
  EXPECT_EQ((*shown)[0].endsAt, new_york().midnight(ymd(2025, 3, 5)));
}

TEST_F(EventWriteTest, UpdateKeepsTheOwnerFirstAndTheAnswersOfKeptGuests) {
  const Uuid cy = server.add_person("cy@example.com", "Cy");
  server.add_member(workspace, cy, "member");
  const DateTime jan1 = at(utc(2025, 1, 1)), jan2 = at(utc(2025, 1, 2)), jan3 = at(utc(2025, 1, 3));
  // The owner is second in this list and each guest has a different invitation time, so the checks
  // can tell reordering from rebuilding.
  seed(90, {{bob, Rsvp::no, jan1}, {me, Rsvp::yes, jan2}, {cy, Rsvp::maybe, jan3}});

  // Cy dropped, the owner left out of the list.
  EventInput changed = input();
  changed.title = " Review 2 ";
  changed.guestIds = {bob.str()};
  auto done = start_held(client->updateEvent(workspace.str(), sid(90), changed));
  Event local = cached_event(sid(90));
  // The owner is put back although the input left them out, now at the front. Both kept guests
  // retain their answers and invitation times.
  EXPECT_EQ(local.guests, (std::vector<EventGuest>{{me, Rsvp::yes, jan2}, {bob, Rsvp::no, jan1}}));
  EXPECT_EQ(local.title, "Review 2");
  EXPECT_EQ(local.owner_id, me);
  EXPECT_EQ(pending(EntityKind::event, id(90)), true);
  server.release_hung();
  ASSERT_TRUE(done.get());
  // The patch lists just the guests typed in. Putting the owner first is done to the local copy
  // and isn't sent.
  EXPECT_EQ(mutation_bodies(),
            std::vector<std::string>{fmt::format(
                R"({{"workspace_id":"{}","mutations":[{{"type":"update_event","id":"{}","patch":)"
                R"({{"title":"Review 2","calendar":"mine","starts_at":"2025-03-12T09:00:00Z",)"
                R"("ends_at":"2025-03-12T10:00:00Z","all_day":false,"busy":true,)"
                R"("guest_ids":["{}"],"channel_id":null,"project_id":null,"notes":"",)"
                R"("repeat":"none","repeat_until":null,"out_of_office":false}}}}]}})",
                workspace.str(), sid(90), bob.str())});

  // The server's copy no longer lists the owner; Cy comes back without an answer.
  const DateTime before =
      DateTime::from_unix_seconds(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
  changed.guestIds = {cy.str(), bob.str()};
  done = start_held(client->updateEvent(workspace.str(), sid(90), changed));
  local = cached_event(sid(90));
  ASSERT_EQ(local.guests.size(), 3u);
  // The cached list came from the server and had lost the owner, so there is no earlier answer to
  // keep. The owner returns as a bare entry, without an invitation time.
  EXPECT_EQ(local.guests[0], (EventGuest{me, std::nullopt, std::nullopt}));
  EXPECT_EQ(local.guests[1].user_id, cy);
  EXPECT_EQ(local.guests[1].response, std::nullopt);
  ASSERT_TRUE(local.guests[1].invited_at);
  // `before` is cut to whole seconds, so a stamp that falls in the same second still passes.
  EXPECT_GE(*local.guests[1].invited_at, before);
  EXPECT_EQ(local.guests[2], (EventGuest{bob, Rsvp::no, jan1}));
  server.release_hung();
  EXPECT_TRUE(done.get());
}

TEST_F(EventWriteTest, MoveShiftsOnlyTheTimes) {
  EventInput i = input();
  i.repeat = "weekly";
  const std::string event_id = create(i);
  server.clear_requests();

  ASSERT_TRUE(client->moveEvent(workspace.str(), event_id, 3600).wait());
  EXPECT_EQ(cached_event(event_id).starts_at, at(utc(2025, 3, 12, 10)));
  ASSERT_TRUE(client->moveEvent(workspace.str(), event_id, 0).wait());
  // The second request, from the shift of zero. It is sent all the same and starts from the times
  // as already moved, 10:00 and 11:00. The patch names those two fields alone, so the weekly
  // repeat isn't touched.
  EXPECT_EQ(mutation_bodies().at(1),
            fmt::format(R"({{"workspace_id":"{}","mutations":[{{"type":"update_event","id":"{}",)"
                        R"("patch":{{"starts_at":"2025-03-12T10:00:00Z","ends_at":)"
                        R"("2025-03-12T11:00:00Z"}}}}]}})",
                        workspace.str(), event_id));
}

TEST_F(EventWriteTest, ASharedReadHandsUnchangedItemsOverAsTheOnesHeld) {
  seed(90, {{me, Rsvp::yes, at(utc(2025, 3, 1))}});
  seed(91, {{me, Rsvp::yes, at(utc(2025, 3, 1))}});
  const std::int64_t from = utc(2025, 3, 12), to = utc(2025, 3, 13);
  const auto read = [&](std::span<const SharedCalendarItem> held) {
    auto got = sharedCalendarItems(*client, workspace.str(), from, to, {}, held);
    EXPECT_TRUE(got) << got.error().text();
    return got ? *got : std::vector<SharedCalendarItem>{};
  };
  // Shared items compare by address. Comparing contents with a plain read needs the pointed-to
  // values copied out.
  const auto values = [](const std::vector<SharedCalendarItem>& shared) {
    std::vector<CalendarItem> out;
    for (const auto& item : shared) out.push_back(*item);
    return out;
  };

  const auto first = read({});
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(values(first), client->calendarItems(workspace.str(), from, to, {}).value());
  EXPECT_EQ(read(first), first);  // the same records, by address

  // Held in another order, with one no longer read and a stranger: still found by id.
  const auto stranger = std::make_shared<const CalendarItem>(CalendarItem{.id = "x"});
  // The result follows the order of the read and not that of the held list, and the held item that
  // is no longer read is left out.
  const auto again = read(std::vector{stranger, first[1], first[0]});
  EXPECT_EQ(again, first);

  // A moved event is a new record; the other stays the one held.
  ASSERT_TRUE(client->moveEvent(workspace.str(), sid(90), 1800).wait());
  const auto moved = read(first);
  EXPECT_EQ(values(moved), client->calendarItems(workspace.str(), from, to, {}).value());
  for (std::size_t k = 0; k < moved.size(); ++k) {
    // Looks for the address among the earlier items and not at the same index, because moving one
    // of two events with equal times can change their order. The unmoved event has to be found,
    // the moved one must not be.
    const bool same = std::find(first.begin(), first.end(), moved[k]) != first.end();
    EXPECT_EQ(same, moved[k]->eventId != sid(90)) << moved[k]->title;
  }
}

TEST_F(EventWriteTest, MoveRefusesAllDayEventsAndShiftsOutOfRange) {
  EventInput day = input();
  day.allDay = true;
  const std::string all_day_id = create(day);
  const std::string timed_id = create(input());
  server.clear_requests();
  listener->clear();
  // The raw stored text, so any change to the record would show, not just a changed time.
  const std::string before = cached(EntityKind::event, *Uuid::parse(timed_id)).value();

  EXPECT_EQ(client->moveEvent(workspace.str(), all_day_id, 3600).wait().error(),
            invalid("all-day events move by day"));
  // The largest shift would overflow when added to the start. The smallest fits in 64 bits but
  // lands far before the first instant. kLastInstant adds up without overflow and ends just beyond
  // the range.
  for (std::int64_t shift : {std::numeric_limits<std::int64_t>::max(),
                             std::numeric_limits<std::int64_t>::min(), kLastInstant}) {
    EXPECT_EQ(client->moveEvent(workspace.str(), timed_id, shift).wait().error(),
              invalid("that time isn't valid"))
        << shift;
  }
  // Refused moves stop before the local write and the request: nothing sent, no notice, the same
  // stored text.
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_EQ(cached(EntityKind::event, *Uuid::parse(timed_id)), before);
}

TEST_F(EventWriteTest, DeleteOnlyAsksTheServer) {
  // Not cached: still sent, and nobody hears of a change before the request. (The write path
  // may announce its rollback after a refusal.)
  auto refused = start_held(client->deleteEvent(workspace.str(), sid(77)));
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  // The event isn't cached, and the refusal comes from the server with its own text; there is no
  // local check for a missing event as there is for updates and moves.
  EXPECT_EQ(refused.get().error(),
            CoreError(CoreError::Server{404, "delete_event: no such event"}));
  EXPECT_EQ(mutation_bodies(),
            std::vector<std::string>{fmt::format(
                R"({{"workspace_id":"{}","mutations":[{{"type":"delete_event","id":"{}"}}]}})",
                workspace.str(), sid(77))});

  // A cached event is neither removed nor marked pending; the catch-up after the request
  // brings the deletion.
  const std::string event_id = create(input());
  const Uuid event = *Uuid::parse(event_id);
  const auto before = cached(EntityKind::event, event);
  listener->clear();
  auto deleted = start_held(client->deleteEvent(workspace.str(), event_id));
  // While the request is held the cached text is unchanged, so a refused deletion has nothing to
  // restore in the event itself.
  EXPECT_EQ(cached(EntityKind::event, event), before);
  EXPECT_EQ(pending(EntityKind::event, event), false);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(deleted.get());
  EXPECT_EQ(cached(EntityKind::event, event), std::nullopt);
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});

  EXPECT_EQ(client->deleteEvent(workspace.str(), "nope").wait().error(),
            invalid("not an id: nope"));
  EXPECT_EQ(client->deleteEvent("ws?", event_id).wait().error(), invalid("not an id: ws?"));
}

TEST_F(EventWriteTest, Answers) {
  // The person appears twice in the guest list, so the test can tell whether the first entry or
  // both get the answer.
  seed(90, {{bob, Rsvp::yes, {}}, {me, std::nullopt, {}}, {me, Rsvp::no, {}}});
  // The answer has to match in lower case; unlike an unknown repeat word, a wrong one is an error.
  EXPECT_EQ(client->respondToEvent(workspace.str(), sid(90), "Yes").wait().error(),
            invalid("answer yes, maybe or no"));
  EXPECT_EQ(client->respondToEvent(workspace.str(), sid(77), "yes").wait().error(),
            invalid("that event isn't on this device"));
  EXPECT_TRUE(mutation_bodies().empty());

  auto done = start_held(client->respondToEvent(workspace.str(), sid(90), "maybe"));
  // The first entry of the person is answered, nothing else changes.
  EXPECT_EQ(
      cached_event(sid(90)).guests,
      (std::vector<EventGuest>{{bob, Rsvp::yes, {}}, {me, Rsvp::maybe, {}}, {me, Rsvp::no, {}}}));
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  server.release_hung();
  // The result comes after both requests, the answer and the inbox state, so both bodies are there
  // to compare. They go out separately and in this order.
  ASSERT_TRUE(done.get());
  // Then the event's inbox item, which "maybe" keeps in the inbox.
  EXPECT_EQ(
      mutation_bodies(),
      (std::vector<std::string>{
          fmt::format(R"({{"workspace_id":"{}","mutations":[{{"type":"respond_to_event","id":"{}",)"
                      R"("response":"maybe"}}]}})",
                      workspace.str(), sid(90)),
          fmt::format(R"({{"workspace_id":"{}","mutations":[{{"type":"set_inbox_state","state":)"
                      R"({{"id":"{}","workspace_id":"{}","user_id":"{}","seen_at":null,)"
                      R"("unread":false,"done_at":null,"snoozed_at":null,"snoozed_until":null,)"
                      R"("unfollowed":false,"followed":false}}}}]}})",
                      workspace.str(), sid(90), workspace.str(), me.str())}));

  // An event the person is not invited to: nothing stored, nothing sent.
  seed(91, {{bob, Rsvp::yes, {}}});
  // Taken after seed has cached the event, so that it can be compared once the answer is refused.
  const auto before = cached(EntityKind::event, id(91));
  EXPECT_EQ(client->respondToEvent(workspace.str(), sid(91), "no").wait().error(),
            invalid("you're not invited to that event"));
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_EQ(cached(EntityKind::event, id(91)), before);
}

TEST_F(EventWriteTest, FirmAnswersMarkTheInboxItemDone) {
  seed(90, {{me, std::nullopt, {}}});
  ASSERT_TRUE(client->respondToEvent(workspace.str(), sid(90), "no").wait());
  // The inbox state is stored under the event's own id, which is why the same id(90) finds it.
  const auto state = json::from_text<InboxState>(cached(EntityKind::inbox_state, id(90)).value());
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->done_at);
  // Both fields hold the same time: answering "no" marks the item seen and done at once.
  EXPECT_EQ(state->seen_at, state->done_at);
  EXPECT_EQ(cached_event(sid(90)).guests[0].response, Rsvp::no);
}

TEST_F(EventWriteTest, AFailedInboxWriteFailsTheAnswerButKeepsIt) {
  seed(90, {{me, std::nullopt, {}}});
  // A state the server will not take: it names another person.
  InboxState foreign{.id = id(90), .workspace_id = workspace, .user_id = bob};
  const json::Value value = json::to_value(foreign);
  // Written straight to the store and not as pending, so the client takes this state as the
  // current one and builds its next inbox write on it.
  with_store([&](Store& s) {
    ASSERT_TRUE(s.write(workspace.str(), EntityKind::inbox_state, sid(90), value, false));
  });
  const auto before = cached(EntityKind::inbox_state, id(90));

  // The answer itself has gone through by now; the error reported is that of the second request.
  EXPECT_EQ(client->respondToEvent(workspace.str(), sid(90), "yes").wait().error(),
            CoreError(CoreError::Server{403, "set_inbox_state: not your inbox"}));
  // The two writes stand apart: the accepted answer stays and is settled, while the inbox state
  // goes back to what it was before.
  EXPECT_EQ(cached_event(sid(90)).guests[0].response, Rsvp::yes);
  EXPECT_EQ(pending(EntityKind::event, id(90)), false);
  EXPECT_EQ(cached(EntityKind::inbox_state, id(90)), before);
}

TEST_F(EventWriteTest, WritesReadEventsOfTheirOwnWorkspaceOnly) {
  const Uuid other = server.add_workspace("Other");
  // The person has to belong to the second workspace too, as the event is seeded there through a
  // sync.
  server.add_member(other, me, "member");
  seed(90, {{me, Rsvp::yes, {}}}, other);

  const CoreError missing = invalid("that event isn't on this device");
  // The event is cached, but under the other workspace. The lookup goes by workspace and id
  // together, so the answer is the same as for an event that was never cached.
  EXPECT_EQ(client->updateEvent(workspace.str(), sid(90), input()).wait().error(), missing);
  EXPECT_EQ(client->moveEvent(workspace.str(), sid(90), 60).wait().error(), missing);
  EXPECT_EQ(client->respondToEvent(workspace.str(), sid(90), "no").wait().error(), missing);
  EXPECT_TRUE(mutation_bodies().empty());

  // In its own workspace, and by any spelling of its id, it is found.
  EXPECT_TRUE(client->moveEvent(other.str(), "{" + sid(90) + "}", 60).wait());
  // 60 seconds later, at 09:01. The id was given in braces and still led to the stored row, so it
  // is parsed before the lookup.
  EXPECT_EQ(cached_event(sid(90)).starts_at, at(utc(2025, 3, 12, 9, 1)));
}

TEST_F(EventWriteTest, ArgumentsAndSession) {
  EXPECT_EQ(client->createEvent("x", input()).wait().error(), invalid("not an id: x"));
  // Here and in the next two calls the event isn't cached either, so the complaint about the
  // workspace id shows that ids are checked before the event is looked up.
  EXPECT_EQ(client->updateEvent("x", sid(1), input()).wait().error(), invalid("not an id: x"));
  EXPECT_EQ(client->moveEvent("x", sid(1), 0).wait().error(), invalid("not an id: x"));
  EXPECT_EQ(client->respondToEvent("x", sid(1), "yes").wait().error(), invalid("not an id: x"));
  EventInput blank = input();
  blank.title = " ";
  EXPECT_EQ(client->createEvent(workspace.str(), blank).wait().error(),
            invalid("give the event a title"));
  // Checks before the cache read: a bad input to an event that is not cached.
  EXPECT_EQ(client->updateEvent(workspace.str(), sid(77), blank).wait().error(),
            invalid("give the event a title"));
  EXPECT_TRUE(mutation_bodies().empty());

  auto signed_out = make_client(client_options(), "signed-out");
  auto made = signed_out->createEvent(workspace.str(), input()).wait();
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().is<CoreError::NotSignedIn>());
  // "bad" is no valid answer, but the missing session is reported, so the session is checked
  // before the arguments.
  EXPECT_TRUE(signed_out->respondToEvent(workspace.str(), sid(1), "bad")
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

}  // namespace calendar_test
}  // namespace vusk

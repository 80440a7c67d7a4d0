/*
 * Checks the calendar arithmetic and date texts of Days with exact expected values, many of them
 * set on days where a zone's clock changes. Pure date questions such as the month grid go through
 * static calls on QDate. Answers that depend on the current moment or zone come from the Days
 * instance inside a PinnedDays, which each such test builds with a zone and a day or instant of
 * its own. The last test changes the process-wide TZ variable and so has to put it back before it
 * ends.
 */
#include "app/kit/Days.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/app/kit/pinned_days.h"

namespace vusk::kit {
namespace {

using testing::berlin;
using testing::PinnedDays;
using testing::santiago;
using testing::ymd;

// The grid has 42 cells, six rows of seven, whatever the month needs. For February 2026 the 1st is
// a Sunday, so the first cell lies six days earlier, on January 26.
TEST(DaysGrid, SixWeeksFromTheMondayOnOrBeforeTheFirst) {
  struct Case {
    QDate inMonth, first;
  };
  const Case cases[] = {
      {ymd(2022, 8, 17), ymd(2022, 8, 1)},   // the 1st is a Monday
      {ymd(2026, 2, 28), ymd(2026, 1, 26)},  // the 1st is a Sunday
      {ymd(2022, 9, 11), ymd(2022, 8, 29)},  // Santiago's skipped midnight
      {ymd(2026, 3, 29), ymd(2026, 2, 23)},  // Berlin's short day
      {ymd(2026, 12, 31), ymd(2026, 11, 30)}, {ymd(2027, 1, 1), ymd(2026, 12, 28)},
  };
  for (const auto& c : cases) {
    const auto grid = Days::grid(c.inMonth);
    EXPECT_EQ(grid.front(), c.first) << c.inMonth.toString();
    // Checking every cell against plain date addition catches a day repeated or dropped at a clock
    // change, which a check of the first cell alone would miss.
    for (int i = 0; i < 42; ++i) EXPECT_EQ(grid[i], c.first.addDays(i));
    EXPECT_EQ(Days::weekday(grid.front()), 0);
  }
}

// The end is the month's last day itself, not the first of the next month, and any day of the
// month may be passed in.
TEST(DaysMonths, StartAndEnd) {
  EXPECT_EQ(Days::monthStart(ymd(2026, 12, 31)), ymd(2026, 12, 1));
  EXPECT_EQ(Days::monthEnd(ymd(2024, 2, 10)), ymd(2024, 2, 29));
  EXPECT_EQ(Days::monthEnd(ymd(2026, 2, 1)), ymd(2026, 2, 28));
  EXPECT_EQ(Days::monthEnd(ymd(2026, 12, 5)), ymd(2026, 12, 31));
}

// The accepted form is exactly four, two and two digits joined by hyphens, and the day must exist:
// February 29 passes for 2024 and fails for 2026. Rejected input gives an empty result.
TEST(DaysDate, ReadsOnlyRealDayTexts) {
  EXPECT_EQ(Days::date(QStringLiteral("2026-03-05")), ymd(2026, 3, 5));
  EXPECT_EQ(Days::date(QStringLiteral("2024-02-29")), ymd(2024, 2, 29));
  for (const char* text : {"", "5 March", "2026-02-29", "2026-3-05", "2026-03-05 ", "+026-03-05",
                           "2026/03/05", "20260305", "2026-13-01", "0000-01-01"}) {
    EXPECT_FALSE(Days::date(QString::fromUtf8(text))) << text;
  }
  // These full-width digits count as digits in Unicode, so a check based on QChar::isDigit would
  // let them through.
  EXPECT_FALSE(Days::date(QString::fromUtf8("２０２６-03-05")));
  EXPECT_FALSE(Days::date(std::nullopt));
  EXPECT_EQ(DueDate::text(ymd(2026, 3, 5)), "2026-03-05");
}

// Weekdays count from Monday as 0, so 4 is Friday and 6 is Sunday. A start already on the wanted
// weekday moves a full week.
TEST(DaysNext, StrictlyLaterAndKeepsTheTimeOfDay) {
  struct Case {
    int k;
    QDate from, expected;
  };
  const Case cases[] = {
      {4, ymd(2026, 1, 9), ymd(2026, 1, 16)},  // Friday to the next Friday
      {4, ymd(2026, 1, 8), ymd(2026, 1, 9)},   {0, ymd(2026, 1, 10), ymd(2026, 1, 12)},
      {0, ymd(2026, 12, 31), ymd(2027, 1, 4)}, {6, ymd(2022, 9, 10), ymd(2022, 9, 11)},
  };
  for (const auto& c : cases) EXPECT_EQ(Days::next(c.k, c.from), c.expected) << c.from.toString();

  PinnedDays berlinDays(berlin(), ymd(2026, 3, 27));
  const QDateTime friday(ymd(2026, 3, 27), QTime(9, 30), berlin());
  // Berlin loses an hour that Sunday, so only 47 hours pass between the two times. Adding 48 hours
  // would give 10:30.
  EXPECT_EQ(berlinDays.days.next(6, friday), QDateTime(ymd(2026, 3, 29), QTime(9, 30), berlin()));

  // Santiago's 11 September 2022 has no midnight: the day still comes out right.
  PinnedDays chile(santiago(), ymd(2022, 9, 10));
  const QDateTime saturday(ymd(2022, 9, 10), QTime(0, 0), santiago());
  // Only the day is compared, since 00:00 does not exist on the 11th and the result cannot keep
  // Saturday's time.
  EXPECT_EQ(chile.days.day(chile.days.next(6, saturday)), ymd(2022, 9, 11));
}

// Partial days drop toward zero in both directions: 12 hours back gives 0 and 47 hours back gives
// -1. A calendar day shortened to 23 hours still counts as 1.
TEST(DaysBetween, CountsCalendarDaysDroppingPartialOnes) {
  struct Case {
    const QTimeZone* zone;
    QDateTime a, b;
    int expected;
  };
  const auto at = [](const QTimeZone& zone, QDate d, int h, int m = 0) {
    return QDateTime(d, QTime(h, m), zone);
  };
  const Case cases[] = {
      {&berlin(), at(berlin(), ymd(2026, 1, 6), 0), at(berlin(), ymd(2026, 1, 7), 23), 1},
      {&berlin(), at(berlin(), ymd(2026, 1, 6), 0), at(berlin(), ymd(2026, 1, 5), 12), 0},
      {&berlin(), at(berlin(), ymd(2026, 1, 6), 12), at(berlin(), ymd(2026, 1, 4), 13), -1},
      {&berlin(), at(berlin(), ymd(2026, 3, 29), 0), at(berlin(), ymd(2026, 3, 30), 0), 1},
      {&berlin(), at(berlin(), ymd(2026, 12, 31), 8), at(berlin(), ymd(2027, 1, 1), 8), 1},
      {&santiago(), at(santiago(), ymd(2022, 9, 10), 0), at(santiago(), ymd(2022, 9, 11), 1), 1},
      {&santiago(), at(santiago(), ymd(2022, 9, 11), 1), at(santiago(), ymd(2022, 9, 12), 0), 1},
  };
  for (const auto& c : cases) {
    PinnedDays pinned(*c.zone, c.a);
    EXPECT_EQ(pinned.days.between(c.a, c.b), c.expected) << c.a.toString() << " " << c.b.toString();
  }
  EXPECT_EQ(Days::between(ymd(2026, 12, 25), ymd(2027, 1, 8)), 14);
}

TEST(DaysToday, IsTheClocksDayInTheCapturedZone) {
  // 03:30 UTC is already Sunday in Berlin but still Saturday evening in Santiago.
  const QDateTime instant(ymd(2022, 9, 11), QTime(3, 30), QTimeZone::utc());
  // Berlin is at UTC+2 here, so it reads 05:30 on the 11th. Santiago is still at UTC-4 and reads
  // 23:30 on the 10th.
  EXPECT_EQ(PinnedDays(berlin(), instant).days.today(), ymd(2022, 9, 11));
  EXPECT_EQ(PinnedDays(santiago(), instant).days.today(), ymd(2022, 9, 10));
}

TEST(DaysTexts, RelativeAndLength) {
  for (const QTimeZone* zone : {&berlin(), &santiago()}) {
    PinnedDays pinned(*zone, ymd(2026, 12, 28));
    const QDate today = pinned.days.today();
    // Weeks appear only ahead of today, from 14 days on, and only for exact multiples of seven: 21
    // becomes 3 weeks while 15 stays in days. Past distances stay in days, even at 14.
    const std::pair<int, const char*> relative[] = {
        {-14, "14 days ago"}, {-3, "3 days ago"}, {-1, "yesterday"},     {0, "today"},
        {1, "tomorrow"},      {7, "in 7 days"},   {13, "in 13 days"},    {14, "in 2 weeks"},
        {15, "in 15 days"},   {21, "in 3 weeks"}, {1000, "in 1000 days"}};
    for (const auto& [n, text] : relative)
      EXPECT_EQ(pinned.days.relative(today.addDays(n)), text) << n;
  }
  // Both ends count, so an offset of 12 is 13 days. From 14 days the length rounds to the nearest
  // week: offset 16 is 17 days, about 2.4 weeks, and 17 is 18 days, about 2.6. An end before the
  // start gives an empty text.
  const std::pair<int, const char*> lengths[] = {{0, "1 day"},    {1, "2 days"},   {12, "13 days"},
                                                 {13, "2 weeks"}, {16, "2 weeks"}, {17, "3 weeks"},
                                                 {23, "3 weeks"}, {24, "4 weeks"}, {-1, ""}};
  const QDate start = ymd(2026, 12, 25);
  for (const auto& [c, text] : lengths) EXPECT_EQ(Days::length(start, start.addDays(c)), text) << c;
}

// Distance decides, not the calendar year: 183 days either way omits the year, even for July 2025
// seen from January 2026, and 184 shows it.
TEST(DaysTexts, LongShowsTheYearOnlyFarFromToday) {
  PinnedDays pinned(berlin(), ymd(2026, 1, 6));
  const QDate today = pinned.days.today();
  EXPECT_EQ(pinned.days.longText(today), "Tue, Jan 6");
  EXPECT_EQ(pinned.days.longText(today.addDays(183)), "Wed, Jul 8");
  EXPECT_EQ(pinned.days.longText(today.addDays(184)), "Thu, Jul 9, 2026");
  EXPECT_EQ(pinned.days.longText(today.addDays(-183)), "Mon, Jul 7");
  EXPECT_EQ(pinned.days.longText(today.addDays(-184)), "Sun, Jul 6, 2025");
  EXPECT_EQ(pinned.days.monthTitle(ymd(2027, 1, 1)), "January 2027");
  EXPECT_EQ(pinned.days.cellLabel(ymd(2026, 1, 6)), "Tuesday, January 6");
}

// The argument is minutes on the clock face, so 810 is 13:30, and values from 1440 wrap into the
// next day. Adding 600 elapsed minutes to the start of Santiago's day, which begins at 01:00,
// would show 11:00 instead of 10:00.
TEST(DaysTexts, ClockShowsTheWallTimeEvenOnAClockChangeDay) {
  const QString gap = QStringLiteral("\u202f");
  const std::pair<int, QString> faces[] = {
      {0, "12:00" + gap + "AM"},   {30, "12:30" + gap + "AM"},   {600, "10:00" + gap + "AM"},
      {810, "1:30" + gap + "PM"},  {1410, "11:30" + gap + "PM"}, {1440, "12:00" + gap + "AM"},
      {1450, "12:10" + gap + "AM"}};
  // Santiago skips its midnight on 11 September 2022, Berlin repeats 02:00 on 25 October 2026.
  for (const auto& [zone, day] :
       {std::pair(&santiago(), ymd(2022, 9, 11)), std::pair(&berlin(), ymd(2026, 10, 25))}) {
    PinnedDays pinned(*zone, day);
    for (const auto& [m, text] : faces) EXPECT_EQ(pinned.days.clock(m), text) << m;
  }
}

// The offset is the one in force on the pinned day, in hours to at most one decimal, so
// Kathmandu's 5:45 shows as 5.8. The place is the last part of the zone id with underscores as
// spaces, and a zero offset leaves a bare GMT.
TEST(DaysTexts, ZoneLabels) {
  struct Case {
    const char* zone;
    QDate day;
    const char* text;
  };
  const Case cases[] = {
      {"Europe/Berlin", ymd(2026, 1, 6), "GMT+1 Berlin"},
      {"Europe/Berlin", ymd(2026, 7, 6), "GMT+2 Berlin"},
      {"America/Santiago", ymd(2022, 9, 10), "GMT-4 Santiago"},
      {"America/Santiago", ymd(2022, 9, 11), "GMT-3 Santiago"},
      {"Asia/Kolkata", ymd(2026, 1, 6), "GMT+5.5 Kolkata"},
      {"Asia/Kathmandu", ymd(2026, 1, 6), "GMT+5.8 Kathmandu"},
      {"America/New_York", ymd(2026, 1, 6), "GMT-5 New York"},
      {"America/Argentina/Buenos_Aires", ymd(2026, 1, 6), "GMT-3 Buenos Aires"},
      {"UTC", ymd(2026, 1, 6), "GMT UTC"},
  };
  for (const auto& c : cases) {
    const QTimeZone zone(c.zone);
    // QTimeZone is invalid when the id is not available on the system, so the test stops here
    // instead of comparing a meaningless label.
    ASSERT_TRUE(zone.isValid()) << c.zone;
    EXPECT_EQ(PinnedDays(zone, c.day).days.zoneLabel(), c.text);
  }
}

// A day picked on the grid is written and read back as itself whatever the system's zone says,
// and the shared Days keeps the zone it started with.
TEST(DaysZone, DayTextsFollowTheCapturedZoneNotTheSystems) {
  const QTimeZone before = Days::shared().zone();
  const QByteArray saved = qgetenv("TZ");
  qputenv("TZ", "America/Los_Angeles");
  // The C library keeps its own zone state, and tzset makes it read the changed TZ.
  tzset();

  // At this instant it is 00:30 on the 6th in Berlin but 15:30 on the 5th in Los Angeles, so using
  // the system's zone would give the wrong day.
  const QDateTime instant(ymd(2026, 1, 5), QTime(23, 30), QTimeZone::utc());
  PinnedDays pinned(berlin(), instant);
  const QDate today = pinned.days.today();
  EXPECT_EQ(today, ymd(2026, 1, 6));
  EXPECT_EQ(DueDate::text(today), "2026-01-06");
  EXPECT_EQ(Days::date(DueDate::text(today)), today);
  EXPECT_EQ(Days::shared().zone(), before);

  // A null array means TZ was not set at all. Writing it back as an empty value would differ from
  // unset, so the variable is removed. The checks above are EXPECTs, which do not return early, so
  // a failed one still reaches this restore.
  if (saved.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", saved);
  }
  tzset();
}

}  // namespace
}  // namespace vusk::kit

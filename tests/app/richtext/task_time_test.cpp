/*
 * Checks the long form of a task's time, which is made from seconds since the epoch and a Days
 * object that brings the zone and the locale. The instants are built from a wall clock in a named
 * zone, and the expected text is then read in the zone of the Days in use.
 */
#include <gtest/gtest.h>

#include "app/kit/TaskTime.h"
#include "tests/app/kit/pinned_days.h"

namespace vusk::kit {
namespace {

using testing::berlin;
using testing::PinnedDays;
using testing::santiago;

// The seconds are fixed at 42, so they would stand out if the text ever showed them.
std::int64_t secs(int y, int mo, int d, int h, int mi, const QTimeZone& zone) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, 42), zone).toSecsSinceEpoch();
}

TEST(TaskTime, FullHasWeekdayMonthDayAndClockButNoYearOrSeconds) {
  PinnedDays pinned(berlin(), QDate(2025, 3, 4));
  EXPECT_EQ(TaskTime::full(pinned.days, secs(2025, 3, 4, 15, 5, berlin())),
            QStringLiteral("Tuesday, March 4 at 3:05\u202FPM"));
  EXPECT_EQ(TaskTime::full(pinned.days, secs(2019, 12, 30, 0, 7, berlin())),
            QStringLiteral("Monday, December 30 at 12:07\u202FAM"));
  // Past 32 bits of seconds.
  EXPECT_EQ(TaskTime::full(pinned.days, secs(2100, 1, 1, 9, 0, berlin())),
            QStringLiteral("Friday, January 1 at 9:00\u202FAM"));
}

TEST(TaskTime, TheSameInstantReadsInTheDaysZone) {
  // 2:30 in Berlin is 1:30 UTC, and Santiago is three hours behind UTC in early March, hence 10:30
  // on the evening before.
  const std::int64_t instant = secs(2025, 3, 4, 2, 30, berlin());
  PinnedDays here(berlin(), QDate(2025, 3, 4));
  PinnedDays there(santiago(), QDate(2025, 3, 4));
  EXPECT_EQ(TaskTime::full(here.days, instant), QStringLiteral("Tuesday, March 4 at 2:30\u202FAM"));
  EXPECT_EQ(TaskTime::full(there.days, instant),
            QStringLiteral("Monday, March 3 at 10:30\u202FPM"));
}

TEST(TaskTime, ALocaleWithADayClockHasNoDayPeriod) {
  // The clock passed in gives a null time, so the text has to come from the instant, zone and
  // locale alone.
  const Days german(
      berlin(), [] { return QDateTime(); }, QLocale(QLocale::German, QLocale::Germany));
  const auto text = TaskTime::full(german, secs(2025, 3, 4, 15, 5, berlin()));
  EXPECT_TRUE(text.contains(QStringLiteral("Dienstag"))) << text;
  EXPECT_TRUE(text.contains(QStringLiteral("März"))) << text;
  EXPECT_TRUE(text.contains(QStringLiteral("15:05"))) << text;
  EXPECT_FALSE(text.contains(QStringLiteral("2025"))) << text;
}

}  // namespace
}  // namespace vusk::kit

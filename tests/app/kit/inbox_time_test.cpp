/*
 * Checks the short time texts of inbox rows against a clock pinned in Berlin: the age of an item,
 * a clock time with its day where needed, and the start of an event. Each test pins "now", builds
 * instants from Berlin wall time and compares the exact text. The cases sit on both sides of each
 * limit, so moving a limit by one second or one day fails here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/kit/Days.h"
#include "app/kit/InboxTime.h"
#include "core/inbox.h"
#include "tests/app/kit/pinned_days.h"

namespace vusk::kit {
namespace {

using testing::berlin;
using testing::PinnedDays;

// Takes Berlin wall time, so the seconds between two results include any clock change between
// them.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), berlin());
}
std::int64_t secs(const QDateTime& t) { return t.toSecsSinceEpoch(); }

// ICU writes a narrow no-break space before the day period.
QString pm(const char* text) {
  return QString::fromUtf8(text)
      .replace(QStringLiteral(" PM"), QStringLiteral("\u202FPM"))
      .replace(QStringLiteral(" AM"), QStringLiteral("\u202FAM"));
}

// Ages round down: 3599 seconds are 59 minutes, and 21 and a half hours are 21. Six days are
// 518400 seconds; one second less still gives the weekday, exactly six days give the date.
TEST(InboxTime, AgoStepsFromNowThroughMinutesHoursWeekdayAndDate) {
  const QDateTime now = at(2025, 3, 4, 22, 0);  // a Tuesday evening
  PinnedDays pinned(berlin(), now);
  const std::int64_t n = secs(now);
  const struct {
    std::int64_t instant;
    const char* text;
  } cases[] = {
      {n + 500, "now"},  // the future
      {n - 59, "now"},
      {n - 60, "1m"},
      {n - 3599, "59m"},
      {n - 3600, "1h"},
      {secs(at(2025, 3, 4, 0, 30)), "21h"},  // early today stays in hours
      {n - 518399, "Wed"},
      {n - 518400, "Feb 26"},
      {secs(at(2024, 3, 4, 12, 0)), "Mar 4"},  // no year, also for an earlier year
  };
  for (const auto& c : cases) EXPECT_EQ(InboxTime::ago(pinned.days, c.instant), c.text) << c.text;
}

TEST(InboxTime, AgoJustAfterMidnightCountsHoursOnlyUnderSix) {
  PinnedDays pinned(berlin(), at(2025, 3, 5, 3, 0));
  // Four hours back is yesterday but under six hours, so it stays in hours; seven hours back takes
  // the weekday.
  EXPECT_EQ(InboxTime::ago(pinned.days, secs(at(2025, 3, 4, 23, 0))), "4h");
  EXPECT_EQ(InboxTime::ago(pinned.days, secs(at(2025, 3, 4, 20, 0))), "Tue");
  // Across the spring change the hours are real ones: 23:30 to 04:00 is three and a half.
  PinnedDays spring(berlin(), at(2025, 3, 30, 4, 0));
  // The clock faces differ by four and a half hours, which would read "4h", but one hour was
  // skipped that night.
  EXPECT_EQ(InboxTime::ago(spring.days, secs(at(2025, 3, 29, 23, 30))), "3h");
}

TEST(InboxTime, ShortShowsTheDayOnlyWhenNotToday) {
  PinnedDays pinned(berlin(), at(2025, 3, 4, 10, 0));
  EXPECT_EQ(InboxTime::shortAt(pinned.days, at(2025, 3, 4, 15, 5)), pm("3:05 PM"));
  EXPECT_EQ(InboxTime::shortAt(pinned.days, at(2025, 3, 5, 9, 0)), pm("Wed 9:00 AM"));
  EXPECT_EQ(InboxTime::shortAt(pinned.days, at(2025, 3, 3, 15, 5)), pm("Mon 3:05 PM"));
  // A week ahead is a Tuesday again, like today, so the date replaces the weekday.
  EXPECT_EQ(InboxTime::shortAt(pinned.days, at(2025, 3, 11, 15, 5)), pm("Mar 11, 3:05 PM"));
  EXPECT_EQ(InboxTime::shortAt(pinned.days, QDateTime()), "");
}

TEST(InboxTime, EventHasNoClockTimeWhenAllDayAndNothingWithoutAStart) {
  PinnedDays pinned(berlin(), at(2025, 3, 4, 10, 0));
  InboxItem item;
  // An item without a start gives an empty text, not a date from zero.
  EXPECT_EQ(InboxTime::event(pinned.days, item), "");
  item.startsAt = secs(at(2025, 3, 4, 15, 5));
  EXPECT_EQ(InboxTime::event(pinned.days, item), pm("Tue, Mar 4, 3:05 PM"));
  item.allDay = true;
  EXPECT_EQ(InboxTime::event(pinned.days, item), "Tue, Mar 4");
}

TEST(InboxTime, InstantsOutsideTheCalendarShowNoDate) {
  PinnedDays pinned(berlin(), at(2025, 3, 4, 10, 0));
  constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
  constexpr auto highest = std::numeric_limits<std::int64_t>::max();
  // The lowest value lies in the past and would need a date, which it has none of. The highest is
  // in the future, so its age is "now" without any date, while its event text needs one and stays
  // empty.
  EXPECT_EQ(InboxTime::ago(pinned.days, lowest), "");
  EXPECT_EQ(InboxTime::ago(pinned.days, highest), "now");
  EXPECT_EQ(InboxTime::event(pinned.days, highest, false), "");
}

}  // namespace
}  // namespace vusk::kit

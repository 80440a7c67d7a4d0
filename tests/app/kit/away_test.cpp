// The out-of-office texts: the end day, the start day with its year rule, the notice's sentence
// and its note with the paused reminder.

#include "app/kit/Away.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "core/chat.h"
#include "core/people.h"

using namespace vusk;
using namespace vusk::kit;

namespace {

// Pins the clock to noon on March 4, 2026 in New York with US English texts, so "this year" is
// 2026 in these tests. The zone has to stay declared before the days: their initializer copies
// from it, and the clock lambda reads it.
struct AwayTexts : ::testing::Test {
  QTimeZone zone{"America/New_York"};
  Days days{zone, [this] { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), zone); },
            QLocale(QLocale::English, QLocale::UnitedStates)};

  // Active is passed in, not worked out from the dates, so a test can pair any period with either
  // state.
  OutOfOfficeRecord ooo(const char* from, const char* to, bool active) {
    OutOfOfficeRecord r;
    r.startsOn = from;
    r.endsOn = to;
    r.active = active;
    return r;
  }
};

}  // namespace

TEST_F(AwayTexts, EndDayHasAWeekdayAndNeverAYear) {
  EXPECT_EQ(oooUntil(days, ooo("2026-03-01", "2026-03-06", true)), "Fri, Mar 6");
  EXPECT_EQ(oooUntil(days, ooo("2026-03-01", "2027-01-01", true)), "Fri, Jan 1");
  // Month 13 is no date, so the raw text comes back unchanged.
  EXPECT_EQ(oooUntil(days, ooo("", "2026-13-01", true)), "2026-13-01");
  EXPECT_EQ(oooUntil(days, ooo("", "", true)), "");
}

TEST_F(AwayTexts, StartDayShowsTheYearOnlyOutsideThisOne) {
  // The calendar year decides, not the distance: December 31 is months away and has no year, the
  // day after it has one.
  EXPECT_EQ(dueShort(days, "2026-12-31"), "Dec 31");
  EXPECT_EQ(dueShort(days, "2027-01-01"), "Jan 1, 2027");
  EXPECT_EQ(dueShort(days, "next week"), "next week");
  EXPECT_EQ(dueShort(days, ""), "");
}

TEST_F(AwayTexts, NoticeSentenceAndNote) {
  MemberRecord m;
  // The leading blanks are skipped before the first name is cut out.
  m.name = "  Ann Lee";
  auto running = ooo("2026-03-01", "2026-03-06", true);
  EXPECT_EQ(oooLead(days, m, running), "Ann is out of office until Fri, Mar 6.");
  // Not active selects the "from ... to" form, whose start follows the year rule while its end
  // never shows a year.
  auto later = ooo("2025-12-29", "2026-03-06", false);
  EXPECT_EQ(oooLead(days, m, later), "Ann is out of office from Dec 29, 2025 to Fri, Mar 6.");
  m.name = "";
  EXPECT_EQ(oooLead(days, m, running), " is out of office until Fri, Mar 6.");

  EXPECT_EQ(oooNoteText(running), "");
  running.pause = true;
  EXPECT_EQ(oooNoteText(running),
            "Notifications are paused, so they\u2019ll see this when they\u2019re back.");
  // A note of blanks is not an empty one: its two spaces stay and the joining space makes three.
  running.note = "  ";
  EXPECT_EQ(oooNoteText(running),
            "   Notifications are paused, so they\u2019ll see this when they\u2019re back.");
  later.pause = true;
  later.note = "Back soon";
  EXPECT_EQ(oooNoteText(later), "Back soon");  // paused needs the period to be running
}

// The calendar's colours, its time and date texts in several zones, wall times on days whose
// clock changes, the month cells' room and days, and the day and week grids' lanes, overlap
// layouts, picks, block frames and drag steps.

#include <gtest/gtest.h>

#include <QTimeZone>

#include "app/calendar/CalendarLook.h"
#include "app/calendar/EventCardLogic.h"
#include "app/calendar/MonthGridLogic.h"
#include "app/calendar/WeekGridLogic.h"
#include "tests/app/kit/pinned_days.h"

using namespace vusk;
using namespace vusk::calendar;
using vusk::kit::testing::PinnedDays;

namespace {

// ICU 72 puts a narrow no-break space before the day period.
const QString kAm = QStringLiteral("\u202FAM");
// The expected texts append these two, so an ordinary space before AM or PM in the output fails
// the comparison.
const QString kPm = QStringLiteral("\u202FPM");

// Takes an IANA zone name. QTimeZone gives an invalid zone for a name it does not know, so the
// tests need the host's zone data to hold these names.
QTimeZone zone(const char* id) { return QTimeZone(QByteArray(id)); }

// The hour is a wall hour of that zone and must be 0 to 23, as QTime(24, 0) is invalid. The end of
// a day is therefore written as the next day's start.
std::int64_t at(const QTimeZone& z, QDate d, int h, int m = 0) {
  return QDateTime(d, QTime(h, m), z).toSecsSinceEpoch();
}

// The last day is inclusive but endsAt is exclusive: Jan 9 to Jan 11 ends at the start of Jan 12.
// startOfDay is used rather than 00:00 because some days begin later, as in Santiago on
// 2026-09-06.
CalendarItem allDay(const QTimeZone& z, QDate first, QDate last) {
  CalendarItem i;
  i.kind = "event";
  i.allDay = true;
  i.startsAt = first.startOfDay(z).toSecsSinceEpoch();
  i.endsAt = last.addDays(1).startOfDay(z).toSecsSinceEpoch();
  return i;
}

// The order of the two times is not checked. Tests below rely on this to build empty and backwards
// items.
CalendarItem timed(std::int64_t from, std::int64_t to) {
  CalendarItem i;
  i.kind = "event";
  i.startsAt = from;
  i.endsAt = to;
  return i;
}

// The alpha is dropped here, so a translucent fill compares equal to its solid colour and its
// opacity needs a check of its own.
QString hex(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours

TEST(CalendarLook, familiesByExactId) {
  // The fill and text columns hold the light theme only. Ids match exactly, including case:
  // "Mine", an unknown id and the empty id all get the same grey family.
  struct Case {
    const char* id;
    const char* solid;
    const char* fill;
    const char* text;
  };
  for (const Case& c :
       {Case{"mine", "#3E63DD", "#E8EEFF", "#1E3A8A"},
        Case{"workspace", "#2F8F7F", "#DDF1EC", "#0F5247"},
        Case{"tasks", "#6E6AE8", "#EEEDFC", "#3F3BB5"},
        Case{"Mine", "#6B7280", "#F1F3F6", "#4B5563"}, Case{"out", "#6B7280", "#F1F3F6", "#4B5563"},
        Case{"", "#6B7280", "#F1F3F6", "#4B5563"}}) {
    EXPECT_EQ(hex(ink::solid(c.id)), c.solid) << c.id;
    EXPECT_EQ(hex(ink::fill(c.id, false)), c.fill) << c.id;
    EXPECT_EQ(hex(ink::text(c.id, false)), c.text) << c.id;
    // Dark: the solid colour faintly, and one near-white text for every calendar.
    EXPECT_EQ(hex(ink::fill(c.id, true)), c.solid) << c.id;
    // QColor keeps channels as 16-bit integers, so 0.26 does not come back exactly. The tolerance
    // covers that rounding and still catches a change of one hundredth.
    EXPECT_NEAR(ink::fill(c.id, true).alphaF(), 0.26, 1e-4);
    EXPECT_EQ(ink::text(c.id, true), ink::text("workspace", true));
    EXPECT_NEAR(ink::text(c.id, true).alphaF(), 0.92, 1e-4);
  }
}

// A project colour only counts when it is set and the kind is "milestone". Until then the item
// takes the inks of its calendar, here "tasks", and that fallback is checked first.
TEST(CalendarLook, milestonesTakeTheirProjectsColour) {
  CalendarItem m;
  m.kind = "milestone";
  m.calendar = "tasks";
  EXPECT_EQ(ink::ink(m, false), ink::text("tasks", false));
  EXPECT_EQ(ink::barFill(m, false), ink::fill("tasks", false));
  EXPECT_EQ(ink::dot(m), ink::tasks());
  m.projectColor = "#C2410C";
  // 45 % toward black: each channel times 0.55.
  EXPECT_EQ(ink::ink(m, false),
            QColor::fromRgbF(0xC2 / 255.0 * 0.55, 0x41 / 255.0 * 0.55, 0x0C / 255.0 * 0.55));
  // The darkened ink is for the light theme only. In the dark theme the text stays the shared
  // near-white even with a project colour set.
  EXPECT_EQ(ink::ink(m, true), ink::text("tasks", true));
  EXPECT_EQ(hex(ink::barFill(m, false)), "#C2410C");
  // The bar keeps the project's colour in both themes and differs only in opacity, 0.16 in light
  // and 0.3 in dark. This is why hue and alpha are compared apart.
  EXPECT_NEAR(ink::barFill(m, false).alphaF(), 0.16, 1e-4);
  EXPECT_NEAR(ink::barFill(m, true).alphaF(), 0.3, 1e-4);
  EXPECT_EQ(hex(ink::dot(m)), "#C2410C");
  // Another kind ignores a project colour.
  m.kind = "task";
  // The project colour is still set at this point, so only the changed kind can bring the
  // calendar's ink back.
  EXPECT_EQ(ink::ink(m, false), ink::text("tasks", false));
}

// ---------------------------------------------------------------------------------------------
// Texts

TEST(CalendarText, clockAndCompactTimes) {
  const auto z = zone("Europe/Berlin");
  PinnedDays p(z, QDate(2026, 1, 5));
  const QDate d(2026, 1, 5);
  // The clock text keeps its minutes and names no day period, so 0:00 and 12:00 both read "12:00".
  // The compact text drops ":00" and adds a or p, which tells them apart as "12a" and "12p".
  struct Case {
    int h, m;
    const char* clock;
    const char* compact;
  };
  for (const Case& c :
       {Case{9, 5, "9:05", "9:05a"}, Case{0, 0, "12:00", "12a"}, Case{12, 30, "12:30", "12:30p"},
        Case{15, 0, "3:00", "3p"}, Case{9, 0, "9:00", "9a"}, Case{9, 30, "9:30", "9:30a"},
        Case{12, 0, "12:00", "12p"}, Case{13, 15, "1:15", "1:15p"}, Case{23, 45, "11:45", "11:45p"},
        Case{12, 5, "12:05", "12:05p"}, Case{0, 30, "12:30", "12:30a"},
        Case{10, 0, "10:00", "10a"}}) {
    EXPECT_EQ(text::clock(p.days, at(z, d, c.h, c.m)), c.clock) << c.h << ":" << c.m;
    EXPECT_EQ(text::compact(p.days, at(z, d, c.h, c.m)), c.compact) << c.h << ":" << c.m;
  }
}

// The same wall times read the same in every zone.
TEST(CalendarText, whenInFourZones) {
  // The items are rebuilt in each zone, so their epoch seconds differ while the expected strings
  // stay fixed. Any reading in UTC or in the host's zone would show up as another hour or day.
  for (const char* id : {"Europe/Berlin", "America/Santiago", "Asia/Kathmandu", "UTC"}) {
    const auto z = zone(id);
    PinnedDays p(z, QDate(2026, 1, 5));
    const QDate mon(2026, 1, 5);
    // A single day gets "all day" after its name, while a range names its first and last day
    // instead. The stored end is the start of the day after, so the text has to step back: Jan 9
    // to 11 ends at Jan 12 and still reads "Sun, Jan 11".
    EXPECT_EQ(text::when(p.days, allDay(z, mon, mon)), "Mon, Jan 5 · all day") << id;
    EXPECT_EQ(text::when(p.days, allDay(z, QDate(2026, 1, 9), QDate(2026, 1, 11))),
              "Fri, Jan 9 to Sun, Jan 11")
        << id;
    // The day period stands once, after the end time, and belongs to the end. 23:00 to 1:00
    // therefore reads "11:00 to 1:00" with AM.
    EXPECT_EQ(text::when(p.days, timed(at(z, mon, 9), at(z, mon, 10, 30))),
              "Mon, Jan 5 · 9:00 to 10:30" + kAm)
        << id;
    // The end's day is never named.
    EXPECT_EQ(text::when(p.days, timed(at(z, mon, 23), at(z, mon.addDays(1), 1))),
              "Mon, Jan 5 · 11:00 to 1:00" + kAm)
        << id;
  }
}

TEST(CalendarText, hourLabelsReadTheWallHour) {
  const auto berlin = zone("Europe/Berlin");
  // The hour label is asked for without a date, so the pinned today decides which day is read. The
  // clock-change cases below pin the change days themselves for that reason.
  PinnedDays plain(berlin, QDate(2026, 3, 10));
  EXPECT_EQ(text::hour(plain.days, 0), "12" + kAm);
  EXPECT_EQ(text::hour(plain.days, 9), "9" + kAm);
  EXPECT_EQ(text::hour(plain.days, 12), "12" + kPm);
  EXPECT_EQ(text::hour(plain.days, 15), "3" + kPm);
  // Counting elapsed hours from the day's start would name 4 AM and 2 AM here.
  PinnedDays spring(berlin, QDate(2026, 3, 29));
  EXPECT_EQ(text::hour(spring.days, 3), "3" + kAm);
  // 23 elapsed hours fill the whole of this short day and would land on the next midnight, so the
  // last row is checked as well.
  EXPECT_EQ(text::hour(spring.days, 23), "11" + kPm);
  PinnedDays autumn(berlin, QDate(2026, 10, 25));
  EXPECT_EQ(text::hour(autumn.days, 3), "3" + kAm);
}

TEST(CalendarText, repeatRules) {
  const auto z = zone("America/Santiago");
  PinnedDays p(z, QDate(2026, 1, 5));
  // A missing text means the rule has nothing to say: "none", the empty rule and "Daily" with a
  // capital all give nullopt, even with an end date present. The weekday or day of the month comes
  // from the series' start.
  struct Case {
    const char* repeat;
    QDate series;
    std::optional<std::string> until;
    std::optional<QString> text;
  };
  const QDate mon(2026, 1, 5);
  // "2026-13-01" is not a date, so the until part is left out and the rest of the text stays.
  for (const Case& c : {
           Case{"daily", mon, std::nullopt, QStringLiteral("every day")},
           Case{"daily", mon, "2026-01-31", QStringLiteral("every day until Jan 31")},
           Case{"weekdays", mon, std::nullopt, QStringLiteral("every weekday")},
           Case{"weekly", mon, "2026-03-02", QStringLiteral("weekly on Monday until Mar 2")},
           Case{"biweekly", mon, std::nullopt, QStringLiteral("every 2 weeks on Monday")},
           Case{"monthly", QDate(2026, 1, 22), std::nullopt, QStringLiteral("monthly on the 22nd")},
           Case{"monthly", QDate(2026, 1, 11), std::nullopt, QStringLiteral("monthly on the 11th")},
           Case{"monthly", QDate(2026, 1, 1), "2026-13-01", QStringLiteral("monthly on the 1st")},
           Case{"none", mon, "2026-01-31", std::nullopt},
           Case{"", mon, std::nullopt, std::nullopt},
           Case{"Daily", mon, std::nullopt, std::nullopt},
       }) {
    CalendarItem i;
    i.repeat = c.repeat;
    i.repeatUntil = c.until;
    // Late in the evening: the series' day is the wall day, not the UTC one.
    i.seriesStartsAt = at(z, c.series, 23, 30);
    // Santiago is at UTC-3 in January, so 23:30 is 02:30 UTC on the next day. Read in UTC, the
    // Monday series would say Tuesday and the 22nd would become the 23rd.
    EXPECT_EQ(text::repeats(p.days, i), c.text) << c.repeat;
  }
}

// 11 to 13 take "th" despite their last digit, and so does 111, while 21, 22 and 101 follow the
// last digit. Zero and negative numbers take "th" too, so -22 does not become "nd".
TEST(CalendarText, ordinalSuffixes) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "st"},  {2, "nd"},  {3, "rd"},   {4, "th"},   {11, "th"}, {12, "th"}, {13, "th"},
      {21, "st"}, {22, "nd"}, {101, "st"}, {111, "th"}, {0, "th"},  {-1, "th"}, {-22, "th"}};
  for (const auto& [n, suffix] : cases) EXPECT_EQ(text::ordinal(n), suffix) << n;
}

TEST(CalendarText, offsetWithOneFractionDigitAtMost) {
  // Kathmandu is 5 h 45 min ahead, which is 5.75 hours and rounds to 5.8. Whole hours show no
  // fraction, and a zero offset shows no number.
  const std::pair<const char*, const char*> cases[] = {{"Europe/Berlin", "GMT+1"},
                                                       {"America/Los_Angeles", "GMT-8"},
                                                       {"Asia/Kolkata", "GMT+5.5"},
                                                       {"Asia/Kathmandu", "GMT+5.8"},
                                                       {"UTC", "GMT"}};
  for (const auto& [id, text] : cases) {
    // The pinned day lies in January, so Berlin and Los Angeles show their winter offsets. A
    // summer day would need other expected texts.
    PinnedDays p(zone(id), QDate(2026, 1, 5));
    EXPECT_EQ(p.days.offsetText(), text) << id;
  }
}

TEST(CalendarText, monthCellLabels) {
  PinnedDays p(zone("Europe/Berlin"), QDate(2026, 3, 10));
  // The month is named on the first of each month only, which marks where a new month begins
  // inside the grid.
  EXPECT_EQ(text::dayLabel(p.days, QDate(2026, 3, 1)), "Mar 1");
  EXPECT_EQ(text::dayLabel(p.days, QDate(2026, 4, 1)), "Apr 1");
  EXPECT_EQ(text::dayLabel(p.days, QDate(2026, 3, 31)), "31");
}

// ---------------------------------------------------------------------------------------------
// Wall times

TEST(Days, wallTimesOnClockChangeDays) {
  const auto berlin = zone("Europe/Berlin");
  PinnedDays p(berlin, QDate(2026, 3, 10));
  const QDate spring(2026, 3, 29);
  const auto utc = [](const QDateTime& t) { return t.toUTC().time(); };
  // The second argument is wall minutes since midnight, so 540 is 09:00. At UTC+2 that is 07:00
  // UTC; adding 540 elapsed minutes to the day's start would give 08:00 UTC, which is 10:00 on the
  // wall.
  EXPECT_EQ(utc(p.days.at(spring, 540)), QTime(7, 0));  // 09:00 summer time
  EXPECT_EQ(p.days.at(spring, 540).toTimeZone(berlin).time(), QTime(9, 0));
  // 02:30 is skipped: the end of the gap.
  EXPECT_EQ(p.days.at(spring, 150).toTimeZone(berlin).time(), QTime(3, 0));
  EXPECT_EQ(p.days.at(spring, 1380).toTimeZone(berlin).time(), QTime(23, 0));
  // 1440 is a valid input and means the start of the next day, so a span can end exactly at
  // midnight.
  EXPECT_EQ(p.days.at(spring, 1440), QDate(2026, 3, 30).startOfDay(berlin));
  EXPECT_EQ(p.days.at(spring, 0), spring.startOfDay(berlin));
  // After the clock goes back Berlin is at UTC+1 again, so 09:00 is 08:00 UTC. Elapsed minutes
  // would be an hour early here, the opposite error to spring.
  EXPECT_EQ(p.days.at(QDate(2026, 10, 25), 540).toUTC().time(), QTime(8, 0));
  // A day that starts at 01:00.
  const auto santiago = zone("America/Santiago");
  PinnedDays s(santiago, QDate(2026, 9, 1));
  // Minute 0 falls into the skipped hour and moves to its end, 01:00. Minute 540 is still 09:00,
  // so the shift at the start does not carry through the day.
  EXPECT_EQ(s.days.at(QDate(2026, 9, 6), 0).toTimeZone(santiago).time(), QTime(1, 0));
  EXPECT_EQ(s.days.at(QDate(2026, 9, 6), 540).toTimeZone(santiago).time(), QTime(9, 0));
}

// ---------------------------------------------------------------------------------------------
// Month cells

TEST(MonthGridLogic, roomByHeightAndScale) {
  struct Case {
    int count;
    double height, scale;
    int shown;
  };
  // All items show if they fit; otherwise one row is given up. Height 130 at scale 1 holds four
  // rows, so four items show in full but five show only three. At 55 there is one row: a single
  // item shows, but with three items none do.
  for (const Case& c : {Case{4, 130, 1, 4}, Case{5, 130, 1, 3}, Case{3, 54, 1, 0},
                        Case{1, 55, 1, 1}, Case{3, 55, 1, 0}, Case{0, 130, 1, 0},
                        Case{3, 130, 1.5, 1}, Case{2, 130, 1.5, 2}, Case{9, 20, 1, 0}}) {
    EXPECT_EQ(shownCount(c.count, c.height, c.scale), c.shown)
        << c.count << " in " << c.height << " at " << c.scale;
  }
}

TEST(MonthGridLogic, itemsLieInTheDaysTheyOverlap) {
  const auto z = zone("Europe/Berlin");
  PinnedDays p(z, QDate(2026, 3, 10));
  // March 1 is a Sunday and weeks start on Monday, so the grid opens on Feb 23. The fixed cell
  // indexes further down all count from that day.
  const auto grid = kit::Days::grid(QDate(2026, 3, 1));
  ASSERT_EQ(grid.front(), QDate(2026, 2, 23));
  CalendarItem weekend = allDay(z, QDate(2026, 3, 13), QDate(2026, 3, 15));
  weekend.id = "weekend";
  // The end is exclusive: an item that stops at the 11th's start must lie in the 10th only.
  CalendarItem toMidnight =
      timed(at(z, QDate(2026, 3, 10), 22), QDate(2026, 3, 11).startOfDay(z).toSecsSinceEpoch());
  toMidnight.id = "late";
  const std::int64_t dayStart = QDate(2026, 3, 18).startOfDay(z).toSecsSinceEpoch();
  // Start and end are the same instant, exactly on a day's start. Such an item covers no time and
  // appears in no cell, neither on the 18th nor on the day before.
  CalendarItem empty = timed(dayStart, dayStart);
  empty.id = "empty";
  // Across the clock change: the 29th is 23 hours long.
  CalendarItem changeDay = timed(at(z, QDate(2026, 3, 29), 23), at(z, QDate(2026, 3, 29), 23, 30));
  changeDay.id = "change";
  const auto cells =
      monthCells(p.days, grid, QDate(2026, 3, 1), {weekend, toMidnight, empty, changeDay}, 130, 1);
  ASSERT_EQ(cells.size(), 42u);
  // Only shown items are collected, not hidden ones. No day here has more than one item and the
  // cells are 130 high, so nothing is lost to overflow.
  const auto ids = [&](QDate d) {
    std::vector<std::string> out;
    for (const auto& c : cells)
      if (c.day == d)
        for (const auto& i : c.shown) out.push_back(i.id);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(ids(QDate(2026, 3, 12)), V{});
  EXPECT_EQ(ids(QDate(2026, 3, 13)), V{"weekend"});
  EXPECT_EQ(ids(QDate(2026, 3, 15)), V{"weekend"});
  EXPECT_EQ(ids(QDate(2026, 3, 16)), V{});
  EXPECT_EQ(ids(QDate(2026, 3, 10)), V{"late"});
  EXPECT_EQ(ids(QDate(2026, 3, 11)), V{});
  EXPECT_EQ(ids(QDate(2026, 3, 18)), V{});
  EXPECT_EQ(ids(QDate(2026, 3, 29)), V{"change"});
  EXPECT_EQ(ids(QDate(2026, 3, 30)), V{});
  // An item over several days leads in its first cell only: its card opens there.
  const auto leads = [&](QDate d) {
    // The flags run parallel to the cell's shown items, one for each. A day outside the grid would
    // give an empty list and fail the comparison.
    for (const auto& c : cells)
      if (c.day == d) return c.leads;
    return std::vector<bool>{};
  };
  EXPECT_EQ(leads(QDate(2026, 3, 13)), std::vector<bool>{true});
  EXPECT_EQ(leads(QDate(2026, 3, 14)), std::vector<bool>{false});
  EXPECT_EQ(leads(QDate(2026, 3, 15)), std::vector<bool>{false});
  // Labels, today and the shown month.
  EXPECT_EQ(cells[0].label, "23");
  EXPECT_FALSE(cells[0].inMonth);
  // Cell 0 is Feb 23, so cell 6 is March 1, cell 15 is March 10 and cell 37, 31 days after cell 6,
  // is April 1. The two first days carry their month's name, and only those inside March count as
  // in the month.
  EXPECT_EQ(cells[6].label, "Mar 1");
  EXPECT_TRUE(cells[6].inMonth);
  EXPECT_EQ(cells[37].label, "Apr 1");
  EXPECT_FALSE(cells[37].inMonth);
  EXPECT_TRUE(cells[15].today);
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const MonthCell& c) { return c.today; }),
            1);
}

TEST(MonthGridLogic, overflowCountsWhatDoesNotFit) {
  const auto z = zone("UTC");
  PinnedDays p(z, QDate(2026, 3, 10));
  std::vector<CalendarItem> items;
  for (int k = 0; k < 5; ++k) {
    CalendarItem i = timed(at(z, QDate(2026, 3, 2), 9 + k), at(z, QDate(2026, 3, 2), 10 + k));
    i.id = std::to_string(k);
    items.push_back(i);
  }
  const auto grid = kit::Days::grid(QDate(2026, 3, 1));
  const auto tall = monthCells(p.days, grid, QDate(2026, 3, 1), items, 130, 1);
  // Cell 7 is March 2. Four rows fit at this height, five items do not, so three show and the
  // remaining two are counted; shown and hidden always add up to the five given.
  EXPECT_EQ(tall[7].shown.size(), 3u);
  EXPECT_EQ(tall[7].shown.front().id, "0");  // in the given order
  EXPECT_EQ(tall[7].hidden, 2);
  const auto low = monthCells(p.days, grid, QDate(2026, 3, 1), items, 54, 1);
  EXPECT_TRUE(low[7].shown.empty());
  // At 54 not even one row fits, so nothing shows and the count must still report all five.
  EXPECT_EQ(low[7].hidden, 5);
}

TEST(EventCard, answerSummary) {
  const auto guests = [](std::initializer_list<std::optional<std::string>> answers) {
    std::vector<CalendarGuest> out;
    for (const auto& a : answers) out.push_back({"u", "G", a, false});
    return out;
  };
  // A guest without an answer counts as waiting. The parts come in the fixed order yes, maybe, no,
  // waiting, whatever the guests' order, and a part with no guests is left out.
  EXPECT_EQ(answerSummary(guests({std::nullopt, std::nullopt, std::nullopt})), "3 waiting");
  EXPECT_EQ(answerSummary(guests({"yes", "maybe", "yes"})), "2 yes, 1 maybe");
  EXPECT_EQ(answerSummary(guests({"no", std::nullopt, "yes", "maybe", std::nullopt})),
            "1 yes, 1 maybe, 1 no, 2 waiting");
  // An answer outside the known three is counted nowhere, not even as waiting, so a lone one
  // leaves the text empty.
  EXPECT_EQ(answerSummary(guests({"perhaps"})), "");
  EXPECT_EQ(answerSummary({}), "");
}

// ---------------------------------------------------------------------------------------------
// Day and week grids (Berlin, the week of Monday 2026-03-09, today Tuesday the 10th)

namespace {

std::vector<QDate> week() {
  std::vector<QDate> out;
  for (int k = 0; k < 7; ++k) out.push_back(QDate(2026, 3, 9).addDays(k));
  return out;
}

// The pointers refer into the given vector and own nothing. The vector must outlive them and must
// not grow while they or any lanes or blocks built from them are in use.
std::vector<const CalendarItem*> pointers(const std::vector<CalendarItem>& items) {
  std::vector<const CalendarItem*> out;
  for (const auto& i : items) out.push_back(&i);
  return out;
}

}  // namespace

TEST(WeekGrid, allDayLanesFirstComeFirstPlaced) {
  const auto z = zone("Europe/Berlin");
  PinnedDays p(z, QDate(2026, 3, 10));
  const QDate mon(2026, 3, 9);
  const auto item = [&](std::string id, QDate first, QDate last) {
    CalendarItem i = allDay(z, first, last);
    i.id = std::move(id);
    return i;
  };
  const CalendarItem a = item("A", mon, mon.addDays(2)),
                     b = item("B", mon.addDays(1), mon.addDays(1)),
                     c = item("C", mon.addDays(3), mon.addDays(3));
  // Each item, in the given order, takes the lowest lane free on all its days. With A first, A
  // holds lane 0 on days 0 to 2, B goes to lane 1, and C on day 3 returns to lane 0. With B first,
  // A has to take lane 1.
  struct Case {
    const char* name;
    std::vector<CalendarItem> items;
    std::vector<QDate> days;
    std::string placed;  // id:first+span@lane, in the items' order
    int lanes;
  };
  // With its end moved to its start the item covers no day, so it gets no lane at all and the
  // expected lane count is 0.
  CalendarItem none = item("none", mon.addDays(2), mon.addDays(2));
  none.endsAt = none.startsAt;
  CalendarItem toThursday =
      item("wed", mon.addDays(2), mon.addDays(2));  // ends at Thursday's start
  // Spans are cut to the visible days: Saturday to Tuesday shows as days 0 and 1, and an item from
  // Saturday into the next week keeps a span of 2. With Tuesday as the only day, A and B both
  // start at 0 and stack.
  const std::vector<Case> cases = {
      {"order A B C", {a, b, c}, week(), "A:0+3@0 B:1+1@1 C:3+1@0", 2},
      {"order B A C", {b, a, c}, week(), "B:1+1@0 A:0+3@1 C:3+1@0", 2},
      {"one day, three lanes",
       {item("x", mon, mon), item("y", mon, mon), item("z", mon, mon)},
       week(),
       "x:0+1@0 y:0+1@1 z:0+1@2",
       3},
      {"from the Saturday before",
       {item("s", mon.addDays(-2), mon.addDays(1))},
       week(),
       "s:0+2@0",
       1},
      {"past the Sunday", {item("l", mon.addDays(5), mon.addDays(9))}, week(), "l:5+2@0", 1},
      {"ends at a day's start", {toThursday}, week(), "wed:2+1@0", 1},
      {"no day covered", {none}, week(), "", 0},
      {"day mode stacks", {a, b}, {mon.addDays(1)}, "A:0+1@0 B:0+1@1", 2},
      {"no days", {a}, {}, "", 0},
  };
  for (const Case& k : cases) {
    const auto items = pointers(k.items);
    const auto lanes = allDayLanes(p.days, k.days, items);
    std::string got;
    int count = 0;
    for (const Lane& l : lanes) {
      if (!got.empty()) got += ' ';
      got += l.item->id + ":" + std::to_string(l.first) + "+" + std::to_string(l.span) + "@" +
             std::to_string(l.lane);
      count = std::max(count, l.lane + 1);
    }
    EXPECT_EQ(got, k.placed) << k.name;
    EXPECT_EQ(count, k.lanes) << k.name;
  }
  // The area: one lane at least, 20 points a lane, and a bar inset 3 points into its days.
  EXPECT_EQ(laneAreaHeight(0, 1), 28);
  // The height is 8 plus 20 for each lane, so two lanes give 48, and no lanes count as one. The
  // whole sum grows with the scale: one lane at 2 is 56.
  EXPECT_EQ(laneAreaHeight(2, 1), 48);
  EXPECT_EQ(laneAreaHeight(3, 1), 68);
  EXPECT_EQ(laneAreaHeight(10, 1), 208);
  // Two columns of 100 plus the inset of 3 give x 203, and three columns less both insets give
  // 294. The second lane starts at 4 + 20 = 24.
  EXPECT_EQ(laneFrame({nullptr, 2, 3, 1}, 100, 1), QRectF(203, 24, 294, 18));
  EXPECT_EQ(laneAreaHeight(1, 2), 56);
}

TEST(WeekGrid, dayLayoutSharesTheWidthInClusters) {
  const auto z = zone("Europe/Berlin");
  PinnedDays p(z, QDate(2026, 3, 10));
  const QDate d(2026, 3, 10);
  const auto t = [&](std::string id, int h1, int m1, int h2, int m2) {
    CalendarItem i = timed(at(z, d, h1, m1), at(z, d, h2, m2));
    i.id = std::move(id);
    return i;
  };
  CalendarItem backwards = t("back", 9, 0, 8, 0);
  CalendarItem overnight = timed(at(z, d, 22), at(z, d.addDays(1), 2));
  overnight.id = "night";
  CalendarItem late = timed(at(z, d, 23, 50), at(z, d.addDays(1), 1));
  late.id = "late";
  // Starts at 9:00:30, so 59 and a half minutes remain. The top falls back to minute 540 and the
  // length to 59.
  CalendarItem halfMinute = timed(at(z, d, 9) + 30, at(z, d, 10));
  halfMinute.id = "sec";
  struct Case {
    const char* name;
    std::vector<CalendarItem> items;
    std::string placed;  // id:top+length@x/width, in the layout's order
  };
  // Items that overlap, directly or through others, form a cluster and share one column count. An
  // end equal to a start is no overlap. In the last case C reuses A's column at 10:00 while B
  // keeps the cluster open; at 11:00 B has ended, so D starts afresh at full width.
  const std::vector<Case> cases = {
      {"none", {}, ""},
      {"ends before it starts", {backwards}, "back:540+15@0/1"},
      {"past midnight is cut", {overnight}, "night:1320+120@0/1"},
      {"late start", {late}, "late:1430+10@0/1"},
      {"seconds dropped", {halfMinute}, "sec:540+59@0/1"},
      {"the longer first",
       {t("s", 9, 0, 9, 30), t("l", 9, 0, 11, 0)},
       "l:540+120@0/0.5 s:540+30@0.5/0.5"},
      {"back to back", {t("A", 9, 0, 10, 0), t("B", 10, 0, 11, 0)}, "A:540+60@0/1 B:600+60@0/1"},
      {"a column frees",
       {t("A", 9, 0, 12, 0), t("B", 9, 30, 10, 0), t("C", 10, 30, 11, 0)},
       "A:540+180@0/0.5 B:570+30@0.5/0.5 C:630+30@0.5/0.5"},
      {"one cluster, two columns",
       {t("A", 9, 0, 17, 0), t("B", 10, 0, 11, 0), t("C", 12, 0, 13, 0)},
       "A:540+480@0/0.5 B:600+60@0.5/0.5 C:720+60@0.5/0.5"},
      {"three alike",
       {t("x", 9, 0, 10, 0), t("y", 9, 0, 10, 0), t("z", 9, 0, 10, 0)},
       "x:540+60@0/0.333 y:540+60@0.333/0.333 z:540+60@0.667/0.333"},
      {"a new cluster after",
       {t("A", 9, 0, 10, 0), t("B", 9, 30, 11, 0), t("C", 10, 0, 10, 30), t("D", 11, 0, 11, 15)},
       "A:540+60@0/0.5 B:570+90@0.5/0.5 C:600+30@0/0.5 D:660+15@0/1"},
  };
  // Three significant digits make thirds comparable as text: 0.333 and 0.667.
  const auto num = [](double v) { return QString::number(v, 'g', 3).toStdString(); };
  for (const Case& k : cases) {
    const auto items = pointers(k.items);
    std::string got;
    // The order is part of the check: by start, then the longer first, and equal items as given.
    // An item that ends before it starts gets 15 minutes, but a block cut at midnight may be
    // shorter, as 23:50 with 10.
    for (const Placed& pl : dayLayout(p.days, d, items)) {
      if (!got.empty()) got += ' ';
      got += pl.item->id + ":" + std::to_string(pl.top) + "+" + std::to_string(pl.length) + "@" +
             num(pl.x) + "/" + num(pl.width);
    }
    EXPECT_EQ(got, k.placed) << k.name;
  }
}

TEST(WeekGrid, blockFramesAtThreeScales) {
  struct Case {
    double scale;
    Placed placed;
    double column;
    QRectF frame;
  };
  // At scale 1 an hour is 64 high, so minute 540 lies at 576 plus 1, and 60 minutes less the gap
  // are 62. With a column of 150, W is 142 and the right half starts at 3 + 71 = 74. At 0.85 the
  // inset, the margin and the gap are rounded to whole points, 3, 7 and 2.
  for (const Case& c : std::vector<Case>{
           // Full width from 3 to 3 + W, W the column less 8; a gap of 2 under each block.
           {1, {nullptr, 540, 60, 0, 1}, 150, QRectF(3, 577, 142, 62)},
           {1, {nullptr, 540, 60, 0.5, 0.5}, 150, QRectF(74, 577, 71, 62)},
           // Late and short: at least 18 tall, past the column's bottom.
           {1, {nullptr, 1430, 10, 0, 1}, 150, QRectF(3, 1526.3333333333333, 142, 18)},
           // Narrow: at least 20 wide.
           {1, {nullptr, 0, 60, 0, 0.1}, 100, QRectF(3, 1, 20, 62)},
           {0.85, {nullptr, 600, 30, 0, 1}, 120, QRectF(3, 541, 113, 25)},
           {2, {nullptr, 600, 30, 0, 1}, 300, QRectF(6, 1282, 284, 60)},
       }) {
    EXPECT_EQ(blockFrame(c.placed, c.column, c.scale), c.frame) << c.scale << " " << c.placed.top;
  }
  EXPECT_EQ(hourHeight(1), 64);
  // 64 times 0.85 is 54.4 and is rounded, so hour lines fall on whole points.
  EXPECT_EQ(hourHeight(0.85), 54);
  EXPECT_EQ(hourHeight(2), 128);
}

TEST(WeekGrid, slotsAndPicksReadTheWallClock) {
  const auto z = zone("Europe/Berlin");
  PinnedDays p(z, QDate(2026, 3, 10));
  // A slot is half an hour, 32 points here, rounded down. Positions outside the day are held to
  // the first slot, 0, or the last, 47; the column's very bottom would otherwise give 48.
  for (const auto& [y, expected] : std::vector<std::pair<double, int>>{
           {-5, 0}, {0, 0}, {31.9, 0}, {32, 1}, {64 * 10 + 2, 20}, {64 * 24, 47}, {99999, 47}}) {
    EXPECT_EQ(slot(y, 64), expected) << y;
  }
  const auto wall = [&](const QDateTime& t) {
    return t.toTimeZone(z).toString(QStringLiteral("MM-dd HH:mm"));
  };
  // Both slots are inclusive, so the pick ends where the slot after the upper one starts. 08:20 is
  // slot 16 and 10:05 is slot 20, which gives 08:00 to 10:30. Slot 47 thus ends at the next day's
  // start, and a pick wholly inside the skipped hour has both ends at 03:00.
  struct Case {
    QDate day;
    int lower, upper;
    const char* from;
    const char* to;
  };
  for (const Case& c : std::vector<Case>{
           // A press at 10:05 dragged up to 08:20.
           {QDate(2026, 3, 10), slot(64 * (8 + 20 / 60.0), 64), slot(64 * (10 + 5 / 60.0), 64),
            "03-10 08:00", "03-10 10:30"},
           // The clock moves on: the 10:00 row is 10:00, the skipped 02:00 starts at 03:00.
           {QDate(2026, 3, 29), 20, 20, "03-29 10:00", "03-29 10:30"},
           {QDate(2026, 3, 29), 4, 5, "03-29 03:00", "03-29 03:00"},
           {QDate(2026, 10, 25), 20, 21, "10-25 10:00", "10-25 11:00"},
           {QDate(2026, 3, 10), 47, 47, "03-10 23:30", "03-11 00:00"},
       }) {
    const auto [from, to] = pickSpan(p.days, c.day, c.lower, c.upper);
    EXPECT_EQ(wall(from), c.from) << c.day << " " << c.lower;
    EXPECT_EQ(wall(to), c.to) << c.day << " " << c.upper;
  }
  // Heights follow the wall time too: 10:00 on the day the clock springs forward.
  EXPECT_EQ(timeY(p.days, at(z, QDate(2026, 3, 10), 8), 64), 512);
  EXPECT_EQ(timeY(p.days, at(z, QDate(2026, 3, 10), 13, 30), 64), 864);
  // Seconds are dropped, so 59 of them do not move the line.
  EXPECT_EQ(timeY(p.days, at(z, QDate(2026, 3, 10), 13, 30) + 59, 64), 864);
  // Ten wall hours times 64 are 640. Only nine hours have elapsed since midnight on this day,
  // which would give 576.
  EXPECT_EQ(timeY(p.days, at(z, QDate(2026, 3, 29), 10), 64), 640);
}

TEST(WeekGrid, dragsSnapToQuarterHoursAndColumns) {
  struct Case {
    double dx, dy, column;
    int columns;
    double drawnX, drawnY;
    std::int64_t seconds;
  };
  // A quarter hour is 16 points, and half a step already moves on, in both directions: 8 gives 900
  // seconds and -8 gives -900, while 7 gives none. 80 of 150 is over half a column and moves a
  // day; 74 is not.
  for (const Case& c : std::vector<Case>{
           {0, 7, 150, 7, 0, 0, 0},
           {0, 8, 150, 7, 0, 16, 900},
           {0, -8, 150, 7, 0, -16, -900},
           {0, 40, 150, 7, 0, 48, 2700},
           {80, 0, 150, 7, 150, 0, 86400},
           {74, 0, 150, 7, 0, 0, 0},
           {-160, 20, 150, 7, -150, 16, -86400 + 900},
           {300, 16, 600, 1, 0, 16, 900},  // the day view moves nothing sideways
       }) {
    EXPECT_EQ(dragOffset(c.dx, c.dy, c.column, c.columns, 64), QPointF(c.drawnX, c.drawnY))
        << c.dx << "," << c.dy;
    // The drawn offset and the time shift must round alike, or the block would be dropped
    // somewhere other than where it was drawn. One column counts as 86400 seconds.
    EXPECT_EQ(dragShift(c.dx, c.dy, c.column, c.columns, 64), c.seconds) << c.dx << "," << c.dy;
  }
}

TEST(WeekGrid, dayHeaders) {
  const auto z = zone("Europe/Berlin");
  PinnedDays p(z, QDate(2026, 3, 10));
  const auto days = week();
  const auto headers = weekHeaders(p.days, days);
  ASSERT_EQ(headers.size(), 7u);
  std::string weekdays, marks;
  for (const DayHeader& h : headers) {
    weekdays += h.weekday.toStdString() + " ";
    // Today is tested before the weekend, so a today that falls on a weekend would be marked T.
    marks += h.today ? 'T' : h.weekend ? 'W' : '.';
  }
  EXPECT_EQ(weekdays, "MON TUE WED THU FRI SAT SUN ");
  EXPECT_EQ(marks, ".T...WW");
  EXPECT_EQ(headers[0].number, 9);
  EXPECT_EQ(headers[0].tooltip, "Open Monday, March 9");
  // Another week marks no day.
  const std::vector<QDate> next{QDate(2026, 3, 17)};
  // March 17 is a Tuesday like the pinned today, so a match by weekday instead of by date would
  // fail here.
  EXPECT_FALSE(weekHeaders(p.days, next)[0].today);
}

// A block's times are kept once written: asked in turn by days of other zones and locales, each
// reads its own wall time, and the 24-hour locale keeps its own start.
TEST(WeekGrid, blockTextsFollowTheirZoneAndLocale) {
  const auto berlin = zone("Europe/Berlin");
  const auto kathmandu = zone("Asia/Kathmandu");
  // 9:00 in Berlin is 8:00 UTC, and Kathmandu is 5 h 45 min ahead of that, so the same item reads
  // 1:45 to 3:15 there.
  PinnedDays here(berlin, QDate(2026, 3, 10)), there(kathmandu, QDate(2026, 3, 10));
  const kit::Days german(
      berlin, [] { return QDateTime(); }, QLocale(QLocale::German, QLocale::Germany));
  BlockRow b;
  b.item = timed(at(berlin, QDate(2026, 3, 10), 9), at(berlin, QDate(2026, 3, 10), 10, 30));
  b.item.title = "Standup";
  struct Case {
    const kit::Days* days;
    const char* times;
    QString line;
  };
  // The second round asks again after the other zone and locale have had their turn, so a kept
  // text that ignores either one would come back wrong.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : {Case{&here.days, "9:00 to 10:30", "Standup · 9" + kAm},
                          Case{&there.days, "1:45 to 3:15", "Standup · 1:45" + kPm},
                          Case{&german, "9:00 to 10:30", "Standup · 09"}}) {
      // Only the days change; the item and its seconds stay as they are. The kept texts must
      // therefore depend on the days as well as on the item.
      b.days = c.days;
      EXPECT_EQ(blockTimes(b), c.times) << c.days->zone().id().toStdString() << round;
      // The line shows the start only and drops the minutes of a full hour: "9" with AM, or "09"
      // in the German locale. 1:45 keeps its minutes.
      EXPECT_EQ(blockLine(b), c.line) << c.days->locale().name().toStdString() << round;
    }
  }
}

/*
 * Tests the logic behind three pickers, for a single date, a date range and a date with times, and
 * the quick choices, presets and key steps they offer. Each test pins today and the zone, loads a
 * picker with show, load or its setters, sends it clicks, keys or text, then reads its state and
 * the signals it gave. Choices change only the picker's own state until a commit, which hands out
 * the result and asks to close. Dates cross that border as ISO text, with empty text for no date.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/kit/DatePickers.h"
#include "tests/app/kit/pinned_days.h"

namespace vusk::kit {
namespace {

using testing::berlin;
using testing::PinnedDays;
using testing::santiago;
using testing::ymd;
using End = RangeDatePickerLogic::End;
using Field = DateTimePickerLogic::Field;

// One week over a year end, Monday to Sunday, with the day offsets each choice gives.
struct WeekdayCase {
  QDate day;
  // Days to add to day. endOfWeek reaches the Friday on or after it, nextMonday the first Monday
  // strictly after it, and thisWeekEnd the same week's Friday, or its Sunday when day is already
  // in the weekend.
  int endOfWeek, nextMonday, thisWeekEnd;
};
// Saturday 2 January shows how the three part: its end of week is Friday the 8th (+6), the next
// Monday is the 4th (+2), and this week ends on Sunday the 3rd (+1).
const WeekdayCase kWeek[] = {
    {ymd(2026, 12, 28), 4, 7, 4}, {ymd(2026, 12, 29), 3, 6, 3}, {ymd(2026, 12, 30), 2, 5, 2},
    {ymd(2026, 12, 31), 1, 4, 1}, {ymd(2027, 1, 1), 0, 3, 0},   {ymd(2027, 1, 2), 6, 2, 1},
    {ymd(2027, 1, 3), 5, 1, 0},
};

TEST(QuickPick, DueChoicesOnEveryWeekday) {
  const auto& due = QuickPick::due();
  ASSERT_EQ(due.size(), 5);
  const char* titles[] = {"Today", "Tomorrow", "End of this week", "Next week", "In 2 weeks"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(due[i].title, titles[i]);
  EXPECT_EQ(due[0].glyph, LineIcon::Glyph::sun);
  EXPECT_EQ(due[2].glyph, LineIcon::Glyph::weekEnd);

  for (const auto& c : kWeek) {
    const QDate d = c.day;
    EXPECT_EQ(due[0].day(d), d);
    EXPECT_EQ(due[1].day(d), d.addDays(1));
    EXPECT_EQ(due[2].day(d), d.addDays(c.endOfWeek)) << d.toString();
    EXPECT_EQ(due[3].day(d), d.addDays(c.nextMonday)) << d.toString();
    EXPECT_EQ(due[4].day(d), d.addDays(14));
  }
  EXPECT_EQ(QuickPick::tomorrow().day(ymd(2026, 1, 31)), ymd(2026, 2, 1));
  EXPECT_EQ(QuickPick::inTwoWeeks().day(ymd(2026, 1, 31)), ymd(2026, 2, 14));
}

TEST(RangePreset, RangesOnEveryWeekdayAndAtTheYearsEnd) {
  const auto& presets = RangePreset::all();
  ASSERT_EQ(presets.size(), 7);
  const char* titles[] = {"This week",  "Next week",  "Next 2 weeks", "Next 4 weeks",
                          "This month", "Next month", "This quarter"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(presets[i].title, titles[i]);

  for (const auto& c : kWeek) {
    const QDate d = c.day, monday = d.addDays(c.nextMonday);
    EXPECT_EQ(presets[0].range(d), std::pair(d, d.addDays(c.thisWeekEnd))) << d.toString();
    // These ranges start on the coming Monday and end on a Friday: 4 days on for one week, 7 + 4 =
    // 11 for two, 21 + 4 = 25 for four.
    EXPECT_EQ(presets[1].range(d), std::pair(monday, monday.addDays(4)));
    EXPECT_EQ(presets[2].range(d), std::pair(monday, monday.addDays(11)));
    EXPECT_EQ(presets[3].range(d), std::pair(monday, monday.addDays(25)));
  }
  const QDate last = ymd(2026, 12, 31);
  // The current month and quarter are counted from today, not from their first day, so on 31
  // December both shrink to a single day.
  EXPECT_EQ(presets[4].range(last), std::pair(last, last));
  EXPECT_EQ(presets[5].range(last), std::pair(ymd(2027, 1, 1), ymd(2027, 1, 31)));
  EXPECT_EQ(presets[6].range(last), std::pair(last, last));
  EXPECT_EQ(presets[6].range(ymd(2026, 5, 10)), std::pair(ymd(2026, 5, 10), ymd(2026, 6, 30)));
  // February has no 31st, yet the range must be the whole of February and not run on into March.
  EXPECT_EQ(presets[5].range(ymd(2026, 1, 31)), std::pair(ymd(2026, 2, 1), ymd(2026, 2, 28)));
}

TEST(Step, ArrowsAndPageKeysOnly) {
  // A Step holds days first, then months. Keys that give nullopt move nothing in the grid, so Home
  // and End stay free for the text field.
  const std::pair<int, std::optional<Step>> keys[] = {
      {Qt::Key_Left, Step{-1, 0}},  {Qt::Key_Right, Step{1, 0}},   {Qt::Key_Up, Step{-7, 0}},
      {Qt::Key_Down, Step{7, 0}},   {Qt::Key_PageUp, Step{0, -1}}, {Qt::Key_PageDown, Step{0, 1}},
      {Qt::Key_Home, std::nullopt}, {Qt::Key_End, std::nullopt},   {Qt::Key_Return, std::nullopt},
      {Qt::Key_A, std::nullopt}};
  for (const auto& [key, expected] : keys) EXPECT_EQ(step(key), expected) << key;
  // A month step that lands on a missing day falls back to the month's last one: 31 January goes
  // to 28 February.
  EXPECT_EQ(stepped(ymd(2026, 1, 31), Step{0, 1}), ymd(2026, 2, 28));
  EXPECT_EQ(stepped(ymd(2026, 12, 31), Step{1, 0}), ymd(2027, 1, 1));
}

// Single date --------------------------------------------------------------------------------

struct SingleFixture {
  explicit SingleFixture(QDate today, const QTimeZone& zone = berlin()) : pinned(zone, today) {}
  // Members are built in this order and destroyed in reverse. The logic is given a pointer into
  // pinned and the spies watch the logic, so moving a member up would hand out something not yet
  // built.
  PinnedDays pinned;
  SingleDatePickerLogic state{&pinned.days};
  QSignalSpy picked{&state, &SingleDatePickerLogic::picked};
  QSignalSpy closed{&state, &SingleDatePickerLogic::closeRequested};
};

TEST(SingleDatePicker, TypedTextWinsOverTheCurrentDayAndTheCursor) {
  SingleFixture f(ymd(2026, 12, 31));
  f.state.setCurrent(QStringLiteral("2026-03-05"));
  f.state.show();
  EXPECT_EQ(f.state.month(), ymd(2026, 3, 1));
  EXPECT_EQ(f.state.selected(), ymd(2026, 3, 5));

  // With no text typed, the cursor starts from the current day: 5 March plus 7 is the 12th.
  f.state.keys(Qt::Key_Down);
  EXPECT_EQ(f.state.cursor(), ymd(2026, 3, 12));
  f.state.setText(QStringLiteral("tomorrow"));
  EXPECT_EQ(f.state.match(), ymd(2027, 1, 1));
  EXPECT_EQ(f.state.matchLong(), "Fri, Jan 1");
  EXPECT_EQ(f.state.matchRelative(), "tomorrow");
  EXPECT_EQ(f.state.selected(), ymd(2027, 1, 1));
  EXPECT_EQ(f.state.month(), ymd(2026, 3, 1));  // the grid does not follow typing
  MonthGridModel* grid = f.state.grid();
  EXPECT_EQ(grid->month(), ymd(2026, 3, 1));
  // March 2026 starts on a Sunday, so row 0 is Monday 23 February and the last row is 5 April. By
  // the same count, row 10 is 5 March and row 17 is the 12th.
  EXPECT_EQ(grid->tone(grid->rowCount() - 1), MonthGridModel::Tone::outside);
  const auto cell = [&](int row, int role) { return grid->data(grid->index(row), role); };
  EXPECT_EQ(cell(17, MonthGridModel::DayRole), "2026-03-12");
  EXPECT_EQ(cell(17, MonthGridModel::CursorRole), true);
  EXPECT_EQ(cell(10, MonthGridModel::SelectedRole), false);  // 5 March gave way to the match
  // Both a match and a cursor exist here; the match is what gets picked, and the cursor on 12
  // March is ignored.
  f.state.submit();
  ASSERT_EQ(f.picked.count(), 1);
  EXPECT_EQ(f.picked[0][0], "2027-01-01");
  EXPECT_EQ(f.closed.count(), 1);
}

TEST(SingleDatePicker, ShowingBringsTheTypedOrCurrentMonth) {
  SingleFixture f(ymd(2026, 6, 10));
  // A current day that cannot be read counts as none: the month comes from today and nothing is
  // selected.
  f.state.setCurrent(QStringLiteral("not a day"));
  f.state.show();
  EXPECT_EQ(f.state.month(), ymd(2026, 6, 1));
  EXPECT_FALSE(f.state.selected());

  SingleFixture typed(ymd(2026, 12, 30));
  // Text handed to show does move the month, unlike text typed later: 30 December plus 14 days is
  // 13 January.
  typed.state.show(QStringLiteral("in 2 weeks"));
  EXPECT_EQ(typed.state.month(), ymd(2027, 1, 1));
}

TEST(SingleDatePicker, BlankTextGivesNoMatchAndReturnNeedsACursor) {
  SingleFixture f(ymd(2026, 1, 6));
  f.state.setText(QStringLiteral("  \t "));
  EXPECT_FALSE(f.state.match());
  // With neither a match nor a cursor, submit must do nothing at all, not even close the picker.
  f.state.submit();
  EXPECT_EQ(f.picked.count(), 0);
  EXPECT_EQ(f.closed.count(), 0);

  EXPECT_FALSE(f.state.keys(Qt::Key_Right));  // text present: the caret moves
  // Up and Down move the cursor even with text in the field, because they do not move a caret in a
  // single line. The start is today, 6 January, and the month follows the cursor back into
  // December.
  EXPECT_TRUE(f.state.keys(Qt::Key_Up));
  EXPECT_EQ(f.state.cursor(), ymd(2025, 12, 30));
  EXPECT_EQ(f.state.month(), ymd(2025, 12, 1));
  // Blank text is no match, so submit now falls through to the cursor.
  f.state.submit();
  ASSERT_EQ(f.picked.count(), 1);
  EXPECT_EQ(f.picked[0][0], "2025-12-30");
}

TEST(SingleDatePicker, KeysMoveTheCursorFromTheCurrentDayOrToday) {
  SingleFixture f(ymd(2026, 1, 31), santiago());
  f.state.show();
  EXPECT_TRUE(f.state.keys(Qt::Key_Right));
  EXPECT_EQ(f.state.cursor(), ymd(2026, 2, 1));
  // False tells the caller the key was not used. Return is among them here, since submit is a call
  // of its own; the range picker's keys takes Return itself once there is a cursor.
  for (int key : {int(Qt::Key_Home), int(Qt::Key_End), int(Qt::Key_Return), int(Qt::Key_X)})
    EXPECT_FALSE(f.state.keys(key)) << key;

  SingleFixture current(ymd(2026, 6, 1));
  current.state.setCurrent(QStringLiteral("2026-01-31"));
  current.state.show();
  EXPECT_TRUE(current.state.keys(Qt::Key_PageDown));
  EXPECT_EQ(current.state.cursor(), ymd(2026, 2, 28));
  current.state.move(3);  // the month arrows leave the cursor
  EXPECT_EQ(current.state.month(), ymd(2026, 5, 1));
  EXPECT_EQ(current.state.cursor(), ymd(2026, 2, 28));
  // The next key steps from the cursor, not from the month on show, and brings the grid back from
  // May to February.
  current.state.keys(Qt::Key_Left);
  EXPECT_EQ(current.state.month(), ymd(2026, 2, 1));
  EXPECT_EQ(current.state.cursor(), ymd(2026, 2, 27));
}

TEST(SingleDatePicker, QuickChoicesClearAndTheClearButton) {
  SingleFixture f(ymd(2027, 1, 2));
  f.state.setQuick(QuickPick::due());
  f.state.setCanClear(true);
  // Being allowed to clear is not enough; there must also be a current value to take away.
  EXPECT_FALSE(f.state.showsClear());
  f.state.setCurrent(QStringLiteral("garbage"));
  EXPECT_TRUE(f.state.showsClear());  // it looks at presence, not at whether it reads
  EXPECT_EQ(f.state.quickDay(2), ymd(2027, 1, 8));
  const QVariantMap row = f.state.quickRows().at(2).toMap();
  EXPECT_EQ(row["title"], "End of this week");
  EXPECT_EQ(row["day"], "Fri, Jan 8");
  EXPECT_EQ(row["glyph"], LineIcon::rawValue(LineIcon::Glyph::weekEnd));
  // Choice 3 is next week, so from Saturday 2 January it gives Monday the 4th. Clearing goes
  // through the same picked signal with empty text, and both ask to close.
  f.state.commitQuick(3);
  f.state.clear();
  ASSERT_EQ(f.picked.count(), 2);
  EXPECT_EQ(f.picked[0][0], "2027-01-04");
  EXPECT_EQ(f.picked[1][0], "");
  EXPECT_EQ(f.closed.count(), 2);

  SingleFixture noClear(ymd(2027, 1, 2));
  noClear.state.setCurrent(QStringLiteral("2027-01-02"));
  // Clearing is off until setCanClear turns it on, even with a current day.
  EXPECT_FALSE(noClear.state.showsClear());
}

// Range --------------------------------------------------------------------------------------

struct RangeFixture {
  explicit RangeFixture(QDate today, const QTimeZone& zone = berlin()) : pinned(zone, today) {}
  // The order counts here as in SingleFixture: days, then logic, then spy.
  PinnedDays pinned;
  RangeDatePickerLogic state{&pinned.days};
  QSignalSpy set{&state, &RangeDatePickerLogic::datesSet};
};

TEST(RangeDatePicker, ClicksOnTheTargetEnd) {
  RangeFixture f(ymd(2026, 3, 10));
  f.state.show(std::nullopt, std::nullopt, End::target);
  // With no start yet, a click on the target end sets both ends to that day, so a target without a
  // start is not left behind.
  f.state.choose(ymd(2026, 3, 12));
  EXPECT_EQ(f.state.from(), ymd(2026, 3, 12));
  EXPECT_EQ(f.state.to(), ymd(2026, 3, 12));
  f.state.choose(ymd(2026, 3, 20));
  EXPECT_EQ(f.state.from(), ymd(2026, 3, 12));
  EXPECT_EQ(f.state.to(), ymd(2026, 3, 20));
  f.state.choose(ymd(2026, 3, 12));  // the start again: one day
  EXPECT_EQ(f.state.to(), ymd(2026, 3, 12));
  // Both ends count towards the length, so equal ends make one day and not zero.
  EXPECT_EQ(f.state.lengthText(), "1 day");
  f.state.choose(ymd(2026, 3, 1));  // before the start: the range restarts there
  EXPECT_EQ(f.state.from(), ymd(2026, 3, 1));
  EXPECT_FALSE(f.state.to());
  // The target end stays active after a restart, so the next click completes the new range.
  EXPECT_EQ(f.state.end(), End::target);
  EXPECT_EQ(f.state.lengthText(), "");
}

TEST(RangeDatePicker, ClicksOnTheStartEnd) {
  RangeFixture f(ymd(2026, 3, 10));
  f.state.show(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-06"), End::start);
  EXPECT_EQ(f.state.month(), ymd(2026, 3, 1));
  // The 4th is still on or before the target on the 6th, so the target is kept. After a start is
  // chosen, the active end moves to the target by itself.
  f.state.choose(ymd(2026, 3, 4));
  EXPECT_EQ(f.state.from(), ymd(2026, 3, 4));
  EXPECT_EQ(f.state.to(), ymd(2026, 3, 6));
  EXPECT_EQ(f.state.end(), End::target);
  f.state.setEnd(End::start);
  f.state.choose(ymd(2026, 3, 9));  // after the target: the target goes
  EXPECT_EQ(f.state.from(), ymd(2026, 3, 9));
  EXPECT_FALSE(f.state.to());
  EXPECT_EQ(f.state.targetText(), "No target date");
  // No setEnd is needed first: choosing the start on the 9th made the target active again. Monday
  // the 9th to Friday the 27th then reads as three weeks.
  f.state.choose(ymd(2026, 3, 27));
  EXPECT_EQ(f.state.to(), ymd(2026, 3, 27));
  EXPECT_EQ(f.state.startText(), "Mon, Mar 9");
  EXPECT_EQ(f.state.lengthText(), "3 weeks");
}

TEST(RangeDatePicker, ShowingLoadsTheCallersEnds) {
  RangeFixture f(ymd(2026, 3, 10));
  // Each end is read on its own. The unreadable start becomes empty, and the month is taken from
  // the target that is left.
  f.state.show(QStringLiteral("bad"), QStringLiteral("2026-07-01"), End::target);
  EXPECT_FALSE(f.state.from());
  EXPECT_EQ(f.state.month(), ymd(2026, 7, 1));
  EXPECT_EQ(f.state.startText(), "No start date");
  // Showing again replaces both ends, so the July target is gone and the month falls back to
  // today's.
  f.state.show(std::nullopt, std::nullopt, End::start);
  EXPECT_EQ(f.state.month(), ymd(2026, 3, 1));
  // A start after the target from the caller: no length text.
  f.state.show(QStringLiteral("2026-03-20"), QStringLiteral("2026-03-10"), End::start);
  EXPECT_EQ(f.state.lengthText(), "");
}

TEST(RangeDatePicker, HoverPreviewsOnlyTheGridsEnd) {
  RangeFixture f(ymd(2026, 3, 10));
  f.state.show(QStringLiteral("2026-03-10"), QStringLiteral("2026-03-12"), End::target);
  // Hovering changes only the end that the grids draw. The stored target stays the 12th, so the
  // texts below still say Thu, Mar 12 and 3 days, the 10th to the 12th.
  f.state.hover(ymd(2026, 3, 18));
  EXPECT_EQ(f.state.shownEnd(), ymd(2026, 3, 18));
  EXPECT_EQ(f.state.targetText(), "Thu, Mar 12");
  EXPECT_EQ(f.state.lengthText(), "3 days");
  // Both grids get the same range, so they agree on a day's band even where the right one, on
  // April, has no cell for it.
  for (MonthGridModel* grid : {f.state.left(), f.state.right()}) {
    EXPECT_EQ(grid->band(ymd(2026, 3, 18)), MonthGridModel::Band::leading);
  }
  EXPECT_EQ(f.state.right()->month(), ymd(2026, 4, 1));
  f.state.hoverText(QString());  // the pointer left the grid
  EXPECT_EQ(f.state.shownEnd(), ymd(2026, 3, 12));
  f.state.hoverText(QStringLiteral("2026-03-05"));  // before the start: the stored end
  EXPECT_EQ(f.state.shownEnd(), ymd(2026, 3, 12));
  f.state.hover(ymd(2026, 3, 18));
  // The hover on the 18th is a preview of a target; with the start active it no longer counts and
  // the stored end shows again.
  f.state.setEnd(End::start);
  EXPECT_EQ(f.state.shownEnd(), ymd(2026, 3, 12));
  f.state.hover(std::nullopt);
  EXPECT_EQ(f.state.shownEnd(), ymd(2026, 3, 12));
}

TEST(RangeDatePicker, PresetsAreChosenExactlyByDay) {
  // 03:30 UTC on 11 September 2022 is Saturday the 10th in Santiago.
  PinnedDays pinned(santiago(), QDateTime(ymd(2022, 9, 11), QTime(3, 30), QTimeZone::utc()));
  RangeDatePickerLogic state(&pinned.days);
  state.show(std::nullopt, std::nullopt, End::start);
  // Today must come from the zone and not from UTC. On Saturday the 10th this week runs to Sunday
  // the 11th; taken as the 11th, the range would start a day late.
  state.choosePreset(0);
  EXPECT_EQ(state.from(), ymd(2022, 9, 10));
  EXPECT_EQ(state.to(), ymd(2022, 9, 11));
  EXPECT_EQ(state.end(), End::target);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(state.presetSelected(i), i == 0) << i;
  const QVariantList rows = state.presetRows();
  ASSERT_EQ(rows.size(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rows[i].toMap()["selected"], i == 0) << i;
  state.choosePreset(5);
  EXPECT_EQ(state.month(), ymd(2022, 10, 1));
  EXPECT_TRUE(state.presetSelected(5));
  // Choosing a preset left the target active, so this click moves only the end: 1 to 30 October is
  // one day short of next month, and the preset is no longer marked.
  state.choose(ymd(2022, 10, 30));
  EXPECT_FALSE(state.presetSelected(5));
}

TEST(RangeDatePicker, KeysShiftTheGridsOnlyOutsideTheTwoMonths) {
  RangeFixture f(ymd(2026, 9, 15));
  f.state.show(std::nullopt, QStringLiteral("2026-10-30"), End::target);
  EXPECT_EQ(f.state.month(), ymd(2026, 10, 1));
  // The grids now show September and October, which puts the target in the right one.
  f.state.move(-1);
  EXPECT_EQ(f.state.month(), ymd(2026, 9, 1));
  EXPECT_TRUE(f.state.keys(Qt::Key_Right));  // from the target
  EXPECT_EQ(f.state.cursor(), ymd(2026, 10, 31));
  EXPECT_EQ(f.state.month(), ymd(2026, 9, 1));
  // 1 November is in neither September nor October, so its month becomes the left grid. The step
  // before, to 31 October, was still on show and moved nothing.
  EXPECT_TRUE(f.state.keys(Qt::Key_Right));
  EXPECT_EQ(f.state.cursor(), ymd(2026, 11, 1));
  EXPECT_EQ(f.state.month(), ymd(2026, 11, 1));
  // Return chooses the cursor's day as a click would, on the active end.
  EXPECT_TRUE(f.state.keys(Qt::Key_Return));
  EXPECT_EQ(f.state.to(), ymd(2026, 11, 1));
  EXPECT_FALSE(f.state.keys(Qt::Key_Home));

  RangeFixture start(ymd(2026, 12, 31));
  start.state.show(QStringLiteral("2026-12-01"), std::nullopt, End::start);
  EXPECT_FALSE(start.state.keys(Qt::Key_Return));  // no cursor yet
  // With the start active, the cursor sets out from the start: 1 December plus 7 is the 8th.
  start.state.keys(Qt::Key_Down);
  EXPECT_EQ(start.state.cursor(), ymd(2026, 12, 8));
  RangeFixture none(ymd(2026, 12, 31));
  none.state.show(std::nullopt, std::nullopt, End::target);
  // Without either end the cursor sets out from today. 31 January is already on show in the right
  // grid, so the month stays December.
  none.state.keys(Qt::Key_PageDown);
  EXPECT_EQ(none.state.cursor(), ymd(2027, 1, 31));
  EXPECT_EQ(none.state.month(), ymd(2026, 12, 1));
}

TEST(RangeDatePicker, ClearThenSetCommitsNoDates) {
  RangeFixture f(ymd(2026, 3, 10));
  QSignalSpy closed(&f.state, &RangeDatePickerLogic::closeRequested);
  f.state.show(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-06"), End::target);
  f.state.setDates();
  f.state.clearDates();
  EXPECT_EQ(f.state.end(), End::start);
  // Having no dates is a result too and is handed out as two empty texts. clearDates alone neither
  // commits nor closes, which is why two signals of each kind are counted.
  f.state.setDates();
  ASSERT_EQ(f.set.count(), 2);
  EXPECT_EQ(f.set[0], QVariantList({"2026-03-02", "2026-03-06"}));
  EXPECT_EQ(f.set[1], QVariantList({"", ""}));
  EXPECT_EQ(closed.count(), 2);
}

// Date and time ------------------------------------------------------------------------------

struct TimeFixture {
  explicit TimeFixture(QDate today, const QTimeZone& zone = berlin()) : pinned(zone, today) {}
  PinnedDays pinned;
  DateTimePickerLogic state{&pinned.days};
};

// Clock texts have a narrow no-break space, U+202F, before AM or PM. This lets the expected times
// be written with a plain space, which looks the same but would not compare equal.
QString face(const char* time) { return QString::fromUtf8(time).replace(u' ', u'\u202f'); }

TEST(DateTimePicker, LoadsTheValue) {
  struct Case {
    // The day as text, then start and end in minutes after midnight, each of which may be left
    // out.
    DateTimePickerLogic::Value value;
    QDate day;
    int start, end;
    bool allDay;
    int firstRow;
  };
  // Without a start the value is all day, even if it has an end, and the times fall back to 600
  // and to start + 45. The list opens three half-hour rows above the start, not below 0: 540 / 30
  // = 18 gives 15, 60 / 30 = 2 gives 0, and 1430 falls in row 47 and gives 44. An unreadable day
  // becomes today.
  const Case cases[] = {
      {{"2026-03-05", std::nullopt, std::nullopt}, ymd(2026, 3, 5), 600, 645, true, 17},
      {{"2026-03-05", std::nullopt, 700}, ymd(2026, 3, 5), 600, 700, true, 17},
      {{"2026-03-05", 540, std::nullopt}, ymd(2026, 3, 5), 540, 585, false, 15},
      {{"nope", 60, 90}, ymd(2026, 1, 6), 60, 90, false, 0},
      {{"2026-03-05", 1430, 1440}, ymd(2026, 3, 5), 1430, 1440, false, 44},
  };
  for (const auto& c : cases) {
    TimeFixture f(ymd(2026, 1, 6));
    f.state.load(c.value);
    EXPECT_EQ(f.state.day(), c.day);
    EXPECT_EQ(f.state.month(), Days::monthStart(c.day));
    EXPECT_EQ(f.state.start(), c.start);
    EXPECT_EQ(f.state.end(), c.end);
    EXPECT_EQ(f.state.allDay(), c.allDay);
    EXPECT_EQ(f.state.field(), Field::start);
    EXPECT_EQ(f.state.typed(), f.pinned.days.clock(c.start));
    EXPECT_EQ(f.state.firstRow(), c.firstRow);
  }
}

TEST(DateTimePicker, PickedTimesKeepTheLengthAndTheEndAfterTheStart) {
  struct Case {
    int start, end;
    Field field;
    int picked, newStart, newEnd;
  };
  // A new start carries the length along: 540 to 600 moved to 840 ends at 900. The end stops at
  // 1440, so 1410 + 60 is cut to that. An end is at least 15 minutes after the start, so 510
  // becomes 555 and a 5 minute length grows to 15. That minimum outranks the stop at midnight:
  // 1435 + 15 = 1450.
  const Case cases[] = {
      {540, 600, Field::end, 510, 540, 555},      {540, 600, Field::end, 660, 540, 660},
      {540, 600, Field::start, 840, 840, 900},    {540, 600, Field::start, 1410, 1410, 1440},
      {600, 720, Field::start, 1410, 1410, 1440}, {600, 605, Field::start, 700, 700, 715},
      {1435, 1450, Field::end, 60, 1435, 1450},
  };
  for (const auto& c : cases) {
    TimeFixture f(ymd(2026, 1, 6));
    f.state.load({"2026-01-06", c.start, c.end});
    f.state.edit(c.field);
    f.state.set(c.picked);
    EXPECT_EQ(f.state.start(), c.newStart) << c.picked;
    EXPECT_EQ(f.state.end(), c.newEnd) << c.picked;
    // The text field shows the time that was kept, not the one picked: an end picked at 510 reads
    // as 555.
    EXPECT_EQ(f.state.typed(), f.pinned.days.clock(c.field == Field::end ? c.newEnd : c.newStart));
  }
}

TEST(DateTimePicker, TimeRowsAndTexts) {
  TimeFixture f(ymd(2026, 1, 6));
  // The second argument holds notes by minute, in no set order.
  f.state.load({"2026-01-06", 600, 660}, {{900, QStringLiteral("Standup")}, {840, "Lunch"}});
  f.state.set(840);
  EXPECT_EQ(f.state.typed(), face("2:00 PM"));
  EXPECT_EQ(f.state.durationText(), "1 hr");
  TimeListModel* times = f.state.times();
  ASSERT_EQ(times->rowCount(), 48);
  const auto row = [&](int r, int role) { return times->data(times->index(r), role); };
  // Rows are half hours, so 840 / 30 is row 28 and the last, row 47, is 1410.
  EXPECT_EQ(row(28, TimeListModel::MinutesRole), 840);
  EXPECT_EQ(row(28, TimeListModel::SelectedRole), true);
  EXPECT_EQ(row(28, TimeListModel::NoteRole), "1 hr");  // the length, not the busy note
  EXPECT_EQ(row(30, TimeListModel::NoteRole), "Standup");
  EXPECT_EQ(row(47, TimeListModel::TimeRole), face("11:30 PM"));

  f.state.setTyped(QStringLiteral("10:15"));
  f.state.submitTyped();
  // 615 lies between rows 20 and 21. No row is marked then, since marking the nearest would show a
  // time that is not set.
  for (int r = 0; r < 48; ++r) EXPECT_EQ(row(r, TimeListModel::SelectedRole), false) << r;
  EXPECT_EQ(f.state.startText(), face("10:15 AM"));

  // An hour or more splits into hours and minutes, leaving out zero minutes. Anything less,
  // negative lengths included, stays in minutes.
  const std::pair<int, const char*> lengths[] = {
      {45, "45 min"}, {60, "1 hr"}, {90, "1 hr 30 min"}, {-59, "-59 min"}, {1440, "24 hr"}};
  for (const auto& [n, text] : lengths) EXPECT_EQ(DateTimePickerLogic::duration(n), text);
}

TEST(DateTimePicker, RowsOnAClockChangeDayShowTheirWallTime) {
  // Clocks in Santiago skipped from 0:00 to 1:00 on this day. Rows counted as time passed since
  // the day began would read 1:00 AM and 11:00 AM below.
  TimeFixture f(ymd(2022, 9, 11), santiago());
  f.state.load({"2022-09-11", 600, 660});
  TimeListModel* times = f.state.times();
  EXPECT_EQ(times->data(times->index(0), TimeListModel::TimeRole), face("12:00 AM"));
  EXPECT_EQ(times->data(times->index(20), TimeListModel::TimeRole), face("10:00 AM"));
  EXPECT_EQ(f.state.zoneText(), "GMT-3 Santiago");
}

TEST(DateTimePicker, TypedTimes) {
  TimeFixture f(ymd(2026, 1, 6));
  f.state.load({"2026-01-06", 600, 660});
  f.state.edit(Field::end);
  EXPECT_EQ(f.state.typed(), face("11:00 AM"));
  f.state.setTyped(QStringLiteral("9"));
  f.state.submitTyped();
  // 9 reads as 540, before the start at 600, so the end becomes 600 + 15. Typed times go through
  // the same limits as picked ones.
  EXPECT_EQ(f.state.end(), 615);
  f.state.setTyped(QStringLiteral("soon"));
  f.state.submitTyped();
  EXPECT_EQ(f.state.end(), 615);
  // Text that is no time changes nothing and is replaced by the time still held.
  EXPECT_EQ(f.state.typed(), face("10:15 AM"));

  TimeFixture late(ymd(2026, 1, 6));
  late.state.load({"2026-01-06", 1435, 1440});
  late.state.edit(Field::end);
  late.state.setTyped(QStringLiteral("8am"));
  late.state.submitTyped();
  // 8am is before 1435, so the minimum length applies and the end runs past midnight. The minutes
  // stay at 1450 while the text wraps round to 12:10 AM.
  EXPECT_EQ(late.state.end(), 1450);
  EXPECT_EQ(late.state.endText(), face("12:10 AM"));
}

TEST(DateTimePicker, DoneReturnsTheEditedValue) {
  TimeFixture f(ymd(2026, 12, 30));
  QSignalSpy closed(&f.state, &DateTimePickerLogic::closeRequested);
  std::vector<DateTimePickerLogic::Value> results;
  QObject::connect(&f.state, &DateTimePickerLogic::finished,
                   [&](const DateTimePickerLogic::Value& value) { results.push_back(value); });
  f.state.load({"2026-12-30", 600, 645});
  f.state.move(1);
  EXPECT_EQ(f.state.month(), ymd(2027, 1, 1));
  f.state.pickText(QStringLiteral("2027-01-02"));
  EXPECT_EQ(f.state.grid()->month(), ymd(2027, 1, 1));  // a neighbouring day leaves the month
  // The January grid starts on Monday 28 December, so row 5 is Saturday 2 January; selected wins
  // over weekend.
  EXPECT_EQ(f.state.grid()->tone(5), MonthGridModel::Tone::selected);
  f.state.setTyped(QStringLiteral("11:00"));  // typed, never submitted
  // Only submitTyped takes the text over, so the start is still 600 in the first result.
  f.state.done();
  f.state.setAllDay(true);
  f.state.done();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (DateTimePickerLogic::Value{"2027-01-02", 600, 645}));
  // All day leaves both times out of the result, although the picker had 600 and 645 a moment
  // before.
  EXPECT_EQ(results[1], (DateTimePickerLogic::Value{"2027-01-02", std::nullopt, std::nullopt}));
  EXPECT_EQ(closed.count(), 2);
}

}  // namespace
}  // namespace vusk::kit

/*
 * Checks the 42 cells of MonthGridModel through its roles, with today and the time zone pinned.
 * setMonth decides which days the fixed rows stand for; setSelected, setCursor and setRange then
 * mark days, and a cell's tone and band follow from those marks, the month and today. Two helpers
 * look cells up by date, so most checks need not know on which weekday a month starts.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/kit/MonthGridModel.h"
#include "tests/app/kit/pinned_days.h"

namespace vusk::kit {
namespace {

using testing::PinnedDays;
using testing::santiago;
using testing::ymd;
using Band = MonthGridModel::Band;
using Tone = MonthGridModel::Tone;

int rowOf(const MonthGridModel& model, QDate day) {
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.day(row) == day) return row;
  }
  // A day the grid does not show has no row, and role would then ask with an invalid index. The
  // tests therefore pass role only days that are among the 42 cells.
  return -1;
}

QVariant role(const MonthGridModel& model, QDate day, int role) {
  return model.data(model.index(rowOf(model, day)), role);
}

TEST(MonthGridModel, AMonthStepChangesRolesAndNeverRows) {
  PinnedDays pinned(santiago(), ymd(2026, 12, 15));
  MonthGridModel model(&pinned.days);
  EXPECT_EQ(model.rowCount(), 42);
  EXPECT_EQ(model.title(), "December 2026");

  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  // The day within the month does not matter. 1 January 2027 is a Friday, so the rows start on
  // Monday 28 December and end 41 days later, on 7 February.
  model.setMonth(ymd(2027, 1, 20));
  EXPECT_EQ(model.rowCount(), 42);
  EXPECT_EQ(model.title(), "January 2027");
  EXPECT_EQ(model.data(model.index(0), MonthGridModel::DayRole), "2026-12-28");
  EXPECT_EQ(model.data(model.index(41), MonthGridModel::DayRole), "2027-02-07");
  EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);
  // One signal must cover rows 0 to 41, so that a view reads its cells again without rebuilding
  // them.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 41);

  model.setMonth(ymd(2027, 1, 1));  // same month: nothing to tell
  EXPECT_EQ(changed.count(), 1);
}

TEST(MonthGridModel, CellsOnSantiagosSkippedMidnight) {
  PinnedDays pinned(santiago(), ymd(2022, 9, 11));
  MonthGridModel model(&pinned.days);
  model.setMonth(ymd(2022, 9, 1));
  model.setSelected(ymd(2022, 9, 20));
  model.setCursor(ymd(2022, 9, 14));

  struct Case {
    QDate day;
    bool inMonth;
    Tone tone;
  };
  // One tone wins where several fit: 29 August is past too but stays outside, Sunday the 11th is
  // today before it is weekend, and 1 October is a Saturday yet outside.
  const Case cases[] = {
      {ymd(2022, 8, 29), false, Tone::outside}, {ymd(2022, 9, 8), true, Tone::past},
      {ymd(2022, 9, 10), true, Tone::past},  // a past Saturday is past, not weekend
      {ymd(2022, 9, 11), true, Tone::today},    {ymd(2022, 9, 16), true, Tone::normal},
      {ymd(2022, 9, 17), true, Tone::weekend},  {ymd(2022, 9, 20), true, Tone::selected},
      {ymd(2022, 10, 1), false, Tone::outside},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(role(model, c.day, MonthGridModel::InMonthRole).toBool(), c.inMonth);
    EXPECT_EQ(role(model, c.day, MonthGridModel::ToneRole).value<Tone>(), c.tone)
        << c.day.toString();
  }
  EXPECT_EQ(role(model, ymd(2022, 9, 11), MonthGridModel::TodayRole), true);
  EXPECT_EQ(role(model, ymd(2022, 9, 11), MonthGridModel::NumberRole), 11);
  EXPECT_EQ(role(model, ymd(2022, 9, 14), MonthGridModel::CursorRole), true);
  EXPECT_EQ(role(model, ymd(2022, 9, 11), MonthGridModel::LabelRole), "Sunday, September 11");

  EXPECT_EQ(role(model, ymd(2022, 8, 29), MonthGridModel::ShownRole), true);
  // Hiding outside days only turns off their shown flag. The rows stay, so 29 August is still
  // found.
  model.setShowsOutside(false);
  EXPECT_EQ(role(model, ymd(2022, 8, 29), MonthGridModel::ShownRole), false);
  EXPECT_EQ(role(model, ymd(2022, 9, 1), MonthGridModel::ShownRole), true);
}

TEST(MonthGridModel, RangeBands) {
  PinnedDays pinned(santiago(), ymd(2022, 8, 1));
  MonthGridModel model(&pinned.days);
  model.setMonth(ymd(2022, 9, 1));

  // The band runs towards the other end: trailing on the first day, full between, leading on the
  // last. It takes no notice of the month's edge, so 31 August is full just like 1 September.
  model.setRange(ymd(2022, 8, 30), ymd(2022, 9, 2));
  const std::pair<QDate, Band> across[] = {
      {ymd(2022, 8, 29), Band::none},   {ymd(2022, 8, 30), Band::trailing},
      {ymd(2022, 8, 31), Band::full},   {ymd(2022, 9, 1), Band::full},
      {ymd(2022, 9, 2), Band::leading}, {ymd(2022, 9, 3), Band::none}};
  for (const auto& [day, band] : across) EXPECT_EQ(model.band(day), band) << day.toString();
  EXPECT_EQ(role(model, ymd(2022, 8, 30), MonthGridModel::SelectedRole), true);
  EXPECT_EQ(role(model, ymd(2022, 9, 2), MonthGridModel::SelectedRole), true);
  EXPECT_EQ(role(model, ymd(2022, 9, 1), MonthGridModel::SelectedRole), false);

  model.setRange(ymd(2022, 9, 5), ymd(2022, 9, 5));  // one day: chosen, no band
  EXPECT_EQ(model.band(ymd(2022, 9, 5)), Band::none);
  EXPECT_EQ(role(model, ymd(2022, 9, 5), MonthGridModel::SelectedRole), true);
  model.setRange(ymd(2022, 9, 5), {});  // no end yet
  EXPECT_EQ(model.band(ymd(2022, 9, 5)), Band::none);
  EXPECT_EQ(role(model, ymd(2022, 9, 5), MonthGridModel::SelectedRole), true);
}

}  // namespace
}  // namespace vusk::kit

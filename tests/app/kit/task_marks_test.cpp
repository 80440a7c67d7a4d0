/*
 * Checks the texts, bar sizes and picker tables that tasks are shown with. Due dates are read
 * against a pinned clock, so the outcome does not hang on the day the tests run. The picker tests
 * go both ways: a current value becomes rows plus selected ids, and a picked id is turned back
 * into a value. An absent value travels as the id "none" in the pickers that offer such a row.
 */
#include <gtest/gtest.h>

#include "app/kit/TaskMarks.h"
#include "tests/app/kit/pinned_days.h"

namespace vusk::kit {
namespace {

using testing::berlin;
using testing::PinnedDays;
using testing::ymd;

// Row order is kept, so comparing the lists checks the order of the rows as well as their content.
QStringList ids(const PickTable& t) {
  QStringList out;
  for (const auto& o : t.options) out.push_back(o.id);
  return out;
}
QStringList titles(const PickTable& t) {
  QStringList out;
  for (const auto& o : t.options) out.push_back(o.title);
  return out;
}

// A text that is not a real date in the strict year-month-day form comes back unchanged. February
// 30 does not exist, and "2027-3-5" lacks its leading zeros.
TEST(DueShort, TheYearShowsOnlyOutsideThePresentOneInTheZone) {
  struct Case {
    QDateTime now;
    const char* text;
    const char* shown;
  };
  // 23:30 UTC on 31 December is already the new year in Berlin.
  const QDateTime lastEvening(ymd(2026, 12, 31), QTime(23, 30), QTimeZone::utc());
  // The first two rows and the next two ask about the same dates. Half a day of clock time moves
  // Berlin into 2027, so the year moves from the January date to the December one.
  const Case cases[] = {
      {QDateTime(ymd(2026, 12, 31), QTime(12, 0), berlin()), "2026-12-31", "Dec 31"},
      {QDateTime(ymd(2026, 12, 31), QTime(12, 0), berlin()), "2027-01-01", "Jan 1, 2027"},
      {lastEvening, "2026-12-31", "Dec 31, 2026"},
      {lastEvening, "2027-01-01", "Jan 1"},
      {lastEvening, "2027-03-05", "Mar 5"},
      {lastEvening, "", ""},
      {lastEvening, "next week", "next week"},
      {lastEvening, "2027-02-30", "2027-02-30"},
      {lastEvening, "2027-3-5", "2027-3-5"},
  };
  for (const auto& c : cases) {
    PinnedDays pinned(berlin(), c.now);
    EXPECT_EQ(dueShort(pinned.days, QString::fromUtf8(c.text)), QString::fromUtf8(c.shown))
        << c.text << " at " << c.now.toString(Qt::ISODate).toStdString();
  }
}

// Only the side is rounded, and the rest are fractions of it. For 14 the width is 0.2 × 14 = 2.8,
// the gap 0.12 × 14 = 1.68, and the heights are 0.4, 0.65 and 0.9 of the side.
TEST(PriorityBars, UnroundedThirdsOfTheRoundedSide) {
  const auto b = priorityBars(PriorityRecord::low, 14, 1.0);
  EXPECT_EQ(b.side, 14);
  EXPECT_DOUBLE_EQ(b.width, 2.8);
  EXPECT_DOUBLE_EQ(b.gap, 1.68);
  EXPECT_DOUBLE_EQ(b.heights[0], 5.6);
  EXPECT_DOUBLE_EQ(b.heights[1], 9.1);
  EXPECT_DOUBLE_EQ(b.heights[2], 12.6);
  EXPECT_EQ(b.full, 1);
  EXPECT_EQ(priorityBars(PriorityRecord::high, 14, 1.15).side, 16);  // 16.1
  // Urgent fills no bars, just like no priority, so the count alone cannot tell the two apart.
  const std::pair<PriorityRecord, int> full[] = {{PriorityRecord::none, 0},
                                                 {PriorityRecord::urgent, 0},
                                                 {PriorityRecord::high, 3},
                                                 {PriorityRecord::medium, 2},
                                                 {PriorityRecord::low, 1}};
  for (const auto& [p, n] : full) EXPECT_EQ(priorityBars(p, 14, 1).full, n) << int(p);
}

// Priority rows use their title as id, and the match is exact: "urgent" in lower case reads as no
// priority. Size rows use letters as ids, so the title "Large" is not a picked value and gives
// nothing.
TEST(Pickers, FixedRowsAndTheirPickedValues) {
  const auto p = priorityPicks(PriorityRecord::urgent);
  EXPECT_EQ(titles(p), (QStringList{"No priority", "Urgent", "High", "Medium", "Low"}));
  EXPECT_EQ(ids(p), titles(p));
  EXPECT_EQ(p.selected, QStringList{"Urgent"});
  EXPECT_FALSE(p.searchable || p.multiple || p.creates);
  EXPECT_EQ(pickedPriority("Urgent"), PriorityRecord::urgent);
  EXPECT_EQ(pickedPriority("Low"), PriorityRecord::low);
  EXPECT_EQ(pickedPriority("urgent"), PriorityRecord::none);

  const auto s = sizePicks(std::nullopt);
  EXPECT_EQ(ids(s), (QStringList{"none", "S", "M", "L"}));
  EXPECT_EQ(titles(s), (QStringList{"No size", "Small", "Medium", "Large"}));
  EXPECT_EQ(s.selected, QStringList{"none"});
  EXPECT_EQ(sizePicks(SizeRecord::m).selected, QStringList{"M"});
  EXPECT_EQ(pickedSize("L"), SizeRecord::l);
  EXPECT_EQ(pickedSize("none"), std::nullopt);
  EXPECT_EQ(pickedSize("Large"), std::nullopt);

  EXPECT_EQ(pickedOptional("none"), std::nullopt);
  EXPECT_EQ(pickedOptional("m1"), QString("m1"));
}

TEST(Pickers, ListsBuiltFromRecords) {
  // With no states there are no rows, even though a current state is given.
  EXPECT_TRUE(statusPicks({}, QString("s1")).options.empty());
  const WorkflowStateRecord todo{"s1", "Todo", StateKindRecord::unstarted, "#aaa", 0};
  // Unlike the other single choices here, a status has no "none" row, so an absent one selects
  // nothing.
  const auto st = statusPicks({todo}, std::nullopt);
  EXPECT_EQ(ids(st), QStringList{"s1"});
  EXPECT_TRUE(st.selected.isEmpty());

  // The two flags mark the person themself, who gets "(you)", and a guest, who gets no row.
  const std::vector<PickPerson> people = {
      {"u1", "Ada", false, false}, {"u2", "Grace", true, false}, {"u3", "Gus", false, true}};
  const auto a = assigneePicks(people, QString("u3"), "No lead");
  EXPECT_EQ(titles(a), (QStringList{"No lead", "Ada", "Grace (you)"}));
  EXPECT_EQ(a.selected, QStringList{"u3"});  // a guest is never a row, so nothing shows marked
  EXPECT_TRUE(a.searchable);
  EXPECT_EQ(assigneePicks({}, std::nullopt, "No assignee").selected, QStringList{"none"});
  EXPECT_EQ(ids(assigneePicks({}, std::nullopt, "No assignee")), QStringList{"none"});

  // Six choices are still shown without a search field, and the seventh turns it on. The rows are
  // counted, so it does not matter that these six are identical.
  std::vector<ProjectChoice> six(6, ProjectChoice{"p", "P", "#000"});
  EXPECT_FALSE(projectPicks(six, "p").searchable);
  six.push_back({"q", "Q", "#111"});
  EXPECT_TRUE(projectPicks(six, "p").searchable);

  const auto m = milestonePicks({}, std::nullopt);
  EXPECT_EQ(titles(m), QStringList{"No milestone"});
  EXPECT_EQ(m.selected, QStringList{"none"});

  // Repeated ids are merged and their order kept. "gone" matches no label but stays selected, so
  // an id without a row is not silently dropped.
  const auto l = labelPicks({{"l1", "Bug", "#f00"}, {"l2", "Docs", "#0f0"}}, {"l2", "l2", "gone"});
  EXPECT_TRUE(l.multiple && l.searchable && l.creates);
  EXPECT_EQ(l.selected, (QStringList{"l2", "gone"}));
}

// The index is taken modulo 8: 8 gives colour 0 again, and 11 gives colour 3.
TEST(LabelColor, ThePaletteWrapsAfterEight) {
  EXPECT_EQ(labelColor(0), "#0F766E");
  EXPECT_EQ(labelColor(8), "#0F766E");
  EXPECT_EQ(labelColor(3), "#2563EB");
  EXPECT_EQ(labelColor(11), "#2563EB");
  EXPECT_EQ(labelColor(7), "#15803D");
}

// Sizes have no entry for "no size"; that case is an empty optional, which sizePicks shows as its
// "none" row.
TEST(Words, PrioritiesAndSizesInTheirFixedOrder) {
  QStringList p, s;
  for (const auto x : priorityOrder) p.push_back(priorityTitle(x));
  for (const auto x : sizeAll) s.push_back(sizeTitle(x) + ":" + sizeLetter(x));
  EXPECT_EQ(p, (QStringList{"No priority", "Urgent", "High", "Medium", "Low"}));
  EXPECT_EQ(s, (QStringList{"Small:S", "Medium:M", "Large:L"}));
}

}  // namespace
}  // namespace vusk::kit

/*
 * Checks how tasks are numbered, placed, shown and edited on a board, from plain helper calls up
 * to a client talking to a local server. The first tests call the value helpers and a hand-filled
 * World directly. The next ones write rows into a signed-in client's cache and read them back
 * through its queries, and the last ones send mutations. Those often look twice: start_held keeps
 * the request waiting so that the device's own pending copy can be compared, then release_hung
 * lets the answer in. The fixtures build on each other, so a derived SetUp has to run its base's
 * first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

#include "core/engine/frame.h"
#include "core/issues_p.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace issues_test {

using test::id;
using test::sid;

// Adding two values near this limit gives infinity, which is how the midpoint tests catch a plain
// (a + b) / 2.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The parse result is taken unchecked, so the text must be a well-formed time.
DateTime at(std::string_view text) { return DateTime::parse(text).value(); }
Date day(std::string_view text) { return Date::parse(text).value(); }

// The position matters more than the name: it ranks started statuses for progress, orders the
// groups of a board and picks the default status of a new task.
WorkflowState status(unsigned n, StateKind kind, double position, const Uuid& ws = id(1)) {
  return WorkflowState{.id = id(n),
                       .workspace_id = ws,
                       .name = fmt::format("status {}", n),
                       .kind = kind,
                       .color = "#111",
                       .position = position,
                       .description = ""};
}

// The number equals n, so expectations about identifiers and next numbers follow from the id:
// task(12, ...) in project "ENG" reads as ENG-12. The state and project ids are not checked
// against anything, which lets tests point a task at rows that don't exist. updated_at starts
// equal to created_at.
Issue task(unsigned n, unsigned project, unsigned state, double order = 0,
           std::string_view created = "2025-03-01T00:00:00Z", const Uuid& ws = id(1)) {
  Issue i;
  i.id = id(n);
  i.workspace_id = ws;
  i.number = static_cast<std::int32_t>(n);
  i.title = fmt::format("task {}", n);
  i.state_id = id(state);
  i.project_id = id(project);
  i.sort_order = order;
  i.created_at = at(created);
  i.updated_at = i.created_at;
  return i;
}

// The default name and colour are what the records tests expect back in a ProjectChoice.
Project project(unsigned n, std::string key, std::string name = "Web", const Uuid& ws = id(1)) {
  Project p;
  p.id = id(n);
  p.workspace_id = ws;
  p.name = std::move(name);
  p.key = std::move(key);
  p.color = "#00f";
  return p;
}

// Keeps the order of the records, so comparing with a list of ids checks the sorting as well as
// the membership.
std::vector<std::string> ids_of(const std::vector<IssueRecord>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r.id);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Value helpers

TEST(Values, DaysAndIds) {
  // An absent date is a valid value and stays absent; an empty string, tested below, is an error
  // instead.
  EXPECT_EQ(values::date(std::nullopt).value(), std::nullopt);
  EXPECT_EQ(values::date("2024-02-29").value(), day("2024-02-29"));
  // 2023 is no leap year, so its 29 February fails while that of 2024 passes above. The "x" after
  // a complete date shows that trailing text is refused too.
  for (const char* bad : {"2023-02-29", "", "2025-13-01", "2025-03-01x", "tomorrow"}) {
    EXPECT_EQ(values::date(std::string(bad)).error(), invalid(fmt::format("not a date: {}", bad)));
  }
  EXPECT_EQ(values::opt_id(std::nullopt).value(), std::nullopt);
  // Hexadecimal A is 10, so this is id(10) in capitals: parsing accepts either case even though
  // the cached form is lower case.
  const std::string upper = "00000000-0000-7000-8000-00000000000A";
  EXPECT_EQ(values::opt_id(upper).value(), id(10));
  // Neither a trailing space nor an empty string is forgiven, and the message repeats the text
  // exactly as given.
  for (std::string bad : {sid(10) + " ", std::string()}) {
    EXPECT_EQ(values::opt_id(bad).error(), invalid("not an id: " + bad));
  }
  // Parsing a list ends with the first bad entry: "x" is reported although "y" is bad as well.
  EXPECT_EQ(parse_ids({sid(1), "x", "y"}).error(), invalid("not an id: x"));
}

TEST(Values, IdentifiersAndChoices) {
  // A number of zero or below means the task has none yet and shows as an ellipsis; an empty key
  // shows as "?". The two rules are independent, so a keyless task still shows its number.
  EXPECT_EQ(task_identifier("ENG", 12), "ENG-12");
  EXPECT_EQ(task_identifier("ENG", 0), "ENG-\u2026");
  EXPECT_EQ(task_identifier("ENG", -4), "ENG-\u2026");
  EXPECT_EQ(task_identifier("", 12), "?-12");
  Project p = project(5, "ENG");
  // An empty colour is passed on as it is. The fallback colour belongs to projects that can't be
  // found, see IdentifiersAndProjects.
  p.color = "";
  EXPECT_EQ(choice(p), (ProjectChoice{sid(5), "Web", ""}));
}

TEST(Values, RecordValuesOutsideTheirCasesAreFaults) {
  // A value outside the enum is a programming error, so it throws InternalFault and does not come
  // back as an error result the way bad text does.
  EXPECT_THROW((void)to_priority(static_cast<PriorityRecord>(6), "priority"), InternalFault);
  EXPECT_THROW((void)to_size(static_cast<SizeRecord>(0), "size"), InternalFault);
  EXPECT_THROW((void)to_state_kind(static_cast<StateKindRecord>(0)), InternalFault);
  EXPECT_EQ(to_priority(PriorityRecord::medium, "priority"), Priority::medium);
  // The numbering is part of the contract. Records start at 1, which is why a cast 0 counts as out
  // of range, and backlog is filter 3, so that a cast 4 is out of range further down.
  EXPECT_EQ(static_cast<int>(PriorityRecord::none), 1);
  EXPECT_EQ(static_cast<int>(StateKindRecord::backlog), 1);
  EXPECT_EQ(static_cast<int>(IssueFilter::backlog), 3);
}

// ---------------------------------------------------------------------------------------------
// The board

TEST(Board, PositionsBetweenNeighbours) {
  // The index is the slot the task would take: 0 is before the first neighbour and orders.size()
  // is after the last.
  struct Case {
    std::vector<double> orders;
    std::size_t index;
    double expected;
  };
  // An empty column gives 0. Before the first is one less (2 - 1 = 1), after the last is one more
  // (3 + 1 = 4), and in between is the midpoint (2.5). Equal neighbours give their shared value,
  // so position alone can't separate the tasks and the creation time has to.
  for (const auto& [orders, index, expected] : std::vector<Case>{
           {{}, 0, 0.0},
           {{2, 3}, 0, 1.0},
           {{2, 3}, 1, 2.5},
           {{2, 3}, 2, 4.0},
           {{0, 0}, 1, 0.0},
           // Neighbours whose sum overflows.
           {{kMax * 0.75, kMax}, 1, kMax * 0.875},
           {{-kMax, -kMax * 0.5}, 1, -kMax * 0.75},
       }) {
    SCOPED_TRACE(::testing::Message() << "index " << index << " of " << orders.size());
    std::vector<Issue> tasks;
    for (double o : orders) tasks.push_back(task(1, 1, 1, o));
    // The pointers are taken in a second loop because push_back may move the tasks vector's
    // elements, which would leave earlier pointers dangling.
    std::vector<const Issue*> column;
    for (const Issue& t : tasks) column.push_back(&t);
    const double got = position_at(column, index);
    // Checked apart from the value so that an overflow to infinity or a NaN is named as such in
    // the failure.
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_EQ(got, expected);
  }
}

TEST(Board, NumbersAndTopsOfColumns) {
  World w;
  // Project 50 holds numbers 3 and 7, so the next is 8; the 9 belongs to project 51 and doesn't
  // count. Column 60 of project 50 holds just the -5, so its top is -5 - 1 = -6. The flag beside
  // each task marks it pending, and the pending one counts too.
  w.issues = {{task(3, 50, 60, -5), true}, {task(7, 50, 61, 2), false}, {task(9, 51, 60), false}};
  EXPECT_EQ(next_number(w, id(50)), 8);
  // No tasks at all, so numbering starts at 1.
  EXPECT_EQ(next_number(w, id(52)), 1);
  EXPECT_EQ(top_of_column(w, id(50), id(60)), -6.0);
  EXPECT_EQ(top_of_column(w, id(50), id(62)), 0.0);  // empty, though others hold -5

  // The largest number leaves no room: the device shows the task unnumbered.
  Issue last = task(8, 50, 60, kNaN);
  // One more than this doesn't fit in 32 bits. The result is 0, which task_identifier shows as an
  // ellipsis, and not a wrapped negative number.
  last.number = std::numeric_limits<std::int32_t>::max();
  w.issues.push_back({last, false});
  EXPECT_EQ(next_number(w, id(50)), 0);
  // A NaN position is passed over; an infinite lowest one gives 0.
  EXPECT_EQ(top_of_column(w, id(50), id(60)), -6.0);
  // One below minus infinity is still minus infinity, which would be no usable position, so the
  // column is treated as if it were empty.
  w.issues.push_back({task(10, 50, 60, -std::numeric_limits<double>::infinity()), false});
  EXPECT_EQ(top_of_column(w, id(50), id(60)), 0.0);
}

// Lower positions come first. On a tie the newer task wins, so new_low goes before old_low
// although both sit at 1.0.
TEST(Board, OrderIsPositionThenNewestFirst) {
  const Issue old_low = task(1, 1, 1, 1.0, "2025-01-01T00:00:00Z");
  const Issue new_high = task(2, 1, 1, 2.0, "2025-03-01T00:00:00Z");
  const Issue new_low = task(3, 1, 1, 1.0, "2025-03-01T00:00:00Z");
  EXPECT_TRUE(board_before(old_low, new_high));
  EXPECT_TRUE(board_before(new_low, old_low));
  // These two share a creation time, and -0.0 equals 0.0 under the ordinary comparison, yet task 4
  // must still come first.
  EXPECT_TRUE(board_before(task(4, 1, 1, -0.0), task(5, 1, 1, 0.0)));
}

// ---------------------------------------------------------------------------------------------
// Records of a world

class WorldRecords : public ::testing::Test {
 protected:
  // The started statuses are listed out of order on purpose for the progress test: 62 sits at
  // position 3 and 63 at position 2. Project 51 has an empty key, and 90 and 91 are the known
  // members.
  WorldRecords() {
    w.today = day("2025-03-12");
    for (const WorkflowState& s :
         {status(60, StateKind::backlog, 0), status(61, StateKind::unstarted, 1),
          status(62, StateKind::started, 3), status(63, StateKind::started, 2),
          status(64, StateKind::completed, 4), status(65, StateKind::canceled, 5)}) {
      w.states.emplace(s.id, s);
    }
    w.projects.emplace(id(50), project(50, "ENG"));
    w.projects.emplace(id(51), project(51, ""));
    w.member_names = {{id(90), "Ada"}, {id(91), "Bob"}};
  }

  // Returns a blank record after a failed expectation, so that the test goes on to report its
  // other mismatches without reading an empty optional.
  IssueRecord record(const Issue& i, bool pending = false) {
    auto r = w.record(i, pending);
    EXPECT_TRUE(r);
    return r ? *r : IssueRecord{};
  }

  World w;
};

// Follows one task as its references go missing. A project that can't be found still leaves a
// usable record, with the id kept, an empty name and a fallback colour; a status that can't be
// found leaves no record at all.
TEST_F(WorldRecords, IdentifiersAndProjects) {
  Issue i = task(12, 50, 61);
  EXPECT_EQ(record(i).identifier, "ENG-12");
  EXPECT_EQ(record(i).project, (ProjectChoice{sid(50), "Web", "#00f"}));
  i.number = 0;
  EXPECT_EQ(record(i).identifier, "ENG-\u2026");
  i.number = 12;
  i.project_id = id(51);
  EXPECT_EQ(record(i).identifier, "?-12");
  i.project_id = id(59);  // not on the device
  EXPECT_EQ(record(i).identifier, "?-12");
  EXPECT_EQ(record(i).project, (ProjectChoice{sid(59), "", "#8A8F98"}));
  i.state_id = id(69);
  EXPECT_EQ(w.record(i, false), std::nullopt);
}

TEST_F(WorldRecords, Progress) {
  // Started statuses share the way to completion evenly by position: with two of them the steps
  // are 1/(2+1) and 2/(2+1). Completed is 1, while backlog, unstarted and canceled are 0.
  const auto progress = [&](unsigned n) { return w.state_record(w.states.at(id(n))).progress; };
  EXPECT_EQ(progress(60), 0.0);
  EXPECT_EQ(progress(61), 0.0);
  EXPECT_DOUBLE_EQ(progress(63), 1.0 / 3);  // position 2 comes first
  EXPECT_DOUBLE_EQ(progress(62), 2.0 / 3);
  EXPECT_EQ(progress(64), 1.0);
  EXPECT_EQ(progress(65), 0.0);
  // Records agree with state_record for every status.
  for (const auto& [sid_, s] : w.states) {
    // State 0 is a placeholder that the next line replaces; the status's own id is used because
    // the map's key is not in the helper's number form.
    Issue i = task(1, 50, 0);
    i.state_id = s.id;
    EXPECT_EQ(record(i).state, w.state_record(s));
  }
  // A started status of another world counts as the first.
  EXPECT_DOUBLE_EQ(w.state_record(status(70, StateKind::started, 9)).progress, 1.0 / 3);
  // With no started statuses the same rule gives 1/(0+1), so a stray one counts as complete in
  // progress.
  World empty;
  EXPECT_EQ(empty.state_record(status(70, StateKind::started, 9)).progress, 1.0);
}

TEST_F(WorldRecords, OverdueWithAPinnedDay) {
  // Today is pinned to 2025-03-12. A task is overdue when its day is strictly before that and its
  // status is still open: due today is not late, and completed (64) or canceled (65) tasks are not
  // late however old the day. Backlog tasks (60) can be.
  struct Case {
    const char* due;
    unsigned state;
    bool overdue;
  };
  for (const auto& [due, state, overdue] : std::vector<Case>{{"2025-03-11", 62, true},
                                                             {"2025-03-11", 60, true},
                                                             {"2025-03-12", 62, false},
                                                             {"2025-03-11", 64, false},
                                                             {"2025-03-11", 65, false},
                                                             {"2024-12-31", 61, true}}) {
    Issue i = task(1, 50, state);
    i.due_date = day(due);
    const IssueRecord r = record(i);
    EXPECT_EQ(r.overdue, overdue) << due << " in " << state;
    EXPECT_EQ(r.dueDate, due);
  }
  // No due date means not overdue, and the record has no date instead of an empty string.
  EXPECT_FALSE(record(task(1, 50, 62)).overdue);
  EXPECT_EQ(record(task(1, 50, 62)).dueDate, std::nullopt);
}

TEST_F(WorldRecords, LabelsSortByLowerCaseNameAndKeepStoredOrderOnTies) {
  // "Alpha" and "alpha" are equal once lowered, so their order must come from the task's own list
  // and not from the letters.
  for (const auto& [n, name] : {std::pair{80u, "beta"}, std::pair{81u, "Alpha"},
                                std::pair{82u, "alpha"}, std::pair{83u, "Zeta"}}) {
    w.labels.emplace(id(n), Label{id(n), id(1), name, "#fff", ""});
  }
  Issue i = task(1, 50, 61);
  // Label 89 doesn't exist and is dropped silently. Label 80 is listed twice and shows twice,
  // since duplicates are not merged. 81 stands before 82 here, which is why "Alpha" comes before
  // "alpha" below.
  i.label_ids = {id(80), id(83), id(81), id(89), id(82), id(80)};
  std::vector<std::string> names;
  for (const auto& l : record(i).labels) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "beta", "beta", "Zeta"}));
}

TEST_F(WorldRecords, PeopleMilestonesParentsAndTimes) {
  w.milestones.emplace(id(40), Milestone{.id = id(40), .name = "M1"});
  Issue i = task(1, 50, 61, 0, "2025-03-01T12:00:00.900Z");
  // Dangling references are treated differently by field. The assignee keeps its id and has no
  // name, the creator's name becomes an empty string, the milestone loses its id as well, and the
  // parent keeps its id even when deleted.
  i.assignee_id = id(92);  // no member
  i.creator_id = id(93);
  i.milestone_id = id(41);  // not on the device
  i.parent_id = id(99);     // deleted
  IssueRecord r = record(i, true);
  EXPECT_EQ(r.assigneeId, sid(92));
  EXPECT_EQ(r.assigneeName, std::nullopt);
  EXPECT_EQ(r.creatorName, "");
  EXPECT_EQ(r.milestoneId, std::nullopt);
  EXPECT_EQ(r.milestoneName, std::nullopt);
  EXPECT_EQ(r.parentId, sid(99));
  // The record holds whole seconds and the fraction is cut off, not rounded: 12:00:00.900 becomes
  // 12:00:00.
  EXPECT_EQ(r.createdAt, at("2025-03-01T12:00:00Z").seconds);
  EXPECT_TRUE(r.pending);

  // The same task with references that resolve, to show that the blanks above came from missing
  // rows.
  i.assignee_id = id(91);
  i.creator_id = id(90);
  i.milestone_id = id(40);
  i.size = Size::l;
  i.priority = Priority::urgent;
  r = record(i);
  EXPECT_EQ(r.assigneeName, "Bob");
  EXPECT_EQ(r.creatorName, "Ada");
  EXPECT_EQ(r.milestoneName, "M1");
  EXPECT_EQ(r.size, SizeRecord::l);
  EXPECT_EQ(r.priority, PriorityRecord::urgent);
}

TEST_F(WorldRecords, SubTaskCounts) {
  const Issue parent = task(1, 50, 61);
  // All four count as sub-tasks, whichever project they are in and even with an unknown status
  // (69). Closed means completed (64) or canceled (65), so 69 is not among the two closed ones.
  for (const auto& [n, state, project] : {std::tuple{2u, 64u, 50u}, std::tuple{3u, 65u, 51u},
                                          std::tuple{4u, 69u, 50u}, std::tuple{5u, 62u, 50u}}) {
    Issue sub = task(n, project, state);
    sub.parent_id = parent.id;
    w.issues.push_back({sub, false});
  }
  w.issues.push_back({task(6, 50, 64), false});  // not a sub-task
  const IssueRecord r = record(parent);
  EXPECT_EQ(r.subIssueCount, 4u);
  EXPECT_EQ(r.subIssuesClosed, 2u);
}

// ---------------------------------------------------------------------------------------------
// Queries on the cache

class IssuesTest : public test::SyncFixture {
 protected:
  // The base is set up first because client_options, sign_in and the workspace come from it. The
  // clock is captured through this, so the client reads the member at the time of each call.
  void SetUp() override {
    SyncFixture::SetUp();
    ClientOptions options = client_options();
    options.clock = [this] { return clock; };
    client = make_client(options, "pinned");
    client->setListener(listener);
    sign_in();
    ws = workspace.str();
  }

  // Straight into the cache, as if synced.
  template <class T>
  void cache(T record, bool pending = false) {
    // Overwrites the id(1) that the builders put in by default, so the row lands in the signed-in
    // workspace.
    record.workspace_id = workspace;
    with_store([&](Store& s) {
      // An ASSERT leaves only the function it stands in, here the lambda, so a failed write is
      // reported but the test carries on.
      ASSERT_TRUE(s.write(ws, entity_kind_of<T>, record.id.str(), json::to_value(record), pending));
    });
  }
  // On the server, then synced.
  template <class T>
  void serve(T record) {
    // As in cache, the builder's workspace is replaced. The row reaches the device through a real
    // sync, and the clearing at the end keeps this setup out of later checks on requests and
    // announcements.
    record.workspace_id = workspace;
    server.upsert(workspace, to_string(entity_kind_of<T>), json::to_value(record));
    ASSERT_TRUE(client->sync(ws).wait());
    server.clear_requests();
    listener->clear();
  }

  // Reads the cached JSON directly, not through a query, so fields that records leave out, such as
  // sort_order and completed_at, can be compared. A missing row fails the test and yields a blank
  // task.
  Issue stored(unsigned n) {
    auto text = cached(EntityKind::issue, id(n));
    EXPECT_TRUE(text);
    return text ? json::from_text<Issue>(*text).value() : Issue{};
  }
  // For ids the client made itself, which come back as text.
  Issue stored(const std::string& text_id) {
    auto text = cached(EntityKind::issue, Uuid::parse(text_id).value());
    EXPECT_TRUE(text);
    return text ? json::from_text<Issue>(*text).value() : Issue{};
  }

  // New and edited tasks are expected to carry exactly this time. Its day, 2025-03-12, is also
  // what overdue is judged against.
  DateTime clock = at("2025-03-12T12:00:00Z");
  std::string ws;
};

TEST_F(IssuesTest, AllIssuesOpenFirstThenLatestUpdated) {
  cache(status(60, StateKind::started, 1));
  cache(status(61, StateKind::completed, 2));
  cache(project(50, "ENG"));
  // The updates of tasks 2, 5 and 3 lie one nanosecond apart, so sorting by whole seconds would
  // not separate them. Expected is 2, 5, then 1 from an hour earlier, and 3 last: it has the
  // latest update but is completed, and open tasks go first.
  Issue hour_ago = task(1, 50, 60);
  hour_ago.updated_at = at("2025-03-12T11:00:00Z");
  Issue now = task(2, 50, 60);
  now.updated_at = at("2025-03-12T12:00:00.000000002Z");
  Issue done = task(3, 50, 61);
  done.updated_at = at("2025-03-12T12:00:00.000000003Z");
  // Today is the pinned clock's UTC day.
  hour_ago.due_date = day("2025-03-11");
  now.due_date = day("2025-03-12");
  Issue lost = task(4, 50, 69);  // status not on the device
  // Its project isn't in the cache, which doesn't hide a task; the missing status of task 4 does.
  Issue finer = task(5, 51, 60);
  finer.updated_at = at("2025-03-12T12:00:00.000000001Z");
  for (const Issue& i : {done, hour_ago, lost, finer, now}) cache(i);

  auto all = client->allIssues(ws);
  ASSERT_TRUE(all) << all.error().text();
  EXPECT_EQ(ids_of(*all), (std::vector<std::string>{sid(2), sid(5), sid(1), sid(3)}));
  EXPECT_EQ((*all)[3].state.progress, 1.0);
  EXPECT_TRUE((*all)[2].overdue);
  EXPECT_FALSE((*all)[0].overdue);
  // A workspace text that isn't an id is no error for this query, it just matches no rows.
  EXPECT_TRUE(client->allIssues("no such workspace")->empty());
}

TEST_F(IssuesTest, ProjectGroupsFollowTheFilterAndTheBoardOrder) {
  // Positions and ids disagree: 62 is at 1 and 61 at 2, so groups sorted by id would come out in
  // the wrong order.
  cache(status(60, StateKind::backlog, 0));
  cache(status(61, StateKind::unstarted, 2));
  cache(status(62, StateKind::started, 1));
  cache(status(63, StateKind::completed, 3));
  cache(project(50, "ENG"));
  // Within status 62 the expected order is 3, 2, 1: tasks 2 and 3 tie at 1.0 and the newer goes
  // first, then task 1 at 2.0.
  cache(task(1, 50, 62, 2.0, "2025-01-01T00:00:00Z"));
  cache(task(2, 50, 62, 1.0, "2025-01-01T00:00:00Z"));
  cache(task(3, 50, 62, 1.0, "2025-02-01T00:00:00Z"));
  cache(task(4, 51, 62, 0.0));  // another project
  cache(task(5, 50, 69, 0.0));  // status not on the device
  // A sub-task gets its own place on the board, even though its parent is shown too.
  Issue sub = task(6, 50, 60, 0.0);
  sub.parent_id = id(1);
  cache(sub);

  // Reduces the answer to status ids with their task ids. A failed query is reported and then
  // treated as no groups, so the comparison after it still runs.
  const auto groups = [&](IssueFilter filter, std::string project_id = sid(50)) {
    auto got = client->projectIssues(ws, project_id, filter);
    EXPECT_TRUE(got) << got.error().text();
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (const auto& g : got.value_or(std::vector<IssueGroup>{})) {
      out.emplace_back(g.state.id, ids_of(g.issues));
    }
    return out;
  };
  using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // Active takes in started and unstarted statuses. A status without tasks keeps its group, as an
  // empty one; the task with the missing status appears nowhere.
  EXPECT_EQ(groups(IssueFilter::active),
            (Groups{{sid(62), {sid(3), sid(2), sid(1)}}, {sid(61), {}}}));
  EXPECT_EQ(groups(IssueFilter::backlog), (Groups{{sid(60), {sid(6)}}}));
  EXPECT_EQ(
      groups(IssueFilter::all),
      (Groups{
          {sid(60), {sid(6)}}, {sid(62), {sid(3), sid(2), sid(1)}}, {sid(61), {}}, {sid(63), {}}}));
  // Any spelling of the project id; an unknown project gives nothing.
  EXPECT_EQ(groups(IssueFilter::backlog, "{" + sid(50) + "}"), (Groups{{sid(60), {sid(6)}}}));
  EXPECT_TRUE(groups(IssueFilter::all, sid(59)).empty());
  // Bad text is an error, in contrast to the well-formed but unknown id above, which gives an
  // empty list. A filter outside the enum throws.
  EXPECT_EQ(client->projectIssues(ws, "abc", IssueFilter::all).error(), invalid("not an id: abc"));
  EXPECT_THROW((void)client->projectIssues(ws, sid(50), static_cast<IssueFilter>(4)),
               InternalFault);
}

// The board reads only its project's tasks, yet sub-tasks filed under another project still
// count toward their parent there, and only there.
TEST_F(IssuesTest, ProjectBoardCountsSubTasksFiledElsewhere) {
  cache(status(62, StateKind::started, 1));
  cache(status(63, StateKind::completed, 2));
  cache(project(50, "ENG"));
  cache(project(51, "OPS"));
  cache(task(1, 50, 62, 1.0));
  // Tasks 2 and 3 name task 1 as parent, one from each project, so its count is 2 with 1 closed.
  // Task 4 names parent 9 and must add nothing, though it sits in the same foreign project as task
  // 2.
  for (const auto& [n, project, state, parent] :
       {std::tuple{2u, 51u, 63u, 1u}, std::tuple{3u, 50u, 62u, 1u}, std::tuple{4u, 51u, 62u, 9u}}) {
    Issue sub = task(n, project, state, static_cast<double>(n));
    sub.parent_id = id(parent);
    cache(sub);
  }
  const auto groups = client->projectIssues(ws, sid(50), IssueFilter::all);
  ASSERT_TRUE(groups) << groups.error().text();
  std::vector<IssueRecord> shown;
  // Joins the groups into one list so that the parent is found at index 0 whatever its status
  // group.
  for (const IssueGroup& g : *groups) shown.insert(shown.end(), g.issues.begin(), g.issues.end());
  ASSERT_EQ(ids_of(shown), (std::vector<std::string>{sid(1), sid(3)}));
  EXPECT_EQ(shown[0].subIssueCount, 2u);
  EXPECT_EQ(shown[0].subIssuesClosed, 1u);
}

TEST_F(IssuesTest, DetailWithParentAndSubTasks) {
  cache(status(60, StateKind::started, 1));
  cache(status(61, StateKind::completed, 2));
  cache(project(50, "ENG"));
  Issue parent = task(1, 50, 60);
  cache(parent);
  Issue me_task = task(11, 50, 60);
  me_task.parent_id = parent.id;
  // Cached as pending so that the flag can be seen passing through to the detail record.
  cache(me_task, true);
  // Stores a sub-task of task 11, varying just the status and the creation time that the expected
  // order depends on.
  const auto sub = [&](unsigned n, unsigned state, const char* created) {
    Issue s = task(n, 50, state, 0, created);
    s.parent_id = me_task.id;
    cache(s);
  };
  sub(3, 60, "2025-03-11T00:00:00Z");  // open, yesterday
  sub(4, 61, "2025-03-05T00:00:00Z");  // completed, last week
  sub(5, 60, "2025-03-05T00:00:00Z");  // open, last week
  sub(6, 69, "2025-03-01T00:00:00Z");  // status not on the device

  // Hexadecimal B is 11: this query parses the id, so capitals find the row.
  const std::string upper = "00000000-0000-7000-8000-00000000000B";
  auto detail = client->issue(ws, upper);
  ASSERT_TRUE(detail && *detail);
  EXPECT_EQ((*detail)->issue.id, sid(11));
  EXPECT_TRUE((*detail)->issue.pending);
  // The count includes sub-task 6, whose status is missing, while the list below leaves it out.
  // Expect 4 counted against 3 shown.
  EXPECT_EQ((*detail)->issue.subIssueCount, 4u);
  ASSERT_TRUE((*detail)->parent);
  EXPECT_EQ((*detail)->parent->id, sid(1));
  // Open sub-tasks come first and the older leads, so 5 (the 5th) goes before 3 (the 11th), then
  // the completed 4. On the board the newer task wins a tie instead.
  EXPECT_EQ(ids_of((*detail)->subIssues), (std::vector<std::string>{sid(5), sid(3), sid(4)}));

  // The parent deleted: none, though the task still names it.
  with_store(
      [&](Store& s) { ASSERT_TRUE(s.restore(ws, EntityKind::issue, sid(1), std::nullopt)); });
  detail = client->issue(ws, sid(11));
  ASSERT_TRUE(detail && *detail);
  EXPECT_EQ((*detail)->parent, std::nullopt);
  EXPECT_EQ((*detail)->issue.parentId, sid(1));

  // A task that can't be shown and one that doesn't exist look the same to the caller: a
  // successful answer holding nothing. Only malformed text is an error.
  EXPECT_EQ(client->issue(ws, sid(6)).value(), std::nullopt);  // status missing
  EXPECT_EQ(client->issue(ws, sid(7)).value(), std::nullopt);
  EXPECT_EQ(client->issue(ws, "x").error(), invalid("not an id: x"));
}

TEST_F(IssuesTest, LabelsAndProjectChoicesByLowerCaseName) {
  // A plain byte comparison would put "Beta" and "Zeta" ahead of "alpha", and sorting by id would
  // start with "gamma"; neither matches the expected order.
  for (const auto& [n, name] : {std::pair{80u, "gamma"}, std::pair{81u, "Zeta"},
                                std::pair{82u, "alpha"}, std::pair{83u, "Beta"}}) {
    cache(Label{id(n), workspace, name, "#fff", "ignored"});
    cache(project(n, "K", name));
  }
  const std::vector<std::string> order{"alpha", "Beta", "gamma", "Zeta"};
  std::vector<std::string> labels, projects;
  const auto label_records = client->labels(ws).value();
  const auto choices = client->projectChoices(ws).value();
  for (const auto& l : label_records) labels.push_back(l.name);
  for (const auto& p : choices) projects.push_back(p.name);
  EXPECT_EQ(labels, order);
  EXPECT_EQ(projects, order);
  // The cached description has no place in the record.
  EXPECT_EQ(client->labels(ws).value()[0], (LabelRecord{sid(82), "alpha", "#fff"}));
}

// This lookup uses the text as the key without parsing it, unlike client->issue, so the capital
// spelling of the same id misses. It needs neither status nor project in the cache.
TEST_F(IssuesTest, StoredTasksAreFoundByTheirExactIdText) {
  cache(task(10, 50, 60));
  EXPECT_EQ(stored_issue(*inner_of(*client), sid(10))->id, id(10));
  EXPECT_EQ(stored_issue(*inner_of(*client), "00000000-0000-7000-8000-00000000000A").error(),
            invalid("that task isn't on this device"));
}

// ---------------------------------------------------------------------------------------------
// Writes against the local server

class IssueWriteTest : public IssuesTest {
 protected:
  // Statuses 61 and 62 are both unstarted. New tasks are expected to land in 61, the one with the
  // lower position, unless the draft names another.
  void SetUp() override {
    IssuesTest::SetUp();
    serve(status(60, StateKind::backlog, 0, workspace));
    serve(status(61, StateKind::unstarted, 1, workspace));
    serve(status(62, StateKind::unstarted, 2, workspace));
    serve(status(63, StateKind::completed, 3, workspace));
    serve(project(50, "ENG"));
  }

  IssueDraft draft(std::string title = "Ship it") {
    IssueDraft d;
    d.title = std::move(title);
    return d;
  }

  // Waits for the server's answer and then clears the records, so that a test sees just its later
  // requests and announcements. The error text is streamed only when the expectation fails, so it
  // isn't read on success.
  std::string create(IssueDraft d, unsigned project = 50) {
    auto made = client->createIssue(ws, sid(project), std::move(d)).wait();
    EXPECT_TRUE(made) << made.error().text();
    server.clear_requests();
    listener->clear();
    return made.value_or("");
  }

  // Every check failed: nothing sent, stored or announced.
  void expect_no_trace() {
    EXPECT_TRUE(mutation_bodies().empty());
    EXPECT_TRUE(listener->calls().empty());
  }
};

TEST_F(IssueWriteTest, CreateSendsTheDraftAndStoresAPendingCopyAtTheTopOfItsColumn) {
  // The title loses white space at both ends but the description only at its end, since leading
  // spaces can be meant there. Hence "  notes" below keeps its two.
  IssueDraft d = draft("  Ship it \n");
  d.description = "  notes\n\n";
  d.priority = PriorityRecord::high;
  d.size = SizeRecord::m;
  d.assigneeId = me.str();
  d.dueDate = "2025-03-20";
  // The repeated label goes through unchanged, both into the cache and into the request.
  d.labelIds = {sid(80), sid(81), sid(80)};
  d.milestoneId = sid(40);
  // Braces are an accepted spelling; the stored and the sent id are in the plain form.
  d.parentId = "{" + sid(30) + "}";
  server.upsert(workspace, "label", test::label_json(id(80), workspace, "a"));
  server.upsert(workspace, "label", test::label_json(id(81), workspace, "b"));
  Milestone m{.id = id(40), .workspace_id = workspace, .project_id = id(50), .name = "M"};
  server.upsert(workspace, "milestone", json::to_value(m));
  serve(task(30, 50, 61, 0.0));

  // The request is held here, so the rows read next are what the device wrote by itself before any
  // answer.
  auto done = start_held(client->createIssue(ws, sid(50), d));
  const auto rows = with_store([&](Store& s) { return s.all_with_pending<Issue>(ws).value(); });
  ASSERT_EQ(rows.size(), 2u);
  // Picks the new row by excluding task 30, because the order of the rows is not relied on.
  const auto& row = rows[0].record.id == id(30) ? rows[1] : rows[0];
  const Issue& t = row.record;
  EXPECT_TRUE(row.pending);
  // One more than the largest number in the project, which is task 30's. It is the device's own
  // guess until the server answers.
  EXPECT_EQ(t.number, 31);
  EXPECT_EQ(t.title, "Ship it");
  EXPECT_EQ(t.description, "  notes");
  EXPECT_EQ(t.state_id, id(61));  // the first unstarted status by position
  EXPECT_EQ(t.sort_order, -1.0);  // above task 30
  EXPECT_EQ(t.creator_id, me);
  EXPECT_EQ(t.created_at, clock);
  EXPECT_EQ(t.updated_at, clock);
  EXPECT_EQ(t.label_ids, (std::vector<Uuid>{id(80), id(81), id(80)}));
  EXPECT_EQ(t.parent_id, id(30));
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  server.release_hung();
  auto result = done.get();
  ASSERT_TRUE(result) << result.error().text();
  // The id is made on the device and sent along, so the caller's result and the pending row name
  // the same task.
  EXPECT_EQ(*result, t.id.str());
  // The request carries neither a number nor a sort_order, so server and device work these out
  // separately and have to agree. Doubled braces are fmt's way of writing a single one.
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(fmt::format(
          R"({{"type":"create_issue","id":"{}","project_id":"{}","title":"Ship it",)"
          R"("description":"  notes","state_id":"{}","priority":"high","size":"m",)"
          R"("assignee_id":"{}","due_date":"2025-03-20","label_ids":["{}","{}","{}"],)"
          R"("milestone_id":"{}","parent_id":"{}"}})",
          t.id.str(), sid(50), sid(61), me.str(), sid(80), sid(81), sid(80), sid(40), sid(30)))});
  // The server's copy, placed as the device placed it.
  EXPECT_EQ(pending(EntityKind::issue, t.id), false);
  EXPECT_EQ(stored(t.id.str()).sort_order, -1.0);
}

TEST_F(IssueWriteTest, NumbersAndPositionsCountPerProjectAndColumn) {
  Issue far = task(7, 50, 63, -5.0);
  far.number = 7;
  // Number 7 in project 50 makes the next one 8. Its -5 is in column 63, so it must not affect
  // column 61.
  serve(far);
  serve(task(3, 51, 61));  // another project's numbers do not count
  IssueDraft into_done = draft();
  into_done.stateId = sid(63);
  const Issue first = stored(create(draft()));
  EXPECT_EQ(first.number, 8);
  // Task 3 also sits in status 61 at 0.0, but in another project; counting it would give -1.0
  // here.
  EXPECT_EQ(first.sort_order, 0.0);  // an empty column, though another holds -5
  EXPECT_EQ(first.completed_at, std::nullopt);
  const Issue second = stored(create(draft()));
  EXPECT_EQ(second.number, 9);
  EXPECT_EQ(second.sort_order, -1.0);

  // A named status is not looked up; the device keeps no completed_at for a completed one.
  auto held = start_held(client->createIssue(ws, sid(50), into_done));
  const auto rows = with_store([&](Store& s) { return s.all_with_pending<Issue>(ws).value(); });
  const auto it = std::ranges::find_if(rows, [](const auto& r) { return r.pending; });
  ASSERT_NE(it, rows.end());
  // One above the lowest in column 63: -5 - 1 = -6.
  EXPECT_EQ(it->record.sort_order, -6.0);
  EXPECT_EQ(it->record.completed_at, std::nullopt);
  server.release_hung();
  EXPECT_TRUE(held.get());
}

TEST_F(IssueWriteTest, TheLargestNumberLeavesTheNewTaskUnnumbered) {
  Issue top = task(7, 50, 61);
  // The device can't go past this number, so the copy is expected with number 0, shown as an
  // ellipsis.
  top.number = std::numeric_limits<std::int32_t>::max();
  serve(top);
  auto held = start_held(client->createIssue(ws, sid(50), draft()));
  auto all = client->allIssues(ws).value();
  ASSERT_EQ(all.size(), 2u);
  // Found by its pending flag, because the id isn't known until the held call returns.
  const auto it = std::ranges::find_if(all, [](const IssueRecord& r) { return r.pending; });
  ASSERT_NE(it, all.end());
  EXPECT_EQ(it->identifier, "ENG-\u2026");
  // This server has no number left either: the copy goes, with a second announcement.
  server.release_hung();
  EXPECT_EQ(held.get().error(), CoreError(CoreError::Server{
                                    409, "create_issue: the project has no task numbers left"}));
  EXPECT_EQ(client->allIssues(ws)->size(), 1u);
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
}

TEST_F(IssueWriteTest, CreateChecksInOrder) {
  // Used in cases that also have a bad workspace, a bad project or an unknown project, to show
  // which complaint comes first.
  IssueDraft blank = draft(" \t ");
  IssueDraft bad_label = draft();
  bad_label.labelIds = {sid(80), "nope"};
  IssueDraft bad_day = draft();
  bad_day.dueDate = "2025-02-30";
  // Empty text is not a way to say "no date" or "no assignee"; leaving the field unset is.
  IssueDraft empty_day = draft();
  empty_day.dueDate = "";
  IssueDraft empty_assignee = draft();
  empty_assignee.assigneeId = "";
  struct Case {
    std::string ws, project;
    IssueDraft d;
    CoreError error;
  };
  // Rows carry later mistakes as well as the one reported. The order that follows is: workspace
  // id, project id, title, project on the device, then the remaining fields. Swapping two of these
  // checks changes which message a caller sees.
  for (const auto& [w, p, d, error] : std::vector<Case>{
           {"ws?", sid(59), blank, invalid("not an id: ws?")},
           {ws, "p?", blank, invalid("not an id: p?")},
           {ws, sid(59), blank, invalid("give the task a title")},
           {ws, sid(59), draft(), invalid("that project isn't on this device")},
           {ws, sid(50), bad_label, invalid("not an id: nope")},
           {ws, sid(50), bad_day, invalid("not a date: 2025-02-30")},
           {ws, sid(50), empty_day, invalid("not a date: ")},
           {ws, sid(50), empty_assignee, invalid("not an id: ")},
       }) {
    EXPECT_EQ(client->createIssue(w, p, d).wait().error(), error) << error.text();
  }
  expect_no_trace();
  EXPECT_TRUE(client->allIssues(ws)->empty());

  IssueDraft outside = draft();
  outside.priority = static_cast<PriorityRecord>(9);
  // Thrown by the call itself, before there is an operation to wait for.
  EXPECT_THROW((void)client->createIssue(ws, sid(50), outside), InternalFault);
  outside = draft();
  outside.size = static_cast<SizeRecord>(0);
  EXPECT_THROW((void)client->createIssue(ws, sid(50), outside), InternalFault);

  // The title is blank here, yet the answer is NotSignedIn, so being signed in is checked before
  // the title.
  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(
      signed_out->createIssue(ws, sid(50), blank).wait().error().is<CoreError::NotSignedIn>());
}

TEST_F(IssueWriteTest, WithoutAnUnstartedStatusOnlyANamedOneWorks) {
  // Removes both unstarted statuses from the cache alone; the server still has them. The default
  // can then no longer be picked, while naming the backlog status avoids the search.
  for (unsigned n : {61u, 62u}) {
    with_store([&](Store& s) {
      ASSERT_TRUE(s.restore(ws, EntityKind::workflow_state, sid(n), std::nullopt));
    });
  }
  EXPECT_EQ(client->createIssue(ws, sid(50), draft()).wait().error(),
            invalid("the workspace's statuses haven't synced yet"));
  IssueDraft named = draft();
  named.stateId = sid(60);
  EXPECT_TRUE(client->createIssue(ws, sid(50), named).wait());
}

TEST_F(IssueWriteTest, CreateLabelKeepsTheTrimmedNameAndSendsItAsTyped) {
  // The trimmed name is a local matter: the cache has "Bug" and the request keeps the spaces. Task
  // titles differ in this, being sent already trimmed.
  auto held = start_held(client->createLabel(ws, "  Bug  ", "#f00"));
  const auto labels = client->labels(ws).value();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].name, "Bug");
  server.release_hung();
  auto made = held.get();
  ASSERT_TRUE(made);
  // The label read while the request was held has the id that the call later returns.
  EXPECT_EQ(labels[0].id, *made);
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(
                fmt::format(R"({{"type":"create_label","id":"{}","name":"  Bug  ","color":"#f00",)"
                            R"("description":""}})",
                            *made))});
  EXPECT_EQ(client->createLabel("w", "x", "").wait().error(), invalid("not an id: w"));
}

// Task 3 moves into a column of project 50 whose neighbours are at 2.0 and 3.0. Before the first
// gives 2 - 1 = 1, between them 2.5, and at the end 3 + 1 = 4.
TEST_F(IssueWriteTest, MovesTakeTheMidpointOfTheirNewNeighbours) {
  serve(task(1, 50, 61, 2.0));
  serve(task(2, 50, 61, 3.0));
  serve(task(3, 50, 62, 0.0));
  serve(task(4, 51, 61, 0.0));  // another project's column
  struct Case {
    unsigned state;
    std::optional<std::string> before;
    double position;
  };
  // A before id that isn't in the target column is no error: the task goes to the end, whether
  // that id is in another column, in another project or unknown.
  for (const auto& [state, before, position] : std::vector<Case>{
           {61, sid(1), 1.0},
           {61, sid(2), 2.5},
           {61, std::nullopt, 4.0},
           {61, sid(3), 4.0},  // another column: the end
           {61, sid(4), 4.0},
           {61, sid(99), 4.0},
           {60, sid(1), 0.0},  // empty column
       }) {
    SCOPED_TRACE(::testing::Message() << state << " before " << before.value_or("end"));
    // Going back by state alone leaves the last position on task 3. That doesn't disturb the next
    // case, since the new position comes from the neighbours in the target column.
    auto held = start_held(client->moveIssue(ws, sid(3), sid(state), before));
    EXPECT_EQ(stored(3).sort_order, position);
    EXPECT_EQ(stored(3).state_id, id(state));
    EXPECT_EQ(pending(EntityKind::issue, id(3)), true);
    server.release_hung();
    ASSERT_TRUE(held.get());
    // Back to its own column for the next case.
    ASSERT_TRUE(client->setIssueState(ws, sid(3), sid(62)).wait());
  }
}

TEST_F(IssueWriteTest, MovePatchesOnlyWhatChanges) {
  serve(task(1, 50, 61, 0.0, "2025-01-01T00:00:00Z"));
  serve(task(2, 50, 61, 0.0, "2025-02-01T00:00:00Z"));
  serve(task(3, 50, 62, 0.0, "2025-03-01T00:00:00Z"));
  // Between two tasks sharing 0.0 (2 shown before 1, the newer first): 0.0 too, and as the
  // newest of the three it comes first.
  ASSERT_TRUE(client->moveIssue(ws, sid(3), sid(61), sid(1)).wait());
  // The first active group is status 61, which has the lowest position of the two unstarted ones.
  auto groups = client->projectIssues(ws, sid(50), IssueFilter::active).value();
  EXPECT_EQ(ids_of(groups[0].issues), (std::vector<std::string>{sid(3), sid(2), sid(1)}));
  // Within its own column: only the position.
  ASSERT_TRUE(client->moveIssue(ws, sid(1), sid(61), sid(3)).wait());
  // The first move changes status and position; the second stays in status 61, so its patch has no
  // state_id. Its position is one above the first neighbour: 0 - 1 = -1.
  EXPECT_EQ(mutation_bodies(),
            (std::vector{mutation_body(fmt::format(R"({{"type":"update_issue","id":"{}","patch":)"
                                                   R"({{"state_id":"{}","sort_order":0.0}}}})",
                                                   sid(3), sid(61))),
                         mutation_body(fmt::format(
                             R"({{"type":"update_issue","id":"{}","patch":{{"sort_order":-1.0}}}})",
                             sid(1)))}));
  groups = client->projectIssues(ws, sid(50), IssueFilter::active).value();
  EXPECT_EQ(ids_of(groups[0].issues), (std::vector<std::string>{sid(1), sid(3), sid(2)}));
}

TEST_F(IssueWriteTest, MoveBetweenNeighboursNearTheLargestDouble) {
  serve(task(1, 50, 61, kMax * 0.75));
  serve(task(2, 50, 61, kMax));
  serve(task(3, 50, 62));
  // Runs the overflow case of the position test through a whole move: halfway between 0.75 and 1
  // times the limit is 0.875 times it.
  ASSERT_TRUE(client->moveIssue(ws, sid(3), sid(61), sid(2)).wait());
  EXPECT_EQ(stored(3).sort_order, kMax * 0.875);
}

TEST_F(IssueWriteTest, MoveChecksAndRollback) {
  serve(task(1, 50, 61));
  // The task is looked up before the workspace text is parsed, so a missing task hides the bad
  // workspace; with task 1 present the bad workspace shows. The task, status and before ids are
  // parsed in that order.
  EXPECT_EQ(client->moveIssue("ws?", sid(9), sid(61), {}).wait().error(),
            invalid("that task isn't on this device"));
  EXPECT_EQ(client->moveIssue("ws?", sid(1), sid(61), {}).wait().error(),
            invalid("not an id: ws?"));
  EXPECT_EQ(client->moveIssue(ws, "i?", "s?", {}).wait().error(), invalid("not an id: i?"));
  EXPECT_EQ(client->moveIssue(ws, sid(1), "s?", {}).wait().error(), invalid("not an id: s?"));
  // An empty before is a bad id; leaving it out is what means the end of the column.
  EXPECT_EQ(client->moveIssue(ws, sid(1), sid(61), "").wait().error(), invalid("not an id: "));
  expect_no_trace();

  // The raw cached text is kept, so the rollback is checked on the whole row and not just on the
  // fields a move touches.
  const auto before = cached(EntityKind::issue, id(1));
  server.fail_next("POST", "/v1/mutations", 500, R"({"error":"down"})");
  EXPECT_EQ(client->moveIssue(ws, sid(1), sid(63), {}).wait().error(),
            CoreError(CoreError::Server{500, "down"}));
  EXPECT_EQ(cached(EntityKind::issue, id(1)), before);
  EXPECT_EQ(pending(EntityKind::issue, id(1)), false);
  // One announcement for the pending copy and one for putting the old row back.
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
}

TEST_F(IssueWriteTest, DeleteOnlyAsksTheServer) {
  serve(task(1, 50, 61));
  // Unlike edits, a delete leaves the row untouched, not pending and unannounced while the request
  // waits. It disappears once the server agrees.
  auto held = start_held(client->deleteIssue(ws, sid(1)));
  EXPECT_TRUE(cached(EntityKind::issue, id(1)));
  EXPECT_EQ(pending(EntityKind::issue, id(1)), false);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(cached(EntityKind::issue, id(1)), std::nullopt);
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(fmt::format(R"({{"type":"delete_issue","id":"{}"}})", sid(1)))});

  // Not on the device: still sent; refused, it announces once.
  listener->clear();
  EXPECT_EQ(client->deleteIssue(ws, sid(9)).wait().error(),
            CoreError(CoreError::Server{404, "delete_issue: no such issue"}));
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  EXPECT_EQ(client->deleteIssue("w", sid(9)).wait().error(), invalid("not an id: w"));
}

TEST_F(IssueWriteTest, EachEditPatchesOneKey) {
  serve(Label{id(80), workspace, "a", "#fff", ""});
  serve(Milestone{.id = id(40), .workspace_id = workspace, .project_id = id(50), .name = "M"});
  serve(project(51, "OPS"));
  // Has milestone, size, assignee and due date set so that clearing them shows. completed_at is
  // set although the status is unstarted, to show that state edits leave it as stored.
  Issue base = task(1, 50, 61);
  base.milestone_id = id(40);
  base.size = Size::s;
  base.assignee_id = me;
  base.due_date = day("2025-03-01");
  base.completed_at = at("2025-01-01T00:00:00Z");
  serve(base);
  serve(task(2, 50, 61));

  using Edit = std::function<Op<void>()>;
  // patch is the inside of the JSON patch object, and local makes the same change on a copy of the
  // cached task.
  struct Case {
    const char* name;
    Edit edit;
    std::string patch;
    std::function<void(Issue&)> local;
  };
  const std::string i = sid(1);
  // The cases run in this order on the same task, so each starts from what the one before left
  // behind. The lambdas refer to i, which must outlive the list.
  const std::vector<Case> cases{
      {"title", [&] { return client->setIssueTitle(ws, i, "  New  "); }, R"("title":"New")",
       [](Issue& t) { t.title = "New"; }},
      {"description", [&] { return client->setIssueDescription(ws, i, "  d\n\n"); },
       R"("description":"  d")", [](Issue& t) { t.description = "  d"; }},
      {"empty description", [&] { return client->setIssueDescription(ws, i, ""); },
       R"("description":"")", [](Issue& t) { t.description = ""; }},
      {"state", [&] { return client->setIssueState(ws, i, sid(63)); },
       fmt::format(R"("state_id":"{}")", sid(63)), [](Issue& t) { t.state_id = id(63); }},
      {"priority", [&] { return client->setIssuePriority(ws, i, PriorityRecord::low); },
       R"("priority":"low")", [](Issue& t) { t.priority = Priority::low; }},
      {"size", [&] { return client->setIssueSize(ws, i, SizeRecord::l); }, R"("size":"l")",
       [](Issue& t) { t.size = Size::l; }},
      {"no size", [&] { return client->setIssueSize(ws, i, std::nullopt); }, R"("size":null)",
       [](Issue& t) { t.size.reset(); }},
      {"no assignee", [&] { return client->setIssueAssignee(ws, i, std::nullopt); },
       R"("assignee_id":null)", [](Issue& t) { t.assignee_id.reset(); }},
      {"due", [&] { return client->setIssueDueDate(ws, i, "2025-04-01"); },
       R"("due_date":"2025-04-01")", [](Issue& t) { t.due_date = day("2025-04-01"); }},
      {"no due", [&] { return client->setIssueDueDate(ws, i, std::nullopt); }, R"("due_date":null)",
       [](Issue& t) { t.due_date.reset(); }},
      {"labels",
       [&] {
         return client->setIssueLabels(ws, i, {sid(80), sid(80)});
       },
       fmt::format(R"("label_ids":["{}","{}"])", sid(80), sid(80)),
       [](Issue& t) {
         // Repeated labels are stored as given, as they are when a task is created.
         t.label_ids = {id(80), id(80)};
       }},
      {"no labels", [&] { return client->setIssueLabels(ws, i, {}); }, R"("label_ids":[])",
       [](Issue& t) { t.label_ids.clear(); }},
      {"no milestone", [&] { return client->setIssueMilestone(ws, i, std::nullopt); },
       R"("milestone_id":null)", [](Issue& t) { t.milestone_id.reset(); }},
      {"parent", [&] { return client->setIssueParent(ws, i, sid(2)); },
       fmt::format(R"("parent_id":"{}")", sid(2)), [](Issue& t) { t.parent_id = id(2); }},
      {"no parent", [&] { return client->setIssueParent(ws, i, std::nullopt); },
       R"("parent_id":null)", [](Issue& t) { t.parent_id.reset(); }},
      {"project", [&] { return client->setIssueProject(ws, i, sid(51)); },
       fmt::format(R"("project_id":"{}")", sid(51)),
       [](Issue& t) {
         // Changing project also clears the milestone on the device, even though the patch names
         // nothing but project_id.
         t.project_id = id(51);
         t.milestone_id.reset();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read afresh for each case, after the server's last answer, so that the comparison covers
    // just this edit.
    Issue expected = stored(1);
    c.local(expected);
    // The pending copy is stamped with the device's clock.
    expected.updated_at = clock;
    auto held = start_held(c.edit());
    EXPECT_EQ(stored(1), expected);  // completed_at, sort_order and the rest as stored
    EXPECT_EQ(pending(EntityKind::issue, id(1)), true);
    server.release_hung();
    ASSERT_TRUE(held.get());
    // One mutation with a single key, so fields not being edited are not sent and can't overwrite
    // another person's change.
    EXPECT_EQ(mutation_bodies(),
              std::vector{mutation_body(fmt::format(
                  R"({{"type":"update_issue","id":"{}","patch":{{{}}}}})", i, c.patch))});
    // Without this the next case would find two request bodies.
    server.clear_requests();
  }
}

TEST_F(IssueWriteTest, EditsCheckTheirArgumentThenTheIdsThenTheTask) {
  serve(task(10, 50, 61));
  // Id 10 in capitals. It passes as an id, but the task is then sought by exact text and isn't
  // found.
  const std::string upper = "00000000-0000-7000-8000-00000000000A";
  struct Case {
    std::function<Op<void>()> edit;
    CoreError error;
  };
  // Several rows have more than one mistake to fix the order: the new value first, then the
  // workspace id, then the task id, then whether the task is on the device. Moves differ, as they
  // look for the task before parsing the workspace.
  const std::vector<Case> cases{
      {[&] { return client->setIssueTitle("w?", "i?", "  "); }, invalid("give the task a title")},
      {[&] { return client->setIssueState("w?", "i?", "s?"); }, invalid("not an id: s?")},
      {[&] { return client->setIssueAssignee(ws, sid(10), ""); }, invalid("not an id: ")},
      {[&] { return client->setIssueMilestone(ws, sid(10), ""); }, invalid("not an id: ")},
      {[&] { return client->setIssueParent(ws, sid(10), ""); }, invalid("not an id: ")},
      {[&] { return client->setIssueDueDate(ws, sid(10), ""); }, invalid("not a date: ")},
      {[&] { return client->setIssueDueDate(ws, sid(10), "2025-02-30"); },
       invalid("not a date: 2025-02-30")},
      {[&] {
         return client->setIssueLabels(ws, sid(9), {sid(80), "l?"});
       },
       invalid("not an id: l?")},
      {[&] { return client->setIssueProject(ws, sid(10), "p?"); }, invalid("not an id: p?")},
      {[&] { return client->setIssueTitle("w?", "i?", "t"); }, invalid("not an id: w?")},
      {[&] { return client->setIssueTitle(ws, "i?", "t"); }, invalid("not an id: i?")},
      {[&] { return client->setIssueTitle(ws, sid(9), "t"); },
       invalid("that task isn't on this device")},
      {[&] { return client->setIssueTitle(ws, upper, "t"); },
       invalid("that task isn't on this device")},
      // A task of another workspace is not this one's to write.
      {[&] { return client->setIssueTitle(sid(77), sid(10), "t"); },
       invalid("that task isn't on this device")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.edit().wait().error(), c.error) << c.error.text();
  expect_no_trace();
  // Records are numbered from 1, so 0 is out of range for a priority, as 4 is for a size. Both
  // throw at the call.
  EXPECT_THROW((void)client->setIssuePriority(ws, sid(10), static_cast<PriorityRecord>(0)),
               InternalFault);
  EXPECT_THROW((void)client->setIssueSize(ws, sid(10), static_cast<SizeRecord>(4)), InternalFault);

  // A refused edit puts the old copy back and announces twice.
  const auto before = cached(EntityKind::issue, id(10));
  // The refusal is scripted, so the test covers what the client does with a 403 and not the
  // server's own rules on parents.
  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"no"})");
  EXPECT_EQ(client->setIssueParent(ws, sid(10), sid(10)).wait().error(),
            CoreError(CoreError::Server{403, "no"}));
  EXPECT_EQ(cached(EntityKind::issue, id(10)), before);
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
}

}  // namespace issues_test
}  // namespace vusk

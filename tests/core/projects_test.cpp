/*
 * Checks how the client turns cached records into projects, milestones, update threads and
 * activity, and how its project writes reach a local server. The key rules are pure functions and
 * run from tables. The read tests put records straight into the store and read them back through
 * the client. The write tests sync one project first, then hold the server's answer to look at the
 * local copy, release it, and compare the confirmed copy, the request bodies and the listener's
 * calls. The activity and write fixtures inherit the read fixture's helpers, and numbered ids tie
 * the records together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <future>

#include "core/engine/frame.h"
#include "core/issues_p.h"
#include "core/projects_p.h"
#include "localserver/seed.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace projects_test {

using test::id;
using test::sid;

// The value() call throws when the text does not parse, so a mistyped time literal fails the test
// at once instead of comparing against a default time.
DateTime at(std::string_view text) { return DateTime::parse(text).value(); }

// Gives a second spelling of an id for the tests that check whether a lookup depends on letter
// case. The cast to unsigned char matters because std::toupper is undefined for negative values,
// which a plain char can hold.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Keeps the order of the records, so comparing the result with a list of ids checks order, count
// and membership in one step.
template <class R>
std::vector<std::string> ids_of(const std::vector<R>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r.id);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST(SuggestKey, ThreeAsciiLettersOrDigitsThenACounter) {
  struct Case {
    std::string name;
    std::vector<std::string> keys;
    std::string key;
  };
  // Characters other than ASCII letters and digits are skipped, not replaced: "a-1 b" gives A1B,
  // and "Über" loses its first letter and gives BER. A name with nothing usable falls back to P.
  // The counter starts at 2 and takes the lowest free number, so WEB and WEB3 in use give WEB2.
  // Keys in use are compared case-sensitively, which is why "web" does not block WEB.
  for (const auto& c : std::vector<Case>{
           {"Website redesign", {}, "WEB"},
           {"Website redesign", {"WEB"}, "WEB2"},
           {"Website redesign", {"WEB", "WEB2"}, "WEB3"},
           {"Website redesign", {"WEB", "WEB3"}, "WEB2"},
           {"Website redesign", {"web"}, "WEB"},
           {"my app", {}, "MYA"},
           {"a-1 b", {}, "A1B"},
           {"Go", {}, "GO"},
           {"Über", {}, "BER"},
           {"日本語 ✨", {}, "P"},
           {"", {"P"}, "P2"},
       }) {
    EXPECT_EQ(suggest_key(c.name, c.keys), c.key) << c.name;
  }
}

// A key has three outcomes: a normalised key, success with no key for blank input, or an error.
// Trimming covers Unicode spaces such as U+00A0 and U+2003, but a space inside the key is refused.
// The length and the character set are judged after upper-casing, so "ß" passes as SS while "é"
// becomes another non-ASCII letter and fails.
TEST(KeyRule, TrimmedUpperCasedOneToSevenLettersOrDigits) {
  const CoreError bad = invalid("a project key is 1 to 7 letters or digits");
  struct Case {
    std::string key;
    Result<std::optional<std::string>> out;
  };
  for (const auto& c : std::vector<Case>{
           {" ab1 ", std::optional<std::string>("AB1")},
           {"\u00a0q\u2003", std::optional<std::string>("Q")},
           {"ß", std::optional<std::string>("SS")},
           {"abcdefg", std::optional<std::string>("ABCDEFG")},
           {"", std::optional<std::string>()},
           {" \t\n", std::optional<std::string>()},
           {"abcdefgh", std::unexpected(bad)},
           {"ab-c", std::unexpected(bad)},
           {"é", std::unexpected(bad)},
           {"a b", std::unexpected(bad)},
           {"ßßßß", std::unexpected(bad)},  // eight bytes once upper-cased
       }) {
    EXPECT_EQ(normalized_key(c.key), c.out) << c.key;
  }
}

// ---------------------------------------------------------------------------------------------
// Reads from cached objects

class ProjectReadTest : public test::SyncFixture {
 protected:
  // Status i gets the id 60 + i and the name S followed by i, so id 62 is S2. Tests rely on these
  // numbers when they pick a status or expect its name.
  void SetUp() override {
    SyncFixture::SetUp();
    ws = workspace.str();
    // The order of this array gives the state numbers of task() their meaning: 0 backlog, 1
    // unstarted, 2 started, 3 completed, 4 canceled. Reordering it would change what the progress
    // tests count.
    const StateKind kinds[] = {StateKind::backlog, StateKind::unstarted, StateKind::started,
                               StateKind::completed, StateKind::canceled};
    for (unsigned i = 0; i < 5; ++i) {
      cache(WorkflowState{.id = id(60 + i),
                          .name = fmt::format("S{}", i),
                          .kind = kinds[i],
                          .position = static_cast<double>(i)});
    }
    // A member row has its own id (300, 301) apart from the user id it stands for. Authors, actors
    // and leads refer to user ids, so id(91) resolves to the second row's name, while ids such as
    // 97, 98 and 99 have no row and test the unknown-person cases.
    cache(Member{.id = id(300), .user_id = me, .name = "Ada", .role = Role::member});
    cache(Member{.id = id(301), .user_id = id(91), .name = "Bob", .role = Role::member});
  }

  // Writes a record as if it had been synced, or as a local unconfirmed one when pending is true.
  // The record is taken by value so that the workspace can be stamped on it here and callers can
  // leave it out. Writing the same kind and id again replaces the earlier record, which several
  // tests use to change a role, a lead or a key.
  template <class T>
  void cache(T record, bool pending = false) {
    record.workspace_id = workspace;
    with_store([&](Store& s) {
      // The kind follows from the record's type, so a project and a favourite can share one id
      // without clashing. A failed ASSERT_TRUE returns from this lambda only; the test itself
      // carries on.
      ASSERT_TRUE(s.write(ws, entity_kind_of<T>, record.id.str(), json::to_value(record), pending));
    });
  }
  void project(unsigned n, std::string name, std::string key = "K") {
    cache(Project{.id = id(n), .name = std::move(name), .key = std::move(key), .color = "#123"});
  }
  // A task of project `p` in status 60 + `state` (9: not cached).
  void task(unsigned n, unsigned p, unsigned state, std::optional<unsigned> milestone = {}) {
    Issue t;
    t.id = id(n);
    // The task number equals n, so the reference of task 1 in a project with the key WEB reads
    // WEB-1.
    t.number = static_cast<std::int32_t>(n);
    t.title = fmt::format("Task {}", n);
    t.project_id = id(p);
    t.state_id = id(60 + state);
    if (milestone) t.milestone_id = id(*milestone);
    cache(t);
  }
  // The author is a user id, not the id of a member row; passing id(301) here would leave the
  // author without a name.
  void update(unsigned n, unsigned p, std::string_view created, Uuid author, bool pending = false,
              Health health = Health::on_track) {
    cache(ProjectUpdate{.id = id(n),
                        .project_id = id(p),
                        .author_id = author,
                        .body = "going",
                        .health = health,
                        .created_at = at(created)},
          pending);
  }
  // Each comment is dated n seconds after 10:00:00, so a higher number is also a later comment: 40
  // is at 10:00:40 and 44 at 10:00:44. The replies' expected order agrees with both the ids and
  // the times.
  void comment(unsigned n, unsigned update, std::optional<unsigned> parent = {}) {
    cache(UpdateComment{.id = id(n),
                        .update_id = id(update),
                        .parent_id = parent ? std::optional(id(*parent)) : std::nullopt,
                        .author_id = id(91),
                        .created_at = DateTime{at("2025-03-01T10:00:00Z").seconds + n, 0}});
  }
  // The read has two layers: an error, or success with no project. Both count as a failure here
  // and the message tells them apart. Returning an empty record afterwards lets the test go on
  // without dereferencing nothing, so its later checks may fail as well.
  ProjectInfo info(unsigned n) {
    auto got = client->project(ws, sid(n));
    EXPECT_TRUE(got && *got) << (got ? "none" : got.error().text());
    return got && *got ? **got : ProjectInfo{};
  }

  // The workspace id as text, the form the client's methods and the store's calls take.
  std::string ws;
};

TEST_F(ProjectReadTest, ProjectsComeByLowerCasedNameBytewise) {
  // The names are lower-cased and then compared byte by byte. Comparing them as written would put
  // "Zed" before "alpha2"; lower-cased, "zebra" comes before "zed" because b is below d. "Éclair"
  // goes last because its first UTF-8 byte is above every ASCII letter, not because of any
  // language's alphabet.
  const std::vector<std::string> names{"beta",  "Zed",   "Éclair", "alpha2",
                                       "zebra", "Alpha", "apple"};
  for (unsigned i = 0; i < names.size(); ++i) project(10 + i, names[i]);
  auto all = client->projects(ws);
  // The text after << is evaluated only when the check fails, so error() is not called on a
  // successful result.
  ASSERT_TRUE(all) << all.error().text();
  std::vector<std::string> got;
  for (const auto& p : *all) got.push_back(p.name);
  EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "alpha2", "apple", "beta", "zebra", "Zed",
                                           "Éclair"}));
  // Each the same record as the one read alone.
  for (const auto& p : *all) EXPECT_EQ(client->project(ws, p.id).value(), p) << p.name;

  // An unknown workspace and an unknown project are not errors: they read as an empty list and as
  // no value. Only text that does not parse as an id is refused.
  EXPECT_EQ(client->projects(sid(999)).value(), std::vector<ProjectInfo>{});
  EXPECT_EQ(client->project(ws, sid(999)).value(), std::nullopt);
  EXPECT_EQ(client->project(ws, "abc").error(), invalid("not an id: abc"));
}

TEST_F(ProjectReadTest, ProgressOfTheProjectAndOfEachMilestone) {
  project(10, "Web");
  project(11, "Other");
  cache(Milestone{.id = id(20), .project_id = id(10), .name = "M", .sort_order = 1.0});
  // Six tasks belong to project 10, but the canceled one and the one whose status cannot be looked
  // up count nowhere, not even in the total. That leaves four, two of them completed, so the
  // fraction is 2 / 4 = 0.5.
  task(1, 10, 3, 20);  // completed
  task(2, 10, 3);      // completed
  task(3, 10, 2, 20);  // started
  task(4, 10, 1);      // unstarted
  task(5, 10, 4, 20);  // canceled
  task(6, 10, 9, 20);  // status not cached
  task(7, 11, 3, 20);  // another project's task naming the milestone
  const ProjectInfo p = info(10);
  EXPECT_EQ(p.progress, (Progress{.total = 4, .completed = 2, .started = 1, .fraction = 0.5}));
  // The size is asserted, not just expected, because the next check indexes the first milestone.
  // Tasks 1 and 3 count for it, giving 1 / 2. Task 7 names the same milestone but sits in project
  // 11, so it adds to that project's progress only.
  ASSERT_EQ(p.milestones.size(), 1u);
  EXPECT_EQ(p.milestones[0].progress,
            (Progress{.total = 2, .completed = 1, .started = 1, .fraction = 0.5}));
  EXPECT_EQ(info(11).progress, (Progress{.total = 1, .completed = 1, .started = 0, .fraction = 1}));
  // A project without tasks must equal a default Progress. Dividing by the zero total would give
  // NaN, which equals nothing, and this comparison would fail.
  project(12, "Empty");
  EXPECT_EQ(info(12).progress, Progress{});
  EXPECT_EQ(info(12).milestones, std::vector<MilestoneRecord>{});
}

TEST_F(ProjectReadTest, MilestonesBySortOrderInTotalOrderThenId) {
  project(10, "Web");
  // The target date goes on milestone 21 alone, so a date that ended up on the wrong milestone
  // would show in the checks below.
  const auto milestone = [&](unsigned n, double order, bool pending = false) {
    cache(Milestone{.id = id(n),
                    .project_id = id(10),
                    .name = fmt::format("M{}", n),
                    .target_date =
                        n == 21 ? std::optional(Date::parse("2025-04-01").value()) : std::nullopt,
                    .sort_order = order},
          pending);
  };
  // Total order puts -0.0 before 0.0, so 23 comes before 22. An ordinary comparison would call the
  // two equal and let the id put 22 first. Milestones 24 and 25 do tie at 2.0 and fall back to the
  // id, although 25 is written first.
  milestone(21, 1.0);
  milestone(22, 0.0, /*pending=*/true);
  milestone(23, -0.0);
  milestone(25, 2.0);
  milestone(24, 2.0);
  // With -5 this milestone would lead the list if those of other projects were not filtered out.
  cache(Milestone{.id = id(26), .project_id = id(11), .name = "other", .sort_order = -5});
  const ProjectInfo p = info(10);
  EXPECT_EQ(ids_of(p.milestones),
            (std::vector<std::string>{sid(23), sid(22), sid(21), sid(24), sid(25)}));
  EXPECT_TRUE(p.milestones[1].pending);
  EXPECT_FALSE(p.milestones[0].pending);
  EXPECT_EQ(p.milestones[2].targetDate, "2025-04-01");
  EXPECT_EQ(p.milestones[2].name, "M21");
  EXPECT_EQ(p.milestones[0].targetDate, std::nullopt);
}

TEST_F(ProjectReadTest, UpdatesNewestFirstWithTheirThreadsAndHealth) {
  project(10, "Web");
  update(30, 10, "2025-03-01T09:00:00Z", me);
  // Updates 31 and 32 fall within the same second and differ only in the fraction, so the
  // newest-first order has to look below whole seconds. The record handed out carries whole
  // seconds only, as the createdAt check shows.
  update(31, 10, "2025-03-02T09:00:00.5Z", id(91), false, Health::at_risk);
  update(32, 10, "2025-03-02T09:00:00.7Z", id(99), /*pending=*/true, Health::off_track);
  // The newest update of all, but of another project. If it leaked in, it would head the list and
  // replace the expected health with on track.
  update(33, 11, "2025-03-03T09:00:00Z", me);
  comment(40, 31);
  comment(41, 31, 40);
  comment(42, 31, 40);
  comment(43, 31, 40);
  comment(44, 31);
  comment(45, 30, 99);  // answers a comment that is not cached
  const ProjectInfo p = info(10);
  EXPECT_EQ(ids_of(p.updates), (std::vector<std::string>{sid(32), sid(31), sid(30)}));
  EXPECT_EQ(p.health, HealthRecord::offTrack);  // the pending newest one's
  const ProjectUpdateRecord& unknown = p.updates[0];
  // Author 99 has no member row, so the name is an empty string and the update is still listed.
  EXPECT_EQ(unknown.authorName, "");
  EXPECT_TRUE(unknown.pending);
  const ProjectUpdateRecord& discussed = p.updates[1];
  EXPECT_EQ(discussed.authorName, "Bob");
  EXPECT_EQ(discussed.health, HealthRecord::atRisk);
  EXPECT_EQ(discussed.createdAt, at("2025-03-02T09:00:00Z").seconds);
  // The count takes in replies: the two top-level comments 40 and 44 plus the three replies to 40
  // make 5, while comments holds only the two threads.
  EXPECT_EQ(discussed.commentCount, 5u);
  ASSERT_EQ(discussed.comments.size(), 2u);
  EXPECT_EQ(ids_of(discussed.comments[0].replies),
            (std::vector<std::string>{sid(41), sid(42), sid(43)}));
  // Comment 45 belongs to this update, but its parent cannot be found. It is left out of the count
  // as well as the threads, so the number shown agrees with what can be opened.
  EXPECT_EQ(p.updates[2].commentCount, 0u);
  EXPECT_EQ(p.updates[2].comments, std::vector<TaskThread>{});

  project(12, "Quiet");
  // Without updates there is no health at all, not a default such as on track.
  EXPECT_EQ(info(12).health, std::nullopt);
}

TEST_F(ProjectReadTest, CanDeleteOwnUpdatesOrEveryUpdateAsOwnerOrAdmin) {
  project(10, "Web");
  update(30, 10, "2025-03-01T09:00:00Z", me);
  update(31, 10, "2025-03-01T08:00:00Z", id(91));
  // Updates come newest first, so the first flag is for update 30, written by the signed-in user,
  // and the second for update 31, written by someone else.
  const auto flags = [&](const std::shared_ptr<VuskClient>& c) {
    const auto p = c->project(ws, sid(10)).value().value();
    return std::vector<bool>{p.updates[0].canDelete, p.updates[1].canDelete};
  };
  struct Case {
    Role role;
    std::vector<bool> can;
  };
  for (const auto& c : std::vector<Case>{{Role::member, {true, false}},
                                         {Role::guest, {true, false}},
                                         {Role::admin, {true, true}},
                                         {Role::owner, {true, true}}}) {
    // Overwrites the signed-in user's member row under the same id, so each pass changes only the
    // role. The user's own update stays deletable in all four roles; the other one follows the
    // role.
    cache(Member{.id = id(300), .user_id = me, .name = "Ada", .role = c.role});
    EXPECT_EQ(flags(client), c.can) << json::enum_name(c.role);
  }
  // Nobody signed in: not even an owner's cached row counts.
  ASSERT_TRUE(client->signOut());
  // The project, both updates and the member row are written again after signing out, so the read
  // below has its records whatever signing out did to the cache.
  with_store([&](Store& s) {
    Project p{.id = id(10), .workspace_id = workspace, .name = "Web", .key = "K"};
    ASSERT_TRUE(s.write(ws, EntityKind::project, sid(10), json::to_value(p), false));
  });
  update(30, 10, "2025-03-01T09:00:00Z", me);
  update(31, 10, "2025-03-01T08:00:00Z", id(91));
  cache(Member{.id = id(300), .user_id = me, .name = "Ada", .role = Role::owner});
  EXPECT_EQ(flags(client), (std::vector<bool>{false, false}));
}

TEST_F(ProjectReadTest, TheChannelRule) {
  // A channel linked to the project wins, and among several linked ones the name decides. Without
  // a link, an unlinked channel whose slug equals the project's is used. The trailing "!" checks
  // that punctuation drops out of the slug.
  project(10, "website redesign!");
  project(11, "Other");
  project(12, "?!");
  project(13, "Linked elsewhere");
  const auto channel = [&](unsigned n, std::string name, std::optional<unsigned> linked) {
    cache(Channel{.id = id(n),
                  .name = std::move(name),
                  .project_id = linked ? std::optional(id(*linked)) : std::nullopt});
  };
  channel(50, "Website Redesign", std::nullopt);
  // The two names run against their ids, so picking the channel with the lowest id or the one
  // written first would give b-team and fail.
  channel(51, "b-team", 11);
  channel(52, "a-team", 11);
  channel(53, "--", std::nullopt);
  // This channel also has an empty slug, as has project 12, but a channel without a name is not a
  // candidate, so 53 is chosen.
  channel(54, "", std::nullopt);
  channel(55, "linked-elsewhere", 11);

  struct Case {
    unsigned project;
    std::optional<std::string> id, name;
  };
  for (const auto& c : std::vector<Case>{
           {10, sid(50), "Website Redesign"},  // both slugs are website-redesign
           {11, sid(52), "a-team"},            // the linked ones by name
           {12, sid(53), "--"},                // two empty slugs, the name not empty
           {13, std::nullopt, std::nullopt},   // linked to another project: never by name
       }) {
    const ProjectInfo p = info(c.project);
    EXPECT_EQ(p.channelId, c.id) << c.project;
    EXPECT_EQ(p.channelName, c.name) << c.project;
  }
}

TEST_F(ProjectReadTest, FieldsFavouriteAndLead) {
  // The repeated member id and the order of members and labels must come through unchanged, as
  // must the spaces round the about text: reading neither sorts, removes duplicates nor trims.
  Project p{.id = id(10),
            .name = "Web",
            .key = "WEB",
            .color = "#abc",
            .status = ProjectStatus::paused,
            .lead_id = id(99),
            .member_ids = {id(92), id(91), id(92)},
            .start_date = Date::parse("2025-01-02").value(),
            .target_date = std::nullopt,
            .about = " as stored ",
            .label_ids = {id(81), id(80)}};
  cache(p);
  ProjectInfo got = info(10);
  // The whole record is compared, so a field that starts to be filled in differently shows up
  // here. The lead has an id but no name, because user 99 has no member row.
  EXPECT_EQ(got, (ProjectInfo{.id = sid(10),
                              .name = "Web",
                              .color = "#abc",
                              .key = "WEB",
                              .favorite = false,
                              .status = ProjectStatusRecord::paused,
                              .leadId = sid(99),
                              .leadName = std::nullopt,
                              .memberIds = {sid(92), sid(91), sid(92)},
                              .startDate = "2025-01-02",
                              .targetDate = std::nullopt,
                              .about = " as stored ",
                              .channelId = std::nullopt,
                              .channelName = std::nullopt,
                              .labelIds = {sid(81), sid(80)},
                              .progress = {},
                              .milestones = {},
                              .updates = {},
                              .health = std::nullopt}));
  // Any object under the project's id is the mark, whatever it holds.
  cache(Favorite{.id = id(10), .user_id = id(91), .project_id = id(77)});
  // The lead is now a user with a member row, so the name resolves. The project is replaced under
  // the same id, and the next read picks that up together with the favourite mark.
  p.lead_id = id(91);
  cache(p);
  got = info(10);
  EXPECT_TRUE(got.favorite);
  EXPECT_EQ(got.leadName, "Bob");
  EXPECT_TRUE(client->projects(ws).value().at(0).favorite);
}

// ---------------------------------------------------------------------------------------------
// The activity feed

class ActivityTest : public ProjectReadTest {
 protected:
  // Each entry carries a stored reference and title, "OLD-1" and "Old title". They differ from
  // what the cached task would give, so a test can tell which source the feed used.
  void entry(unsigned n, std::string_view created, std::optional<unsigned> issue = {},
             unsigned p = 10) {
    cache(Activity{.id = id(n),
                   .project_id = id(p),
                   .actor_id = id(91),
                   .kind = ActivityKind::moved,
                   .issue_id = issue ? std::optional(id(*issue)) : std::nullopt,
                   .issue_ref = "OLD-1",
                   .issue_title = "Old title",
                   .state_id = id(62),
                   .assignee_id = id(91),
                   .created_at = at(created)});
  }
  // The default limit of 200 is far above the number of entries any test here writes, so it cuts
  // nothing off. After an error an empty feed is returned so that the test can go on.
  std::vector<ActivityRecord> feed(std::uint32_t limit = 200, unsigned p = 10) {
    auto got = client->projectActivity(ws, sid(p), limit);
    EXPECT_TRUE(got) << got.error().text();
    return got.value_or(std::vector<ActivityRecord>{});
  }
};

TEST_F(ActivityTest, NewestFirstSameSecondByIdThenCut) {
  project(10, "Web", "WEB");
  entry(100, "2025-03-01T09:00:00Z");
  entry(103, "2025-03-01T10:00:00.9Z");
  entry(101, "2025-03-01T10:00:00.1Z");
  entry(102, "2025-03-01T10:00:00.5Z");
  entry(104, "2025-03-01T08:00:00Z");
  // Newer than the rest but in project 11, so it would come first if the feed did not filter by
  // project.
  entry(105, "2025-03-02T08:00:00Z", std::nullopt, /*p=*/11);
  struct Case {
    std::uint32_t limit;
    std::vector<std::string> ids;
  };
  // The cut comes after sorting: a limit of 2 keeps 103 and 102, although 100 was written first. A
  // limit equal to the number of entries drops none, and 0 means no entries, not unlimited.
  for (const auto& c : std::vector<Case>{
           {200, {sid(103), sid(102), sid(101), sid(100), sid(104)}},
           {5, {sid(103), sid(102), sid(101), sid(100), sid(104)}},
           {2, {sid(103), sid(102)}},
           {0, {}},
       }) {
    EXPECT_EQ(ids_of(feed(c.limit)), c.ids) << c.limit;
  }
  EXPECT_EQ(feed().front().createdAt, at("2025-03-01T10:00:00Z").seconds);
  EXPECT_EQ(client->projectActivity(ws, "abc", 5).error(), invalid("not an id: abc"));
  EXPECT_EQ(client->projectActivity(sid(999), sid(10), 5).value(), std::vector<ActivityRecord>{});
}

TEST_F(ActivityTest, ReferencesNamesAndStatuses) {
  project(10, "Web", "WEB");
  task(1, 10, 2);
  task(2, 11, 2);  // moved to another project since
  // The reference is built afresh from the project's key and the task's number only while the task
  // is cached and still in this project. Entry 100 meets both conditions. Entry 101 fails the
  // second and 102 the first, so both fall back to the stored text.
  entry(100, "2025-03-01T09:00:00Z", 1);
  entry(101, "2025-03-01T08:00:00Z", 2);
  entry(102, "2025-03-01T07:00:00Z", 3);  // the task is not cached
  // No actor, a status without a cached row and an assignee without a member row. The status id is
  // kept although its name is not known, and the assignee's name stays empty instead of becoming a
  // placeholder.
  cache(Activity{.id = id(103),
                 .project_id = id(10),
                 .kind = ActivityKind::canceled,
                 .issue_ref = "X-9",
                 .issue_title = "gone",
                 .state_id = id(69),
                 .assignee_id = id(98),
                 .created_at = at("2025-03-01T06:00:00Z")});
  // This actor is set but has no member row, which gives the same "Someone" as no actor at all.
  // The entry names no status, so there is no status id either.
  cache(Activity{.id = id(104),
                 .project_id = id(10),
                 .actor_id = id(97),
                 .kind = ActivityKind::assigned,
                 .created_at = at("2025-03-01T05:00:00Z")});

  const auto got = feed();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], (ActivityRecord{.id = sid(100),
                                    .kind = ActivityKindRecord::moved,
                                    .actorName = "Bob",
                                    .issueId = sid(1),
                                    .issueRef = "WEB-1",
                                    .issueTitle = "Task 1",
                                    .stateId = sid(62),
                                    .stateName = "S2",
                                    .assigneeName = "Bob",
                                    .createdAt = at("2025-03-01T09:00:00Z").seconds}));
  // The unsigned literals keep the loop's conversion to size_t free of sign changes. Index 1 is
  // the moved task and index 2 the one that is not cached.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(got[i].issueRef, "OLD-1") << i;
    EXPECT_EQ(got[i].issueTitle, "Old title") << i;
  }
  EXPECT_EQ(got[3].kind, ActivityKindRecord::canceled);
  EXPECT_EQ(got[3].actorName, "Someone");
  EXPECT_EQ(got[3].issueId, std::nullopt);
  EXPECT_EQ(got[3].issueRef, "X-9");
  EXPECT_EQ(got[3].stateId, sid(69));
  EXPECT_EQ(got[3].stateName, std::nullopt);
  EXPECT_EQ(got[3].assigneeName, std::nullopt);
  EXPECT_EQ(got[4].actorName, "Someone");
  EXPECT_EQ(got[4].stateId, std::nullopt);

  // A new key and title show at once; without the project the key is empty.
  project(10, "Web", "SITE");
  EXPECT_EQ(feed().at(0).issueRef, "SITE-1");
  // Restoring to an empty earlier state takes the project out of the store. The entry and its task
  // remain, so the reference is still put together from the parts: an empty key, the dash and the
  // number 1.
  with_store([&](Store& s) { ASSERT_TRUE(s.restore(ws, EntityKind::project, sid(10), {})); });
  EXPECT_EQ(feed().at(0).issueRef, "-1");
}

// ---------------------------------------------------------------------------------------------
// Writes against the local server

class ProjectWriteTest : public ProjectReadTest {
 protected:
  // Calls the base fixture's set-up directly and skips the read fixture's, so the statuses and
  // member rows written by hand there are absent. What the cache holds here comes from the sync
  // below, which also means ws has to be set again.
  void SetUp() override {
    test::SyncFixture::SetUp();
    ws = workspace.str();
    ClientOptions options = client_options();
    // The lambda reads the member each time the client asks for the time, so it must not outlive
    // the fixture. The client made here replaces the fixture's own and therefore needs its
    // listener and sign-in set up anew.
    options.clock = [this] { return clock; };
    client = make_client(options, "pinned");
    client->setListener(listener);
    sign_in();
    Project web{.id = id(10), .workspace_id = workspace, .name = "Web", .key = "WEB"};
    web.color = "#00f";
    web.member_ids = {me};
    // The project goes to the server, not to the cache, and has to be there before the sync that
    // fetches it. Later writes then act on a project that both sides know.
    server.upsert(workspace, "project", json::to_value(web));
    ASSERT_TRUE(client->sync(ws).wait());
    // Clears what signing in and syncing left behind, so a test that compares requests or listener
    // calls sees only its own.
    server.clear_requests();
    listener->clear();
  }
  // Reads the stored record itself, not the client's view of it, so a comparison covers fields the
  // view converts or leaves out. After a failed lookup it returns an empty project and the test
  // goes on.
  Project stored_project(const Uuid& project) {
    auto text = cached(EntityKind::project, project);
    EXPECT_TRUE(text);
    return text ? json::from_text<Project>(*text).value() : Project{};
  }
  // Both logs have to be empty before the calls under test. A test that has already written
  // something must clear them first, or this fails on the earlier traffic.
  void expect_untouched() {
    EXPECT_TRUE(mutation_bodies().empty());
    EXPECT_TRUE(listener->calls().empty());
  }

  // Pinned so that the creation time of a local copy can be compared exactly instead of within a
  // tolerance.
  DateTime clock = at("2025-03-12T12:00:00Z");
};

TEST_F(ProjectWriteTest, CreateStoresAPendingCopyWithASuggestedKey) {
  // The server's answer is held back until release_hung(), which leaves time to look at the local
  // copy before it is confirmed. The blank key counts as no key, and the colour keeps its trailing
  // space because it is passed on untouched.
  auto held = start_held(client->createProject(ws, "  Website redesign ", " ", "not a colour "));
  const auto all = client->projects(ws).value();
  ASSERT_EQ(all.size(), 2u);
  // Index 1 is the new project: lower-cased, "web" is a prefix of "website redesign" and sorts
  // before it.
  const ProjectInfo local = all[1];
  EXPECT_EQ(local.name, "Website redesign");
  EXPECT_EQ(local.key, "WEB2");  // WEB is taken
  EXPECT_EQ(local.color, "not a colour ");
  EXPECT_EQ(local.status, ProjectStatusRecord::backlog);
  EXPECT_EQ(local.leadId, me.str());
  EXPECT_EQ(local.leadName, "Ada");
  EXPECT_EQ(local.memberIds, std::vector{me.str()});
  EXPECT_EQ(local.about, "");
  // One change is reported for the local copy while the answer is still held, so a listener does
  // not wait for the server.
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  server.release_hung();
  auto made = held.get();
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(*made, local.id);
  // The id was chosen by the client and is sent along, which is why the copy keeps it once
  // confirmed. The suggested key stays local: the request says null and leaves the choice to the
  // server. Doubled braces are fmt's way of writing a single one.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"create_project","id":"{}","name":"Website redesign","key":null,)"
                R"("color":"not a colour "}})",
                *made))});
  // The server's copy keeps the lead and makes its own key by the same rule.
  const Project confirmed = stored_project(Uuid::parse(*made).value());
  EXPECT_EQ(pending(EntityKind::project, confirmed.id), false);
  EXPECT_EQ(confirmed.key, "WEB2");
  EXPECT_EQ(confirmed.lead_id, me);
  EXPECT_EQ(confirmed.member_ids, std::vector{me});

  // A given key, even one in use, is sent normalised.
  server.clear_requests();
  // Only suggested keys get a counter. WEB is already taken, yet the given key goes out as WEB and
  // the server accepts it.
  made = client->createProject(ws, "Other", " web ", "#1").wait();
  ASSERT_TRUE(made);
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"create_project","id":"{}","name":"Other","key":"WEB","color":"#1"}})",
                *made))});
}

TEST_F(ProjectWriteTest, CreateChecksInOrder) {
  struct Case {
    std::string ws, name;
    std::optional<std::string> key;
    CoreError error;
  };
  const CoreError bad_key = invalid("a project key is 1 to 7 letters or digits");
  // The first row is wrong in all three values and reports the workspace; the second has a good
  // workspace and reports the name. The key comes last, so changing the order of the checks
  // changes these errors.
  for (const auto& c : std::vector<Case>{
           {"w?", " ", "a-b", invalid("not an id: w?")},
           {ws, " \n", "a-b", invalid("give the project a name")},
           {ws, "P", "abcdefgh", bad_key},
           {ws, "P", "a-b", bad_key},
           {ws, "P", "é", bad_key},
       }) {
    EXPECT_EQ(client->createProject(c.ws, c.name, c.key, "#1").wait().error(), c.error)
        << c.error.text();
  }
  expect_untouched();
  // A refused creation must leave no local copy either, so the synced project is still the only
  // one.
  EXPECT_EQ(client->projects(ws).value().size(), 1u);
  auto signed_out = make_client(client_options(), "signed-out");
  // The blank name would be refused as well, but signing in is checked first.
  EXPECT_TRUE(signed_out->createProject(ws, " ", std::nullopt, "#1")
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

TEST_F(ProjectWriteTest, EachSetterSendsOneFieldAndChangesTheCachedCopy) {
  using Set = std::function<Op<void>()>;
  // The patch is the inside of the JSON object expected on the wire, and change makes the same
  // edit on a record. Together they tie what is sent to what is stored.
  struct Case {
    const char* name;
    Set set;
    std::string patch;
    std::function<void(Project&)> change;
  };
  const std::string p = sid(10);
  // The cases run in order on one project and each starts from what the one before left. That is
  // why "no lead", "no start" and "no target" follow the case that sets the value: each then has
  // something to clear.
  const std::vector<Case> cases{
      {"name", [&] { return client->setProjectName(ws, p, " Site\n"); }, R"("name":"Site")",
       [](Project& x) { x.name = "Site"; }},
      {"about", [&] { return client->setProjectAbout(ws, p, "  \n "); }, R"("about":"")",
       [](Project& x) { x.about = ""; }},
      {"key", [&] { return client->setProjectKey(ws, p, " q "); }, R"("key":"Q")",
       [](Project& x) { x.key = "Q"; }},
      {"labels",
       [&] {
         // The repeated label is sent and stored as given, in the same order. A setter replaces
         // the whole list, so the members case below empties it with [] and not with null.
         return client->setProjectLabels(ws, p, {sid(81), sid(80), sid(81)});
       },
       fmt::format(R"("label_ids":["{}","{}","{}"])", sid(81), sid(80), sid(81)),
       [](Project& x) {
         x.label_ids = {id(81), id(80), id(81)};
       }},
      {"members", [&] { return client->setProjectMembers(ws, p, {}); }, R"("member_ids":[])",
       [](Project& x) { x.member_ids = {}; }},
      {"lead", [&] { return client->setProjectLead(ws, p, sid(91)); },
       fmt::format(R"("lead_id":"{}")", sid(91)), [](Project& x) { x.lead_id = id(91); }},
      {"no lead", [&] { return client->setProjectLead(ws, p, std::nullopt); }, R"("lead_id":null)",
       [](Project& x) { x.lead_id.reset(); }},
      {"status", [&] { return client->setProjectStatus(ws, p, ProjectStatusRecord::completed); },
       R"("status":"completed")", [](Project& x) { x.status = ProjectStatus::completed; }},
      {"start", [&] { return client->setProjectStartDate(ws, p, "2025-04-01"); },
       R"("start_date":"2025-04-01")",
       [](Project& x) { x.start_date = Date::parse("2025-04-01").value(); }},
      {"no start", [&] { return client->setProjectStartDate(ws, p, std::nullopt); },
       R"("start_date":null)", [](Project& x) { x.start_date.reset(); }},
      {"target", [&] { return client->setProjectTargetDate(ws, p, "2025-05-01"); },
       R"("target_date":"2025-05-01")",
       [](Project& x) { x.target_date = Date::parse("2025-05-01").value(); }},
      {"no target", [&] { return client->setProjectTargetDate(ws, p, std::nullopt); },
       R"("target_date":null)", [](Project& x) { x.target_date.reset(); }},
  };
  for (const auto& c : cases) {
    server.clear_requests();
    listener->clear();
    // Has to be read before the setter starts, because the setter changes the cached copy at once
    // and the expected record would then already hold the edit.
    Project expected = stored_project(id(10));
    c.change(expected);
    auto held = start_held(c.set());
    EXPECT_EQ(stored_project(id(10)), expected) << c.name;
    EXPECT_EQ(pending(EntityKind::project, id(10)), true) << c.name;
    server.release_hung();
    auto done = held.get();
    ASSERT_TRUE(done) << c.name << ": " << done.error().text();
    // In the format string the outer doubled braces become the patch object's own: for the first
    // case the end of the body reads "patch":{"name":"Site"}}. Exactly one request with exactly
    // one field is expected.
    EXPECT_EQ(mutation_bodies(),
              std::vector{mutation_body(fmt::format(
                  R"({{"type":"update_project","id":"{}","patch":{{{}}}}})", p, c.patch))})
        << c.name;
    EXPECT_EQ(stored_project(id(10)), expected) << c.name;  // as the server confirmed it
    EXPECT_EQ(pending(EntityKind::project, id(10)), false) << c.name;
  }
}

TEST_F(ProjectWriteTest, SettersCheckTheirValueBeforeTheIds) {
  const std::string p = sid(10);
  const CoreError bad_key = invalid("a project key is 1 to 7 letters or digits");
  struct Case {
    const char* name;
    std::function<Op<void>()> set;
    CoreError error;
  };
  // Most rows pass bad ids along with a bad value and still expect the error about the value. Only
  // when the value is fine, as in the last two rows, do the workspace and then the project get
  // checked.
  for (const auto& c : std::vector<Case>{
           {"name", [&] { return client->setProjectName("w?", "p?", " "); },
            invalid("give the project a name")},
           {"key", [&] { return client->setProjectKey("w?", "p?", " "); }, bad_key},
           {"bad key", [&] { return client->setProjectKey(ws, "p?", "a-b"); }, bad_key},
           {"labels",
            [&] {
              return client->setProjectLabels("w?", "p?", {sid(1), "l?"});
            },
            invalid("not an id: l?")},
           {"members",
            [&] {
              // The list is checked from the front and stops at the first bad id, so "n?" is not
              // mentioned.
              return client->setProjectMembers(ws, p, {sid(1), "m?", "n?"});
            },
            invalid("not an id: m?")},
           {"lead", [&] { return client->setProjectLead("w?", "p?", ""); }, invalid("not an id: ")},
           {"30 February", [&] { return client->setProjectStartDate("w?", p, "2025-02-30"); },
            invalid("not a date: 2025-02-30")},
           {"empty day", [&] { return client->setProjectTargetDate(ws, p, ""); },
            invalid("not a date: ")},
           {"workspace", [&] { return client->setProjectAbout("w?", "p?", ""); },
            invalid("not an id: w?")},
           {"project", [&] { return client->setProjectAbout(ws, "p?", ""); },
            invalid("not an id: p?")},
       }) {
    EXPECT_EQ(c.set().wait().error(), c.error) << c.name;
  }
  // The upper-cased id parses, or the error would be "not an id", but the project is not found
  // under that spelling. The setters therefore need the id as the client hands it out, unlike
  // toggleFavorite below.
  for (const std::string& missing : {sid(11), upper(p)}) {
    EXPECT_EQ(client->setProjectStatus(ws, missing, ProjectStatusRecord::paused).wait().error(),
              invalid("that project isn't on this device"))
        << missing;
  }
  expect_untouched();
}

TEST_F(ProjectWriteTest, ARefusedEditPutsTheCopyBack) {
  // Kept as the stored text, so the check after the refusal covers the whole record and not just
  // its name.
  const auto before = cached(EntityKind::project, id(10));
  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"no"})");
  EXPECT_EQ(client->setProjectName(ws, sid(10), "Site").wait().error(),
            CoreError(CoreError::Server{403, "no"}));
  EXPECT_EQ(cached(EntityKind::project, id(10)), before);
  EXPECT_EQ(pending(EntityKind::project, id(10)), false);
  // One change for the edit shown at once and one for putting it back. A listener that missed the
  // second would go on showing the refused name.
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
}

TEST_F(ProjectWriteTest, FavouriteShowsAtOnceAndGoesWithTheServersDeletion) {
  const std::string body =
      mutation_body(fmt::format(R"({{"type":"toggle_favorite","project_id":"{}"}})", sid(10)));
  // By another spelling of the id: the mark is keyed by the canonical one all the same.
  auto held = start_held(client->toggleFavorite(ws, upper(sid(10))));
  EXPECT_TRUE(client->project(ws, sid(10)).value()->favorite);
  // The mark is stored under the project's own id, so there can be at most one per project, and
  // the pinned clock supplies its creation time.
  const Favorite local =
      json::from_text<Favorite>(cached(EntityKind::favorite, id(10)).value()).value();
  EXPECT_EQ(local, (Favorite{.id = id(10),
                             .workspace_id = workspace,
                             .user_id = me,
                             .project_id = id(10),
                             .created_at = clock}));
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(pending(EntityKind::favorite, id(10)), false);
  EXPECT_EQ(mutation_bodies(), std::vector{body});

  // Removing it: nothing changes here before the catch-up.
  server.clear_requests();
  listener->clear();
  // The request has the same body as before, because it asks for a toggle and the server decides
  // which way it goes. The client cannot show the removal early here: the mark stays and no change
  // is reported until the answer has been let through.
  held = start_held(client->toggleFavorite(ws, upper(sid(10))));
  EXPECT_TRUE(client->project(ws, sid(10)).value()->favorite);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_FALSE(client->project(ws, sid(10)).value()->favorite);
  EXPECT_EQ(mutation_bodies(), std::vector{body});

  // A refused mark goes again; any id that parses is sent.
  listener->clear();
  EXPECT_EQ(client->toggleFavorite(ws, sid(11)).wait().error(),
            CoreError(CoreError::Server{404, "toggle_favorite: no such project"}));
  EXPECT_EQ(cached(EntityKind::favorite, id(11)), std::nullopt);
  // One change for showing the mark and one for taking it away after the refusal.
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
  EXPECT_EQ(client->toggleFavorite("w?", "p?").wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(client->toggleFavorite(ws, "p?").wait().error(), invalid("not an id: p?"));
  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(signed_out->toggleFavorite(ws, sid(10)).wait().error().is<CoreError::NotSignedIn>());
}

TEST_F(ProjectWriteTest, MilestonesGoAfterTheProjectsLast) {
  struct Case {
    std::vector<double> orders;  // cached milestones of the project
    double next;
  };
  unsigned n = 20;
  // The new milestone gets the highest order of its project plus one, or 0 when there is none: 2.5
  // gives 3.5 and -2 gives -1. The negative row shows that the search does not start from 0.
  for (const auto& c : std::vector<Case>{{{}, 0.0}, {{0.0, 2.5}, 3.5}, {{-7.0, -2.0}, -1.0}}) {
    // Drops the milestones of the case before. The 2.5 left by the second case would otherwise
    // give the third one at least 3.5 where -1 is expected.
    with_store([&](Store& s) { ASSERT_TRUE(s.forget(ws)); });
    for (double order : c.orders) {
      cache(Milestone{.id = id(n++), .project_id = id(10), .name = "m", .sort_order = order});
    }
    // Belongs to another project; if it counted, each case would expect 51.
    cache(Milestone{.id = id(n++), .project_id = id(11), .name = "other", .sort_order = 50});
    auto held = start_held(client->createMilestone(ws, sid(10), " Beta ", std::nullopt));
    const auto all =
        with_store([&](Store& s) { return s.all_with_pending<Milestone>(ws).value(); });
    // The milestones written by hand are not pending, so the pending one is the one being created.
    // It has to be found before the server's answer is let through, since confirming it ends that
    // state.
    const auto it = std::ranges::find_if(all, [](const auto& r) { return r.pending; });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->record.sort_order, c.next);
    EXPECT_EQ(it->record.name, "Beta");
    // The order has been checked on the local copy, so the result is not looked at. Waiting for it
    // still matters: the operation must be over before the next case empties the cache.
    server.release_hung();
    (void)held.get();
  }
}

TEST_F(ProjectWriteTest, MilestoneWrites) {
  auto held = start_held(client->createMilestone(ws, sid(10), " Beta ", "2025-06-01"));
  EXPECT_EQ(client->project(ws, sid(10)).value()->milestones.at(0).pending, true);
  server.release_hung();
  const std::string made = held.get().value();
  const Uuid mid = Uuid::parse(made).value();
  EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(fmt::format(
                                   R"({{"type":"create_milestone","id":"{}","project_id":"{}",)"
                                   R"("name":"Beta","target_date":"2025-06-01"}})",
                                   made, sid(10)))});

  // The update names and dates it; no day clears the date; order and project stay.
  server.clear_requests();
  // Taken while the first write is confirmed and the next has not begun. Comparing the whole
  // record with only the name and date changed proves that the order and project were left alone.
  auto before = json::from_text<Milestone>(cached(EntityKind::milestone, mid).value()).value();
  auto update = start_held(client->updateMilestone(ws, made, " Gamma ", std::nullopt));
  Milestone expected = before;
  expected.name = "Gamma";
  expected.target_date.reset();
  EXPECT_EQ(json::from_text<Milestone>(cached(EntityKind::milestone, mid).value()).value(),
            expected);
  server.release_hung();
  ASSERT_TRUE(update.get());
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(
                fmt::format(R"({{"type":"update_milestone","id":"{}","patch":{{"name":"Gamma",)"
                            R"("target_date":null}}}})",
                            made))});

  // The delete leaves the copy until the server's deletion arrives.
  server.clear_requests();
  listener->clear();
  auto gone = start_held(client->deleteMilestone(ws, made));
  EXPECT_TRUE(cached(EntityKind::milestone, mid));
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(gone.get());
  EXPECT_EQ(cached(EntityKind::milestone, mid), std::nullopt);
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(fmt::format(R"({{"type":"delete_milestone","id":"{}"}})", made))});

  // Not cached: the update refuses, the delete is still sent.
  server.clear_requests();
  EXPECT_EQ(client->updateMilestone(ws, made, "x", std::nullopt).wait().error(),
            invalid("that milestone isn't on this device"));
  EXPECT_EQ(client->deleteMilestone(ws, made).wait().error(),
            CoreError(CoreError::Server{404, "delete_milestone: no such milestone"}));
  // The refused update never left the device, so the single request is the delete.
  EXPECT_EQ(mutation_bodies().size(), 1u);

  struct Case {
    std::function<CoreError()> write;
    CoreError error;
  };
  // The delete just above did send a request, which expect_untouched() at the end would otherwise
  // find.
  server.clear_requests();
  listener->clear();
  // "x" is no date and " " no name, so the rows show the order: the ids, then the name, then the
  // date. The updates use a milestone that is already deleted and still report the name or the
  // date, so the cache is looked up only after the values pass.
  for (const auto& c : std::vector<Case>{
           {[&] { return client->createMilestone("w?", "p?", " ", "x").wait().error(); },
            invalid("not an id: w?")},
           {[&] { return client->createMilestone(ws, "p?", " ", "x").wait().error(); },
            invalid("not an id: p?")},
           {[&] { return client->createMilestone(ws, sid(10), " ", "x").wait().error(); },
            invalid("give the milestone a name")},
           {[&] { return client->createMilestone(ws, sid(10), "a", "").wait().error(); },
            invalid("not a date: ")},
           {[&] { return client->updateMilestone(ws, "m?", " ", "x").wait().error(); },
            invalid("not an id: m?")},
           {[&] { return client->updateMilestone(ws, made, " ", "x").wait().error(); },
            invalid("give the milestone a name")},
           {[&] { return client->updateMilestone(ws, made, "a", "2025-13-01").wait().error(); },
            invalid("not a date: 2025-13-01")},
           {[&] { return client->deleteMilestone(ws, "m?").wait().error(); },
            invalid("not an id: m?")},
       }) {
    EXPECT_EQ(c.write(), c.error) << c.error.text();
  }
  expect_untouched();
}

TEST_F(ProjectWriteTest, UpdatesArePostedTrimmedAndDeletedByTheServer) {
  // Only the outer white space goes; the text between stays as typed. The update is the project's
  // first, so its health becomes the project's while it is still pending.
  auto held = start_held(
      client->postProjectUpdate(ws, sid(10), "\n  On track, mostly. \n", HealthRecord::atRisk));
  const ProjectInfo local = client->project(ws, sid(10)).value().value();
  ASSERT_EQ(local.updates.size(), 1u);
  EXPECT_EQ(local.updates[0].body, "On track, mostly.");
  EXPECT_TRUE(local.updates[0].pending);
  // The local copy already carries the signed-in user as its author, so it can be deleted without
  // waiting for the server.
  EXPECT_TRUE(local.updates[0].canDelete);
  EXPECT_EQ(local.updates[0].createdAt, clock.seconds);
  EXPECT_EQ(local.health, HealthRecord::atRisk);
  server.release_hung();
  const std::string made = held.get().value();
  EXPECT_EQ(made, local.updates[0].id);
  EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(fmt::format(
                                   R"({{"type":"post_project_update","id":"{}","project_id":"{}",)"
                                   R"("body":"On track, mostly.","health":"at_risk"}})",
                                   made, sid(10)))});

  server.clear_requests();
  listener->clear();
  auto gone = start_held(client->deleteProjectUpdate(ws, made));
  // A deletion is not shown early: the update stays listed and no change is reported until the
  // server's answer brings it.
  EXPECT_EQ(client->project(ws, sid(10)).value()->updates.size(), 1u);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(gone.get());
  EXPECT_EQ(client->project(ws, sid(10)).value()->updates.size(), 0u);
  EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(fmt::format(
                                   R"({{"type":"delete_project_update","id":"{}"}})", made))});

  // Any project id that parses is posted; the server refuses this one and the copy goes.
  server.clear_requests();
  listener->clear();
  EXPECT_EQ(client->postProjectUpdate(ws, sid(11), "x", HealthRecord::onTrack).wait().error(),
            CoreError(CoreError::Server{404, "post_project_update: no such project"}));
  // Two changes again, one for the local copy and one for its removal. The store is then read
  // directly, because project 11 is not cached and could not show a leftover update.
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
  EXPECT_EQ(with_store([&](Store& s) { return s.all<ProjectUpdate>(ws).value(); }).size(), 0u);

  server.clear_requests();
  listener->clear();
  // Both the id and the body are bad here and the id is reported; the next call has a good id and
  // reports the body.
  EXPECT_EQ(client->postProjectUpdate(ws, "p?", " ", HealthRecord::onTrack).wait().error(),
            invalid("not an id: p?"));
  EXPECT_EQ(client->postProjectUpdate(ws, sid(10), " \n ", HealthRecord::onTrack).wait().error(),
            invalid("say how the project is going"));
  EXPECT_EQ(client->deleteProjectUpdate(ws, "u?").wait().error(), invalid("not an id: u?"));
  expect_untouched();
  auto signed_out = make_client(client_options(), "signed-out");
  // These two calls place the sign-in check between the others: a bad id is reported even when
  // signed out, while a blank body is not reached.
  EXPECT_EQ(signed_out->postProjectUpdate(ws, "p?", " ", HealthRecord::onTrack).wait().error(),
            invalid("not an id: p?"));
  EXPECT_TRUE(signed_out->postProjectUpdate(ws, sid(10), " ", HealthRecord::onTrack)
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

// The development server's workspace has a project with everything this area shows.
TEST(ProjectSeed, TheSeededProjectReadsWhole) {
  // The server and the directory are declared before the client, so they are destroyed after it
  // and the client never outlives the files or the address it uses.
  local::Server server;
  const local::Seed seed = local::seed_demo(server);
  test::TempDir dir;
  ClientOptions options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  auto client = test::make_client(server.url(), dir.file("data"), options);
  test::sign_in(*client, "ada@vusk.test", "Ada Lovelace");
  const std::string ws = seed.workspace.str();
  ASSERT_TRUE(client->sync(ws).wait());
  const auto p = client->project(ws, seed.project.str()).value().value();
  EXPECT_EQ(p.channelId, seed.project_channel.str());
  EXPECT_EQ(p.milestones.size(), 1u);
  // Asserted because the lines below index the first update; an empty list would otherwise be read
  // out of bounds.
  ASSERT_EQ(p.updates.size(), 1u);
  EXPECT_EQ(p.updates[0].commentCount, 2u);
  EXPECT_EQ(p.leadName, "Ada Lovelace");
  EXPECT_TRUE(p.updates[0].canDelete);
  EXPECT_FALSE(client->projectActivity(ws, seed.project.str(), 200).value().empty());

  // A project made without a key gets one by the same rule on both sides.
  const std::string made =
      client->createProject(ws, "Analytical", std::nullopt, "#123").wait().value();
  // The first three letters of "Analytical" make ANA. The write has been waited for, so this reads
  // the copy as it stands after the server's answer.
  EXPECT_EQ(client->project(ws, made).value()->key, "ANA");
}

}  // namespace projects_test
}  // namespace vusk

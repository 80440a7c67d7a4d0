/*
 * Checks when a person follows a task, how a task's feed is put together from cached records, and
 * what comment and follow writes leave in the cache and send to the server. TaskFeedTest writes
 * rows straight into the local store and reads them back with feed(). CommentWriteTest inherits
 * those helpers but starts from a task created through a test server, with a clock the tests can
 * move. Its tests usually hold the request, look at the local state, release the request and then
 * check the result, so setup must clear the recorded requests first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <future>

#include "core/engine/frame.h"
#include "core/inbox_p.h"
#include "core/issues_p.h"
#include "core/task_comments_p.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace task_comments_test {

using test::id;
using test::sid;

// The text must be a valid time, since value() is taken without a check.
DateTime at(std::string_view text) { return DateTime::parse(text).value(); }

// Reducing events to their ids lets one expectation check both which events are shown and their
// order.
std::vector<std::string> ids_of(const std::vector<TaskEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.id);
  return out;
}

// The comment threads of a feed, in order.
std::vector<TaskThread> threads(const TaskActivity& a) {
  std::vector<TaskThread> out;
  for (const auto& e : a.events) {
    // Events without a thread are skipped. The thread is copied, so a caller may pass a temporary
    // feed and keep the result.
    if (e.thread) out.push_back(*e.thread);
  }
  return out;
}

std::vector<std::string> ids_of(const std::vector<TaskComment>& comments) {
  std::vector<std::string> out;
  for (const auto& c : comments) out.push_back(c.id);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The follow rule

TEST(Following, FirstMatchWins) {
  // The task starts with creator 91 and no assignee, so person 90 has no tie to it until a case
  // adds one.
  const Uuid me = id(90);
  Issue task;
  task.id = id(1);
  task.creator_id = id(91);
  // The comment's id comes from the issue number, 501 for issue 1 and 502 for issue 2. That stays
  // unique because no case holds more than one comment.
  const auto comment = [](unsigned issue, Uuid author, std::vector<Uuid> mentions) {
    return IssueComment{.id = id(500 + issue),
                        .issue_id = id(issue),
                        .author_id = author,
                        .mentions = std::move(mentions)};
  };
  // Both flags are set, so the first case shows unfollowed winning over followed as well as over
  // the assignee.
  const InboxState unfollowed{.unfollowed = true, .followed = true};
  const InboxState followed{.followed = true};
  // A stored state with neither flag decides nothing: the assignee still follows, and a task
  // without any tie is still not followed.
  const InboxState neither{};
  Issue assigned = task;
  assigned.assignee_id = me;
  Issue created = task;
  created.creator_id = me;

  struct Case {
    const char* name;
    Issue issue;
    std::vector<IssueComment> comments;
    // An empty state is passed to the rule as a null pointer, which stands for no stored row.
    std::optional<InboxState> state;
    bool following;
  };
  for (const auto& c : std::vector<Case>{
           {"unfollowed beats the assignee", assigned, {}, unfollowed, false},
           {"followed", task, {}, followed, true},
           {"assignee", assigned, {}, neither, true},
           {"creator", created, {}, std::nullopt, true},
           {"own comment", task, {comment(1, me, {})}, std::nullopt, true},
           {"mentioned", task, {comment(1, id(91), {id(92), me})}, std::nullopt, true},
           {"another task's mention", task, {comment(2, id(91), {me})}, std::nullopt, false},
           {"nothing", task, {comment(1, id(91), {})}, neither, false},
       }) {
    // All the comments are handed over unfiltered, so the rule itself has to compare issue ids.
    // The mention on issue 2 must not count for issue 1.
    EXPECT_EQ(inbox::following(me, c.issue, c.comments, c.state ? &*c.state : nullptr), c.following)
        << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// The feed from cached objects

class TaskFeedTest : public test::SyncFixture {
 protected:
  // The base setup comes first because the workspace id and the store are needed below. Task 1 is
  // created by user 91 and assigned to nobody, so tests start from a task that is not followed.
  void SetUp() override {
    SyncFixture::SetUp();
    ws = workspace.str();
    Issue t;
    t.id = id(1);
    t.creator_id = id(91);
    t.project_id = id(50);
    t.state_id = id(60);
    cache(t);
    cache(Member{.id = id(300), .user_id = me, .name = "Ada"});
    cache(Member{.id = id(301), .user_id = id(91), .name = "Bob"});
    cache(Member{.id = id(302), .user_id = id(91), .name = "Bob again"});  // the first wins
  }

  // Puts a record into the local store under its own kind and id, without going through the
  // client's write calls. Writing the same id again replaces the row, which later tests use to
  // change a state or a task.
  template <class T>
  void cache(T record, bool pending = false) {
    // The workspace is filled in here, so callers can leave it out of their records. The record is
    // taken by value to allow this.
    record.workspace_id = workspace;
    with_store([&](Store& s) {
      // ASSERT_TRUE returns only from the lambda. A failed write is reported, but the test itself
      // goes on.
      ASSERT_TRUE(s.write(ws, entity_kind_of<T>, record.id.str(), json::to_value(record), pending));
    });
  }
  // Adds one history row, for task 1 unless told otherwise. Arguments left as {} stay absent in
  // the record, which differs from naming an id that has no member.
  void entry(unsigned n, ActivityKind kind, std::string_view created,
             std::optional<Uuid> state = {}, std::optional<Uuid> actor = {},
             std::optional<Uuid> assignee = {}, unsigned issue = 1) {
    cache(Activity{.id = id(n),
                   .project_id = id(50),
                   .actor_id = actor,
                   .kind = kind,
                   .issue_id = id(issue),
                   .state_id = state,
                   .assignee_id = assignee,
                   .created_at = at(created)});
  }
  // Adds one comment whose body follows from its number, such as "comment 20". A nil author is
  // replaced by user 91, and the parent is given as a number, not as an id.
  void comment(unsigned n, std::string_view created, std::optional<unsigned> parent = {},
               Uuid author = {}, unsigned issue = 1, bool pending = false) {
    cache(IssueComment{.id = id(n),
                       .issue_id = id(issue),
                       .parent_id = parent ? std::optional(id(*parent)) : std::nullopt,
                       .author_id = author.is_nil() ? id(91) : author,
                       .body = fmt::format("comment {}", n),
                       .created_at = at(created)},
          pending);
  }
  // An empty argument means task 1. On an error the test is marked as failed and an empty feed is
  // returned, so callers must check sizes before they index into the events.
  TaskActivity feed(std::string issue = {}) {
    auto got = client->taskActivity(ws, issue.empty() ? sid(1) : issue);
    EXPECT_TRUE(got) << got.error().text();
    return got.value_or(TaskActivity{});
  }

  // The workspace id as text, the form the client's calls take. Each SetUp fills it in.
  std::string ws;
};

TEST_F(TaskFeedTest, HistoryAndCommentsMergeByMicrosecondHistoryFirst) {
  // Rows are stored out of order on purpose, so the expected order can only come from sorting.
  entry(12, ActivityKind::moved, "2025-03-01T10:00:00.000001Z");
  entry(11, ActivityKind::moved, "2025-03-01T10:00:00.000001Z");  // same time: smaller id first
  entry(10, ActivityKind::created, "2025-03-01T09:00:00Z");
  comment(20, "2025-03-01T10:00:00.000001900Z");  // the same microsecond as the moves
  comment(21, "2025-03-01T09:30:00Z");
  // These two rows belong to task 2 and are earlier than everything else, so they would head the
  // feed if the task were not checked.
  entry(13, ActivityKind::assigned, "2025-03-01T08:00:00Z", {}, {}, {}, /*issue=*/2);
  comment(22, "2025-03-01T08:00:00Z", {}, {}, /*issue=*/2);

  const TaskActivity a = feed();
  // 09:00 and 09:30 come first. Then three rows share microsecond 1 after 10:00: the moves 11 and
  // 12 by id, and comment 20 last because history goes before comments.
  EXPECT_EQ(ids_of(a.events),
            (std::vector<std::string>{sid(10), sid(21), sid(11), sid(12), sid(20)}));
  // The event's time is in whole seconds, so the microsecond that decided the order is no longer
  // visible in it.
  EXPECT_EQ(a.events[2].at, at("2025-03-01T10:00:00Z").seconds);
  // Three comments are cached, but number 22 belongs to task 2.
  EXPECT_EQ(a.commentCount, 2u);
}

TEST_F(TaskFeedTest, MovesCarryTheStatusRecordedBefore) {
  entry(10, ActivityKind::moved, "2025-03-01T08:00:00Z", id(61));  // nothing before
  entry(11, ActivityKind::created, "2025-03-01T09:00:00Z", id(62));
  // An assignment records no status and must not disturb the one remembered: the next entry still
  // has to report 62 as its origin.
  entry(12, ActivityKind::assigned, "2025-03-01T09:30:00Z", {}, {}, id(91));
  entry(13, ActivityKind::completed, "2025-03-01T10:00:00Z", id(63));
  entry(14, ActivityKind::canceled, "2025-03-01T11:00:00Z", id(64));
  entry(15, ActivityKind::moved, "2025-03-01T12:00:00Z");  // records no status

  const auto events = feed().events;
  ASSERT_EQ(events.size(), 6u);
  // Completed and canceled entries are shown as plain moves, so entries 13 and 14 both appear as
  // moved.
  const std::vector<TaskEventKind> kinds{TaskEventKind::moved,    TaskEventKind::created,
                                         TaskEventKind::assigned, TaskEventKind::moved,
                                         TaskEventKind::moved,    TaskEventKind::moved};
  // Each move takes the last status recorded before it: 13 gets 62, 14 gets 63 and 15 gets 64. The
  // created entry gets none, although entry 10 had already recorded 61.
  const std::vector<std::optional<std::string>> from{std::nullopt, std::nullopt, std::nullopt,
                                                     sid(62),      sid(63),      sid(64)};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[i].fromStateId, from[i]) << i;
  }
  EXPECT_EQ(events[3].stateId, sid(63));
  // A move without a recorded status still knows where it came from, but its target stays empty
  // and is not filled in from an earlier entry.
  EXPECT_EQ(events[5].stateId, std::nullopt);
}

TEST_F(TaskFeedTest, NamesOfActorsAuthorsAndAssignees) {
  entry(10, ActivityKind::created, "2025-03-01T08:00:00Z", id(60), std::nullopt);
  entry(11, ActivityKind::assigned, "2025-03-01T09:00:00Z", {}, id(91), std::nullopt);
  // User 99 has no member row, unlike the entry above, whose assignee is absent altogether. The
  // first gives a placeholder name, the second no name.
  entry(12, ActivityKind::assigned, "2025-03-01T10:00:00Z", {}, id(99), id(99));
  entry(13, ActivityKind::moved, "2025-03-01T11:00:00Z", id(61), me, id(91));
  comment(20, "2025-03-01T12:00:00Z", {}, id(99));

  const auto events = feed().events;
  ASSERT_EQ(events.size(), 5u);
  // With no actor the id stays empty while the name is still filled in, so the two fields have to
  // be read separately.
  EXPECT_EQ(events[0].actorId, std::nullopt);
  EXPECT_EQ(events[0].actorName, "Vusk");
  // User 91 has two member rows, and the first one, id 301, gives the name.
  EXPECT_EQ(events[1].actorName, "Bob");
  EXPECT_EQ(events[1].assigneeName, std::nullopt);  // assigned to nobody
  EXPECT_EQ(events[2].actorName, "Someone");
  EXPECT_EQ(events[2].assigneeName, "Someone");
  EXPECT_EQ(events[3].actorName, "Ada");
  EXPECT_EQ(events[3].assigneeName, "Bob");  // any entry that records an assignee
  EXPECT_EQ(events[4].kind, TaskEventKind::comment);
  // The id is kept even when no name can be found for it.
  EXPECT_EQ(events[4].actorId, sid(99));
  EXPECT_EQ(events[4].actorName, "Someone");
  // This has to stop the test on failure, because the next line dereferences the thread.
  ASSERT_TRUE(events[4].thread);
  EXPECT_EQ(events[4].thread->comment.authorName, "Someone");
}

TEST_F(TaskFeedTest, ThreadsAreOneLevelDeep) {
  comment(20, "2025-03-01T08:00:00Z", {}, me);
  // Reply 23 is stored before reply 21 but is two hours later, so the replies must be sorted by
  // time and not by the order of writing.
  comment(23, "2025-03-01T11:00:00Z", 20);
  comment(21, "2025-03-01T09:00:00Z", 20, me, 1, /*pending=*/true);
  comment(22, "2025-03-01T10:00:00Z", 21);  // a reply to a reply
  comment(24, "2025-03-01T10:00:00Z", 99);  // its parent is not stored
  comment(25, "2025-03-01T12:00:00Z");
  // Built by hand because comment() sets neither mentions nor an edit time.
  IssueComment edited{.id = id(26),
                      .issue_id = id(1),
                      .author_id = id(91),
                      .body = "hi @Ada",
                      .mentions = {me},
                      .created_at = at("2025-03-01T13:00:00Z"),
                      .edited_at = at("2025-03-01T14:00:00Z")};
  cache(edited);

  const TaskActivity a = feed();
  // The count covers all seven stored comments, while only five are shown: three roots and two
  // replies. Comments 22 and 24 are counted although they hang under no shown root.
  EXPECT_EQ(a.commentCount, 7u);
  EXPECT_EQ(ids_of(a.events), (std::vector<std::string>{sid(20), sid(25), sid(26)}));
  // A reference into the feed, so the feed must stay alive in its own variable while it is used.
  const TaskThread& first = *a.events[0].thread;
  EXPECT_EQ(ids_of(first.replies), (std::vector<std::string>{sid(21), sid(23)}));
  // Comparing the whole struct also checks the flags that should be off.
  EXPECT_EQ(first.comment, (TaskComment{.id = sid(20),
                                        .authorId = me.str(),
                                        .authorName = "Ada",
                                        .body = "comment 20",
                                        .createdAt = at("2025-03-01T08:00:00Z").seconds,
                                        .edited = false,
                                        .mine = true,
                                        .pending = false,
                                        .mentionsMe = false}));
  EXPECT_TRUE(first.replies[0].pending);
  EXPECT_TRUE(first.replies[0].mine);
  const TaskComment& last = a.events[2].thread->comment;
  EXPECT_TRUE(last.edited);
  EXPECT_TRUE(last.mentionsMe);
  EXPECT_FALSE(last.mine);
  EXPECT_EQ(last.body, "hi @Ada");
  // Commenting makes the person follow.
  EXPECT_TRUE(a.following);
}

TEST_F(TaskFeedTest, FollowingAndAbsentTasks) {
  // Nothing is stored yet that ties the person to task 1, so this is the baseline for the steps
  // below.
  EXPECT_FALSE(feed().following);
  comment(20, "2025-03-01T08:00:00Z", {}, id(91), /*issue=*/2);
  IssueComment mention{.id = id(21),
                       .issue_id = id(2),
                       .author_id = id(91),
                       .mentions = {me},
                       .created_at = at("2025-03-01T08:00:00Z")};
  cache(mention);
  EXPECT_FALSE(feed().following);  // another task's mention
  // The inbox state has the same id as its task, and that is how the feed finds it. The write two
  // lines down therefore replaces this row instead of adding a second one.
  cache(InboxState{.id = id(1), .user_id = me, .followed = true});
  EXPECT_TRUE(feed().following);
  cache(InboxState{.id = id(1), .user_id = me, .unfollowed = true});
  // Overwrites task 1 with the person as assignee, which would mean following if the unfollowed
  // state did not win.
  Issue mine;
  mine.id = id(1);
  mine.assignee_id = me;
  cache(mine);
  EXPECT_FALSE(feed().following);

  // A task not on the device: an empty feed, whatever else names it.
  entry(10, ActivityKind::created, "2025-03-01T08:00:00Z", {}, {}, {}, /*issue=*/2);
  EXPECT_EQ(feed(sid(2)), TaskActivity{});
  // A well-formed id that matches no task gives an empty feed. Only text that does not parse as an
  // id is an error.
  EXPECT_EQ(feed("00000000-0000-7000-8000-000000000001"), TaskActivity{});
  EXPECT_EQ(client->taskActivity(ws, "x").error(), invalid("not an id: x"));
  // Both ids are valid here, so being signed out is the only reason left for the failure.
  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(signed_out->taskActivity(ws, sid(1)).error().is<CoreError::NotSignedIn>());
}

// ---------------------------------------------------------------------------------------------
// Comment and follow writes against the local server

class CommentWriteTest : public TaskFeedTest {
 protected:
  void SetUp() override {
    // Calls the base fixture and skips TaskFeedTest's setup, so its hand-written task and members
    // do not mix with what the server sends.
    test::SyncFixture::SetUp();
    ws = workspace.str();
    ClientOptions options = client_options();
    // The lambda reads the member on each call, so a test moves the client's time just by
    // assigning to clock.
    options.clock = [this] { return clock; };
    client = make_client(options, "pinned");
    // The client was just replaced, so the listener has to be attached to the new one before
    // signing in.
    client->setListener(listener);
    sign_in();
    // The status and the project are put on the server and reach the cache through the sync, so
    // they must be there before the task is created.
    WorkflowState s{
        .id = id(60), .workspace_id = workspace, .name = "Todo", .kind = StateKind::unstarted};
    server.upsert(workspace, "workflow_state", json::to_value(s));
    Project p{.id = id(50), .workspace_id = workspace, .name = "Web", .key = "WEB"};
    server.upsert(workspace, "project", json::to_value(p));
    ASSERT_TRUE(client->sync(ws).wait());
    IssueDraft d;
    d.title = "Task";
    task = client->createIssue(ws, sid(50), d).wait().value();
    // Setup made requests and may have notified the listener. Clearing both lets tests compare
    // complete lists of what they caused themselves.
    server.clear_requests();
    listener->clear();
  }

  // Adds a comment and waits for the server to confirm it. The recorded requests are cleared
  // afterwards, but the listener's calls are not, so a test that checks those must clear them
  // itself.
  std::string add(std::optional<std::string> parent, std::string body = "hello") {
    auto made = client->addTaskComment(ws, task, std::move(parent), std::move(body)).wait();
    EXPECT_TRUE(made) << made.error().text();
    server.clear_requests();
    return made.value_or("");
  }
  // Reads the comment as it is in the cache, without the feed in between. A missing row is
  // reported and gives a default comment, so the caller's comparison fails without a crash.
  IssueComment stored_comment(const std::string& comment_id) {
    auto text = cached(EntityKind::issue_comment, Uuid::parse(comment_id).value());
    EXPECT_TRUE(text);
    return text ? json::from_text<IssueComment>(*text).value() : IssueComment{};
  }

  // Fixed until a test changes it, so creation and edit times can be compared exactly.
  DateTime clock = at("2025-03-12T12:00:00Z");
  std::string task;
};

TEST_F(CommentWriteTest, AddStoresAPendingTrimmedCommentAndReturnsItsId) {
  // While the request is held, whatever the feed shows can only come from the local write.
  auto held = start_held(client->addTaskComment(ws, task, std::nullopt, "  looks good \n"));
  const TaskActivity shown = feed(task);
  ASSERT_EQ(shown.commentCount, 1u);
  ASSERT_EQ(threads(shown).size(), 1u);
  const TaskComment local = threads(shown)[0].comment;
  EXPECT_TRUE(local.pending);
  EXPECT_TRUE(local.mine);
  EXPECT_EQ(local.body, "looks good");
  EXPECT_EQ(local.createdAt, clock.seconds);
  // One change is announced for the local write, before the server has answered.
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  server.release_hung();
  auto made = held.get();
  ASSERT_TRUE(made);
  // The id is chosen before sending: the pending comment, the request and the returned value all
  // carry the same one.
  EXPECT_EQ(*made, local.id);
  // The body goes out already trimmed. In the format string a doubled brace stands for a single
  // one.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"add_issue_comment","id":"{}","issue_id":"{}","parent_id":null,)"
                R"("body":"looks good"}})",
                *made, task))});
  EXPECT_FALSE(threads(feed(task)).at(0).comment.pending);
}

TEST_F(CommentWriteTest, RepliesToRepliesJoinTheRootThread) {
  const std::string root = add(std::nullopt);
  const std::string reply = add(root);
  const std::string to_reply = add(reply);
  // The given parent is itself a reply, so its own parent, the root, is stored instead. This keeps
  // new threads one level deep.
  EXPECT_EQ(stored_comment(to_reply).parent_id, Uuid::parse(root).value());
  // By another spelling the cached reply is not found, so its id goes as given.
  std::string upper = reply;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string to_upper = add(upper);
  // The parent stays the reply here and is not raised to the root. Both spellings parse to the
  // same id.
  EXPECT_EQ(stored_comment(to_upper).parent_id, Uuid::parse(reply).value());

  // A parent not cached is sent as given (here the server refuses it).
  auto held = start_held(client->addTaskComment(ws, task, sid(77), "x"));
  server.release_hung();
  EXPECT_EQ(held.get().error(),
            CoreError(CoreError::Server{404, "add_issue_comment: no such issue_comment"}));
  EXPECT_THAT(mutation_bodies().at(0),
              testing::HasSubstr(fmt::format(R"("parent_id":"{}")", sid(77))));

  const TaskActivity a = feed(task);
  // Root, reply, to_reply and to_upper make four; the refused comment is gone again. The one sent
  // with the upper-case parent is counted but missing from the replies below, since its parent is
  // not a root.
  EXPECT_EQ(a.commentCount, 4u);
  ASSERT_EQ(threads(a).size(), 1u);
  EXPECT_EQ(ids_of(threads(a)[0].replies), (std::vector<std::string>{reply, to_reply}));
}

TEST_F(CommentWriteTest, AddChecksInOrder) {
  struct Case {
    std::string ws, issue;
    std::optional<std::string> parent;
    std::string body;
    CoreError error;
  };
  // The first rows hold several mistakes at once, so the error shows which check runs first: the
  // workspace id, then the task id, then the blank body.
  for (const auto& c : std::vector<Case>{
           {"w?", "i?", std::nullopt, " ", invalid("not an id: w?")},
           {ws, "i?", std::nullopt, " ", invalid("not an id: i?")},
           {ws, task, std::nullopt, " \n\t", invalid("write a comment")},
           {ws, task, "p?", "hi", invalid("not an id: p?")},
       }) {
    EXPECT_EQ(client->addTaskComment(c.ws, c.issue, c.parent, c.body).wait().error(), c.error)
        << c.error.text();
  }
  // None of the rejected calls may send a request or announce a local change.
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
  auto signed_out = make_client(client_options(), "signed-out");
  // The blank body would also be refused, so this shows that the sign-in check comes before it.
  EXPECT_TRUE(signed_out->addTaskComment(ws, task, std::nullopt, " ")
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

TEST_F(CommentWriteTest, EditKeepsEverythingButTheBodyAndSetsTheEditTime) {
  const std::string root = add(std::nullopt);
  const std::string reply = add(root, "first");
  const IssueComment before = stored_comment(reply);
  // Moved from noon on the 12th to 08:00 on the 13th, so the edit time cannot be mistaken for the
  // creation time.
  clock = at("2025-03-13T08:00:00Z");
  auto held = start_held(client->editTaskComment(ws, reply, "  second "));
  // Starting from the stored copy and changing two fields makes the comparison fail if the edit
  // touches anything else, such as the parent or the author.
  IssueComment expected = before;
  expected.body = "second";
  expected.edited_at = clock;
  EXPECT_EQ(stored_comment(reply), expected);
  EXPECT_EQ(pending(EntityKind::issue_comment, Uuid::parse(reply).value()), true);
  server.release_hung();
  ASSERT_TRUE(held.get());
  // Only the id and the new body are sent; the edit time set locally is not part of the request.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"edit_issue_comment","id":"{}","body":"second"}})", reply))});
  EXPECT_TRUE(threads(feed(task)).at(0).replies.at(0).edited);

  // Not cached: nothing local, still sent; refused, the cache stays as it was.
  listener->clear();
  EXPECT_EQ(client->editTaskComment(ws, sid(77), "x").wait().error(),
            CoreError(CoreError::Server{404, "edit_issue_comment: no such issue_comment"}));
  EXPECT_EQ(cached(EntityKind::issue_comment, id(77)), std::nullopt);
  EXPECT_EQ(client->editTaskComment(ws, reply, " ").wait().error(), invalid("write a comment"));
  // Both arguments are bad, and the id is the one reported.
  EXPECT_EQ(client->editTaskComment(ws, "c?", " ").wait().error(), invalid("not an id: c?"));
}

TEST_F(CommentWriteTest, DeleteLeavesTheCommentUntilTheServerDeletesIt) {
  const std::string root = add(std::nullopt);
  const Uuid root_id = Uuid::parse(root).value();
  const auto before = cached(EntityKind::issue_comment, root_id);
  listener->clear();

  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"no"})");
  EXPECT_EQ(client->deleteTaskComment(ws, root).wait().error(),
            CoreError(CoreError::Server{403, "no"}));
  // The raw stored text is compared, so a refused delete may not change even a single field.
  EXPECT_EQ(cached(EntityKind::issue_comment, root_id), before);
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});

  auto held = start_held(client->deleteTaskComment(ws, root));
  EXPECT_EQ(feed(task).commentCount, 1u);
  // The row exists and is not marked as pending: a delete under way leaves no trace in the cache.
  EXPECT_EQ(pending(EntityKind::issue_comment, root_id), false);
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(feed(task).commentCount, 0u);
  // Two deletes were attempted, and the last body belongs to the one that succeeded.
  EXPECT_EQ(mutation_bodies().back(),
            mutation_body(fmt::format(R"({{"type":"delete_issue_comment","id":"{}"}})", root)));
}

TEST_F(CommentWriteTest, FollowingWritesThePersonsStateUnderTheCanonicalId) {
  // The creator follows; unfollowing wins over that.
  EXPECT_TRUE(feed(task).following);
  std::string upper = task;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The id is passed in capitals, while the request below must carry the canonical spelling held
  // in task.
  auto held = start_held(client->setTaskFollowing(ws, upper, false));
  EXPECT_FALSE(feed(task).following);
  server.release_hung();
  ASSERT_TRUE(held.get());
  // The whole state is sent and not just the changed flag, so fields that were never set go out as
  // null or false.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"set_inbox_state","state":{{"id":"{}","workspace_id":"{}",)"
                R"("user_id":"{}","seen_at":null,"unread":false,"done_at":null,"snoozed_at":null,)"
                R"("snoozed_until":null,"unfollowed":true,"followed":false}}}})",
                task, ws, me.str()))});
  // One row, the server's, under the canonical id: nothing left pending.
  const auto states =
      with_store([&](Store& s) { return s.all_with_pending<InboxState>(ws).value(); });
  // A row stored under the upper-case spelling would show up here as a second one.
  ASSERT_EQ(states.size(), 1u);
  EXPECT_FALSE(states[0].pending);

  // Following again keeps the state's other fields.
  InboxState done = states[0].record;
  done.done_at = at("2025-03-01T00:00:00Z");
  with_store([&](Store& s) {
    // Written as confirmed and only on the device, to give the next call an existing state with a
    // field worth keeping.
    ASSERT_TRUE(s.write(ws, EntityKind::inbox_state, task, json::to_value(done), false));
  });
  held = start_held(client->setTaskFollowing(ws, task, true));
  auto local =
      json::from_text<InboxState>(cached(EntityKind::inbox_state, done.id).value()).value();
  EXPECT_EQ(local.done_at, done.done_at);
  // The two flags change together, so following again also takes back the earlier unfollow.
  EXPECT_TRUE(local.followed);
  EXPECT_FALSE(local.unfollowed);
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_TRUE(feed(task).following);

  EXPECT_EQ(client->setTaskFollowing("w?", task, true).wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(client->setTaskFollowing(ws, "i?", true).wait().error(), invalid("not an id: i?"));
}

TEST_F(CommentWriteTest, TheServerWritesTheTasksHistory) {
  WorkflowState done{.id = id(61),
                     .workspace_id = workspace,
                     .name = "Done",
                     .kind = StateKind::completed,
                     .position = 1};
  server.upsert(workspace, "workflow_state", json::to_value(done));
  ASSERT_TRUE(client->sync(ws).wait());
  // Renaming adds no history entry: together with the creation, the four writes below give four
  // events and not five.
  ASSERT_TRUE(client->setIssueTitle(ws, task, "Renamed").wait());
  ASSERT_TRUE(client->moveIssue(ws, task, sid(61), std::nullopt).wait());
  ASSERT_TRUE(client->setIssueAssignee(ws, task, me.str()).wait());
  ASSERT_TRUE(client->setIssueState(ws, task, sid(60)).wait());

  const auto events = feed(task).events;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, TaskEventKind::created);
  EXPECT_EQ(events[0].stateId, sid(60));
  EXPECT_EQ(events[1].kind, TaskEventKind::moved);
  // The origin is the status the task was created with, taken from the created entry.
  EXPECT_EQ(events[1].fromStateId, sid(60));
  EXPECT_EQ(events[1].stateId, sid(61));
  EXPECT_EQ(events[2].kind, TaskEventKind::assigned);
  EXPECT_EQ(events[2].assigneeName, "Ada");
  // The assignment in between has no status, so the second move still starts from 61.
  EXPECT_EQ(events[3].fromStateId, sid(61));
  for (const auto& e : events) EXPECT_EQ(e.actorName, "Ada");

  // As the project feed reads them: kind, reference and title of the moment.
  auto history = with_store([&](Store& s) { return s.all<Activity>(ws).value(); });
  std::ranges::sort(history, feed_before<Activity>);
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].issue_ref, "WEB-1");
  // The entry keeps the title from the time it was written, although the task has been renamed
  // since.
  EXPECT_EQ(history[0].issue_title, "Task");
  // The stored entry says completed because status 61 is of that kind, while the task's feed shows
  // the same entry as a move. Going back to the unstarted status is stored as moved.
  EXPECT_EQ(history[1].kind, ActivityKind::completed);
  EXPECT_EQ(history[1].issue_title, "Renamed");
  EXPECT_EQ(history[1].project_id, id(50));
  EXPECT_EQ(history[1].actor_id, me);
  EXPECT_EQ(history[3].kind, ActivityKind::moved);
}

}  // namespace task_comments_test
}  // namespace vusk

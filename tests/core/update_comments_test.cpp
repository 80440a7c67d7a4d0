/*
 * Checks how the comments on project updates are grouped into threads, and how the client adds,
 * edits and deletes them. The first tests call threads() on hand-made records and need no server.
 * The others run a signed-in client against a local server: typically a write is started with its
 * answer held back, the stored and shown state is checked, then release_hung() lets the answer
 * through and the request body and the final state are checked. SetUp leaves one posted update and
 * cleared request and listener logs, which those tests count from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <future>

#include "core/engine/frame.h"
#include "core/projects.h"
#include "core/update_comments_p.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace update_comments_test {

using test::id;
using test::sid;

DateTime at(std::string_view text) { return DateTime::parse(text).value(); }

std::vector<std::string> ids_of(const std::vector<TaskComment>& comments) {
  std::vector<std::string> out;
  for (const auto& c : comments) out.push_back(c.id);
  return out;
}

// Each update's threads as "root: reply reply", in order.
std::map<Uuid, std::vector<std::string>> shape(
    const std::unordered_map<Uuid, std::vector<TaskThread>>& threads) {
  // An entry is made only when a line is pushed, so an update with an empty thread list looks the
  // same here as an update that is absent.
  std::map<Uuid, std::vector<std::string>> out;
  for (const auto& [update, list] : threads) {
    for (const auto& t : list) {
      // "comment " is 8 characters, so "comment 12" becomes "12:". A body shorter than that would
      // make substr throw, so this works only on records made by comment() below.
      std::string line = t.comment.body.substr(8) + ":";  // the number of "comment {n}"
      for (const auto& r : t.replies) line += " " + r.body.substr(8);
      out[update].push_back(line);
    }
  }
  return out;
}

// The id and the body both come from `n`, so a thread's text tells which record it is. The default
// author is 91 while the tests look as 90, so a comment is somebody else's unless the test says
// otherwise. `pending` travels beside the record, not in it.
WithPending<UpdateComment> comment(unsigned n, unsigned update, std::string_view created,
                                   std::optional<unsigned> parent = {}, Uuid author = id(91),
                                   bool pending = false) {
  return {UpdateComment{.id = id(n),
                        .update_id = id(update),
                        .parent_id = parent ? std::optional(id(*parent)) : std::nullopt,
                        .author_id = author,
                        .body = fmt::format("comment {}", n),
                        .created_at = at(created)},
          pending};
}

// Covers placing and order only: shape() drops names and marks, which the next test checks.
TEST(UpdateThreads, OneLevelDeepOldestFirst) {
  const std::unordered_map<Uuid, std::string> names{{id(90), "Ada"}, {id(91), "Bob"}};
  using Comments = std::vector<WithPending<UpdateComment>>;
  using Shape = std::map<Uuid, std::vector<std::string>>;
  struct Case {
    const char* name;
    Comments comments;
    Shape threads;
  };
  // In the fourth case comment 11 is the oldest of all, yet thread 12 is placed by its own time,
  // 09:00, ahead of 13 at 10:00; 11 and 14 then sort by time below it. In the last case 12 belongs
  // to update 2 but answers 11, so it shows under update 1, while 13 answers 12, itself a reply,
  // and is dropped.
  for (const auto& c : std::vector<Case>{
           {"nothing", {}, {}},
           {"only replies to missing comments",
            {comment(10, 1, "2025-03-01T09:00:00Z", 99),
             comment(11, 1, "2025-03-01T08:00:00Z", 98)},
            {}},
           {"equal times by id",
            {comment(12, 1, "2025-03-01T09:00:00Z"), comment(11, 1, "2025-03-01T09:00:00Z")},
            {{id(1), {"11:", "12:"}}}},
           {"a reply older than its parent sits under it; the parent keeps its place",
            {comment(13, 1, "2025-03-01T10:00:00Z"), comment(11, 1, "2025-03-01T08:00:00Z", 12),
             comment(12, 1, "2025-03-01T09:00:00Z"), comment(14, 1, "2025-03-01T11:00:00Z", 12)},
            {{id(1), {"12: 11 14", "13:"}}}},
           {"a reply to a reply is in no thread; a reply follows its parent's update",
            {comment(11, 1, "2025-03-01T08:00:00Z"), comment(12, 2, "2025-03-01T09:00:00Z", 11),
             comment(13, 1, "2025-03-01T10:00:00Z", 12), comment(14, 2, "2025-03-01T07:00:00Z")},
            {{id(1), {"11: 12"}}, {id(2), {"14:"}}}},
       }) {
    EXPECT_EQ(shape(threads(c.comments, names, id(90))), c.threads) << c.name;
  }
}

TEST(UpdateThreads, EachCommentCarriesItsNameAndMarks) {
  const std::unordered_map<Uuid, std::string> names{{id(90), "Ada"}, {id(91), "Bob"}};
  // The .7 of a second is there to be lost: createdAt is expected to equal the whole second.
  auto mine = comment(10, 1, "2025-03-01T08:00:00.7Z", {}, id(90), /*pending=*/true);
  mine.record.mentions = {id(91)};
  auto mentions = comment(11, 1, "2025-03-01T09:00:00Z", 10, id(91));
  // The viewer, 90, is named twice and after another id; the mark is a plain yes or no, so neither
  // the place nor the repeat matters.
  mentions.record.mentions = {id(92), id(90), id(90)};
  mentions.record.edited_at = at("2025-03-01T09:30:00Z");
  // Author 99 is not in `names`, so the name falls back to "Someone" while the id is kept.
  const auto gone = comment(12, 1, "2025-03-01T10:00:00Z", 10, id(99));

  // Passed newest first, so the order expected below can't come from the input order.
  const auto got = threads({gone, mentions, mine}, names, id(90));
  ASSERT_EQ(got.at(id(1)).size(), 1u);
  const TaskThread& t = got.at(id(1))[0];
  // Compares the whole struct. mentionsMe is false because this comment mentions 91, not the
  // viewer.
  EXPECT_EQ(t.comment, (TaskComment{.id = sid(10),
                                    .authorId = sid(90),
                                    .authorName = "Ada",
                                    .body = "comment 10",
                                    .createdAt = at("2025-03-01T08:00:00Z").seconds,
                                    .edited = false,
                                    .mine = true,
                                    .pending = true,
                                    .mentionsMe = false}));
  ASSERT_EQ(ids_of(t.replies), (std::vector<std::string>{sid(11), sid(12)}));
  EXPECT_TRUE(t.replies[0].edited);
  EXPECT_TRUE(t.replies[0].mentionsMe);
  EXPECT_FALSE(t.replies[0].mine);
  EXPECT_EQ(t.replies[1].authorName, "Someone");
  EXPECT_EQ(t.replies[1].authorId, sid(99));

  // Nobody signed in: nothing is mine or mentions me, whatever the ids hold.
  auto nil = comment(13, 1, "2025-03-01T11:00:00Z", {}, Uuid{});
  // Author and mention are both a default Uuid. If the absent viewer were turned into a default id
  // before comparing, this comment would wrongly be marked.
  nil.record.mentions = {Uuid{}};
  for (const auto& [update, list] : threads({mine, mentions, nil}, names, std::nullopt)) {
    for (const auto& thread : list) {
      EXPECT_FALSE(thread.comment.mine || thread.comment.mentionsMe) << thread.comment.id;
      for (const auto& r : thread.replies) EXPECT_FALSE(r.mine || r.mentionsMe) << r.id;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Comment writes against the local server

class UpdateCommentWriteTest : public test::SyncFixture {
 protected:
  // The order matters: the client must be signed in to sync, the project must be on the server
  // before the sync that fetches it, and the update is posted to that project.
  void SetUp() override {
    test::SyncFixture::SetUp();
    ws = workspace.str();
    ClientOptions options = client_options();
    // Reads the member at each call, so a test that assigns `clock` moves the client's time from
    // then on.
    options.clock = [this] { return clock; };
    client = make_client(options, "pinned");
    client->setListener(listener);
    sign_in();
    Project p{.id = id(50), .workspace_id = workspace, .name = "Web", .key = "WEB"};
    server.upsert(workspace, "project", json::to_value(p));
    ASSERT_TRUE(client->sync(ws).wait());
    update =
        client->postProjectUpdate(ws, sid(50), "Going well", HealthRecord::onTrack).wait().value();
    // Posting the update left a request and may have called the listener; both logs are cleared so
    // that a test finds only what it caused.
    server.clear_requests();
    listener->clear();
  }

  // Waits for the server's answer, so the comment is no longer pending on return. Only the request
  // log is cleared: a test that counts listener calls after this must clear the listener itself. A
  // failed add is reported and gives an empty id.
  std::string add(std::optional<std::string> parent, std::string body = "hello") {
    auto made = client->addUpdateComment(ws, update, std::move(parent), std::move(body)).wait();
    EXPECT_TRUE(made) << made.error().text();
    server.clear_requests();
    return made.value_or("");
  }
  // Reads the record in the client's cache, where shown() reads what the client presents. A
  // missing record fails the test but gives a blank comment, so the remaining checks still run.
  UpdateComment stored_comment(const std::string& comment_id) {
    auto text = cached(EntityKind::update_comment, Uuid::parse(comment_id).value());
    EXPECT_TRUE(text);
    return text ? json::from_text<UpdateComment>(*text).value() : UpdateComment{};
  }
  ProjectUpdateRecord shown() { return client->project(ws, sid(50)).value().value().updates.at(0); }

  DateTime clock = at("2025-03-12T12:00:00Z");
  std::string ws, update;
};

TEST_F(UpdateCommentWriteTest, AddStoresAPendingTrimmedCommentAndReturnsItsId) {
  // Until release_hung() the answer is outstanding, so the checks up to there see what the client
  // wrote locally on its own.
  auto held = start_held(client->addUpdateComment(ws, update, std::nullopt, " \n looks good  "));
  const ProjectUpdateRecord local = shown();
  ASSERT_EQ(local.commentCount, 1u);
  const TaskComment c = local.comments.at(0).comment;
  EXPECT_TRUE(c.pending);
  EXPECT_TRUE(c.mine);
  EXPECT_EQ(c.body, "looks good");
  EXPECT_EQ(c.createdAt, clock.seconds);
  // One write gives exactly one change call, made before the server has answered.
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  const UpdateComment stored = stored_comment(c.id);
  EXPECT_EQ(stored.mentions, std::vector<Uuid>{});
  EXPECT_EQ(stored.edited_at, std::nullopt);
  EXPECT_EQ(stored.author_id, me);
  server.release_hung();
  auto made = held.get();
  ASSERT_TRUE(made);
  // The id was chosen locally: the comment shown before the answer already had it, and the request
  // carries it.
  EXPECT_EQ(*made, c.id);
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"add_update_comment","id":"{}","update_id":"{}","parent_id":null,)"
                R"("body":"looks good"}})",
                *made, update))});
  EXPECT_FALSE(shown().comments.at(0).comment.pending);
}

// threads() leaves out a reply to a reply, so answering `reply` has to store and send the thread's
// root as the parent. Keeping `reply` there would make a comment that belongs to no thread.
TEST_F(UpdateCommentWriteTest, RepliesHangOffTheFirstCommentOfTheirThread) {
  const std::string root = add(std::nullopt);
  const std::string reply = add(root);
  EXPECT_EQ(stored_comment(reply).parent_id, Uuid::parse(root).value());
  auto held = start_held(client->addUpdateComment(ws, update, reply, "again"));
  server.release_hung();
  const std::string to_reply = held.get().value();
  EXPECT_EQ(stored_comment(to_reply).parent_id, Uuid::parse(root).value());
  // A single body is expected because add() cleared the requests of the two earlier writes.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"add_update_comment","id":"{}","update_id":"{}","parent_id":"{}",)"
                R"("body":"again"}})",
                to_reply, update, root))});
  // A parent not cached is sent as it is (here the server refuses it).
  server.clear_requests();
  EXPECT_EQ(client->addUpdateComment(ws, update, sid(77), "x").wait().error(),
            CoreError(CoreError::Server{404, "add_update_comment: no such update_comment"}));
  EXPECT_THAT(mutation_bodies().at(0),
              testing::HasSubstr(fmt::format(R"("parent_id":"{}")", sid(77))));

  // The count takes in replies: root, reply and to_reply make 3. The refused comment is not among
  // them, so nothing of it stays behind locally.
  const ProjectUpdateRecord u = shown();
  EXPECT_EQ(u.commentCount, 3u);
  ASSERT_EQ(u.comments.size(), 1u);
  EXPECT_EQ(ids_of(u.comments[0].replies), (std::vector<std::string>{reply, to_reply}));
}

// Most cases pass several bad arguments at once, and the error shows which is checked first. For
// an add the order is workspace, update, body, parent; for an edit the comment id comes before the
// body.
TEST_F(UpdateCommentWriteTest, WritesCheckInOrder) {
  struct Case {
    std::function<CoreError()> write;
    CoreError error;
  };
  for (const auto& c : std::vector<Case>{
           {[&] { return client->addUpdateComment("w?", "u?", "p?", " ").wait().error(); },
            invalid("not an id: w?")},
           {[&] { return client->addUpdateComment(ws, "u?", "p?", " ").wait().error(); },
            invalid("not an id: u?")},
           {[&] { return client->addUpdateComment(ws, update, "p?", " \t").wait().error(); },
            invalid("write a comment")},
           {[&] { return client->addUpdateComment(ws, update, "p?", "hi").wait().error(); },
            invalid("not an id: p?")},
           {[&] { return client->editUpdateComment(ws, "c?", " ").wait().error(); },
            invalid("not an id: c?")},
           {[&] { return client->editUpdateComment(ws, sid(77), " \n").wait().error(); },
            invalid("write a comment")},
           {[&] { return client->deleteUpdateComment("w?", "c?").wait().error(); },
            invalid("not an id: w?")},
       }) {
    EXPECT_EQ(c.write(), c.error) << c.error.text();
  }
  // All the cases above fail before anything is sent or stored.
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
  // The ids are valid but the body is blank, so getting NotSignedIn shows that the session is
  // checked before the body.
  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(signed_out->addUpdateComment(ws, update, std::nullopt, " ")
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

TEST_F(UpdateCommentWriteTest, EditKeepsEverythingButTheBodyAndSetsTheEditTime) {
  const std::string root = add(std::nullopt);
  const std::string reply = add(root, "first");
  const UpdateComment before = stored_comment(reply);
  // Moved on from the creation time, so an edit time copied from created_at would not pass.
  clock = at("2025-03-13T08:00:00Z");
  auto held = start_held(client->editUpdateComment(ws, reply, "  second "));
  // Starts from the record as stored and changes two fields, so the comparison also proves that
  // parent, author, mentions and creation time survive the edit.
  UpdateComment expected = before;
  expected.body = "second";
  expected.edited_at = clock;
  EXPECT_EQ(stored_comment(reply), expected);
  EXPECT_EQ(pending(EntityKind::update_comment, Uuid::parse(reply).value()), true);
  server.release_hung();
  ASSERT_TRUE(held.get());
  // The edit time is set locally and is not part of the request.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"edit_update_comment","id":"{}","body":"second"}})", reply))});
  EXPECT_TRUE(shown().comments.at(0).replies.at(0).edited);

  // Not cached: nothing local, still sent; refused, nothing changes.
  EXPECT_EQ(client->editUpdateComment(ws, sid(77), "x").wait().error(),
            CoreError(CoreError::Server{404, "edit_update_comment: no such update_comment"}));
  EXPECT_EQ(cached(EntityKind::update_comment, id(77)), std::nullopt);
}

// Unlike add and edit, a delete changes nothing locally at first: until the answer the comment is
// counted, not pending, and the listener is silent.
TEST_F(UpdateCommentWriteTest, DeleteLeavesTheCommentUntilTheServerDeletesIt) {
  const std::string root = add(std::nullopt);
  const Uuid root_id = Uuid::parse(root).value();
  // add() does not clear the listener, and the check below expects no calls at all.
  listener->clear();
  auto held = start_held(client->deleteUpdateComment(ws, root));
  EXPECT_EQ(shown().commentCount, 1u);
  EXPECT_EQ(pending(EntityKind::update_comment, root_id), false);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(shown().commentCount, 0u);
  EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(fmt::format(
                                   R"({{"type":"delete_update_comment","id":"{}"}})", root))});
}

}  // namespace update_comments_test
}  // namespace vusk

/*
 * Checks how page comments are grouped into threads and how adding, editing, resolving and
 * deleting them behave against a local server. The first tests call comments::threads on records
 * built in memory; the fixture tests go through the client. There, SetUp puts two pages on the
 * server and syncs them down, and later assertions on requests and listener calls count from the
 * last settle. Tests that look at a write in flight start it held, inspect the local state, then
 * call server.release_hung before they take the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/comments_p.h"
#include "core/engine/frame.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace comments_test {

using test::id;
using test::sid;

const Uuid kWs = id(1);
const Uuid kMe = id(2);
const Uuid kBob = id(3);
const Uuid kPage = id(9);

// n serves twice, as the record's id and in its body: comment(12, 11, ...) has id(12), the body
// "comment 12" and hangs under the root id(11). An empty thread makes a root. The pending flag is
// kept beside the record, not in it.
WithPending<PageComment> comment(unsigned n, std::optional<unsigned> thread, const Uuid& author,
                                 DateTime created, bool pending = false) {
  PageComment c;
  c.id = id(n);
  c.workspace_id = kWs;
  c.page_id = kPage;
  if (thread) c.thread_id = id(*thread);
  c.author_id = author;
  c.body = fmt::format("comment {}", n);
  c.created_at = created;
  return {std::move(c), pending};
}

// n is the membership's own id. Names are looked up by user, which is what author_id and
// resolved_by hold, so two members can carry the same user.
Member member(unsigned n, const Uuid& user, std::string name) {
  Member m;
  m.id = id(n);
  m.workspace_id = kWs;
  m.user_id = user;
  m.name = std::move(name);
  return m;
}

// Reduces threads to their comment ids, one inner list per thread in listed order, so that order
// and membership can be compared without the other fields.
std::vector<std::vector<std::string>> shape(const std::vector<CommentThread>& threads) {
  std::vector<std::vector<std::string>> out;
  for (const CommentThread& t : threads) {
    std::vector<std::string> ids;
    for (const CommentRecord& c : t.comments) ids.push_back(c.id);
    out.push_back(std::move(ids));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Threads

TEST(CommentThreads, OrderAndMembership) {
  const DateTime t10{10, 0}, t20{20, 0};
  // Roots 12 and 11 at one time come out by id; 13's reply 14 is older than its root; 15
  // answers a reply and 16 a root that is gone, so neither is listed.
  const auto threads = comments::threads(
      {comment(12, {}, kBob, t10), comment(11, {}, kBob, t10), comment(13, {}, kBob, t20),
       comment(17, 13, kMe, DateTime{25, 0}), comment(14, 13, kBob, DateTime{5, 0}),
       comment(15, 14, kBob, t20), comment(16, 99, kBob, t20)},
      {}, kMe);
  // Threads run by their root's time (10, 10, 20) and replies by their own, 5 before 25, although
  // 17 is passed in ahead of 14. The root leads its thread whatever its time.
  EXPECT_EQ(shape(threads), (std::vector<std::vector<std::string>>{
                                {sid(11)}, {sid(12)}, {sid(13), sid(14), sid(17)}}));
  EXPECT_TRUE(comments::threads({}, {}, kMe).empty());
}

TEST(CommentThreads, RecordFields) {
  // The second number of the time is below the second and is cut off, not rounded: the record is
  // expected at 1'700'000'000.
  auto root = comment(11, {}, kMe, DateTime{1'700'000'000, 900'000'000}, true);
  // The outer spaces have to survive, since the quote is expected back exactly as stored.
  root.record.quote = "  the passage ";
  root.record.resolved_at = DateTime{1'700'000'100, 0};
  root.record.resolved_by = id(77);  // not a member
  root.record.edited_at = DateTime{1'700'000'050, 0};
  auto reply = comment(12, 11, kBob, DateTime{1'700'000'001, 0});
  auto unknown = comment(13, 11, id(78), DateTime{1'700'000'002, 0});
  auto second = comment(14, {}, kBob, DateTime{1'700'000'003, 0});
  second.record.resolved_at = DateTime{1'700'000'004, 0};  // without a resolver

  // Two members share Bob's user id; the expected name "Bob" is that of the earlier one.
  const std::vector<Member> members{member(50, kMe, "Ada"), member(51, kBob, "Bob"),
                                    member(52, kBob, "Bob again")};
  const auto threads = comments::threads({root, reply, unknown, second}, members, kMe);
  ASSERT_EQ(threads.size(), 2u);
  // The three flags that close each record are true for the root, which is kMe's own, edited and
  // pending, and false for the two replies. An author or resolver who is not among the members is
  // shown as "Someone".
  EXPECT_EQ(
      threads[0],
      (CommentThread{
          .id = sid(11),
          .quote = "  the passage ",
          .resolved = true,
          .resolvedByName = "Someone",
          .comments = {{sid(11), kMe.str(), "Ada", "comment 11", 1'700'000'000, true, true, true},
                       {sid(12), kBob.str(), "Bob", "comment 12", 1'700'000'001, false, false,
                        false},
                       {sid(13), id(78).str(), "Someone", "comment 13", 1'700'000'002, false, false,
                        false}},
      }));
  EXPECT_TRUE(threads[1].resolved);
  // Being resolved hangs on resolved_at alone. Without a resolver there is no name at all, unlike
  // the unknown resolver id(77) above, who reads as "Someone".
  EXPECT_EQ(threads[1].resolvedByName, std::nullopt);

  // Nobody signed in: nothing is anyone's own.
  for (const CommentThread& t : comments::threads({root, reply}, members, std::nullopt)) {
    // The root is by kMe, so it would count as mine had that user been passed in.
    for (const CommentRecord& c : t.comments) EXPECT_FALSE(c.mine);
  }
}

// ---------------------------------------------------------------------------------------------
// Reads and writes against the local server

class CommentsTest : public test::SyncFixture {
 protected:
  // With two pages in one workspace a test can tell filtering by page from filtering by workspace.
  // The closing settle drops the traffic of the sync itself.
  void SetUp() override {
    SyncFixture::SetUp();
    for (unsigned n : {9u, 10u}) {
      WikiPage p;
      p.id = id(n);
      p.workspace_id = workspace;
      p.title = "Notes";
      server.upsert(workspace, "wiki_page", json::to_value(p));
    }
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    settle();
  }
  // Forgets the requests and listener calls so far. Call it after a test's preparing writes, or
  // they will turn up in its assertions.
  void settle() {
    server.clear_requests();
    listener->clear();
  }

  // A failed read is recorded as a test failure and then given back as an empty list, so a test
  // that expects no threads cannot pass on an error.
  std::vector<CommentThread> threads(unsigned page = 9) {
    auto got = client->pageComments(workspace.str(), sid(page));
    EXPECT_TRUE(got) << got.error().text();
    return got ? *got : std::vector<CommentThread>{};
  }
  // Reads the record as it lies in the client's cache rather than as a thread shows it, which
  // gives access to fields such as resolved_by or a reply's quote. A missing entry fails the test
  // and yields a default PageComment.
  PageComment stored(const std::string& comment_id) {
    auto text = cached(EntityKind::page_comment, Uuid::parse(comment_id).value());
    EXPECT_TRUE(text);
    return text ? json::from_text<PageComment>(*text).value() : PageComment{};
  }
  // Adds a comment, waits for the outcome and returns the id the client reports. Without a thread
  // the comment becomes a root; without comment_id the client picks the id. A failure is recorded
  // and gives an empty string, so the test carries on.
  std::string add(std::optional<std::string> thread, std::string body, std::string quote,
                  std::optional<std::string> comment_id = {}, unsigned page = 9) {
    auto made = client
                    ->addPageComment(workspace.str(), sid(page), std::move(comment_id),
                                     std::move(thread), std::move(body), std::move(quote))
                    .wait();
    EXPECT_TRUE(made) << made.error().text();
    return made ? *made : std::string();
  }
};

TEST_F(CommentsTest, AddAThreadAndAReply) {
  // The server's answer is held back, so what is listed until release_hung comes from the local
  // write.
  auto held = start_held(client->addPageComment(workspace.str(), sid(9), std::nullopt, std::nullopt,
                                                "  Why this?\n", "  the quote "));
  auto listed = threads();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].comments[0].pending);
  EXPECT_TRUE(listed[0].comments[0].mine);
  // The body is trimmed at both ends, while the quote below keeps its spaces.
  EXPECT_EQ(listed[0].comments[0].body, "Why this?");
  EXPECT_EQ(listed[0].quote, "  the quote ");
  // The change is announced once, while the request is still unanswered.
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  server.release_hung();
  const std::string root = held.get().value();
  // listed was read before the answer came, so the id is settled with the local write and stays
  // the same once the server has confirmed it.
  EXPECT_EQ(listed[0].id, root);
  EXPECT_FALSE(threads()[0].comments[0].pending);

  // A reply's quote is dropped: the cached record and the mutation below both carry an empty one.
  const std::string reply = add(root, "Because.", "ignored for a reply");
  EXPECT_EQ(stored(reply).quote, "");
  // Each request names the id that the client returned, and a null thread_id marks a root. The
  // doubled braces are fmt's escape for single ones.
  EXPECT_EQ(mutation_bodies(),
            (std::vector{
                mutation_body(
                    fmt::format(R"({{"type":"add_page_comment","id":"{}","page_id":"{}",)"
                                R"("thread_id":null,"body":"Why this?","quote":"  the quote "}})",
                                root, sid(9))),
                mutation_body(fmt::format(R"({{"type":"add_page_comment","id":"{}","page_id":"{}",)"
                                          R"("thread_id":"{}","body":"Because.","quote":""}})",
                                          reply, sid(9), root))}));
  EXPECT_EQ(shape(threads()), (std::vector<std::vector<std::string>>{{root, reply}}));
  // Another page of the workspace lists none of them.
  EXPECT_TRUE(threads(10).empty());
  // A root on page 10 must leave page 9 with its one thread.
  add(std::nullopt, "elsewhere", "", std::nullopt, 10);
  EXPECT_EQ(threads().size(), 1u);
}

TEST_F(CommentsTest, ACallerMadeIdComesBackCanonical) {
  const std::string made = client->newCommentId();
  ASSERT_TRUE(Uuid::parse(made));
  // The upper four bits of byte 6 hold the UUID version; 7 is the time-ordered kind.
  EXPECT_EQ(Uuid::parse(made)->bytes()[6] >> 4, 7);
  // The number has hex letters so that upper case makes a difference. Braces and capitals are
  // accepted on input, but the comment is returned and stored under the plain lower-case id.
  std::string upper = "{" + sid(0xabcdef) + "}";
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(add(std::nullopt, "hi", "", upper), sid(0xabcdef));
  EXPECT_TRUE(cached(EntityKind::page_comment, id(0xabcdef)));
}

TEST_F(CommentsTest, RefusalsStoreAndSendNothing) {
  auto signed_out = make_client(client_options(), "signed-out");
  const std::string ws = workspace.str();
  // Two rows hold more than one mistake and so fix the order of the checks: sign-in comes before
  // the body, and the body before the comment id. The fifth call therefore asks for a comment
  // instead of naming c?.
  const std::vector<std::pair<Result<std::string>, CoreError>> adds{
      {client->addPageComment("w?", sid(9), std::nullopt, std::nullopt, "x", "").wait(),
       invalid("not an id: w?")},
      {client->addPageComment(ws, "p?", std::nullopt, std::nullopt, "x", "").wait(),
       invalid("not an id: p?")},
      {client->addPageComment(ws, sid(9), std::nullopt, "t?", "x", "").wait(),
       invalid("not an id: t?")},
      {signed_out->addPageComment(ws, sid(9), "c?", std::nullopt, " ", "").wait(),
       CoreError::NotSignedIn{}},
      {client->addPageComment(ws, sid(9), "c?", std::nullopt, " \n\t ", "").wait(),
       invalid("write a comment")},
      {client->addPageComment(ws, sid(9), "c?", std::nullopt, "x", "").wait(),
       invalid("not an id: c?")},
  };
  for (const auto& [got, expected] : adds) EXPECT_EQ(got.error(), expected);
  // id(77) is stored nowhere, yet the blank edit and the signed-out resolve report the body and
  // the sign-in, so these checks come before the server is asked about the comment.
  const std::vector<std::pair<Result<void>, CoreError>> writes{
      {client->editPageComment(ws, "c?", "x").wait(), invalid("not an id: c?")},
      {client->editPageComment(ws, sid(77), "  ").wait(), invalid("write a comment")},
      {signed_out->resolvePageComment(ws, sid(77), true).wait(), CoreError::NotSignedIn{}},
      {client->resolvePageComment(ws, "t?", true).wait(), invalid("not an id: t?")},
      {client->deletePageComment("w?", sid(77)).wait(), invalid("not an id: w?")},
  };
  for (const auto& [got, expected] : writes) EXPECT_EQ(got.error(), expected);
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_TRUE(threads().empty());
  EXPECT_EQ(client->pageComments(ws, "p?").error(), invalid("not an id: p?"));
  // Reading is more lenient about the workspace than writing: text that is not an id gives an
  // empty list, while a bad page id is an error.
  EXPECT_EQ(client->pageComments("not a workspace", sid(9)).value(), std::vector<CommentThread>{});
}

TEST_F(CommentsTest, EditResolveAndReopen) {
  const std::string root = add(std::nullopt, "first", "passage");
  // Drops the request made by add, so the mutation list further down starts with the edit.
  settle();
  auto held = start_held(client->editPageComment(workspace.str(), root, " second "));
  PageComment local = stored(root);
  // The edit shows locally while the server has yet to answer: the body is trimmed, the edited
  // time is set and the quote stays.
  EXPECT_EQ(local.body, "second");
  EXPECT_TRUE(local.edited_at);
  EXPECT_EQ(local.quote, "passage");
  EXPECT_TRUE(threads()[0].comments[0].edited);
  server.release_hung();
  ASSERT_TRUE(held.get());

  held = start_held(client->resolvePageComment(workspace.str(), root, true));
  // The resolver is filled in locally from the signed-in user, before the server has answered.
  local = stored(root);
  EXPECT_TRUE(local.resolved_at);
  EXPECT_EQ(local.resolved_by, me);
  EXPECT_EQ(threads()[0].resolvedByName, "Ada");
  server.release_hung();
  ASSERT_TRUE(held.get());
  // Kept for the comparison after reopening, which must not count as an edit.
  const auto edited = stored(root).edited_at;

  ASSERT_TRUE(client->resolvePageComment(workspace.str(), root, false).wait());
  local = stored(root);
  EXPECT_EQ(local.resolved_at, std::nullopt);
  EXPECT_EQ(local.resolved_by, std::nullopt);
  EXPECT_EQ(local.edited_at, edited);
  // Reopening is the same mutation as resolving, with resolved set to false. The list is in the
  // order the calls were made.
  EXPECT_EQ(
      mutation_bodies(),
      (std::vector{mutation_body(fmt::format(
                       R"({{"type":"edit_page_comment","id":"{}","body":"second"}})", root)),
                   mutation_body(fmt::format(
                       R"({{"type":"resolve_page_comment","id":"{}","resolved":true}})", root)),
                   mutation_body(fmt::format(
                       R"({{"type":"resolve_page_comment","id":"{}","resolved":false}})", root))}));

  // A comment not on this device: no local change, still asked.
  settle();
  EXPECT_EQ(client->editPageComment(workspace.str(), sid(77), "x").wait().error(),
            CoreError(CoreError::Server{404, "edit_page_comment: no such page_comment"}));
  EXPECT_EQ(mutation_bodies().size(), 1u);
  EXPECT_EQ(cached(EntityKind::page_comment, id(77)), std::nullopt);
}

TEST_F(CommentsTest, DeleteWaitsForTheServer) {
  const std::string root = add(std::nullopt, "first", "");
  const std::string reply = add(root, "second", "");
  settle();
  // Unlike an add or an edit, a delete shows nothing while its request is open: the thread stays
  // listed, is not marked pending and no change is announced.
  auto held = start_held(client->deletePageComment(workspace.str(), root));
  auto listed = threads();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].comments[0].pending);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(held.get());
  // The reply stays stored, but with its root gone belongs to no thread.
  EXPECT_TRUE(threads().empty());
  EXPECT_TRUE(cached(EntityKind::page_comment, Uuid::parse(reply).value()));

  // Refused: nothing changed here.
  settle();
  // The cached text is kept whole, so the comparison after the refusal covers each stored field.
  const auto before = cached(EntityKind::page_comment, Uuid::parse(reply).value());
  // The next mutation is answered with 403, and the text under "error" has to reach the caller.
  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"not yours"})");
  EXPECT_EQ(client->deletePageComment(workspace.str(), reply).wait().error(),
            CoreError(CoreError::Server{403, "not yours"}));
  EXPECT_EQ(cached(EntityKind::page_comment, Uuid::parse(reply).value()), before);
}

}  // namespace comments_test
}  // namespace vusk

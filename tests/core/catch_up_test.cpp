/*
 * Tests two parts of keeping a workspace's cache current: picking the messages in a batch that
 * count as new, and fetching the change log page by page. The first part calls
 * notify::new_messages directly on a store of its own. The second runs the client against a local
 * server with two changes to a page, then compares the after numbers in the request log, the
 * stored sequence number, the cached rows and the listener's calls. Where timing matters, a test
 * holds a response back with hang_next, waits until it hangs, alters the session or the store, and
 * then releases it.
 */
#include "core/engine/catch_up.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <future>
#include <thread>

#include "core/engine/client_p.h"
#include "core/notify_p.h"
#include "tests/support/sync_fixture.h"

namespace vusk {
namespace catch_up_test {

using namespace std::chrono_literals;
using test::change;
using test::id;
using test::label_json;
using test::server_change;

// The route pattern, with its {id} placeholder left unfilled. The same text registers handlers,
// holds requests back and filters the request log, so those uses stay in step.
constexpr std::string_view kSyncPath = "/v1/workspaces/{id}/sync";

// Reads the number behind "after=" in the request target. The offset 6 is the length of that key,
// and from_chars stops at the first character that is not part of the number, so "after=4&x=1"
// gives 4. A failed parse leaves the result untouched, so a missing or unreadable number comes out
// as -1, which no expected list contains.
std::int64_t after_of(const local::LoggedRequest& request) {
  auto at = request.target.find("after=");
  std::int64_t after = -1;
  if (at != std::string::npos) {
    std::string_view digits = std::string_view(request.target).substr(at + 6);
    std::from_chars(digits.data(), digits.data() + digits.size(), after);
  }
  return after;
}

// ---------------------------------------------------------------------------------------------
// New messages of a batch

class NewMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { store.emplace(Store::open(dir.file("cache.sqlite")).value()); }

  // Serialises a whole message so that its data parses back. Two calls with one id give two
  // changes to the same message that differ in body, which is how the test makes an edit.
  static Change upsert(unsigned message_id, std::string body) {
    Message m = test::message(message_id, 50, std::nullopt, test::at_seconds(1'700'000'000));
    m.body = std::move(body);
    return Change{0, EntityKind::message, m.id, ChangeOp::upsert, json::to_value(m)};
  }

  // Declared before the store, so it is destroyed after it: the store goes first, then the
  // directory that holds its file.
  test::TempDir dir;
  std::optional<Store> store;
};

TEST_F(NewMessagesTest, OnlyUncachedReadableMessageUpsertsOnceEach) {
  Change cached = upsert(1, "mine");
  ASSERT_TRUE(store->put_pending(test::sid(1), EntityKind::message, cached.id.str(), cached.data));
  Change broken{0, EntityKind::message, id(4), ChangeOp::upsert,
                json::parse(R"({"id":1})").value()};
  Change removed{0, EntityKind::message, id(5), ChangeOp::delete_, json::Value()};
  Change label{0, EntityKind::label, id(6), ChangeOp::upsert,
               label_json(id(6), id(1), "not a message")};
  // By id the batch reads 2, 1, 4, 5, 6, 3, 2. Message 1 is already stored as a pending row, 4 has
  // data that is no message, 5 is a removal and 6 is a label. That leaves 2 and 3, and the
  // unreadable one is skipped without failing the rest.
  std::vector<Change> batch{
      upsert(2, "first"),        cached, broken, removed, label, upsert(3, "third"),
      upsert(2, "first, edited")};

  auto fresh = notify::new_messages(batch, *store);
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_EQ(fresh[0].id, id(2));
  EXPECT_EQ(fresh[0].body, "first, edited");  // one entry, at its first place, latest data
  EXPECT_EQ(fresh[1].id, id(3));
}

// ---------------------------------------------------------------------------------------------
// Catching up against the local server

class CatchUpTest : public test::SyncFixture {
 protected:
  // The base class is initialised before this class's own part exists, so options() is static and
  // reads no member.
  CatchUpTest() : SyncFixture(options()) {}
  static local::Options options() {
    local::Options o;
    o.page_size = 2;
    return o;
  }

  // Appends labels with consecutive ids, so a count of 5 makes 100 to 104. A test that adds more
  // later passes another first id, such as 200, to tell the new label from those already cached.
  void add_labels(unsigned count, unsigned first = 100) {
    std::vector<local::Change> changes;
    for (unsigned i = 0; i < count; ++i) {
      changes.push_back(
          server_change("label", id(first + i), label_json(id(first + i), workspace, "label")));
    }
    server.append(workspace, std::move(changes), local::Push::no);
  }
  std::vector<std::int64_t> sync_afters() {
    std::vector<std::int64_t> out;
    for (const auto& r : server.requests("GET", kSyncPath)) out.push_back(after_of(r));
    return out;
  }
};

TEST_F(CatchUpTest, PagesUntilNoMoreWithOneChangePerPage) {
  add_labels(5);
  // The log can hold changes made by the fixture too, so the expected pages are worked out from
  // the server's head and not from the five labels.
  const std::int64_t head = server.head(workspace);
  server.clear_requests();
  listener->clear();

  auto seq = client->sync(workspace.str()).wait();
  ASSERT_TRUE(seq) << seq.error().text();
  EXPECT_EQ(*seq, head);
  EXPECT_EQ(stored_seq(), head);

  // Each page asks after the previous page's last number.
  std::vector<std::int64_t> expected;
  // With a head of 7 the client asks after 0, 2, 4 and 6. With a head of 6 it stops after asking
  // for 4: a full last page must not cost one more, empty request.
  for (std::int64_t after = 0; after < head; after += 2) expected.push_back(after);
  EXPECT_EQ(sync_afters(), expected);
  EXPECT_EQ(listener->calls(), std::vector<test::Call>(expected.size(), change(workspace)));
  EXPECT_EQ(pending(EntityKind::label, id(104)), false);

  // Caught up: one request, nothing applied, nobody told.
  server.clear_requests();
  listener->clear();
  EXPECT_EQ(client->sync(workspace.str()).wait(), head);
  EXPECT_EQ(sync_afters(), std::vector<std::int64_t>{head});
  EXPECT_TRUE(listener->calls().empty());
}

TEST_F(CatchUpTest, FailedPageKeepsThePagesBefore) {
  add_labels(6);
  // Held by shared_ptr and copied into the handler, because the route stays on the fixture's
  // server after this function's locals are gone.
  auto served = std::make_shared<std::atomic<int>>(0);
  server.route("GET", std::string(kSyncPath), local::Auth::token,
               [this, served](const local::Request& req) {
                 // fetch_add returns the count before adding, so the third request is the one that
                 // fails. The pages after 0 and after 2 are served, which gives the stored number
                 // 4 and the two listener calls expected below.
                 if (served->fetch_add(1) == 2) return local::Response::error(500, "disk on fire");
                 std::int64_t after = std::stoll(req.query.at("after"));
                 return local::Response::json(server.with_store(
                     [&](local::Store& s) { return s.sync_page(workspace, *req.user, after, 2); }));
               });
  listener->clear();

  auto seq = client->sync(workspace.str()).wait();
  EXPECT_EQ(seq, Result<std::int64_t>(std::unexpected(CoreError::Server{500, "disk on fire"})));
  EXPECT_EQ(stored_seq(), 4);
  EXPECT_EQ(listener->size(), 2u);
}

// A sync page redirected to another server is neither read nor applied, and that server's
// refusal is no refusal of this session.
TEST_F(CatchUpTest, ARedirectToAnotherServerAppliesNothing) {
  add_labels(1);
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  const std::int64_t before = stored_seq();

  local::Server foreign;
  SyncResponse page;
  page.workspace_id = workspace;
  // Label 300 exists nowhere but in this page, so finding it in the cache would mean the foreign
  // answer had been applied.
  page.changes.push_back(Change{90, EntityKind::label, id(300), ChangeOp::upsert,
                                label_json(id(300), workspace, "x")});
  page.last_seq = 90;
  const std::string foreign_page = json::to_text(page);
  struct Case {
    const char* name;
    local::Response answer;
  };
  const Case cases[] = {
      {"a page", local::Response{200, "application/json", foreign_page, {}}},
      {"a refusal", local::Response::error(401, "sign in required")},
  };
  server.route("GET", std::string(kSyncPath), local::Auth::token, [&](const local::Request& req) {
    return local::Response{302, "text/plain", "", {{"Location", foreign.url() + req.target}}};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    foreign.route("GET", std::string(kSyncPath), local::Auth::none,
                  [&](const local::Request&) { return c.answer; });
    auto seq = client->sync(workspace.str()).wait();
    ASSERT_FALSE(seq);
    // Both cases must end the same way, because the redirect itself is the failure: the foreign
    // server's log stays empty, so its page or its 401 never reaches the client. The session and
    // its token therefore have to survive the second case too.
    EXPECT_TRUE(seq.error().is<CoreError::Network>()) << seq.error().text();
    EXPECT_TRUE(foreign.requests().empty());
    EXPECT_EQ(stored_seq(), before);
    EXPECT_FALSE(cached(EntityKind::label, id(300)));
    EXPECT_TRUE(client->savedSession());
    EXPECT_TRUE(inner_of(*client)->token());
  }
}

TEST_F(CatchUpTest, TurningGuestDownloadsTheWorkspaceAgainButLosingTheMemberDoesNot) {
  add_labels(3);
  ASSERT_TRUE(client->sync(workspace.str()).wait());

  struct Case {
    const char* name;
    std::function<void()> server_side;
    bool downloads_again;
  };
  // The cases build on each other, each starting from the role the one before it left. What counts
  // is crossing the guest boundary in either direction; member to admin stays on one side of it.
  const Case cases[] = {
      {"member -> guest", [&] { server.set_role(workspace, me, "guest"); }, true},
      {"guest -> member", [&] { server.set_role(workspace, me, "member"); }, true},
      {"admin (not guest either)", [&] { server.set_role(workspace, me, "admin"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t before = stored_seq();
    c.server_side();
    server.clear_requests();
    auto seq = client->sync(workspace.str()).wait();
    ASSERT_TRUE(seq) << seq.error().text();
    EXPECT_EQ(*seq, server.head(workspace));
    auto afters = sync_afters();
    ASSERT_FALSE(afters.empty());
    // The sync first continues from the stored number and learns of the role change there. A
    // restart shows up as a later request after 0, which cannot be mistaken for the first one
    // because the earlier sync has already moved the number on.
    EXPECT_EQ(afters.front(), before);
    EXPECT_EQ(std::count(afters.begin(), afters.end(), 0) == 1, c.downloads_again);
    EXPECT_TRUE(cached(EntityKind::label, id(102)));
  }

  // A first download replays that whole history of roles, and still ends.
  auto fresh = make_client(client_options(), "fresh");
  ASSERT_TRUE(fresh->signInDev("ada@example.com", "Ada").wait());
  server.clear_requests();
  EXPECT_EQ(fresh->sync(workspace.str()).wait(), server.head(workspace));
  auto afters = sync_afters();
  // The single 0 is the start of this download. Role changes met on the way through the history
  // must not send it back to the beginning, or it would meet them again and loop.
  EXPECT_EQ(std::count(afters.begin(), afters.end(), 0), 1);
  fresh.reset();

  // Losing the member object is no change of guest status.
  const std::int64_t stored = stored_seq();
  std::vector<Change> removal{
      Change{stored + 1, EntityKind::member, member_id, ChangeOp::delete_, json::Value()}};
  // Applied directly, without the server: the removal is numbered one past the stored number, so
  // it follows on in order, and the current generation marks it as belonging to the running
  // session.
  auto outcome = apply_batch(*inner_of(*client), workspace, stored + 1, stored + 1, removal,
                             inner_of(*client)->generation());
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, ApplyOutcome(Applied{stored + 1}));
  EXPECT_TRUE(cached(EntityKind::label, id(102)));
  EXPECT_FALSE(cached(EntityKind::member, member_id));
}

TEST_F(CatchUpTest, RefusedWithoutSessionOrIdBeforeAnyRequest) {
  server.clear_requests();
  EXPECT_EQ(client->sync("nope").wait(),
            Result<std::int64_t>(std::unexpected(CoreError::Invalid{"not an id: nope"})));
  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(client->sync(workspace.str()).wait(),
            Result<std::int64_t>(std::unexpected(CoreError::NotSignedIn{})));
  EXPECT_TRUE(server.requests("GET", kSyncPath).empty());
}

TEST_F(CatchUpTest, NumberGoneDownMeanwhileIsOutOfOrder) {
  add_labels(3);
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  add_labels(1, 200);
  server.hang_next("GET", std::string(kSyncPath));
  auto done = test::started(client->sync(workspace.str()));
  ASSERT_TRUE(test::wait_for_hung(server));
  // The held request asked after the number the store had then. Lowering it to 1 means the page no
  // longer follows on from what is stored, so it has to be refused whole, label 200 included.
  with_store([&](Store& s) { ASSERT_TRUE(s.db().exec("UPDATE sync_state SET last_seq = 1")); });
  server.release_hung();
  EXPECT_EQ(done.get(), Result<std::int64_t>(std::unexpected(
                            CoreError::Storage{"sync returned changes out of order"})));
  EXPECT_FALSE(cached(EntityKind::label, id(200)));
}

TEST_F(CatchUpTest, PageOfAnEndedSessionIsNeverWritten) {
  add_labels(1);
  server.hang_next("GET", std::string(kSyncPath));
  auto done = test::started(client->sync(workspace.str()));
  ASSERT_TRUE(test::wait_for_hung(server));

  // Signed out and in again while the page was on its way.
  ASSERT_TRUE(client->signOut());
  // Signing in again matters: a check that merely asks whether some session exists would pass
  // here. The page has to be matched to the session that requested it.
  sign_in();
  listener->clear();
  server.release_hung();

  EXPECT_EQ(done.get(), Result<std::int64_t>(std::unexpected(CoreError::NotSignedIn{})));
  EXPECT_EQ(stored_seq(), 0);
  EXPECT_FALSE(cached(EntityKind::label, id(100)));
  EXPECT_TRUE(listener->calls().empty());
}

// The next page is asked for while one is applied; one that arrives after the session ended is
// never written, though the page before it was.
TEST_F(CatchUpTest, PageAskedAheadIsNotWrittenOnceTheSessionEnded) {
  add_labels(4);
  // The first page holds back the one after it, which is asked for while the first is applied.
  server.route("GET", std::string(kSyncPath), local::Auth::token,
               [this](const local::Request& req) {
                 const std::int64_t after = std::stoll(req.query.at("after"));
                 // Set while the first request is being handled, so it catches the next one and
                 // lets this page through. That next request is the one asked ahead.
                 if (after == 0) server.hang_next("GET", std::string(kSyncPath));
                 return local::Response::json(server.with_store(
                     [&](local::Store& s) { return s.sync_page(workspace, *req.user, after, 2); }));
               });
  auto done = test::started(client->sync(workspace.str()));
  ASSERT_TRUE(test::wait_for_hung(server));
  // Waits up to five seconds (1000 times 5 ms) for the first page to be written. Signing out
  // before that would test the first page and not the one asked ahead.
  for (int i = 0; i < 1000 && stored_seq() != 2; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(stored_seq(), 2);

  ASSERT_TRUE(client->signOut());
  sign_in();
  server.release_hung();

  EXPECT_EQ(done.get(), Result<std::int64_t>(std::unexpected(CoreError::NotSignedIn{})));
  // The number had reached 2, so 0 shows that signing out dropped the first page and that the late
  // one did not bring a number back.
  EXPECT_EQ(stored_seq(), 0);
  EXPECT_FALSE(cached(EntityKind::label, id(102)));
}

}  // namespace catch_up_test
}  // namespace vusk

/*
 * Drives frame::optimistic, which puts a write's copies in the local cache, tells the listener,
 * and only then sends the mutations. Most tests hold the POST at the test server, look at the
 * cache while the copy is pending, then let the request go and check what is left. An accepted
 * write is confirmed by a sync that follows the send; a refused one is rolled back to what the
 * cache held before. A test has to arrange the hold or the refusal before the request that should
 * meet it, and wait for the held request before it reads the pending state.
 */
#include "core/engine/optimistic.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/support/sync_fixture.h"

namespace vusk {
namespace optimistic_test {

using namespace std::chrono_literals;
using test::change;
using test::id;
using test::label_json;
using test::server_change;

constexpr std::string_view kMutations = "/v1/mutations";

class OptimisticTest : public test::SyncFixture {
 protected:
  // Leaves label 100 cached and confirmed as "Old". The listener is emptied last, so that a test's
  // expected onChange calls count only what its own writes cause.
  void SetUp() override {
    SyncFixture::SetUp();
    // One label that both sides know.
    server.append(workspace,
                  {server_change("label", id(100), label_json(id(100), workspace, "Old"))},
                  local::Push::no);
    // The append does not push, so this sync is what brings the label in. It has to finish before
    // old_text is read from the cache.
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    old_text = cached(EntityKind::label, id(100)).value();
    listener->clear();
  }

  // The cache half of a write; rename and create build the server half. Both go through id(n), so
  // the same number has to be given to both halves for them to mean one row.
  static ObjectWrite label_write(unsigned n, const Uuid& ws, std::string name) {
    return {EntityKind::label, id(n).str(), label_json(id(n), ws, std::move(name))};
  }
  Mutation rename(unsigned n, std::string name) {
    ops::UpdateLabel op;
    op.id = id(n);
    op.patch.name = std::move(name);
    return op;
  }
  Mutation create(unsigned n, std::string name) {
    ops::CreateLabel op;
    op.id = id(n);
    op.name = std::move(name);
    op.color = "#FF0000";
    return op;
  }

  // Starts the write and hands back its result when it arrives.
  std::future<Result<void>> start(std::vector<ObjectWrite> writes,
                                  std::vector<Mutation> mutations) {
    return test::started(
        frame::optimistic(*client, workspace, std::move(writes), std::move(mutations)));
  }
  // Answers every mutation request, from now on, with a refusal.
  void refuse_mutations() {
    // Stays in force for the rest of the test, unlike fail_next, which covers one request. It also
    // answers requests that are already held, provided it is installed before release_hung.
    server.route("POST", std::string(kMutations), local::Auth::token, [](const local::Request&) {
      return local::Response::error(409, "somebody else changed it");
    });
  }
  // A label missing from the cache gives an empty string, so a name comparison fails plainly
  // instead of reading an empty optional.
  std::string name_of(const Uuid& label) {
    auto text = cached(EntityKind::label, label);
    return text ? json::parse(*text).value()["name"].as_string() : "";
  }

  // The cached text of label 100 after the first sync. Rollback tests compare the whole text, so a
  // change in a field other than the name would show as well.
  std::string old_text;
};

TEST_F(OptimisticTest, ShownBeforeTheSendThenConfirmed) {
  server.hang_next("POST", std::string(kMutations));
  auto result = start({label_write(101, workspace, "New")}, {create(101, "New")});

  // The pending copy and the first onChange come before any answer.
  ASSERT_TRUE(test::wait_for_hung(server));
  // The request has reached the server, and the cache is written before the send, so these reads
  // need no polling.
  EXPECT_EQ(pending(EntityKind::label, id(101)), true);
  EXPECT_EQ(listener->calls(), std::vector{change(workspace)});

  server.release_hung();
  ASSERT_EQ(result.get(), Result<void>{});
  // The result arrives after the confirming sync, so the pending mark is already gone here. That
  // sync also causes the second onChange.
  EXPECT_EQ(pending(EntityKind::label, id(101)), false);
  EXPECT_EQ(listener->calls(), (std::vector{change(workspace), change(workspace)}));
  ASSERT_TRUE(server.object(workspace, "label", id(101)));
}

// The two writes start from different states: label 100 has an old copy to put back, while label
// 101 has none and must be removed. One refusal undoes both.
TEST_F(OptimisticTest, RefusedWritePutsEveryOldCopyBack) {
  server.fail_next("POST", std::string(kMutations), 403, R"({"error":"not allowed"})");
  auto result = start({label_write(100, workspace, "Renamed"), label_write(101, workspace, "New")},
                      {rename(100, "Renamed"), create(101, "New")});

  // The message is taken from the "error" field of the response body, next to the HTTP status.
  EXPECT_EQ(result.get(), Result<void>(std::unexpected(CoreError::Server{403, "not allowed"})));
  EXPECT_EQ(cached(EntityKind::label, id(100)), old_text);
  EXPECT_EQ(pending(EntityKind::label, id(100)), false);
  EXPECT_FALSE(cached(EntityKind::label, id(101)));  // was not cached: gone again
  EXPECT_EQ(listener->calls(), (std::vector{change(workspace), change(workspace)}));
}

TEST_F(OptimisticTest, RollbackLeavesANewerServerCopyAlone) {
  server.hang_next("POST", std::string(kMutations));
  auto result = start({label_write(100, workspace, "Mine")}, {rename(100, "Mine")});
  ASSERT_TRUE(test::wait_for_hung(server));

  // Someone else's rename reaches the cache while the write is on its way.
  server.upsert(workspace, "label", label_json(id(100), workspace, "Theirs"), local::Push::no);
  // Waiting here puts "Theirs" in the cache before the refusal is let out. Otherwise the rollback
  // could run first and the test would prove nothing.
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  refuse_mutations();
  server.release_hung();

  EXPECT_EQ(result.get(),
            Result<void>(std::unexpected(CoreError::Server{409, "somebody else changed it"})));
  // Neither "Mine" nor "Old": the copy saved at the start is out of date by now, and putting it
  // back would undo a rename the server holds.
  EXPECT_EQ(name_of(id(100)), "Theirs");
  EXPECT_EQ(pending(EntityKind::label, id(100)), false);
}

// Two writes on one row, the second begun while the first waits: whatever the answers, the row
// ends on a copy the server confirmed, and while one write still waits it shows that write's copy.
TEST_F(OptimisticTest, OverlappingWritesNeverLeaveAnUnconfirmedCopyConfirmed) {
  // The second write is refused in both cases; what varies is the answer to the first one, which
  // is still held at that time.
  struct Case {
    const char* first;
    bool first_refused;  // the refusal stays for the cases after it
    const char* final_name;
  };
  // The order matters, because the second case builds on the first. Case one leaves "Confirmed" in
  // the cache; case two shows "Refused" over it, and the refusal brings "Confirmed" back, not
  // "Old".
  const Case cases[] = {
      {"Confirmed", false, "Confirmed"},
      {"Refused", true, "Confirmed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    server.hang_next("POST", std::string(kMutations));
    auto first = start({label_write(100, workspace, c.first)}, {rename(100, c.first)});
    // The first request must be the one that is held before the failure is set up, so that the
    // failure falls to the second.
    ASSERT_TRUE(test::wait_for_hung(server));

    server.fail_next("POST", std::string(kMutations), 409, R"({"error":"no"})");
    auto second = start({label_write(100, workspace, "Second")}, {rename(100, "Second")});
    EXPECT_FALSE(second.get());
    EXPECT_EQ(name_of(id(100)), c.first);  // the first write still waits
    EXPECT_EQ(pending(EntityKind::label, id(100)), true);

    if (c.first_refused) refuse_mutations();
    server.release_hung();
    EXPECT_EQ(static_cast<bool>(first.get()), !c.first_refused);
    EXPECT_EQ(name_of(id(100)), c.final_name);
    EXPECT_EQ(pending(EntityKind::label, id(100)), false);
  }
}

// The second write starts when the cache shows "First", which no server has confirmed. Both
// rollbacks must therefore end on "Old"; putting back simply what the second write found would
// leave "First" behind.
TEST_F(OptimisticTest, WritesRefusedTogetherEndOnTheConfirmedCopy) {
  server.hang_next("POST", std::string(kMutations));
  server.hang_next("POST", std::string(kMutations));
  auto first = start({label_write(100, workspace, "First")}, {rename(100, "First")});
  // Waiting for one held request, then for two, makes sure the second write begins on top of the
  // first one's copy.
  ASSERT_TRUE(test::wait_for_hung(server, 1));
  auto second = start({label_write(100, workspace, "Second")}, {rename(100, "Second")});
  ASSERT_TRUE(test::wait_for_hung(server, 2));
  refuse_mutations();
  server.release_hung();

  EXPECT_FALSE(first.get());
  EXPECT_FALSE(second.get());
  EXPECT_EQ(cached(EntityKind::label, id(100)), old_text);
  EXPECT_EQ(pending(EntityKind::label, id(100)), false);
}

// A wipe that fails leaves the earlier session in charge: its writes in flight still roll back
// and its live connection still applies what the server pushes.
TEST_F(OptimisticTest, AFailedWipeAtSignInKeepsTheEarlierSessionWorking) {
  ASSERT_TRUE(client->startLive(workspace.str()));
  // The push at the end relies on this connection, so it has to be up before the sign-in is tried.
  ASSERT_TRUE(listener->wait_for(test::status(workspace, "live")));
  server.hang_next("POST", std::string(kMutations));
  auto result = start({label_write(100, workspace, "Mine")}, {rename(100, "Mine")});
  ASSERT_TRUE(test::wait_for_hung(server));

  // The trigger aborts the wipe's delete from sync_state. SQLite keeps a TEMP trigger to the
  // connection that made it, so it is created through the store's own database handle.
  with_store([&](Store& s) {
    ASSERT_TRUE(
        s.db().exec("CREATE TEMP TRIGGER refuse BEFORE DELETE ON sync_state BEGIN "
                    "SELECT RAISE(ABORT, 'disk gone'); END"));
  });
  auto again = client->signInDev("ada@example.com", "Ada").wait();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), CoreError(CoreError::Storage{"disk gone"}));
  with_store([&](Store& s) { ASSERT_TRUE(s.db().exec("DROP TRIGGER refuse")); });

  refuse_mutations();
  server.release_hung();
  EXPECT_FALSE(result.get());
  EXPECT_EQ(cached(EntityKind::label, id(100)), old_text);
  EXPECT_EQ(pending(EntityKind::label, id(100)), false);

  // Pushed this time and not synced by the test, so the label can only come over the live
  // connection. Its arrival has no result to wait for, hence the polling.
  server.upsert(workspace, "label", label_json(id(101), workspace, "Pushed"));
  EXPECT_TRUE(test::eventually([&] { return cached(EntityKind::label, id(101)).has_value(); }));
}

TEST_F(OptimisticTest, RollbackOfAnEndedSessionWritesNothing) {
  server.hang_next("POST", std::string(kMutations));
  auto result = start({label_write(100, workspace, "Mine")}, {rename(100, "Mine")});
  ASSERT_TRUE(test::wait_for_hung(server));
  ASSERT_TRUE(client->signOut());
  sign_in();
  // Cleared after the new sign-in, so the empty list at the end speaks only about the late
  // refusal.
  listener->clear();
  refuse_mutations();
  server.release_hung();

  // The caller still gets its failure, though the session that began the write is over.
  EXPECT_FALSE(result.get());
  EXPECT_FALSE(cached(EntityKind::label, id(100)));  // the old copy stays out of the new cache
  EXPECT_TRUE(listener->calls().empty());
}

// The copy is shown even with nobody signed in. The send then fails before a request goes out, and
// the copy is removed, which makes two onChange calls.
TEST_F(OptimisticTest, WithoutSessionTheChangeIsShownThenTakenBack) {
  ASSERT_TRUE(client->signOut());
  listener->clear();
  server.clear_requests();
  auto result = start({label_write(101, workspace, "New")}, {create(101, "New")});
  EXPECT_EQ(result.get(), Result<void>(std::unexpected(CoreError::NotSignedIn{})));
  EXPECT_FALSE(cached(EntityKind::label, id(101)));
  EXPECT_EQ(listener->calls(), (std::vector{change(workspace), change(workspace)}));
  EXPECT_TRUE(server.requests("POST", kMutations).empty());
}

// With no copies to show there is no first onChange. The single call comes from the failure.
TEST_F(OptimisticTest, EmptyWriteListNotifiesOnlyAfterAFailedSend) {
  server.fail_next("POST", std::string(kMutations), 404, R"({"error":"no such label"})");
  auto result = start({}, {Mutation{ops::DeleteLabel{.id = id(300)}}});
  EXPECT_EQ(result.get(), Result<void>(std::unexpected(CoreError::Server{404, "no such label"})));
  EXPECT_EQ(listener->calls(), std::vector{change(workspace)});
}

TEST_F(OptimisticTest, FailedCatchUpAfterTheSendStillSucceedsAndStaysPending) {
  // Only the sync after the send fails. The mutation was accepted, so the caller sees success, but
  // the row keeps its pending mark because no server copy has replaced it.
  server.fail_next("GET", "/v1/workspaces/{id}/sync", 500);
  auto result = start({label_write(101, workspace, "New")}, {create(101, "New")});
  EXPECT_EQ(result.get(), Result<void>{});
  EXPECT_EQ(pending(EntityKind::label, id(101)), true);
}

// Copies are stored in order. 101 goes in, 102 hits the trigger, and 103 is not tried; 101 stays
// as a pending copy, and neither a request nor an onChange follows.
TEST_F(OptimisticTest, CacheFailureMidwayKeepsEarlierCopiesAndSendsNothing) {
  with_store([&](Store& s) {
    ASSERT_TRUE(s.db().exec(fmt::format("CREATE TEMP TRIGGER refuse BEFORE INSERT ON objects WHEN "
                                        "NEW.id = '{}' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                        id(102).str())
                                .c_str()));
  });
  server.clear_requests();
  auto result = start({label_write(101, workspace, "A"), label_write(102, workspace, "B"),
                       label_write(103, workspace, "C")},
                      {create(101, "A"), create(102, "B"), create(103, "C")});
  auto error = result.get();
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error().kind(), CoreError::Kind::Storage);
  EXPECT_EQ(pending(EntityKind::label, id(101)), true);
  EXPECT_FALSE(cached(EntityKind::label, id(103)));
  EXPECT_TRUE(server.requests("POST", kMutations).empty());
  EXPECT_TRUE(listener->calls().empty());
}

TEST_F(OptimisticTest, AbandonedWriteStillReachesTheServer) {
  // Covers one request only, so the second write below is accepted.
  server.fail_next("POST", std::string(kMutations), 500, R"({"error":"later"})");
  frame::optimistic(*client, workspace, {label_write(100, workspace, "Gone")},
                    {rename(100, "Gone")})
      .start();  // the Op goes at once
  // Nothing is kept that could give a result, so the test counts onChange calls: one for showing
  // the copy, one for taking it back.
  ASSERT_TRUE(listener->wait_for(2));
  EXPECT_EQ(cached(EntityKind::label, id(100)), old_text);

  frame::optimistic(*client, workspace, {label_write(101, workspace, "Kept")},
                    {create(101, "Kept")})
      .start();
  ASSERT_TRUE(test::eventually([&] { return pending(EntityKind::label, id(101)) == false; }));
  EXPECT_TRUE(server.object(workspace, "label", id(101)));
}

}  // namespace optimistic_test
}  // namespace vusk

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "core/engine/frame.h"
#include "core/inbox_p.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace {

using test::id;
using test::sid;

constexpr std::string_view kMutations = "/v1/mutations";

DateTime at(std::int64_t s) { return DateTime::from_unix_seconds(s); }
DateTime now() {
  return DateTime::from_unix_micros(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}
CoreError invalid(std::string text) { return CoreError::Invalid{std::move(text)}; }

class InboxSetDoneTest : public test::SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    listener->clear();
    server.clear_requests();
  }

  std::optional<InboxState> state(unsigned n) {
    const auto text = cached(EntityKind::inbox_state, id(n));
    if (!text) return std::nullopt;
    return json::from_text<InboxState>(*text).value();
  }
};

TEST_F(InboxSetDoneTest, DoneMarksANewStateReadAndDoneNow) {
  const DateTime before = now();
  server.hang_next("POST", std::string(kMutations));
  auto finished = test::started(client->inboxSetDone(workspace.str(), {sid(50)}, true));
  ASSERT_TRUE(test::wait_for_hung(server));

  // The local copy, before the server has answered.
  const auto local = state(50);
  ASSERT_TRUE(local);
  EXPECT_EQ(pending(EntityKind::inbox_state, id(50)), true);
  EXPECT_EQ(local->id, id(50));
  EXPECT_EQ(local->workspace_id, workspace);
  EXPECT_EQ(local->user_id, me);
  ASSERT_TRUE(local->done_at);
  EXPECT_GE(*local->done_at, before);
  EXPECT_EQ(local->seen_at, local->done_at);
  EXPECT_FALSE(local->unread);
  EXPECT_EQ(local->snoozed_at, std::nullopt);
  EXPECT_FALSE(local->unfollowed);
  EXPECT_FALSE(local->followed);
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});

  server.release_hung();
  ASSERT_TRUE(finished.get());
  const std::string when = local->done_at->str();
  EXPECT_EQ(mutation_bodies(),
            std::vector<std::string>{fmt::format(
                R"({{"workspace_id":"{}","mutations":[{{"type":"set_inbox_state","state":)"
                R"({{"id":"{}","workspace_id":"{}","user_id":"{}","seen_at":"{}","unread":false,)"
                R"("done_at":"{}","snoozed_at":null,"snoozed_until":null,"unfollowed":false,)"
                R"("followed":false}}}}]}})",
                workspace.str(), sid(50), workspace.str(), me.str(), when, when)});
  EXPECT_EQ(state(50), local);
  EXPECT_EQ(pending(EntityKind::inbox_state, id(50)), false);
}

TEST_F(InboxSetDoneTest, UndoneEndsDoneAndSnoozeAndKeepsTheRest) {
  // A done item, also snoozed, of two stored states sent in one request in list order.
  InboxState snoozed{.id = id(50),
                     .workspace_id = workspace,
                     .user_id = me,
                     .seen_at = at(1'741'000'000),
                     .unread = true,
                     .done_at = at(1'741'000'100),
                     .snoozed_at = at(1'741'000'200),
                     .snoozed_until = at(1'741'100'000),
                     .followed = true};
  InboxState unfollowed{.id = id(51), .workspace_id = workspace, .user_id = me, .unfollowed = true};
  with_store([&](Store& s) {
    for (const InboxState& st : {snoozed, unfollowed}) {
      ASSERT_TRUE(s.write(workspace.str(), EntityKind::inbox_state, st.id.str(), json::to_value(st),
                          false));
    }
  });

  ASSERT_TRUE(client->inboxSetDone(workspace.str(), {sid(50), sid(51)}, false).wait());
  const std::string state_50 = fmt::format(
      R"({{"id":"{}","workspace_id":"{}","user_id":"{}","seen_at":"2025-03-03T11:06:40Z",)"
      R"("unread":true,"done_at":null,"snoozed_at":null,"snoozed_until":null,)"
      R"("unfollowed":false,"followed":true}})",
      sid(50), workspace.str(), me.str());
  const std::string state_51 =
      fmt::format(R"({{"id":"{}","workspace_id":"{}","user_id":"{}","seen_at":null,"unread":false,)"
                  R"("done_at":null,"snoozed_at":null,"snoozed_until":null,"unfollowed":true,)"
                  R"("followed":false}})",
                  sid(51), workspace.str(), me.str());
  EXPECT_EQ(mutation_bodies(),
            std::vector<std::string>{fmt::format(
                R"({{"workspace_id":"{}","mutations":[{{"type":"set_inbox_state","state":{}}},)"
                R"({{"type":"set_inbox_state","state":{}}}]}})",
                workspace.str(), state_50, state_51)});
  snoozed.done_at = snoozed.snoozed_at = snoozed.snoozed_until = std::nullopt;
  EXPECT_EQ(state(50), snoozed);
  EXPECT_EQ(state(51), unfollowed);
}

TEST_F(InboxSetDoneTest, RefusedIdsAndEmptyListsWriteNothing) {
  EXPECT_EQ(client->inboxSetDone("w", {sid(50)}, true).wait().error(), invalid("not an id: w"));
  // A bad id in the middle leaves the earlier item unchanged too.
  EXPECT_EQ(client->inboxSetDone(workspace.str(), {sid(50), "x", sid(51)}, true).wait().error(),
            invalid("not an id: x"));
  EXPECT_EQ(state(50), std::nullopt);
  EXPECT_TRUE(client->inboxSetDone(workspace.str(), {}, true).wait());
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());

  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(signed_out->inboxSetDone(workspace.str(), {sid(50)}, true)
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

}  // namespace
}  // namespace vusk

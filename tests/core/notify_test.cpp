/*
 * Checks which notifications a client raises after a sync, when meeting reminders fall due, and
 * which time the cache keeps for objects that can ping. Most tests put objects on a fake server
 * and then call batch(), which syncs the client and hands back the records its listener collected
 * since the last call. The fixture's adjustable clock decides what counts as recent, so a test
 * sets the time first, then changes the server, then syncs. Time zone rules are exercised in
 * Auckland, where the local date differs from the UTC date at the starting moment. The last test
 * needs no client and calls derive() directly on JSON.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "core/engine/frame.h"
#include "core/inbox.h"
#include "core/notify_p.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NotificationRecord; elsewhere a failed comparison would fall back to printing raw bytes. Absent
// optionals print as "-", and kind prints as its number.
void PrintTo(const NotificationRecord& n, std::ostream* out) {
  *out << "{" << static_cast<int>(n.kind) << ", " << n.channelId << ", " << n.messageId << ", "
       << n.threadParentId.value_or("-") << ", " << n.title << ", " << n.body << ", "
       << n.itemId.value_or("-") << "}";
}

namespace notify_test {

using test::id;
using test::sid;

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86'400;
// 2025-03-12T23:30:00Z, a Wednesday; in Auckland (UTC+13) already Thursday 13 March, 12:30.
constexpr std::int64_t kNow = 1'741'822'200;

DateTime at(std::int64_t s) { return DateTime::from_unix_seconds(s); }

// Records every notification in full.
class Notes : public test::Recorder {
 public:
  // The inner block releases mutex_ before the base class is called, so the base never runs with
  // this lock held. The record is stored first, which means that whatever the base signals, take()
  // can already see it.
  void onNotify(const std::string& workspaceId, const NotificationRecord& n) override {
    {
      std::lock_guard lock(mutex_);
      records_.push_back(n);
    }
    Recorder::onNotify(workspaceId, n);
  }
  // Empties the list as it reads it, so each call returns just what arrived since the previous
  // one. The lock allows onNotify to run on another thread meanwhile.
  std::vector<NotificationRecord> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<NotificationRecord> records_;
};

class NotifyTest : public test::SyncFixture {
 protected:
  // The base set-up comes first because server, workspace and me are used right after it. The
  // client is then built with the test's own clock and zone, and the listener is attached before
  // the first sync. The closing batch() brings in the people and #general and throws away anything
  // they raised, so every test starts with an empty list.
  void SetUp() override {
    SyncFixture::SetUp();
    bob = server.add_person("bob@example.com", "Bob");
    bob_member = server.add_member(workspace, bob, "member");
    cy = server.add_person("cy@example.com", "Cy");
    server.add_member(workspace, cy, "member");
    ClientOptions options = client_options();
    // The lambda holds its own copy of the shared pointer, so the client can read the time without
    // depending on the fixture's member, and set_now() takes effect without building a new client.
    options.clock = [clock = clock] { return DateTime::from_unix_micros(clock->load()); };
    options.zone = Zone::named("Pacific/Auckland");
    client = make_client(options);
    client->setListener(notes);
    general = channel(40, "general", ChannelKind::public_, {me, bob, cy});
    batch();
  }

  // Takes seconds and stores microseconds, the unit the client's clock lambda reads. Time stands
  // still between calls, which is what makes checks on exact boundaries possible.
  void set_now(std::int64_t seconds) { clock->store(seconds * 1'000'000); }
  // Syncs, waits, then drains the listener. Calling it and ignoring the result is how tests settle
  // their preparations, so that the next call reports only what follows. It uses EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  std::vector<NotificationRecord> batch() {
    auto synced = client->sync(workspace.str()).wait();
    EXPECT_TRUE(synced) << synced.error().text();
    return notes->take();
  }
  // Changes the server only; the client learns of it at the next batch(). Several upserts before
  // one batch() therefore reach the client together.
  template <class T>
  void upsert(std::string_view kind, const T& record) {
    server.upsert(workspace, kind, json::to_value(record), local::Push::no);
  }
  // Returns the id so that a call can stand inside another expression, as when a message is built
  // in a channel created on the spot.
  Uuid channel(unsigned n, std::string name, ChannelKind kind, std::vector<Uuid> members) {
    upsert("channel", Channel{.id = id(n),
                              .workspace_id = workspace,
                              .name = std::move(name),
                              .kind = kind,
                              .member_ids = std::move(members)});
    return id(n);
  }
  // Builds the message without sending it, so a test can still adjust it before upsert(). Any
  // author other than bob or me is named "Cy", so a new person would need a branch here.
  Message message(unsigned n, const Uuid& in, std::int64_t t, const Uuid& author) const {
    Message m;
    m.id = id(n);
    m.workspace_id = workspace;
    m.channel_id = in;
    m.author_id = author;
    m.author_name = author == bob ? "Bob" : author == me ? "Ada" : "Cy";
    m.body = fmt::format("message {}", n);
    m.created_at = at(t);
    return m;
  }
  // The stored time, in whole seconds as text, of the newest inbox event already dealt with, or
  // nullopt when the key is absent. It is compared as text because the exact spelling matters to
  // one of the tests.
  std::optional<std::string> watermark() {
    return with_store(
        [&](Store& s) { return s.get_kv("inbox.notified." + workspace.str()).value(); });
  }
  // Starts from the member as the server has it now, so successive changes add up: a field set by
  // one call stays until another call resets it.
  void member_change(const std::function<void(json::Value&)>& change) {
    json::Value m = *server.object(workspace, "member", member_id);
    change(m);
    server.upsert(workspace, "member", std::move(m), local::Push::no);
  }
  // Replaces the whole record under the same id, so rows left out of a call are gone, not kept
  // from an earlier one. In the rows used here only the second flag varies: true turns the pings
  // of that kind on, false turns them off.
  void prefs(bool quiet, std::string schedule, std::vector<NotifyRow> rows = {}) {
    upsert("notify_prefs", NotifyPrefs{.id = member_id,
                                       .workspace_id = workspace,
                                       .user_id = me,
                                       .rows = std::move(rows),
                                       .quiet = quiet,
                                       .quiet_schedule = std::move(schedule)});
  }

  // In microseconds. It is shared with the client's clock lambda, and atomic so that the client
  // may read it from another thread while a test sets it.
  std::shared_ptr<std::atomic<std::int64_t>> clock =
      std::make_shared<std::atomic<std::int64_t>>(kNow * 1'000'000);
  std::shared_ptr<Notes> notes = std::make_shared<Notes>();
  Uuid bob, bob_member, cy, general;
};

// ---------------------------------------------------------------------------------------------
// A batch end to end

TEST_F(NotifyTest, MessagesInBatchOrderThenPingsByTime) {
  // These objects arrive in a batch of their own, so that the names and titles are cached before
  // anything refers to them, and the check below shows that they raise nothing by themselves.
  upsert("project",
         Project{.id = id(20), .workspace_id = workspace, .name = "Engine", .key = "EN"});
  upsert("issue", Issue{.id = id(10),
                        .workspace_id = workspace,
                        .number = 7,
                        .title = "Gears",
                        .creator_id = bob,
                        .project_id = id(20)});
  upsert("wiki_page",
         WikiPage{.id = id(90), .workspace_id = workspace, .title = "Notes", .owner_id = me});
  ASSERT_TRUE(batch().empty());

  Message mention = message(70, general, kNow - 10, bob);
  // The id in the link is that of task 10, written in hexadecimal as 0a. The notification shows
  // the link's text alone: "see Gears, @Ada".
  mention.body = "see [Gears](vusk://task/00000000-0000-7000-8000-00000000000a), @Ada";
  mention.mentions = {me};
  // channel() puts the direct channel on the server here, with no batch() in between, so the
  // channel and its first message reach the client in the same sync.
  Message direct = message(71, channel(41, "", ChannelKind::direct, {me, cy}), kNow - 8, cy);
  std::vector<local::Change> changes{
      test::server_change("message", mention.id, json::to_value(mention)),
      test::server_change("activity", id(50),
                          json::to_value(Activity{.id = id(50),
                                                  .workspace_id = workspace,
                                                  .actor_id = bob,
                                                  .kind = ActivityKind::assigned,
                                                  .issue_id = id(10),
                                                  .issue_ref = "EN-7",
                                                  .assignee_id = me,
                                                  .created_at = DateTime{kNow - 30, 500'000}})),
      test::server_change(
          "event", id(130),
          json::to_value(Event{.id = id(130),
                               .workspace_id = workspace,
                               .owner_id = cy,
                               .title = "Retro",
                               .starts_at = at(kNow + kDay),
                               .ends_at = at(kNow + kDay + kHour),
                               .guests = {{.user_id = me, .invited_at = at(kNow - 5)}}})),
      test::server_change("page_comment", id(100),
                          json::to_value(PageComment{.id = id(100),
                                                     .workspace_id = workspace,
                                                     .page_id = id(90),
                                                     .author_id = bob,
                                                     .body = "Typo",
                                                     .created_at = at(kNow - 20)})),
      test::server_change("message", direct.id, json::to_value(direct)),
  };
  // Appended in one go and deliberately not in time order: the event at kNow - 5 stands before the
  // comment at kNow - 20, and the two messages stand at the ends.
  server.append(workspace, changes, local::Push::no);

  // Both messages come first, in the order they were sent. The pings follow by time, at -30, -20
  // and -5 seconds, although the event came before the comment. The assignment happened at kNow -
  // 30 plus half a second, yet its key holds whole seconds, so the fraction is dropped.
  const std::vector<NotificationRecord> expected{
      {NotificationKind::mention, general.str(), sid(70), std::nullopt, "#general",
       "Bob: see Gears, @Ada", std::nullopt},
      {NotificationKind::direct, sid(41), sid(71), std::nullopt, "Cy", "message 71", std::nullopt},
      {NotificationKind::inbox, "", fmt::format("inbox-{}-{}", sid(10), kNow - 30), std::nullopt,
       "EN-7 Gears", "Bob assigned you", sid(10)},
      {NotificationKind::inbox, "", fmt::format("inbox-{}-{}", sid(90), kNow - 20), std::nullopt,
       "Notes", "Bob commented", sid(90)},
      {NotificationKind::inbox, "", fmt::format("inbox-{}-{}", sid(130), kNow - 5), std::nullopt,
       "Retro", "Cy invited you", sid(130)},
  };
  EXPECT_EQ(batch(), expected);
  // The latest of the three pings sets the watermark, here the invitation at kNow - 5.
  EXPECT_EQ(watermark(), std::to_string(kNow - 5));

  // The same objects again, an edit of a message among them: nothing.
  mention.body = "edited";
  // An edit keeps the message's id, so it is not a new message, even though it still mentions the
  // person. The three pings are at or before the watermark of kNow - 5, which alone is enough to
  // hold them back.
  changes[0] = test::server_change("message", mention.id, json::to_value(mention));
  server.append(workspace, changes, local::Push::no);
  EXPECT_TRUE(batch().empty());
  EXPECT_EQ(watermark(), std::to_string(kNow - 5));
}

// The steps build on each other: every event is placed relative to a clock and a watermark left by
// the steps before, so reordering them changes the expected counts.
TEST_F(NotifyTest, TheWatermark) {
  upsert("issue",
         Issue{.id = id(10), .workspace_id = workspace, .title = "Gears", .creator_id = me});
  batch();
  unsigned next = 50;
  // A status change of the person's task at `t`; the number of notifications it gave.
  const auto moved = [&](std::int64_t t, Uuid who) {
    // Each call takes a fresh id, so a repeated time is a new event and not an edit. That is what
    // lets the checks below tell "same time as the watermark" from "same object".
    upsert("activity", Activity{.id = id(next++),
                                .workspace_id = workspace,
                                .actor_id = who,
                                .kind = ActivityKind::moved,
                                .issue_id = id(10),
                                .created_at = at(t)});
    return batch().size();
  };
  const auto set_watermark = [&](std::string text) {
    with_store([&](Store& s) { ASSERT_TRUE(s.set_kv("inbox.notified." + workspace.str(), text)); });
  };

  // Status changes are off by default, yet the watermark moves past them.
  EXPECT_EQ(moved(kNow - 10, bob), 0u);
  EXPECT_EQ(watermark(), std::to_string(kNow - 10));
  // The row turns status changes on. The change at kNow - 10 does not come back with it, because
  // the watermark has already passed it.
  prefs(false, "", {{"task_status", true, true, false}});
  batch();

  // Without a watermark only the last 120 seconds count, strictly.
  set_now(kNow + 1000);
  // Writing an empty value removes the key, as the nullopt two lines on confirms, which puts the
  // client back to having no watermark.
  with_store([&](Store& s) { ASSERT_TRUE(s.set_kv("inbox.notified." + workspace.str(), {})); });
  // The clock is at kNow + 1000, so the floor is kNow + 880. An event exactly there gives nothing
  // and leaves no watermark; one a second later, at kNow + 881, pings and sets it.
  EXPECT_EQ(moved(kNow + 1000 - 120, bob), 0u);
  EXPECT_EQ(watermark(), std::nullopt);
  EXPECT_EQ(moved(kNow + 1000 - 119, bob), 1u);
  EXPECT_EQ(watermark(), std::to_string(kNow + 1000 - 119));
  // At the watermark nothing; a second later one; the person's own never.
  EXPECT_EQ(moved(kNow + 1000 - 119, bob), 0u);
  EXPECT_EQ(moved(kNow + 1000 - 118, bob), 1u);
  EXPECT_EQ(moved(kNow + 1000 - 100, me), 0u);
  // The person's own change at kNow + 900 is later than this, yet the watermark stays at kNow +
  // 882: their own events do not move it.
  EXPECT_EQ(watermark(), std::to_string(kNow + 1000 - 118));

  // Read strictly: anything but an optional sign and digits counts as 0, and then the floor holds.
  std::int64_t t = kNow + 2000;
  for (const std::string& text :
       {std::string(), std::string("abc"), std::string(" 5"), std::string("5 "), std::string("+"),
        std::string("-"), std::string("+-5"), std::string("99999999999999999999")}) {
    // Each round moves the clock by 1000 seconds, so the event of the round before, at t - 1010,
    // lies far below the 120-second floor and only the new one can count. The last text has too
    // many digits for 64 bits; were it clamped to the largest value instead of read as 0, nothing
    // could ever ping.
    set_now(t += 1000);
    set_watermark(fmt::format("{}", text));
    EXPECT_EQ(moved(t - 10, bob), 1u) << '"' << text << '"';
  }
  set_now(t += 1000);
  // A leading plus sign is accepted, so the watermark is t - 5 and the event at t - 10 is too old.
  // As nothing newer turned up, the stored text is not rewritten and keeps its plus sign.
  set_watermark(fmt::format("+{}", t - 5));
  EXPECT_EQ(moved(t - 10, bob), 0u);
  EXPECT_EQ(watermark(), fmt::format("+{}", t - 5));

  // Only batches that can bring inbox events look: a cached change waits for one that can.
  set_now(t += 1000);
  // Written straight into the cache, this change comes with no sync, so no batch has looked at it
  // yet.
  with_store([&](Store& s) {
    const Activity a{.id = id(next++),
                     .workspace_id = workspace,
                     .actor_id = bob,
                     .kind = ActivityKind::moved,
                     .issue_id = id(10),
                     .created_at = at(t - 10)};
    ASSERT_TRUE(
        s.write(workspace.str(), EntityKind::activity, a.id.str(), json::to_value(a), false));
  });
  // Calls and access requests do not make the client look for inbox events, so bob's cached change
  // stays unnoticed through this batch.
  upsert(
      "call",
      Call{.id = id(140), .workspace_id = workspace, .started_by = bob, .started_at = at(t - 5)});
  upsert(
      "access_request",
      AccessRequest{
          .id = id(150), .workspace_id = workspace, .requester_id = bob, .created_at = at(t - 5)});
  EXPECT_TRUE(batch().empty());
  // The one notification is for bob's cached change at t - 10, not for the activity sent here,
  // which is the person's own. Sending any activity is enough to set off the search.
  EXPECT_EQ(moved(t - 20, me), 1u);

  // During quiet hours (23:00 in Auckland) the watermark still moves; afterwards those stay quiet.
  const std::int64_t night = kNow + 10 * kHour + 1800 + 7 * kDay;
  set_now(night);
  prefs(true, "nights", {{"task_status", true, true, false}});
  EXPECT_EQ(moved(night - 10, bob), 0u);
  EXPECT_EQ(watermark(), std::to_string(night - 10));
  // No batch() in between: the new preferences travel together with the activity on the next line.
  // Bob's change at night - 10 is within 120 seconds and its kind is switched on again, so only
  // the watermark keeps it silent.
  prefs(false, "nights", {{"task_status", true, true, false}});
  EXPECT_EQ(moved(night - 20, me), 0u);
}

TEST_F(NotifyTest, RowsWithoutAStoredTimeMayStillPing) {
  upsert("issue",
         Issue{.id = id(10), .workspace_id = workspace, .title = "Gears", .creator_id = me});
  prefs(false, "", {{"task_status", true, true, false}});
  batch();
  // A change cached before its time was kept beside it: the quick test cannot rule it out.
  with_store([&](Store& s) {
    const Activity a{.id = id(50),
                     .workspace_id = workspace,
                     .actor_id = bob,
                     .kind = ActivityKind::moved,
                     .issue_id = id(10),
                     .created_at = at(kNow - 10)};
    ASSERT_TRUE(
        s.write(workspace.str(), EntityKind::activity, a.id.str(), json::to_value(a), false));
    // The write above also stored the event's time in this column. Clearing it imitates a row from
    // before the column was filled, for which the time has to be read from the object itself.
    auto clear = s.db().prepare("UPDATE objects SET at = NULL WHERE entity = 'activity'").value();
    ASSERT_TRUE(clear.run());
  });
  // An old change of the person's own brings the batch that looks.
  upsert("activity", Activity{.id = id(51),
                              .workspace_id = workspace,
                              .actor_id = me,
                              .kind = ActivityKind::moved,
                              .issue_id = id(10),
                              .created_at = at(kNow - 1000)});
  // The person's own change is both theirs and too old to ping, so the single result must be
  // bob's. The key checked below confirms it by carrying kNow - 10.
  const auto got = batch();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].messageId, fmt::format("inbox-{}-{}", sid(10), kNow - 10));
}

TEST_F(NotifyTest, PingKeysAndTitles) {
  upsert("project",
         Project{.id = id(20), .workspace_id = workspace, .name = "Engine", .key = "EN"});
  upsert("issue", Issue{.id = id(10),
                        .workspace_id = workspace,
                        .number = 7,
                        .title = "Gears",
                        .creator_id = me,
                        .project_id = id(20)});
  upsert("wiki_page",
         WikiPage{.id = id(90), .workspace_id = workspace, .title = "Notes", .owner_id = bob});
  upsert("project_update", ProjectUpdate{.id = id(110),
                                         .workspace_id = workspace,
                                         .project_id = id(20),
                                         .author_id = me,
                                         .body = "Week 10"});
  // The person's comment opens a doc thread; a reply in it is addressed to them.
  upsert("page_comment", PageComment{.id = id(100),
                                     .workspace_id = workspace,
                                     .page_id = id(90),
                                     .author_id = me,
                                     .created_at = at(kNow - 3600)});
  batch();

  // The four comments are ten seconds or more apart and already in time order, so the expected
  // list follows the order here. Each reaches the person by a different way: a mention, a comment
  // on their task, a reply in their doc thread and a comment on their project update.
  std::vector<local::Change> changes{
      test::server_change("issue_comment", id(60),
                          json::to_value(IssueComment{.id = id(60),
                                                      .workspace_id = workspace,
                                                      .issue_id = id(10),
                                                      .author_id = bob,
                                                      .body = "Mention",
                                                      .mentions = {me},
                                                      .created_at = at(kNow - 50)})),
      test::server_change("issue_comment", id(61),
                          json::to_value(IssueComment{.id = id(61),
                                                      .workspace_id = workspace,
                                                      .issue_id = id(10),
                                                      .author_id = cy,
                                                      .body = "Plain",
                                                      .created_at = at(kNow - 40)})),
      test::server_change("page_comment", id(101),
                          json::to_value(PageComment{.id = id(101),
                                                     .workspace_id = workspace,
                                                     .page_id = id(90),
                                                     .thread_id = id(100),
                                                     .author_id = bob,
                                                     .body = "Reply",
                                                     .created_at = at(kNow - 30)})),
      test::server_change("update_comment", id(120),
                          json::to_value(UpdateComment{.id = id(120),
                                                       .workspace_id = workspace,
                                                       .update_id = id(110),
                                                       .author_id = bob,
                                                       .body = "Nice",
                                                       .created_at = at(kNow - 20)})),
  };
  server.append(workspace, changes, local::Push::no);
  std::vector<std::tuple<std::string, std::string, std::string>> got;
  for (const auto& n : batch()) got.emplace_back(n.itemId.value_or("?"), n.title, n.body);
  // Every ping is a single event: its body has no count.
  EXPECT_EQ(got, (std::vector<std::tuple<std::string, std::string, std::string>>{
                     {sid(10), "EN-7 Gears", "Bob: Mention"},
                     {sid(10), "EN-7 Gears", "Cy: Plain"},
                     {sid(90), "Notes", "Bob replied to your comment"},
                     {sid(110), "Update on Engine", "Bob: Nice"}}));

  // The rows that govern them: "mention" for the task mention, "doc_comment" for the doc.
  prefs(false, "", {{"mention", true, false, false}, {"doc_comment", true, false, false}});
  batch();
  set_now(kNow + 1000);
  // The same comments are sent again as new ones. They need a time past the watermark and within
  // 120 seconds of the moved clock, and a fresh id, which must be the same in the data and in the
  // change around it.
  for (auto& c : changes) {
    c.data["created_at"] = at(kNow + 1000 - 10).str();
    c.data["id"] = Uuid::new_v7().str();
    c.id = *Uuid::parse(*c.data["id"].get_string());
  }
  server.append(workspace, changes, local::Push::no);
  got.clear();
  for (const auto& n : batch()) got.emplace_back(n.itemId.value_or("?"), n.title, n.body);
  EXPECT_EQ(
      got, (std::vector<std::tuple<std::string, std::string, std::string>>{
               {sid(10), "EN-7 Gears", "Cy: Plain"}, {sid(110), "Update on Engine", "Bob: Nice"}}));
}

// ---------------------------------------------------------------------------------------------
// Message rules

TEST_F(NotifyTest, MessageKindsAndLevels) {
  // One row of the table: how the channel is set up, what bob sends, and what should come out. An
  // unset kind_out means that no notification is expected, and title and text are then not looked
  // at. Unset members stand for all three people.
  struct Case {
    const char* name;
    ChannelKind kind = ChannelKind::public_;
    std::vector<Uuid> members{};
    std::optional<NotifyLevel> level{};
    bool muted = false;
    bool mention = false;
    // A thread: its first message by whom, and whether the person replied in it earlier.
    std::optional<Uuid> root{};
    bool replied = false;
    std::string body = "hi";
    std::vector<std::string> files{};
    std::optional<NotificationKind> kind_out{};
    std::string title{};
    std::string text{};
  };
  // An id given to no person. As a root it means that the message names a parent that was never
  // sent, so the client cannot tell whose thread it is.
  const Uuid nobody = id(99);
  // Taken together: a mention gets through muting but not through the level "nothing"; a direct
  // message does not get through muting; a thread counts as the person's if they began it or
  // replied in it. With several reasons at once, mention wins over reply and direct. In a direct
  // of two the title already names the sender, so the text leaves the name out.
  const Case cases[] = {
      {.name = "plain message in a channel", .members = {me, bob}},
      {.name = "direct",
       .kind = ChannelKind::direct,
       .members = {me, bob},
       .kind_out = NotificationKind::direct,
       .title = "Bob",
       .text = "hi"},
      {.name = "direct of three",
       .kind = ChannelKind::direct,
       .members = {me, cy, bob},
       .kind_out = NotificationKind::direct,
       .title = "Bob, Cy",
       .text = "Bob: hi"},
      {.name = "muted direct", .kind = ChannelKind::direct, .members = {me, bob}, .muted = true},
      {.name = "mention, muted at all",
       .level = NotifyLevel::all,
       .muted = true,
       .mention = true,
       .kind_out = NotificationKind::mention,
       .title = "#room",
       .text = "Bob: hi"},
      {.name = "mention, muted at mentions",
       .level = NotifyLevel::mentions,
       .muted = true,
       .mention = true,
       .kind_out = NotificationKind::mention,
       .title = "#room",
       .text = "Bob: hi"},
      {.name = "mention at nothing", .level = NotifyLevel::nothing, .mention = true},
      {.name = "all, not muted",
       .level = NotifyLevel::all,
       .kind_out = NotificationKind::channel,
       .title = "#room",
       .text = "Bob: hi"},
      {.name = "reply in my thread",
       .root = me,
       .kind_out = NotificationKind::reply,
       .title = "Thread in #room",
       .text = "Bob: hi"},
      {.name = "reply where I replied",
       .root = cy,
       .replied = true,
       .kind_out = NotificationKind::reply,
       .title = "Thread in #room",
       .text = "Bob: hi"},
      {.name = "reply in someone else's thread", .root = cy},
      {.name = "reply with a root not cached", .root = nobody},
      {.name = "reply in my thread at nothing", .level = NotifyLevel::nothing, .root = me},
      {.name = "reply in my thread, muted", .muted = true, .root = me},
      {.name = "mention in my thread",
       .mention = true,
       .root = me,
       .kind_out = NotificationKind::mention,
       .title = "Thread in #room",
       .text = "Bob: hi"},
      {.name = "mention in a direct",
       .kind = ChannelKind::direct,
       .members = {me, bob},
       .mention = true,
       .kind_out = NotificationKind::mention,
       .title = "Bob",
       .text = "hi"},
      {.name = "one file",
       .mention = true,
       .body = "",
       .files = {"report.pdf"},
       .kind_out = NotificationKind::mention,
       .title = "#room",
       .text = "Bob: Shared report.pdf"},
      {.name = "three files",
       .kind = ChannelKind::direct,
       .members = {me, bob},
       .body = "",
       .files = {"a", "b", "c"},
       .kind_out = NotificationKind::direct,
       .title = "Bob",
       .text = "Shared 3 files"},
      {.name = "a link",
       .kind = ChannelKind::direct,
       .members = {me, bob},
       .body = "[Plan](vusk://page/0a) *now*",
       .kind_out = NotificationKind::direct,
       .title = "Bob",
       .text = "Plan *now*"},
  };
  unsigned n = 200;
  for (const Case& c : cases) {
    // A new room for every case, so settings and threads of one case cannot affect another. The
    // counter also numbers the messages, which keeps all ids distinct.
    const Uuid room =
        channel(n++, "room", c.kind, c.members.empty() ? std::vector{me, bob, cy} : c.members);
    if (c.level || c.muted) {
      upsert("channel_settings", ChannelSettings{.id = room,
                                                 .workspace_id = workspace,
                                                 .user_id = me,
                                                 .channel_id = room,
                                                 .level = c.level,
                                                 .muted = c.muted});
    }
    std::optional<Uuid> parent;
    if (c.root) {
      parent = id(n++);
      // With the unknown author the parent id is set but its message is left out, which is the
      // whole point of that case.
      if (*c.root != nobody) {
        // An hour old, and the person's reply 59 minutes old, so both are far outside the recent
        // span. They are settled by the batch() below before the tested message is sent.
        Message root = message(0, room, kNow - kHour, *c.root);
        root.id = *parent;
        upsert("message", root);
      }
      if (c.replied) {
        Message mine = message(0, room, kNow - kHour + 60, me);
        mine.id = id(n++);
        mine.parent_id = parent;
        upsert("message", mine);
      }
    }
    batch();
    Message m = message(0, room, kNow - 5, bob);
    m.id = id(n++);
    m.parent_id = parent;
    m.body = c.body;
    if (c.mention) m.mentions = {me};
    for (const auto& f : c.files) m.attachments.push_back({.id = Uuid::new_v7(), .name = f});
    upsert("message", m);
    const auto got = batch();
    if (!c.kind_out) {
      EXPECT_TRUE(got.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.name;
    const NotificationRecord expected{*c.kind_out, room.str(), m.id.str(),  std::nullopt,
                                      c.title,     c.text,     std::nullopt};
    NotificationRecord want = expected;
    // The table has no column for the parent, since its id is not known until the loop runs. It is
    // expected for every reply in a thread, also when the kind is mention.
    if (parent) want.threadParentId = parent->str();
    EXPECT_EQ(got[0], want) << c.name;
  }
}

TEST_F(NotifyTest, OwnOldDeletedAndTurnedOff) {
  const Uuid dm = channel(41, "", ChannelKind::direct, {me, bob});
  batch();
  unsigned n = 70;
  // Every message mentions the person in a direct channel, so it would notify unless its author,
  // age or deletion stops it.
  const auto send = [&](std::int64_t t, Uuid author, bool deleted = false) {
    Message m = message(n++, dm, t, author);
    m.mentions = {me};
    m.deleted = deleted;
    upsert("message", m);
    return batch().size();
  };
  EXPECT_EQ(send(kNow, me), 0u);
  EXPECT_EQ(send(kNow, bob, true), 0u);
  // For messages the limit is inclusive: 121 seconds old is too old, 120 still notifies. The floor
  // for inbox events differs, as there an event exactly 120 seconds old gives nothing.
  EXPECT_EQ(send(kNow - 121, bob), 0u);
  EXPECT_EQ(send(kNow - 120, bob), 1u);
  // A mention is governed by the "mention" row.
  prefs(false, "", {{"mention", true, false, false}});
  batch();
  EXPECT_EQ(send(kNow, bob), 0u);
}

// The pauses are tried one after another on the same member, so each has to be lifted, or be known
// not to pause, before the next is tested.
TEST_F(NotifyTest, PauseRules) {
  const Uuid dm = channel(41, "", ChannelKind::direct, {me, bob});
  batch();
  unsigned n = 70;
  const auto notifies = [&] {
    // Dated by the test clock, so the message is always brand new and only a pause can silence it.
    // The result is also false if more than one notification arrives.
    Message m = message(n++, dm, DateTime::from_unix_micros(clock->load()).seconds, bob);
    upsert("message", m);
    return batch().size() == 1;
  };
  ASSERT_TRUE(notifies());

  // A status that pauses, for good or until it clears.
  member_change([](json::Value& m) { m["status_pause"] = true; });
  batch();
  EXPECT_FALSE(notifies());
  // Still paused, because status_pause stays true from the change before and the clearing time
  // lies a minute ahead.
  member_change([](json::Value& m) { m["status_clear_at"] = at(kNow + 60).str(); });
  batch();
  EXPECT_FALSE(notifies());
  set_now(kNow + 60);
  EXPECT_TRUE(notifies());  // "later than now" no more
  member_change([](json::Value& m) {
    m["status_pause"] = false;
    m["status_clear_at"] = json::Value();
  });
  batch();

  // Out of office by Auckland's days: it is the 13th there, the 12th in UTC.
  const auto away = [&](const char* from, const char* to, bool pause) {
    member_change([&](json::Value& m) {
      m["out_of_office"] = json::to_value(OutOfOffice{.starts_on = Date::parse(from).value(),
                                                      .ends_on = Date::parse(to).value(),
                                                      .pause = pause});
    });
    batch();
  };
  // Both dates are inclusive, so a single day, the 13th, covers now. The next range ended on the
  // 12th: counted in UTC it would still pause, since it is 23:31 on the 12th there.
  away("2025-03-13", "2025-03-13", true);
  EXPECT_FALSE(notifies());
  away("2025-03-10", "2025-03-12", true);
  EXPECT_TRUE(notifies());
  // The range covers today but does not ask for a pause, so being away is not enough to silence
  // messages. This absence stays in place for the checks that follow and does not disturb them.
  away("2025-03-13", "2025-03-20", false);
  EXPECT_TRUE(notifies());

  // Quiet hours on Auckland's clocks: 12:30 on a Thursday is none of them, 23:00 is "nights".
  prefs(true, "nights");
  batch();
  EXPECT_TRUE(notifies());
  set_now(kNow + 10 * kHour + 1800);
  EXPECT_FALSE(notifies());
  EXPECT_TRUE(client->meetingReminders(workspace.str()).value().empty());
  prefs(true, "evenings");
  batch();
  EXPECT_FALSE(notifies());
  // The schedule still matches 23:00, but the quiet flag is off, and the schedule counts only
  // together with the flag.
  prefs(false, "evenings");
  batch();
  EXPECT_TRUE(notifies());
}

// ---------------------------------------------------------------------------------------------
// Meeting reminders

TEST_F(NotifyTest, MeetingReminders) {
  unsigned n = 130;
  // Gives the next id and a half-hour event that the person owns and has accepted, which is the
  // plain case. The others below change one or more fields of it.
  const auto event = [&](std::int64_t start, std::string title) {
    Event e{.id = id(n++),
            .workspace_id = workspace,
            .owner_id = me,
            .title = std::move(title),
            .starts_at = at(start),
            .ends_at = at(start + 1800)};
    e.guests = {{.user_id = me, .response = Rsvp::yes}};
    return e;
  };
  // Reminders come 600 seconds before the start and must still lie ahead. Starting at kNow + 601
  // the reminder is due at kNow + 1 and is listed; starting at kNow + 600 it would be due right
  // now and is left out.
  Event soon = event(kNow + 601, "soon");
  Event too_soon = event(kNow + 600, "too soon");
  Event running = event(kNow - 60, "running");
  // This pair brackets how far ahead the list looks: a start 23 hours away is in, one 25 hours
  // away is not.
  Event later = event(kNow + 23 * kHour, "later");
  Event tomorrow = event(kNow + 25 * kHour, "too late");
  Event all_day = event(kNow + kHour, "all day");
  all_day.all_day = true;
  Event declined = event(kNow + 2 * kHour, "declined");
  declined.owner_id = bob;
  declined.guests = {{.user_id = bob}, {.user_id = me, .response = Rsvp::no}};
  // Copies carry the id of their source, so each needs a new one; otherwise the server would keep
  // only the last event stored under it. Of the three answers only "no" removes the reminder:
  // "maybe" and no answer keep it.
  Event maybe = declined;
  maybe.id = id(n++);
  maybe.title = "maybe";
  maybe.guests[1].response = Rsvp::maybe;
  Event unanswered = maybe;
  unanswered.id = id(n++);
  unanswered.title = "unanswered";
  unanswered.guests[1].response = std::nullopt;
  // On the workspace calendar but without the person among the guests, so it gives no reminder.
  Event not_mine = event(kNow + 3 * kHour, "workspace");
  not_mine.owner_id = bob;
  not_mine.calendar = EventCalendar::workspace;
  not_mine.guests = {{.user_id = bob}};
  Event away = event(kNow + 4 * kHour, "away");
  away.out_of_office = true;
  // Series begun long ago: one still running, one whose last day (in Auckland, today) has its
  // last occurrence ahead, and one that ended the day before.
  constexpr std::int64_t kWeek = 7 * 24 * kHour;
  // Ten whole weeks back from kNow + 5 hours, so one occurrence falls exactly five hours from now.
  // Auckland's clocks do not change between those dates, so the time of day is the same in local
  // time too.
  Event weekly = event(kNow + 5 * kHour - 10 * kWeek, "weekly");
  weekly.repeat = Repeat::weekly;
  Event last_day = event(kNow + 6 * kHour - 4 * kWeek, "last day");
  last_day.repeat = Repeat::daily;
  // The last day is inclusive. Today's occurrence is at 18:30 on the 13th in Auckland, so it still
  // counts, while the copy that ends on the 12th has none left.
  last_day.repeat_until = Date::parse("2025-03-13").value();
  Event ended = last_day;
  ended.id = id(n++);
  ended.title = "ended";
  ended.repeat_until = Date::parse("2025-03-12").value();
  for (const Event& e : {soon, too_soon, running, later, tomorrow, all_day, declined, maybe,
                         unanswered, not_mine, away, weekly, last_day, ended}) {
    upsert("event", e);
  }
  batch();

  const auto got = client->meetingReminders(workspace.str());
  ASSERT_TRUE(got) << got.error().text();
  // Sorted by start and not by the order of sending: "later" was sent second and comes last. Each
  // entry holds the start and then the reminder time, 600 seconds before it. A repeating event
  // reports its coming occurrence and not the start of the series.
  EXPECT_EQ(*got, (std::vector<MeetingReminder>{
                      {soon.id.str(), "soon", kNow + 601, kNow + 1},
                      {maybe.id.str(), "maybe", kNow + 2 * kHour, kNow + 2 * kHour - 600},
                      {unanswered.id.str(), "unanswered", kNow + 2 * kHour, kNow + 2 * kHour - 600},
                      {weekly.id.str(), "weekly", kNow + 5 * kHour, kNow + 5 * kHour - 600},
                      {last_day.id.str(), "last day", kNow + 6 * kHour, kNow + 6 * kHour - 600},
                      {later.id.str(), "later", kNow + 23 * kHour, kNow + 23 * kHour - 600}}));

  // The "starting" row switches off all reminders at once, though the events are unchanged.
  prefs(false, "", {{"starting", true, false, false}});
  batch();
  EXPECT_TRUE(client->meetingReminders(workspace.str()).value().empty());
  // Signed out, the call fails with an error, which a caller can tell apart from the empty list of
  // a switched-off row.
  ASSERT_TRUE(client->signOut());
  EXPECT_TRUE(client->meetingReminders(workspace.str()).error().is<CoreError::NotSignedIn>());
}

// ---------------------------------------------------------------------------------------------
// What the cache keeps for the pings' quick test

TEST(NotifyTimes, TheCacheKeepsTheTimeOfEverythingThatPings) {
  // Picks the time column out of what derive() returns, in microseconds since 1970, or nullopt
  // when there is none.
  const auto derived = [](EntityKind kind, std::string_view text) {
    return derive(kind, json::parse(text).value()).at;
  };
  // The LL matters: the seconds fit a 32-bit int, but their product with a million does not.
  constexpr std::int64_t kMicros = 1'704'067'200LL * 1'000'000;  // 2024-01-01
  EXPECT_EQ(derived(EntityKind::activity, R"({"created_at":"2024-01-01T00:00:00.5Z"})"),
            kMicros + 500'000);
  EXPECT_EQ(derived(EntityKind::update_comment, R"({"created_at":"2024-01-01T00:00:00Z"})"),
            kMicros);
  // Text that is no time gives no value instead of a wrong one, so such a row is treated like one
  // stored without a time.
  EXPECT_EQ(derived(EntityKind::page_comment, R"({"created_at":"soon"})"), std::nullopt);
  // An event: the latest of its creation, change, cancellation and invitations.
  EXPECT_EQ(derived(EntityKind::event,
                    R"({"created_at":"2024-01-01T00:00:00Z","changed_at":null,)"
                    R"("guests":[{"invited_at":"2024-01-01T00:00:02Z"},{"invited_at":null}],)"
                    R"("cancelled_at":"2024-01-01T00:00:01Z"})"),
            kMicros + 2'000'000);
  // Without any, as old as can be: a row without a time is one stored before times were kept.
  EXPECT_EQ(derived(EntityKind::event, R"({"guests":[]})"),
            std::numeric_limits<std::int64_t>::min());
  // Far times are held at the column's ends rather than overflowing.
  EXPECT_EQ(derived(EntityKind::issue_comment, R"({"created_at":"+9999999-01-01T00:00:00Z"})"),
            std::numeric_limits<std::int64_t>::max());
  // The time is well formed, yet a label never pings, so none is kept for it.
  EXPECT_EQ(derived(EntityKind::label, R"({"created_at":"2024-01-01T00:00:00Z"})"), std::nullopt);
}

}  // namespace notify_test
}  // namespace vusk

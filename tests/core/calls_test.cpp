/*
 * Checks how calls are turned into records for display and how a client reads, joins and leaves
 * them. The first two tests feed hand-built calls, channels and names straight to the pure
 * functions. The rest run a real client against a local test server: state is put on the server, a
 * sync carries it into the client's cache, and reads are answered from that cache. A test that
 * changes the server must therefore sync before it expects a read to differ. Calls can also be
 * written straight into the cache when a test needs exact times or ids.
 */
#include "core/calls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "core/calls_p.h"
#include "core/engine/frame.h"
#include "core/zone.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace calls_test {

using test::id;
using test::request_bodies;
using test::sid;

DateTime utc(std::string_view text) { return DateTime::parse(text).value(); }

// Used to pass ids in upper case, to see which methods normalise them and which match them as
// exact text. The cast to unsigned char matters because toupper is undefined for negative char
// values.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Small numbers stand for ids, and members keep the order given, which the label cases depend on.
Channel channel_of(unsigned n, ChannelKind kind, std::string name, std::vector<unsigned> members) {
  Channel c;
  c.id = id(n);
  c.kind = kind;
  c.name = std::move(name);
  for (unsigned m : members) c.member_ids.push_back(id(m));
  return c;
}

// ---------------------------------------------------------------------------------------------
// Records

TEST(CallRecords, LabelsKeepMemberOrderAndNameNobodyElse) {
  // There is deliberately no entry for 13, so a member without a known name can be tested.
  const calls::Names names{{id(10), "Me"}, {id(11), "zed"}, {id(12), "Al"}};
  struct Case {
    Channel channel;
    std::optional<Uuid> me;
    const char* label;
  };
  // With me as 10, members 11, 10, 12 lose the 10 and give "zed, Al"; sorting by name would give
  // "Al, zed". When removing me leaves nobody, as with {10} or {10, 10}, my own name appears once.
  // Without a me, nobody is removed. A channel that isn't direct uses its name after "#", even
  // when that name is empty.
  const Case cases[] = {
      {channel_of(1, ChannelKind::public_, "general", {}), id(10), "#general"},
      {channel_of(1, ChannelKind::private_, "", {10}), id(10), "#"},
      {channel_of(1, ChannelKind::direct, "", {11, 10, 12}), id(10), "zed, Al"},
      {channel_of(1, ChannelKind::direct, "", {10, 13}), id(10), "Someone"},
      {channel_of(1, ChannelKind::direct, "", {10}), id(10), "Me"},
      {channel_of(1, ChannelKind::direct, "", {10, 10}), id(10), "Me"},
      {channel_of(1, ChannelKind::direct, "", {10, 11}), std::nullopt, "Me, zed"},
      {channel_of(1, ChannelKind::direct, "", {}), id(10), "Someone"},
  };
  for (const Case& c : cases) EXPECT_EQ(calls::label(c.channel, c.me, names), c.label) << c.label;
}

TEST(CallRecords, TitleKindAndChatChannel) {
  const calls::Names names{{id(10), "Me"}, {id(11), "Bea"}};
  Call huddle;
  huddle.id = id(70);
  huddle.channel_id = id(1);
  huddle.started_by = id(11);
  // Half a second before the epoch. Rounding down gives -1, while cutting towards zero would give
  // 0, so this tells the two apart.
  huddle.started_at = utc("1969-12-31T23:59:59.5Z");
  // Person 11 is listed twice on purpose: the record keeps one entry per participation, in order,
  // and doesn't merge them.
  huddle.participants = {{id(11), utc("2025-03-12T09:00:00.9Z")},
                         {id(10), utc("2025-03-12T09:01:00Z")},
                         {id(11), utc("2025-03-12T09:02:00Z")}};
  huddle.message_id = id(80);

  const Channel general = channel_of(1, ChannelKind::public_, "general", {});
  CallInfo want;
  want.id = sid(70);
  want.channelId = sid(1);
  want.kind = "huddle";
  want.title = "#general";
  want.chatChannelId = sid(1);
  want.chatChannelName = "#general";
  want.startedAt = -1;
  want.startedById = sid(11);
  want.startedByName = "Bea";
  want.live = true;
  want.messageId = sid(80);
  // Join times are whole seconds, so the .9 of the first one is dropped rather than rounded up to
  // 09:00:01.
  want.people = {{sid(11), "Bea", false, utc("2025-03-12T09:00:00Z").seconds},
                 {sid(10), "Me", true, utc("2025-03-12T09:01:00Z").seconds},
                 {sid(11), "Bea", false, utc("2025-03-12T09:02:00Z").seconds}};
  // Comparing the whole record also covers the fields that want leaves at their defaults, such as
  // the end time.
  EXPECT_EQ(calls::info(huddle, id(10), names, {&general}), want);

  // Its channel not cached: still a huddle, called "Call", without a chat.
  const CallInfo bare = calls::info(huddle, std::nullopt, {}, {});
  EXPECT_EQ(bare.kind, "huddle");
  EXPECT_EQ(bare.title, "Call");
  EXPECT_EQ(bare.chatChannelId, std::nullopt);
  EXPECT_EQ(bare.chatChannelName, std::nullopt);
  EXPECT_EQ(bare.startedByName, "Someone");
  // Person 10 is among the participants, but without a me id nobody may be marked as me.
  for (const CallPerson& p : bare.people) EXPECT_FALSE(p.me);

  Call meeting;
  meeting.id = id(71);
  meeting.event_id = id(90);
  meeting.event_starts_at = utc("2025-03-12T10:00:00Z");
  meeting.started_by = id(10);
  meeting.ended_at = utc("2025-03-12T11:00:00Z");
  meeting.participants = {{id(10), {}}};
  Event review;
  review.title = "Review";
  review.channel_id = id(1);
  // The first pointer is the call's own channel, the second its event, and the third the channel
  // that event links to. A meeting has no channel of its own, so the first is null and the chat
  // comes from the third.
  const CallInfo linked = calls::info(meeting, id(10), names, {nullptr, &review, &general});
  EXPECT_EQ(linked.kind, "meeting");
  EXPECT_EQ(linked.title, "Review");
  EXPECT_EQ(linked.chatChannelId, sid(1));
  EXPECT_EQ(linked.chatChannelName, "#general");
  EXPECT_EQ(linked.eventStartsAt, utc("2025-03-12T10:00:00Z").seconds);
  EXPECT_EQ(linked.endedAt, utc("2025-03-12T11:00:00Z").seconds);
  // One participant is still listed here, so the end time alone makes the call not live. The last
  // check below turns this round, with no end time and no participants.
  EXPECT_FALSE(linked.live);
  EXPECT_EQ(linked.messageId, std::nullopt);
  // No event cached: no chat either, whatever it would have linked.
  const CallInfo unknown = calls::info(meeting, id(10), names, {nullptr, nullptr, &general});
  EXPECT_EQ(unknown.title, "Call");
  EXPECT_EQ(unknown.chatChannelId, std::nullopt);
  // A call with nobody in it is not live.
  meeting.ended_at.reset();
  meeting.participants.clear();
  EXPECT_FALSE(calls::info(meeting, id(10), names, {}).live);
}

// ---------------------------------------------------------------------------------------------
// Against the local server

class CallsTest : public test::SyncFixture {
 protected:
  // The base set-up comes first because it provides the server, client and workspace used here.
  // Bob has to exist before the private channel can list him. The closing sync lets tests start
  // with a filled cache and empty logs.
  void SetUp() override {
    SyncFixture::SetUp();
    bob = server.add_person("bob@example.com", "Bob");
    bob_member = server.add_member(workspace, bob, "member");
    channel_on_server(open, "public", {});
    channel_on_server(closed, "private", {bob});
    synced();
  }

  // The kind doubles as the name, which is why later tests expect titles such as "#public".
  void channel_on_server(const Uuid& c_id, std::string_view kind, std::vector<Uuid> members) {
    json::Value c = local::blank_entity("channel");
    c["id"] = c_id.str();
    c["workspace_id"] = workspace.str();
    c["name"] = std::string(kind);
    c["kind"] = kind;
    c["member_ids"] = json::Value::empty_array();
    for (const Uuid& m : members) c["member_ids"].push_back(m.str());
    server.upsert(workspace, "channel", c);
  }

  // Clearing the listener and the request log after the sync means later checks see only what the
  // test itself caused. ASSERT_TRUE needs a function returning void, and a failure leaves this
  // helper before the clearing.
  void synced() {
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    listener->clear();
    server.clear_requests();
  }

  // Every cached object of the workspace as text, to show a call changed nothing.
  std::vector<std::string> cache() {
    // The fixed order makes two snapshots comparable with ==. Including the pending column means a
    // write still waiting to be sent would show up too, not just changed data.
    return with_store([&](Store& s) {
      std::vector<std::string> out;
      auto statement = s.db()
                           .prepare(
                               "SELECT entity, id, data, pending FROM objects ORDER BY "
                               "entity, id")
                           .value();
      while (statement.step().value()) {
        out.push_back(fmt::format("{} {} {} {}", statement.text(0), statement.text(1),
                                  statement.text(2), statement.integer(3)));
      }
      return out;
    });
  }

  // Puts a call into the local store without the server knowing of it. Writing the same id again
  // replaces the earlier version, which is how a test ends a call.
  void cache_call(const Call& c) {
    with_store([&](Store& s) {
      ASSERT_TRUE(s.write(workspace.str(), EntityKind::call, c.id.str(), json::to_value(c), false));
    });
  }

  std::string join_path() const {
    return fmt::format("/v1/workspaces/{}/calls/join", workspace.str());
  }

  // Bob is the only member of the closed channel, so the signed-in user never gets it in the cache
  // and is refused when joining it.
  const Uuid open = id(0xa1), closed = id(0xa2);
  Uuid bob, bob_member;
};

TEST_F(CallsTest, ReadsFromTheCache) {
  // The message id is always the call's number plus 100, so a test can look the call up by
  // message.
  auto live = [](unsigned n, std::int64_t started, std::optional<std::int64_t> ended = {}) {
    Call c;
    c.id = id(n);
    c.started_by = id(1);
    c.started_at = DateTime::from_unix_seconds(started);
    if (ended) c.ended_at = DateTime::from_unix_seconds(*ended);
    c.participants = {{id(1), {}}};
    c.message_id = id(n + 100);
    return c;
  };
  Call empty = live(0xb5, 10);
  empty.participants.clear();
  // Call b3 ended at 6 and b5 has no participants, so neither is live. The others start at 20, 10
  // and 10, which sorted by start gives b2, b4, b1.
  for (const Call& c : {live(0xb1, 20), live(0xb2, 10), live(0xb3, 5, 6), live(0xb4, 10), empty}) {
    cache_call(c);
  }
  auto calls = client->liveCalls(workspace.str());
  ASSERT_TRUE(calls) << calls.error().text();
  std::vector<std::string> ids;
  for (const CallInfo& c : *calls) ids.push_back(c.id);
  // The cache lists by id; equal starts keep that order.
  EXPECT_EQ(ids, (std::vector<std::string>{sid(0xb2), sid(0xb4), sid(0xb1)}));

  // An ended call is missing from the live list but can still be fetched by id. The outer check is
  // for an error, the inner one for a call having been found.
  auto ended = client->call(workspace.str(), sid(0xb3));
  ASSERT_TRUE(ended && *ended);
  EXPECT_FALSE((*ended)->live);
  EXPECT_EQ((*ended)->endedAt, 6);
  // This lookup takes the id as exact text: upper case or malformed input finds nothing and is not
  // an error. The lookup by message below differs, as it accepts upper case and rejects malformed
  // ids with an error.
  EXPECT_EQ(client->call(workspace.str(), upper(sid(0xb3))).value(), std::nullopt);
  EXPECT_EQ(client->call(workspace.str(), "not an id").value(), std::nullopt);

  auto announced = client->callForMessage(workspace.str(), upper(sid(0xb3 + 100)));
  ASSERT_TRUE(announced && *announced);
  EXPECT_EQ((*announced)->id, sid(0xb3));
  EXPECT_EQ(client->callForMessage(workspace.str(), sid(999)).value(), std::nullopt);
  EXPECT_EQ(client->callForMessage(workspace.str(), "m?").error(), invalid("not an id: m?"));
}

// Records made one after another share the names and channels they read: a rename, a new call
// or an ended one shows in the next records all the same.
TEST_F(CallsTest, RecordsFollowTheCache) {
  Call first;
  first.id = id(0xc1);
  first.workspace_id = workspace;
  first.channel_id = open;
  first.started_by = bob;
  first.participants = {{bob, {}}, {me, {}}};
  first.message_id = id(0xc2);
  cache_call(first);
  // Builds one line from the live list and one from the lookup by message, so Each demands that
  // both routes agree. Each also passes on an empty vector, so it is the EXPECT_TRUE that reports
  // a missing record.
  const auto seen = [&](const std::string& message) {
    auto live = client->liveCalls(workspace.str());
    auto card = client->callForMessage(workspace.str(), message);
    EXPECT_TRUE(live && card && *card);
    std::vector<std::string> out;
    if (!live || !card || !*card) return out;
    for (const CallInfo* c : {&live->front(), &**card}) {
      std::string line = c->title + " by " + c->startedByName + ":";
      for (const CallPerson& p : c->people) line += " " + p.name;
      out.push_back(line);
    }
    return out;
  };
  EXPECT_THAT(seen(sid(0xc2)), testing::Each(std::string("#public by Bob: Bob Ada")));

  // Only the member and the channel change. The cached call keeps the same ids, so the new names
  // can only come from looking them up again.
  json::Value member = *server.object(workspace, "member", bob_member);
  member["name"] = "Robert";
  server.upsert(workspace, "member", member);
  json::Value channel = *server.object(workspace, "channel", open);
  channel["name"] = "lobby";
  server.upsert(workspace, "channel", channel);
  synced();
  EXPECT_THAT(seen(sid(0xc2)), testing::Each(std::string("#lobby by Robert: Robert Ada")));

  Call second = first;
  second.id = id(0xc3);
  second.channel_id = closed;
  second.message_id = id(0xc4);
  cache_call(second);
  // Ending the first call leaves the second as the only live one, so the front of the live list
  // and the card for message c4 are the same call.
  first.ended_at = DateTime::from_unix_seconds(60);
  cache_call(first);
  // Ada is not in the private channel, so it is not cached: the call is only "Call".
  EXPECT_THAT(seen(sid(0xc4)), testing::Each(std::string("Call by Robert: Robert Ada")));
  EXPECT_EQ(client->liveCalls(workspace.str())->size(), 1u);
  auto ended = client->callForMessage(workspace.str(), sid(0xc2));
  ASSERT_TRUE(ended && *ended);
  EXPECT_EQ((*ended)->endedAt, 60);
}

TEST_F(CallsTest, JoinAHuddleAndLeaveIt) {
  // Snapshot taken before joining, to compare with the cache once the join has been answered.
  const auto before = cache();
  auto joined = client->joinHuddle(workspace.str(), upper(open.str())).wait();
  ASSERT_TRUE(joined) << joined.error().text();
  // The channel id went in as upper case and is sent in its normal form. The event fields are sent
  // as explicit nulls, not left out.
  EXPECT_EQ(request_bodies(server, "POST", join_path()),
            std::vector<std::string>{fmt::format(
                R"({{"channel_id":"{}","event_id":null,"event_starts_at":null}})", open.str())});
  EXPECT_EQ(joined->url,
            fmt::format("ws://127.0.0.1:{}/v1/media/{}", server.port(), joined->call.id));
  EXPECT_EQ(joined->token.size(), 64u);
  EXPECT_EQ(joined->call.kind, "huddle");
  EXPECT_EQ(joined->call.title, "#public");
  EXPECT_EQ(joined->call.chatChannelId, open.str());
  ASSERT_EQ(joined->call.people.size(), 1u);
  EXPECT_TRUE(joined->call.people[0].me);
  EXPECT_EQ(joined->call.people[0].name, "Ada");
  EXPECT_TRUE(joined->call.messageId);
  // Only sync brings the call.
  EXPECT_EQ(cache(), before);
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_TRUE(client->liveCalls(workspace.str())->empty());
  synced();
  ASSERT_EQ(client->liveCalls(workspace.str())->size(), 1u);
  auto announced = client->callForMessage(workspace.str(), *joined->call.messageId);
  ASSERT_TRUE(announced && *announced);
  EXPECT_EQ((*announced)->id, joined->call.id);

  // A second join finds the running call; every join has a fresh token.
  auto again = client->joinHuddle(workspace.str(), open.str()).wait();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->call.id, joined->call.id);
  // Joining again doesn't list the same person twice.
  EXPECT_EQ(again->call.people.size(), 1u);
  EXPECT_NE(again->token, joined->token);

  // Both ids are given in upper case, yet the request path below holds their normal form.
  ASSERT_TRUE(client->leaveCall(upper(workspace.str()), upper(joined->call.id)).wait());
  EXPECT_EQ(request_bodies(
                server, "POST",
                fmt::format("/v1/workspaces/{}/calls/{}/leave", workspace.str(), joined->call.id)),
            std::vector<std::string>{"{}"});
  synced();
  EXPECT_TRUE(client->liveCalls(workspace.str())->empty());
  // The only participant has left, so the server ended the call. It stays in the cache with an end
  // time after the sync.
  EXPECT_TRUE(client->call(workspace.str(), joined->call.id).value()->endedAt);
}

TEST_F(CallsTest, JoinAMeeting) {
  // The event and its channel must be in the cache before joining, since the title and chat name
  // of the answer are looked up there.
  json::Value e = local::blank_entity("event");
  e["id"] = sid(0x90);
  e["workspace_id"] = workspace.str();
  e["owner_id"] = me.str();
  e["title"] = "Review";
  e["starts_at"] = "1970-01-01T00:00:00Z";
  e["ends_at"] = "1970-01-01T01:00:00Z";
  e["channel_id"] = open.str();
  server.upsert(workspace, "event", e);
  synced();

  // Zero must count as a real start time, not as a missing one, and -1 checks a time before the
  // epoch. The start sent is the one passed in, even where it differs from the event's own.
  for (const auto& [starts, text] : std::vector<std::pair<std::int64_t, const char*>>{
           {0, "1970-01-01T00:00:00Z"}, {-1, "1969-12-31T23:59:59Z"}}) {
    // Drops the request of the previous round, so that exactly one body is expected each time.
    server.clear_requests();
    auto joined = client->joinMeeting(workspace.str(), upper(sid(0x90)), starts).wait();
    ASSERT_TRUE(joined) << joined.error().text();
    EXPECT_EQ(
        request_bodies(server, "POST", join_path()),
        std::vector<std::string>{fmt::format(
            R"({{"channel_id":null,"event_id":"{}","event_starts_at":"{}"}})", sid(0x90), text)});
    EXPECT_EQ(joined->call.kind, "meeting");
    EXPECT_EQ(joined->call.title, "Review");
    EXPECT_EQ(joined->call.eventStartsAt, starts);
    EXPECT_EQ(joined->call.chatChannelName, "#public");
  }
}

TEST_F(CallsTest, ChecksComeFirstInTheirOrder) {
  const std::int64_t far = std::numeric_limits<std::int64_t>::max();
  // Each call has several bad arguments, and the error shows which is checked first. A huddle
  // checks the channel before the workspace; a meeting checks the time, then the event, then the
  // workspace; leaving checks the workspace before the call.
  EXPECT_EQ(client->joinHuddle("w?", "c?").wait().error(), invalid("not an id: c?"));
  EXPECT_EQ(client->joinHuddle("w?", open.str()).wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(client->joinMeeting("w?", "e?", far).wait().error(), invalid("that time isn't valid"));
  // The first value past the allowed range, to pin the limit itself and not just an extreme
  // number.
  EXPECT_EQ(client->joinMeeting("w?", "e?", kLastInstant + 1).wait().error(),
            invalid("that time isn't valid"));
  EXPECT_EQ(client->joinMeeting("w?", "e?", 0).wait().error(), invalid("not an id: e?"));
  EXPECT_EQ(client->joinMeeting("w?", sid(1), 0).wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(client->leaveCall("w?", "c?").wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(client->leaveCall(workspace.str(), "c?").wait().error(), invalid("not an id: c?"));
  EXPECT_TRUE(server.requests().empty());

  // The ids used from here on are well formed, so being signed out is the only reason left to
  // fail, and still nothing is sent.
  ASSERT_TRUE(client->signOut());
  EXPECT_TRUE(
      client->joinHuddle(workspace.str(), open.str()).wait().error().is<CoreError::NotSignedIn>());
  EXPECT_TRUE(
      client->leaveCall(workspace.str(), sid(5)).wait().error().is<CoreError::NotSignedIn>());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CallsTest, ServerAnswers) {
  // The private channel isn't in the cache, but the client doesn't decide on that: it asks the
  // server and passes on its status and text unchanged.
  EXPECT_EQ(client->joinHuddle(workspace.str(), closed.str()).wait().error(),
            CoreError(CoreError::Server{403, "you're not in that conversation"}));
  EXPECT_EQ(client->joinHuddle(workspace.str(), sid(0xdd)).wait().error(),
            CoreError(CoreError::Server{404, "no such channel"}));
  EXPECT_EQ(client->joinMeeting(workspace.str(), sid(0xdd), 0).wait().error(),
            CoreError(CoreError::Server{404, "no such event"}));
  EXPECT_EQ(client->leaveCall(workspace.str(), sid(0xdd)).wait().error(),
            CoreError(CoreError::Server{404, "no such call"}));
  EXPECT_EQ(client->joinHuddle(sid(0xdd), open.str()).wait().error(),
            CoreError(CoreError::Server{404, "no such workspace"}));

  // An empty leave answer is no JSON document.
  server.fail_next("POST", "/v1/workspaces/{id}/calls/{call}/leave", 200, "");
  auto left = client->leaveCall(workspace.str(), sid(5)).wait();
  ASSERT_FALSE(left);
  EXPECT_TRUE(left.error().is<CoreError::Network>()) << left.error().text();

  // An answer that does not decode keeps its token out of the error.
  server.fail_next("POST", "/v1/workspaces/{id}/calls/join", 200,
                   R"({"url":"wss://m","token":"room-secret-77"})");
  auto joined = client->joinHuddle(workspace.str(), open.str()).wait();
  ASSERT_FALSE(joined);
  EXPECT_TRUE(joined.error().is<CoreError::Network>());
  EXPECT_THAT(joined.error().text(), testing::Not(testing::HasSubstr("room-secret")));

  // The answer's call need not be cached: its channel unknown here, url and token untouched.
  server.fail_next("POST", "/v1/workspaces/{id}/calls/join", 200,
                   fmt::format(R"({{"url":" wss://Media/x?a=1 ","token":" T0k ","call":{{)"
                               R"("id":"{}","workspace_id":"{}","channel_id":"{}",)"
                               R"("event_id":null,"event_starts_at":null,"started_by":"{}",)"
                               R"("started_at":"2025-03-12T09:00:00Z","participants":[],)"
                               R"("joined_ids":[]}},"extra":1}})",
                               sid(0x77), workspace.str(), sid(0xdd), bob.str()));
  auto foreign = client->joinHuddle(workspace.str(), open.str()).wait();
  ASSERT_TRUE(foreign) << foreign.error().text();
  EXPECT_EQ(foreign->url, " wss://Media/x?a=1 ");
  EXPECT_EQ(foreign->token, " T0k ");
  // The channel id alone makes it a huddle, even with the channel unknown. Bob's name is still
  // found, because he is in the cache as a member.
  EXPECT_EQ(foreign->call.kind, "huddle");
  EXPECT_EQ(foreign->call.title, "Call");
  EXPECT_EQ(foreign->call.chatChannelId, std::nullopt);
  EXPECT_EQ(foreign->call.startedByName, "Bob");
}

}  // namespace calls_test
}  // namespace vusk

/*
 * Checks chat logic at two levels: first the helpers that turn messages and members into display
 * records, then a client working against a local test server. The client tests share a fixture
 * whose clock stands still and whose cache is synced before the test body runs. Their usual path
 * is to start a mutation with the server's answer held back, look at the local copy in the cache,
 * release the answer, and then compare the final cache and the request bodies. Recorded requests
 * and listener calls are cleared on each sync, so expected counts start from the last sync or
 * explicit clear.
 */
#include "core/chat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/chat_p.h"
#include "core/engine/frame.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace chat_test {

using test::id;
using test::sid;

// The text must be a valid timestamp, because the parse result is unwrapped without a check.
DateTime utc(std::string_view text) { return DateTime::parse(text).value(); }

// The membership id is 500 above the person's id, so user 10 gets membership 510. Keeping them
// apart makes a lookup by the wrong id fail: messages, reactions and pins refer to the person's
// id.
Member member(unsigned user, std::string name, Role role = Role::member) {
  Member m;
  m.id = id(500 + user);
  m.workspace_id = id(1);
  m.user_id = id(user);
  m.name = std::move(name);
  m.role = role;
  return m;
}

// ---------------------------------------------------------------------------------------------
// Records

TEST(ChatRecords, MillisecondsDropTheRestAndRoundDownBefore1970) {
  // The fourth case tells rounding down from cutting toward zero: half a millisecond before 1970
  // is -0.5 ms, which must become -1 and not 0. After 1970 both agree, so 1000.9 ms gives 1000.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"1970-01-01T00:00:01.0009Z", 1000},
      {"1970-01-01T00:00:00Z", 0},
      {"1969-12-31T23:59:59.5Z", -500},
      {"1969-12-31T23:59:59.9995Z", -1},
      {"2025-03-12T09:00:00.123456Z", 1'741'770'000'123},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(chat::millis(utc(text)), ms) << text;
}

// Builds one message that exercises the fields depending on who is looking, and compares the whole
// record at once, so an unexpected value in any compared field fails the test.
TEST(ChatRecords, PersonRelativeFacts) {
  // The person called gone has no member entry below, so wherever a name is looked up for them the
  // record must fall back to "Someone".
  const Uuid me = id(10), ann = id(11), gone = id(12), guest = id(13);
  const chat::People people =
      chat::people_of({member(10, "Me"), member(11, "Ann"), member(13, "Gus", Role::guest)});

  Message m = test::message(50, 2, std::nullopt, utc("2025-03-12T09:00:00.5Z"));
  m.author_id = guest;
  // Differs from the member's present name, "Gus", to show that the record keeps the name stored
  // in the message and does not look it up again.
  m.author_name = "Gus at the time";
  m.mentions = {ann, me};
  // Ann is listed twice on purpose. The record does not remove duplicates: three entries give a
  // count of 3 and the names Ann, Someone, Ann.
  m.reactions = {{"👍", {ann, gone, ann}}, {"🎉", {me}}};
  m.attachments = {{id(60), "a.png", "image/png", 10}, {id(61), "b.pdf", "application/pdf", 20}};
  m.pinned_by = gone;
  m.reply_count = 7;
  m.last_reply_at = utc("2025-03-12T10:00:00Z");
  m.edited_at = utc("2025-03-12T09:30:00Z");

  MessageRecord want;
  want.id = sid(50);
  want.channelId = sid(2);
  want.authorId = guest.str();
  want.authorName = "Gus at the time";
  want.authorIsGuest = true;
  want.body = "message 50";
  // 09:00:00.5 is 1'741'770'000 whole seconds plus 500 ms. The last reply, at 10:00:00, is
  // 3'600'000 ms after 09:00:00.
  want.createdAtMs = 1'741'770'000'500;
  want.edited = true;
  want.pending = true;
  want.replyCount = 7;
  want.lastReplyAtMs = 1'741'773'600'000;
  // The flag after the count says whether the viewer is among those who reacted: false for the
  // first reaction, true for the second, where the viewer is the sole entry.
  want.reactions = {{"👍", 3, false, {"Ann", "Someone", "Ann"}}, {"🎉", 1, true, {"Me"}}};
  want.mentionsMe = true;
  // The last flag follows the content type: true for image/png, false for application/pdf.
  want.attachments = {{sid(60), "a.png", "image/png", 10, true},
                      {sid(61), "b.pdf", "application/pdf", 20, false}};
  want.pinnedByName = "Someone";
  // The second argument becomes the record's pending flag; the third is the viewer, whose id
  // decides the mention and reaction flags.
  EXPECT_EQ(chat::record(m, true, me, people), want);

  // Without a session nothing is the person's; the author's own message is not "mine" either.
  m.author_id = me;
  // The mentions and the second reaction still contain the viewer's id from above, so the false
  // values come from the missing viewer and not from missing data. The author is now an ordinary
  // member, which clears the guest flag.
  const MessageRecord anonymous = chat::record(m, false, std::nullopt, people);
  EXPECT_FALSE(anonymous.isMine);
  EXPECT_FALSE(anonymous.mentionsMe);
  EXPECT_FALSE(anonymous.reactions[1].mine);
  EXPECT_FALSE(anonymous.authorIsGuest);
  EXPECT_TRUE(chat::record(m, false, me, people).isMine);

  // The later of two members of one person names them.
  EXPECT_EQ(chat::people_of({member(11, "Ann"), member(11, "Annie")}).name_of(ann), "Annie");
}

// Pins are listed newest first, and those without a pin time come last. Messages that are deleted
// or not pinned are left out.
TEST(ChatRecords, PinnedOrder) {
  // Sets a pinner in each message but a pin time only when one is given, so a pin without a time
  // can be told from a message that is not pinned.
  auto pinned = [](unsigned n, std::optional<const char*> at, bool deleted = false) {
    Message m = test::message(n, 2, std::nullopt, utc("2025-01-01T00:00:00Z"));
    m.pinned_by = id(10);
    if (at) m.pinned_at = utc(*at);
    m.deleted = deleted;
    return m;
  };
  // Has no pinner, so id 9 must not appear in the result.
  Message plain = test::message(9, 2, std::nullopt, utc("2025-01-01T00:00:00Z"));
  const auto order = chat::pinned_order({
      pinned(1, "2025-03-12T10:00:00Z"),
      pinned(2, std::nullopt),
      plain,
      pinned(3, "2025-03-12T11:00:00Z"),
      pinned(4, "2025-03-12T12:00:00Z", /*deleted=*/true),
      pinned(5, "2025-03-12T10:00:00.5Z"),
      pinned(6, std::nullopt),
      pinned(7, "2025-03-12T10:00:00Z"),
  });
  std::vector<Uuid> ids;
  for (const auto& row : order) {
    ids.push_back(row.record.id);
    EXPECT_FALSE(row.pending);
  }
  // 3 was pinned at 11:00 and 5 half a second after 10:00, which puts it ahead of 1 and 7, both at
  // 10:00 exactly. Equal times, and the missing times of 2 and 6, keep the order of the input. 4
  // has the latest time but is deleted.
  EXPECT_EQ(ids, (std::vector<Uuid>{id(3), id(5), id(1), id(7), id(2), id(6)}));
}

// A toggle removes the person's entry if there is one and otherwise appends it. A reaction left
// with nobody is dropped altogether.
TEST(ChatRecords, ReactionToggles) {
  const Uuid me = id(10), a = id(11), b = id(12);
  struct Case {
    const char* what;
    std::vector<Reaction> before;
    const char* emoji;
    std::vector<Reaction> after;
  };
  // In the third case the person is listed twice; one toggle removes the first entry and leaves
  // the second, so they still count as reacting. In the last case the thumb with a skin tone has
  // more bytes than the plain one and therefore becomes a reaction of its own.
  const Case cases[] = {
      {"new emoji at the end", {{"👍", {a}}}, "🎉", {{"👍", {a}}, {"🎉", {me}}}},
      {"after the others", {{"👍", {a, b}}}, "👍", {{"👍", {a, b, me}}}},
      {"only the person's first entry goes", {{"👍", {me, a, me}}}, "👍", {{"👍", {a, me}}}},
      {"the last one takes the reaction", {{"👍", {me}}, {"🎉", {a}}}, "👍", {{"🎉", {a}}}},
      {"byte for byte", {{"👍", {a}}}, "👍🏽", {{"👍", {a}}, {"👍🏽", {me}}}},
  };
  for (const Case& c : cases) {
    // The toggle edits the list in place, so it works on a copy of the constant case.
    std::vector<Reaction> reactions = c.before;
    chat::toggle_reaction(reactions, c.emoji, me);
    EXPECT_EQ(reactions, c.after) << c.what;
  }
  // Taken away and given again: the reaction moves to the end.
  std::vector<Reaction> reactions{{"👍", {me}}, {"🎉", {a}}};
  // The first toggle empties and removes the thumb, leaving the other emoji at the front; the
  // second finds no thumb and appends a new one behind it.
  chat::toggle_reaction(reactions, "👍", me);
  chat::toggle_reaction(reactions, "👍", me);
  EXPECT_EQ(reactions, (std::vector<Reaction>{{"🎉", {a}}, {"👍", {me}}}));
}

// ---------------------------------------------------------------------------------------------
// Members

TEST(ChatMembers, OrderByNameIgnoringCase) {
  std::vector<Member> members{member(1, "bob"),   member(2, "Alice"), member(3, "Anna"),
                              member(4, "alice"), member(5, "Ann"),   member(6, "Bea"),
                              member(7, "ÉLISE"), member(8, "élise")};
  chat::sort_by_name(members);
  std::vector<std::string> names;
  for (const Member& m : members) names.push_back(m.name);
  // A plain byte comparison would put "Bea" before "alice". Ignoring case, "Alice" and "alice" are
  // equal and stay in input order, "Ann" precedes the longer "Anna", and names starting with an
  // accented letter follow "bob".
  EXPECT_EQ(names, (std::vector<std::string>{"Alice", "alice", "Ann", "Anna", "Bea", "bob", "ÉLISE",
                                             "élise"}));
}

// An expired status or a finished absence is still stored in the member; the record hides it by
// comparing with the time and date passed in, without changing the member.
TEST(ChatMembers, StatusAndOutOfOfficeAtReadTime) {
  const DateTime now = utc("2026-01-10T12:00:00Z");
  const Date today = Date::from_ymd(2026, 1, 10).value();
  Member m = member(1, "Ann");
  m.status_emoji = ":meeting:";
  m.status_text = "In a meeting";
  m.status_pause = true;

  struct Case {
    std::optional<const char*> clear_at;
    bool shown;
  };
  // The clear time itself no longer belongs to the status: at 12:00:00 a status that clears at
  // 12:00:00 is already hidden, while one that clears at 12:01:00 is shown.
  for (const Case& c : {Case{std::nullopt, true}, Case{"2026-01-10T12:01:00Z", true},
                        Case{"2026-01-10T12:00:00Z", false}, Case{"2026-01-10T11:59:00Z", false}}) {
    m.status_clear_at = c.clear_at ? std::optional(utc(*c.clear_at)) : std::nullopt;
    const MemberRecord r = chat::member_record(m, std::nullopt, false, now, today);
    SCOPED_TRACE(c.clear_at.value_or("never"));
    EXPECT_EQ(r.statusEmoji.has_value(), c.shown);
    EXPECT_EQ(r.statusText.has_value(), c.shown);
    EXPECT_EQ(r.statusPause, c.shown);
    // A clear time is reported only together with a visible status; a status that never clears is
    // shown without one.
    EXPECT_EQ(r.statusClearAt.has_value(), c.shown && c.clear_at.has_value());
  }
  // The record carries the clear time in whole seconds, so 12:01:00.9 is reported as 12:01:00.
  m.status_clear_at = utc("2026-01-10T12:01:00.9Z");
  EXPECT_EQ(chat::member_record(m, std::nullopt, false, now, today).statusClearAt,
            utc("2026-01-10T12:01:00Z").seconds);

  struct Away {
    const char* starts;
    const char* ends;
    std::optional<bool> active;  // none: not reported
  };
  // Both end dates are inclusive. With today as 10 January, an absence that ended on the 9th is
  // not reported, one ending on the 10th is still active, and one starting on the 17th is reported
  // as not yet active.
  for (const Away& a :
       {Away{"2026-01-01", "2026-01-09", std::nullopt}, Away{"2026-01-01", "2026-01-10", true},
        Away{"2026-01-10", "2026-01-10", true}, Away{"2026-01-17", "2026-01-20", false}}) {
    m.out_of_office = OutOfOffice{.starts_on = Date::parse(a.starts).value(),
                                  .ends_on = Date::parse(a.ends).value(),
                                  .note = "away"};
    const auto r = chat::member_record(m, std::nullopt, false, now, today).outOfOffice;
    SCOPED_TRACE(a.ends);
    // Stops here on a mismatch, because the expected flag is read below whenever a record was
    // returned and would be empty for an absence that should be hidden.
    ASSERT_EQ(r.has_value(), a.active.has_value());
    if (r) {
      EXPECT_EQ(r->active, *a.active);
      EXPECT_EQ(r->endsOn, a.ends);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Against the local server

constexpr std::string_view kNow = "2026-01-10T12:00:00Z";

// Gives each test a signed-in client, a second person and one public channel, all present in the
// client's cache.
class ChatTest : public test::SyncFixture {
 protected:
  // The base fixture has to run first, as the server, workspace and listener used here come from
  // it. The sync comes last so that the new member and channel reach the cache and the traffic of
  // the setup is cleared.
  void SetUp() override {
    SyncFixture::SetUp();
    // A client whose clock stands still, so local copies carry known times.
    ClientOptions options = client_options();
    // With a fixed clock, times written into local copies can be compared exactly with kNow.
    options.clock = [] { return utc(kNow); };
    options.zone = Zone::utc();
    client = make_client(options, "pinned");
    client->setListener(listener);
    sign_in();

    bob = server.add_person("bob@example.com", "Bob");
    server.add_member(workspace, bob, "member");
    json::Value c = local::blank_entity("channel");
    c["id"] = channel.str();
    c["workspace_id"] = workspace.str();
    c["name"] = "general";
    c["kind"] = "public";
    server.upsert(workspace, "channel", c);
    synced();
  }

  // Brings the cache up to the server's state and then forgets earlier listener calls and
  // requests. A failed assertion in here returns from this helper only; the calling test goes on.
  void synced() {
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    listener->clear();
    server.clear_requests();
  }

  // A confirmed message of the channel on the server and in the cache.
  Uuid posted(std::string body, std::optional<Uuid> parent = {}) {
    // Waiting for the answer means the message is confirmed before the sync below clears the send
    // from the recorded requests. Tests can then count from zero.
    auto sent =
        client
            ->sendMessage(workspace.str(), channel.str(),
                          parent ? std::optional(parent->str()) : std::nullopt, std::move(body), {})
            .wait();
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A
    // failed send is recorded and gives an empty id.
    EXPECT_TRUE(sent) << sent.error().text();
    synced();
    return sent ? *Uuid::parse(*sent) : Uuid{};
  }

  // Reads the stored row itself and not the display record, so tests can check fields such as the
  // pin time. A missing row fails the test and yields a default message.
  Message cached_message(const Uuid& m) {
    auto text = cached(EntityKind::message, m);
    EXPECT_TRUE(text);
    return text ? json::from_text<Message>(*text).value() : Message{};
  }

  std::vector<MessageRecord> timeline(std::uint32_t limit = 50) {
    auto got = client->messages(workspace.str(), channel.str(), limit);
    EXPECT_TRUE(got) << got.error().text();
    return got ? *got : std::vector<MessageRecord>{};
  }

  std::string body_of(std::string_view mutation) const { return mutation_body(mutation); }

  // Matches the channel number 40 passed to the message builder in tests that write to the cache
  // directly.
  const Uuid channel = id(40);
  Uuid bob;
};

// Writes straight to the cache, so the results depend on how the client reads and not on what the
// server sends.
TEST_F(ChatTest, TimelineThreadAndPinsFromTheCache) {
  // 250 top-level messages a second apart, each with a reply a little later.
  with_store([&](Store& s) {
    for (unsigned n = 0; n < 250; ++n) {
      // Top-level messages get ids 1000 to 1249 and their replies 2000 to 2249. A reply falls half
      // a second after its parent, between two top-level messages, so a timeline that let replies
      // in would show them among the rest.
      const DateTime at = DateTime::from_unix_seconds(1'700'000'000 + n);
      Message top = test::message(1000 + n, 40, std::nullopt, at);
      top.workspace_id = workspace;
      Message reply = test::message(2000 + n, 40, 1000 + n, DateTime{at.seconds, 500'000'000});
      reply.workspace_id = workspace;
      if (n == 3) reply.pinned_by = bob;
      // The last argument marks the row as pending. That is so for the newest top-level message,
      // and below for the reply to the first one.
      ASSERT_TRUE(s.write(workspace.str(), EntityKind::message, top.id.str(), json::to_value(top),
                          n == 249));
      ASSERT_TRUE(s.write(workspace.str(), EntityKind::message, reply.id.str(),
                          json::to_value(reply), n == 0));
    }
  });
  const auto latest = timeline(200);
  ASSERT_EQ(latest.size(), 200u);
  // A limit of 200 out of 250 keeps the newest, listed oldest first: 50 are cut, so the list runs
  // from 1050 to 1249.
  EXPECT_EQ(latest.front().id, sid(1050));
  EXPECT_EQ(latest.back().id, sid(1249));
  EXPECT_TRUE(latest.back().pending);
  EXPECT_FALSE(latest.front().pending);
  EXPECT_TRUE(timeline(0).empty());
  // A channel id with its first character missing gives an empty list and not an error.
  EXPECT_TRUE(client->messages(workspace.str(), channel.str().substr(1), 5)->empty());

  // The first message of a thread is never pending there; its replies may be.
  with_store([&](Store& s) {
    // Writes the first message again, now as pending, to prove that the thread view ignores that
    // flag for its first entry.
    ASSERT_TRUE(s.write(workspace.str(), EntityKind::message, sid(1000),
                        json::to_value(test::message(1000, 40, std::nullopt,
                                                     DateTime::from_unix_seconds(1'700'000'000))),
                        true));
  });
  auto thread = client->thread(workspace.str(), sid(1000));
  ASSERT_TRUE(thread) << thread.error().text();
  ASSERT_EQ(thread->size(), 2u);
  EXPECT_FALSE((*thread)[0].pending);
  EXPECT_EQ((*thread)[1].id, sid(2000));
  EXPECT_TRUE((*thread)[1].pending);
  EXPECT_EQ((*thread)[1].parentId, sid(1000));

  // The same id in capitals is not found: the thread is looked up by the exact text of the id.
  std::string upper = sid(1000);
  // The cast to unsigned char is required because std::toupper is undefined for negative values.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(client->thread(workspace.str(), upper).error(),
            invalid("that message isn't on this device"));

  // A pinned reply is among the pins, named by its pinner.
  auto pins = client->pinned(workspace.str(), channel.str());
  ASSERT_TRUE(pins);
  ASSERT_EQ(pins->size(), 1u);
  EXPECT_EQ((*pins)[0].id, sid(2003));
  EXPECT_EQ((*pins)[0].pinnedByName, "Bob");

  // The names read are kept only while the members stay as they were: a rename and a guest
  // turn show at the next read.
  json::Value bobs = *server.with_store(
      [&](local::Store& s) { return std::optional<json::Value>(*s.member(workspace, bob)); });
  // Changes a copy of the server's member entity; the client sees the new name only after the
  // upsert and the sync.
  bobs["name"] = "Robert";
  server.upsert(workspace, "member", bobs);
  synced();
  pins = client->pinned(workspace.str(), channel.str());
  ASSERT_TRUE(pins);
  EXPECT_EQ((*pins)[0].pinnedByName, "Robert");
  ASSERT_TRUE(server.set_role(workspace, bob, "guest"));
  synced();
  with_store([&](Store& s) {
    // Its time is later than that of all the messages above, so a timeline limited to one row must
    // return it. Bob is the author, which lets the row show his new guest role.
    Message by_bob =
        test::message(3000, 40, std::nullopt, DateTime::from_unix_seconds(1'800'000'000));
    by_bob.workspace_id = workspace;
    by_bob.author_id = bob;
    ASSERT_TRUE(s.write(workspace.str(), EntityKind::message, by_bob.id.str(),
                        json::to_value(by_bob), false));
  });
  const auto newest = timeline(1);
  ASSERT_EQ(newest.size(), 1u);
  EXPECT_TRUE(newest[0].authorIsGuest);
}

// Follows one send from the local copy to the confirmed message, comparing the stored text and the
// request body exactly.
TEST_F(ChatTest, SendStoresTheTrimmedLocalCopyAndSendsOneMutation) {
  // The server's answer is held back until release_hung, which leaves time to inspect the pending
  // copy.
  auto held = start_held(
      client->sendMessage(workspace.str(), channel.str(), std::nullopt, "  hello  ", {}));
  // One call so far, for the local write; the answer has not arrived.
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  const auto rows = timeline();
  ASSERT_EQ(rows.size(), 1u);
  const std::string new_id = rows[0].id;
  // Compares the stored text as a whole, so key order, explicit nulls and empty lists count as
  // well. The body has lost its blanks, and the creation time is the client's clock.
  EXPECT_EQ(cached(EntityKind::message, *Uuid::parse(new_id)),
            fmt::format(R"({{"attachments":[],"author_id":"{}","author_name":"Ada",)"
                        R"("body":"hello","channel_id":"{}","created_at":"{}","deleted":false,)"
                        R"("edited_at":null,"id":"{}","last_reply_at":null,"mentions":[],)"
                        R"("parent_id":null,"pinned_at":null,"pinned_by":null,"reactions":[],)"
                        R"("reply_count":0,"workspace_id":"{}"}})",
                        me.str(), channel.str(), kNow, new_id, workspace.str()));
  EXPECT_TRUE(rows[0].pending);
  EXPECT_TRUE(rows[0].isMine);
  server.release_hung();
  auto sent = held.get();
  ASSERT_TRUE(sent) << sent.error().text();
  // The id is chosen by the client before sending and stays the same once confirmed, so the row is
  // not replaced by one with another id.
  EXPECT_EQ(*sent, new_id);
  // The upper four bits of byte 6 hold the UUID version; 7 is the kind that begins with a
  // timestamp.
  EXPECT_EQ(Uuid::parse(new_id)->bytes()[6] >> 4, 7);
  EXPECT_EQ(mutation_bodies(),
            std::vector<std::string>{body_of(fmt::format(
                R"({{"type":"send_message","id":"{}","channel_id":"{}","parent_id":null,)"
                R"("body":"hello","attachments":[]}})",
                new_id, channel.str()))});
  EXPECT_FALSE(timeline().at(0).pending);

  // Without a cached member of the person, the local copy carries no author name.
  with_store([&](Store& s) {
    // Restoring a row to nothing removes it, which leaves the client signed in but without its own
    // member entry.
    ASSERT_TRUE(s.restore(workspace.str(), EntityKind::member, member_id.str(), std::nullopt));
  });
  held = start_held(client->sendMessage(workspace.str(), channel.str(), std::nullopt, "x", {}));
  const auto rows_now = timeline();
  // The confirmed message from above is in the timeline too, so the new one is found by its
  // pending flag.
  const auto local = std::find_if(rows_now.begin(), rows_now.end(),
                                  [](const MessageRecord& r) { return r.pending; });
  ASSERT_NE(local, rows_now.end());
  EXPECT_EQ(local->authorName, "");
  EXPECT_EQ(local->body, "x");
  server.release_hung();
  ASSERT_TRUE(held.get());
}

// A reply also updates its parent's reply count and last reply time. Both rows are written
// locally, and both must be undone when the server refuses.
TEST_F(ChatTest, ReplyWritesTwoObjectsAndRollsBothBack) {
  const Uuid root = posted("root");
  const std::string before = cached(EntityKind::message, root).value();

  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"no"})");
  auto held = client->sendMessage(workspace.str(), channel.str(), root.str(), "re", {}).wait();
  EXPECT_EQ(held.error(), CoreError(CoreError::Server{403, "no"}));
  // One change for the local write and one for the rollback, each covering both rows.
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
  // The parent must be restored to exactly the text it had, not merely to an equal count.
  EXPECT_EQ(cached(EntityKind::message, root), before);
  EXPECT_EQ(pending(EntityKind::message, root), false);
  EXPECT_EQ(timeline().size(), 1u);
  EXPECT_EQ(client->thread(workspace.str(), root.str())->size(), 1u);

  auto sending =
      start_held(client->sendMessage(workspace.str(), channel.str(), root.str(), "re", {}));
  const Message first = cached_message(root);
  EXPECT_EQ(first.reply_count, 1);
  EXPECT_EQ(first.last_reply_at, utc(kNow));
  // The parent counts as pending in the timeline because the reply changed its row, yet the thread
  // view shows it as settled.
  EXPECT_TRUE(timeline().at(0).pending);
  EXPECT_FALSE(client->thread(workspace.str(), root.str())->at(0).pending);
  server.release_hung();
  ASSERT_TRUE(sending.get());
  EXPECT_EQ(mutation_bodies().size(), 2u);  // the refused one and this one

  // A reply of a reply is the server's to refuse, after the local copies.
  const Uuid reply = *Uuid::parse(client->thread(workspace.str(), root.str())->at(1).id);
  // The client does not check the depth of the thread itself: the parent is in the cache, so the
  // reply is written and sent, and the refusal then clears the parent's pending flag.
  EXPECT_EQ(
      client->sendMessage(workspace.str(), channel.str(), reply.str(), "deeper", {}).wait().error(),
      CoreError(CoreError::Server{400, "send_message: `parent_id` is a reply itself"}));
  EXPECT_EQ(pending(EntityKind::message, reply), false);
}

// The first problem found decides the error, and a send that fails these checks leaves no trace in
// the cache, the listener or the requests.
TEST_F(ChatTest, SendChecksInOrder) {
  const AttachmentRecord bad_file{"file?", "a.txt", "text/plain", 1, false};
  const AttachmentRecord file{sid(70), "a.png", "image/png", 1, true};
  struct Case {
    std::string ws, ch;
    std::optional<std::string> parent;
    std::string body;
    std::vector<AttachmentRecord> files;
    CoreError error;
  };
  // The first three cases are wrong in several places at once, and each corrects one more id,
  // which fixes the order: workspace, channel, parent. The blank body includes a no-break space,
  // so trimming must cover more than ASCII. The last parent is a well-formed id but is not in the
  // cache.
  const Case cases[] = {
      {"w?", "c?", "p?", "", {bad_file}, invalid("not an id: w?")},
      {workspace.str(), "c?", "p?", "", {bad_file}, invalid("not an id: c?")},
      {workspace.str(), channel.str(), "p?", "", {bad_file}, invalid("not an id: p?")},
      {workspace.str(),
       channel.str(),
       std::nullopt,
       " \t\u00a0",
       {},
       invalid("a message can't be empty")},
      {workspace.str(),
       channel.str(),
       std::nullopt,
       "x",
       {file, bad_file},
       invalid("not an id: file?")},
      {workspace.str(),
       channel.str(),
       sid(77),
       "x",
       {},
       invalid("that message isn't on this device")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(client->sendMessage(c.ws, c.ch, c.parent, c.body, c.files).wait().error(), c.error)
        << c.error.message();
  }
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_TRUE(timeline().empty());

  // Blanks with a file make a message of the file alone.
  auto held =
      start_held(client->sendMessage(workspace.str(), channel.str(), std::nullopt, "  ", {file}));
  const auto rows = timeline();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].body, "");
  EXPECT_EQ(rows[0].attachments, std::vector{file});
  server.release_hung();
  // The server does not know the file. Its refusal comes after the local copy was written, and the
  // timeline must be empty again afterwards.
  EXPECT_EQ(held.get().error(), CoreError(CoreError::Server{404, "send_message: no such file"}));
  // The request carries just the attachment's id, while the local copy above keeps the full file
  // details.
  EXPECT_THAT(mutation_bodies().at(0),
              testing::HasSubstr(fmt::format(R"("body":"","attachments":["{}"]}})", sid(70))));
  EXPECT_TRUE(timeline().empty());

  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(signed_out->sendMessage(workspace.str(), channel.str(), std::nullopt, "x", {})
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

// Covers where the local copy and the server's copy differ, what a deletion clears, and the
// rollback when nobody is signed in.
TEST_F(ChatTest, EditAndDelete) {
  const Uuid m = posted("first");
  auto held = start_held(client->editMessage(workspace.str(), m.str(), "  word  "));
  Message local = cached_message(m);
  EXPECT_EQ(local.body, "word");
  EXPECT_EQ(local.edited_at, utc(kNow));
  server.release_hung();
  ASSERT_TRUE(held.get());
  // The request carries the text as typed, although the local copy was trimmed. When the answer
  // arrives, the server's untrimmed copy replaces the local one.
  EXPECT_EQ(
      mutation_bodies().at(0),
      body_of(fmt::format(R"({{"type":"edit_message","id":"{}","body":"  word  "}})", m.str())));
  EXPECT_EQ(cached_message(m).body, "  word  ");  // the server's copy
  // Unlike sending, editing accepts an empty body.
  ASSERT_TRUE(client->editMessage(workspace.str(), m.str(), "").wait());

  // Deleting empties the message but keeps its replies' count and its mentions.
  const Uuid reply = posted("re", m);
  // The pin and the reaction are there so that the deletion has something to clear.
  ASSERT_TRUE(client->togglePin(workspace.str(), m.str()).wait());
  ASSERT_TRUE(client->toggleReaction(workspace.str(), m.str(), "👍").wait());
  Message edited = cached_message(m);
  // Mentions and an attachment are put directly into the cached row, keeping the pin, reaction and
  // reply count read just before.
  with_store([&](Store& s) {
    edited.mentions = {bob};
    edited.attachments = {{id(70), "a.png", "image/png", 1}};
    ASSERT_TRUE(
        s.write(workspace.str(), EntityKind::message, m.str(), json::to_value(edited), false));
  });
  synced();
  held = start_held(client->deleteMessage(workspace.str(), m.str()));
  local = cached_message(m);
  EXPECT_TRUE(local.deleted);
  EXPECT_EQ(local.body, "");
  EXPECT_TRUE(local.reactions.empty());
  EXPECT_TRUE(local.attachments.empty());
  EXPECT_EQ(local.pinned_by, std::nullopt);
  EXPECT_EQ(local.pinned_at, std::nullopt);
  EXPECT_EQ(local.reply_count, 1);
  EXPECT_EQ(local.mentions, std::vector{bob});
  // A deleted message keeps its place in the timeline, marked as deleted, but leaves the list of
  // pins.
  EXPECT_TRUE(timeline().at(0).deleted);
  EXPECT_TRUE(client->pinned(workspace.str(), channel.str())->empty());
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(mutation_bodies().at(0),
            body_of(fmt::format(R"({{"type":"delete_message","id":"{}"}})", m.str())));
  EXPECT_EQ(cached_message(reply).body, "re");

  // Without a session the local copy is written, refused and rolled back.
  auto signed_out = make_client(client_options(), "signed-out");
  auto heard = std::make_shared<test::Recorder>();
  signed_out->setListener(heard);
  const std::string before = cached(EntityKind::message, reply).value();
  {
    // This client has its own cache, so the message is copied there first. The inner block lets go
    // of the store before the edit, which has to write to it.
    CacheLock s = inner_of(*signed_out)->lock_store();
    ASSERT_TRUE(s->write(workspace.str(), EntityKind::message, reply.str(),
                         json::parse(before).value(), false));
  }
  EXPECT_TRUE(signed_out->editMessage(workspace.str(), reply.str(), "x")
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
  // Two changes again: the local write and its rollback.
  EXPECT_EQ(heard->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
  CacheLock s = inner_of(*signed_out)->lock_store();
  EXPECT_EQ(s->raw(EntityKind::message, reply.str()).value(), before);
}

// Both toggles decide their direction from the cached message, while the request merely says to
// toggle.
TEST_F(ChatTest, ReactionsAndPins) {
  const Uuid m = posted("hi");
  ASSERT_TRUE(client->toggleReaction(workspace.str(), m.str(), "👍").wait());
  ASSERT_TRUE(client->toggleReaction(workspace.str(), m.str(), "🎉").wait());
  auto rows = timeline();
  ASSERT_EQ(rows.at(0).reactions.size(), 2u);
  EXPECT_EQ(rows[0].reactions[0], (ReactionRecord{"👍", 1, true, {"Ada"}}));
  ASSERT_TRUE(client->toggleReaction(workspace.str(), m.str(), "👍").wait());
  EXPECT_EQ(timeline().at(0).reactions, (std::vector<ReactionRecord>{{"🎉", 1, true, {"Ada"}}}));
  // The third request is identical to the first although it takes the reaction away; nothing in
  // the body tells adding from removing.
  EXPECT_EQ(mutation_bodies(),
            (std::vector<std::string>{
                body_of(fmt::format(R"({{"type":"toggle_reaction","message_id":"{}","emoji":"👍"}})",
                                    m.str())),
                body_of(fmt::format(R"({{"type":"toggle_reaction","message_id":"{}","emoji":"🎉"}})",
                                    m.str())),
                body_of(fmt::format(R"({{"type":"toggle_reaction","message_id":"{}","emoji":"👍"}})",
                                    m.str()))}));

  // Pinned by someone else: one toggle unpins it.
  json::Value theirs = *server.object(workspace, "message", m);
  theirs["pinned_by"] = bob.str();
  theirs["pinned_at"] = "2026-01-10T11:00:00Z";
  server.upsert(workspace, "message", theirs);
  // This sync also clears the three reaction requests, so the pin toggle below is the first
  // recorded mutation.
  synced();
  EXPECT_EQ(client->pinned(workspace.str(), channel.str())->at(0).pinnedByName, "Bob");
  auto held = start_held(client->togglePin(workspace.str(), m.str()));
  // The person signed in did not set this pin, yet the toggle removes it and does not take it
  // over. The next toggle pins again under their own id and the client's time.
  EXPECT_EQ(cached_message(m).pinned_by, std::nullopt);
  server.release_hung();
  ASSERT_TRUE(held.get());
  held = start_held(client->togglePin(workspace.str(), m.str()));
  EXPECT_EQ(cached_message(m).pinned_by, me);
  EXPECT_EQ(cached_message(m).pinned_at, utc(kNow));
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(mutation_bodies().at(0),
            body_of(fmt::format(R"({{"type":"toggle_pin","message_id":"{}"}})", m.str())));

  // Ids parse in order before the session or the cache are asked.
  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_EQ(signed_out->togglePin("w?", "m?").wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(signed_out->toggleReaction(workspace.str(), "m?", "x").wait().error(),
            invalid("not an id: m?"));
  EXPECT_TRUE(signed_out->toggleReaction(workspace.str(), m.str(), "x")
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
  EXPECT_EQ(client->togglePin(workspace.str(), sid(77)).wait().error(),
            invalid("that message isn't on this device"));
}

// The read mark is stored per channel and moves to the newest confirmed message, replies included.
TEST_F(ChatTest, MarkReadUpToTheNewestConfirmedMessage) {
  const std::string ch = channel.str();
  // Nothing confirmed: nothing sent.
  ASSERT_TRUE(client->markRead(workspace.str(), ch).wait());
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());

  const Uuid root = posted("root");
  const Uuid reply = posted("re", root);
  auto held = start_held(client->markRead(workspace.str(), ch));
  const auto mark = json::from_text<ReadState>(cached(EntityKind::read_state, channel).value());
  ASSERT_TRUE(mark);
  // The read state uses the channel's id as its own, so it can be looked up by channel.
  EXPECT_EQ(mark->id, channel);
  EXPECT_EQ(mark->user_id, me);
  // The newest message is the reply, so the mark takes the reply's creation time and the request
  // names the reply, not the root.
  EXPECT_EQ(mark->last_read_at, cached_message(reply).created_at);
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{body_of(fmt::format(
          R"({{"type":"mark_read","channel_id":"{}","message_id":"{}"}})", ch, reply.str()))});

  // The mark reaches the newest message already; a pending newer one does not count.
  server.clear_requests();
  ASSERT_TRUE(client->markRead(workspace.str(), ch).wait());
  auto sending = start_held(client->sendMessage(workspace.str(), ch, std::nullopt, "new", {}));
  // Forgets the held send's own request, so an empty list below proves that marking as read sent
  // nothing.
  server.clear_requests();
  ASSERT_TRUE(client->markRead(workspace.str(), ch).wait());
  EXPECT_TRUE(mutation_bodies().empty());
  server.release_hung();
  ASSERT_TRUE(sending.get());

  EXPECT_EQ(client->markRead(workspace.str(), "c?").wait().error(), invalid("not an id: c?"));
}

// Checks the member list after a sync: sorted by name, including the person signed in, with
// statuses judged by the client's clock.
TEST_F(ChatTest, MembersWithPresenceAndAdminRights) {
  ASSERT_TRUE(server.set_role(workspace, me, "owner"));
  const Uuid guest = server.add_person("gus@example.com", "gus");
  server.add_member(workspace, guest, "guest");
  json::Value bobs = *server.with_store(
      [&](local::Store& s) { return std::optional<json::Value>(*s.member(workspace, bob)); });
  bobs["status_emoji"] = ":meeting:";
  // One minute after the client's fixed time, so the status is still visible to the first client.
  bobs["status_clear_at"] = "2026-01-10T12:01:00Z";
  server.upsert(workspace, "member", bobs);
  synced();

  auto members = client->members(workspace.str());
  ASSERT_TRUE(members) << members.error().text();
  ASSERT_EQ(members->size(), 3u);
  EXPECT_EQ((*members)[0].name, "Ada");
  EXPECT_TRUE((*members)[0].isMe);
  EXPECT_EQ((*members)[1].name, "Bob");
  EXPECT_EQ((*members)[1].statusEmoji, ":meeting:");
  EXPECT_EQ((*members)[1].statusClearAt, utc("2026-01-10T12:01:00Z").seconds);
  EXPECT_EQ((*members)[2].name, "gus");
  EXPECT_TRUE((*members)[2].isGuest);
  for (const auto& m : *members) EXPECT_FALSE(m.online) << m.name;
  EXPECT_TRUE(client->isAdmin(workspace.str()));

  // The same status a minute later by the client's clock is over.
  ClientOptions later = client_options();
  // Exactly the clear time, at which the status is already over. The second client signs in and
  // syncs for itself, as it cannot rely on the first one's cache.
  later.clock = [] { return utc("2026-01-10T12:01:00Z"); };
  auto other = make_client(later, "later");
  test::sign_in(*other);
  ASSERT_TRUE(other->sync(workspace.str()).wait());
  EXPECT_EQ(other->members(workspace.str())->at(1).statusEmoji, std::nullopt);

  // An unknown workspace gives an empty list and no admin rights, not an error.
  EXPECT_TRUE(client->members("nobody")->empty());
  EXPECT_FALSE(client->isAdmin("nobody"));
  ASSERT_TRUE(server.set_role(workspace, me, "member"));
  // The rights are read from the cached member, so the new role takes effect after this sync.
  synced();
  EXPECT_FALSE(client->isAdmin(workspace.str()));
  ASSERT_TRUE(client->signOut());
  EXPECT_FALSE(client->isAdmin(workspace.str()));
}

}  // namespace chat_test
}  // namespace vusk

/*
 * Checks channel logic in two layers: functions that build header data, local names and
 * conversation keys from plain records, and client calls run against a local server. A typical
 * write test starts the call with its answer held back, looks at the local copy and its pending
 * mark, releases the answer, and then compares the exact JSON that was sent. synced() empties the
 * listener's calls and the request log, so counts taken after it belong to the step under test.
 * Bad ids, unknown channels, missing sessions and server refusals are covered too, including which
 * of them is reported when several apply at once.
 */
#include "core/channels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/channels_p.h"
#include "core/engine/frame.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace channels_test {

using test::id;
using test::sid;

// Gives ids in a spelling that parses to the same Uuid but differs as text wherever it has
// letters. The cast to unsigned char is needed because toupper is undefined for negative values
// other than EOF.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The record's own id is the user's plus 500, so user 11 has member record 511. Code that mixed up
// the two kinds of id would find nobody.
Member member(unsigned user, std::string name, Role role = Role::member) {
  Member m;
  m.id = id(500 + user);
  m.workspace_id = id(1);
  m.user_id = id(user);
  m.name = std::move(name);
  m.role = role;
  return m;
}

// Members keep the given order and their repeats, since several table rows depend on both. A
// direct channel gets no name, so its title has to come from its members.
Channel channel_of(ChannelKind kind, std::vector<unsigned> members) {
  Channel c;
  c.id = id(40);
  c.workspace_id = id(1);
  c.name = kind == ChannelKind::direct ? "" : "design";
  c.kind = kind;
  for (unsigned m : members) c.member_ids.push_back(id(m));
  c.description = "about";
  return c;
}

// ---------------------------------------------------------------------------------------------
// The header data

TEST(ChannelInfo, Table) {
  // 10 is the person; 11 and 12 are members; 13 a guest; 14 has no member record.
  const std::vector<Member> members{member(10, "Ada"), member(11, "bea"), member(12, "Al"),
                                    member(13, "Gus", Role::guest)};
  const std::vector<Member> me_a_guest{member(10, "Ada", Role::guest), member(11, "bea")};
  auto settings = [](std::optional<NotifyLevel> level, bool muted) {
    return std::optional(ChannelSettings{.id = id(40), .level = level, .muted = muted});
  };
  struct Case {
    const char* what;
    Channel channel;
    std::optional<Uuid> me;
    std::vector<Member> members;
    std::optional<ChannelSettings> settings;
    // expected
    std::string title;
    NotifyLevelRecord level;
    bool level_is_default, muted, can_leave, can_add;
    std::optional<unsigned> other;
    std::uint32_t guests;
  };
  using K = ChannelKind;
  using L = NotifyLevelRecord;
  // Without a chosen level, direct conversations default to all and other channels to mentions;
  // muting leaves that default in place. Adding people needs a channel that is not direct and a
  // person who is not a guest. Leaving is possible for a private channel or a conversation of
  // three, but not for a public channel or a conversation of one or two.
  const Case cases[] = {
      {"public, no settings", channel_of(K::public_, {}), id(10), members, std::nullopt, "design",
       L::mentions, true, false, false, true, std::nullopt, 0},
      {"private: may leave", channel_of(K::private_, {10, 13, 13}), id(10), members, std::nullopt,
       "design", L::mentions, true, false, true, true, std::nullopt, 1},
      {"private, seen by a guest", channel_of(K::private_, {10, 11}), id(10), me_a_guest,
       std::nullopt, "design", L::mentions, true, false, true, false, std::nullopt, 1},
      {"settings without a level", channel_of(K::public_, {}), id(10), members,
       settings(std::nullopt, true), "design", L::mentions, true, true, false, true, std::nullopt,
       0},
      {"level nothing", channel_of(K::public_, {}), id(10), members,
       settings(NotifyLevel::nothing, false), "design", L::nothing, false, false, false, true,
       std::nullopt, 0},
      {"two people, the other first", channel_of(K::direct, {11, 10}), id(10), members,
       std::nullopt, "bea", L::all, true, false, false, false, 11u, 0},
      {"two people, the other second", channel_of(K::direct, {10, 11}), id(10), members,
       std::nullopt, "bea", L::all, true, false, false, false, 11u, 0},
      {"three people sorted without case", channel_of(K::direct, {10, 11, 12}), id(10), members,
       std::nullopt, "Al, bea", L::all, true, false, true, false, std::nullopt, 0},
      {"with oneself", channel_of(K::direct, {10}), id(10), members, std::nullopt, "Ada (you)",
       L::all, true, false, false, false, std::nullopt, 0},
      {"twice oneself", channel_of(K::direct, {10, 10}), id(10), members, std::nullopt, "Ada (you)",
       L::all, true, false, false, false, std::nullopt, 0},
      {"a member without a record", channel_of(K::direct, {10, 14}), id(10), members, std::nullopt,
       "Someone", L::all, true, false, false, false, 14u, 0},
      {"no session lists everyone", channel_of(K::direct, {10, 11}), std::nullopt, members,
       std::nullopt, "Ada, bea", L::all, true, false, false, false, 10u, 0},
      {"a conversation with nobody", channel_of(K::direct, {}), std::nullopt, members, std::nullopt,
       "", L::all, true, false, false, false, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Titles of conversations leave the person out: {10, 11, 12} seen by 10 gives bea and Al,
    // sorted to "Al, bea". With nobody else left the person's own name gets "(you)", and a member
    // without a record becomes "Someone". Without a session there is nobody to leave out, so {10,
    // 11} lists both and 10 counts as the other one.
    const ChannelInfo got = channels::info(c.channel, c.me, c.members, c.settings);
    EXPECT_EQ(got.id, sid(40));
    EXPECT_EQ(got.title, c.title);
    EXPECT_EQ(got.level, c.level);
    EXPECT_EQ(got.levelIsDefault, c.level_is_default);
    EXPECT_EQ(got.muted, c.muted);
    EXPECT_EQ(got.canLeave, c.can_leave);
    EXPECT_EQ(got.canAddPeople, c.can_add);
    EXPECT_EQ(got.otherUserId, c.other ? std::optional(sid(*c.other)) : std::nullopt);
    // Counts different guests among the channel's listed members: {10, 13, 13} gives 1, while
    // memberIds still has three entries. A public channel lists nobody and so gives 0, even with a
    // guest in the workspace.
    EXPECT_EQ(got.guestCount, c.guests);
    EXPECT_EQ(got.memberIds.size(), c.channel.member_ids.size());
    EXPECT_EQ(got.description, "about");
  }
}

TEST(ChannelInfo, LocalNamesAndConversationKeys) {
  // Outer white space goes, including a no-break space, letters become lower case beyond ASCII
  // too, and each inner space becomes one hyphen, so two spaces give two. An inner tab is left as
  // it is.
  const std::pair<const char*, const char*> names[] = {
      {"  Design Team ", "design-team"}, {"a  b", "a--b"}, {"a\tb", "a\tb"}, {" \u00a0", ""},
      {"ÉQUIPE Nord", "équipe-nord"},
  };
  for (const auto& [typed, local] : names) EXPECT_EQ(channels::local_name(typed), local) << typed;

  // The key is sorted and free of repeats, so 3, 1, 3, 2 gives 1, 2, 3 and the order in which
  // people were picked makes no difference.
  EXPECT_EQ(channels::conversation_key({id(3), id(1), id(3), id(2)}),
            (std::vector<Uuid>{id(1), id(2), id(3)}));
  const std::vector<Channel> all{channel_of(ChannelKind::private_, {1, 2}),
                                 channel_of(ChannelKind::direct, {2, 1, 1}),
                                 channel_of(ChannelKind::direct, {2, 1})};
  // Three channels hold persons 1 and 2, but the first is private and the second lists 1 twice, so
  // the third is the match. The result points into the vector passed in, which must therefore
  // outlive it.
  EXPECT_EQ(channels::find_conversation(all, {id(1), id(2)}), &all[2]);
  EXPECT_EQ(channels::find_conversation(all, {id(1)}), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Against the local server

class ChannelsTest : public test::SyncFixture {
 protected:
  // The base SetUp has to run first, because the code below uses its server, workspace, person and
  // client. The private channel lists the person and then Bob, an order later tests compare
  // against; Cy stays outside it so that tests have someone to add.
  void SetUp() override {
    SyncFixture::SetUp();
    bob = server.add_person("bob@example.com", "Bob");
    server.add_member(workspace, bob, "member");
    cy = server.add_person("cy@example.com", "Cy");
    server.add_member(workspace, cy, "member");
    json::Value c = local::blank_entity("channel");
    c["id"] = channel.str();
    c["workspace_id"] = workspace.str();
    c["name"] = "design";
    c["kind"] = "private";
    c["member_ids"] = json::Value::empty_array();
    c["member_ids"].push_back(me.str());
    c["member_ids"].push_back(bob.str());
    server.upsert(workspace, "channel", c);
    synced();
  }

  // Catches up first and clears afterwards; the other way round, the sync's own request and
  // listener calls would be counted in the test.
  void synced() {
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    listener->clear();
    server.clear_requests();
  }

  // Uses EXPECT because ASSERT needs a function that returns void. A missing channel is recorded
  // as a failure and an empty one is returned, so the test goes on to its comparisons and does not
  // dereference nothing.
  Channel cached_channel(const std::string& channel_id) {
    auto text = cached(EntityKind::channel, Uuid::parse(channel_id).value());
    EXPECT_TRUE(text) << channel_id;
    return text ? json::from_text<Channel>(*text).value() : Channel{};
  }

  std::vector<Channel> conversations() {
    auto all = with_store([&](Store& s) { return s.all<Channel>(workspace.str()).value(); });
    std::erase_if(all, [](const Channel& c) { return c.kind != ChannelKind::direct; });
    return all;
  }

  // Writes the inside of a JSON array, without the brackets, in the given order and with repeats.
  // An empty list gives empty text, which fits between the brackets as well.
  std::string ids(std::vector<Uuid> list) const {
    std::string out;
    for (const Uuid& u : list) out += (out.empty() ? "\"" : ",\"") + u.str() + "\"";
    return out;
  }

  const Uuid channel = id(0xabc);  // letters, so its upper-case text differs
  Uuid bob, cy;
};

TEST_F(ChannelsTest, CreateKeepsTheTypedNameForTheServer) {
  // The name has outer spaces and capitals, the person is among the members and Bob is there
  // twice, so that the local copy and the request can be seen to treat the same input differently.
  auto held =
      start_held(client->createChannel(workspace.str(), "  Design Team ", true,
                                       {bob.str(), me.str(), bob.str()}, " about ", std::nullopt));
  ASSERT_EQ(listener->calls(), std::vector{test::change(workspace)});
  const auto rows =
      with_store([&](Store& s) { return s.all_with_pending<Channel>(workspace.str()).value(); });
  // The fixture's channel is the one other row, so the row with a different id is the channel just
  // made.
  const auto made =
      std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.record.id != channel; });
  ASSERT_NE(made, rows.end());
  EXPECT_TRUE(made->pending);
  EXPECT_EQ(made->record.name, "design-team");
  // The local list puts the person first and drops their entry from the given ids, but keeps Bob's
  // repeat. The request below sends the ids in the order they were given.
  EXPECT_EQ(made->record.member_ids, (std::vector<Uuid>{me, bob, bob}));
  EXPECT_EQ(made->record.description, "about");
  EXPECT_EQ(made->record.kind, ChannelKind::private_);
  server.release_hung();
  auto result = held.get();
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(*result, made->record.id.str());
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"create_channel","id":"{}","name":"  Design Team ","is_private":true,)"
                R"("member_ids":[{}],"description":"about","project_id":null}})",
                *result, ids({bob, me, bob})))});
  // The server's copy replaces the local one.
  EXPECT_EQ(cached_channel(*result).name, "  Design Team ");
  // The server's list has Bob once and follows the order of the request, which shows that the
  // local guess was replaced and not merged.
  EXPECT_EQ(cached_channel(*result).member_ids, (std::vector<Uuid>{bob, me}));

  // A public channel lists nobody here; the request still names the people.
  held =
      start_held(client->createChannel(workspace.str(), "", false, {cy.str()}, "", std::nullopt));
  // Read while the answer is still held, so this is the client's own version of the channel. Its
  // empty name tells it from "design".
  const auto public_rows =
      with_store([&](Store& s) { return s.all<Channel>(workspace.str()).value(); });
  EXPECT_TRUE(std::any_of(public_rows.begin(), public_rows.end(), [](const Channel& c) {
    return c.kind == ChannelKind::public_ && c.member_ids.empty() && c.name.empty();
  }));
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_THAT(mutation_bodies().at(1),
              testing::HasSubstr(
                  fmt::format(R"("name":"","is_private":false,"member_ids":["{}"])", cy.str())));

  // The project is checked before the session and the members.
  auto signed_out = make_client(client_options(), "signed-out");
  // Three things are wrong with this call: the project id, the missing session and the member id.
  // The project is the one reported. With no project given, the next call reports the session,
  // still ahead of "m?".
  EXPECT_EQ(signed_out->createChannel(workspace.str(), "x", true, {"m?"}, "", "p?").wait().error(),
            invalid("not an id: p?"));
  EXPECT_TRUE(signed_out->createChannel(workspace.str(), "x", true, {"m?"}, "", std::nullopt)
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
  EXPECT_EQ(client->createChannel(workspace.str(), "x", true, {bob.str(), "m?"}, "", std::nullopt)
                .wait()
                .error(),
            invalid("not an id: m?"));
}

TEST_F(ChannelsTest, OpenDmFindsTheConversationOrMakesIt) {
  auto first = client->openDm(workspace.str(), {bob.str()}).wait();
  ASSERT_TRUE(first) << first.error().text();
  // The request names Bob alone; the person making it is left for the server to add.
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(fmt::format(
          R"({{"type":"create_direct","id":"{}","member_ids":["{}"]}})", *first, bob.str()))});
  synced();

  // Naming oneself, repeating a person or writing an id in capitals leads to the same two people,
  // so the existing id comes back without a request or a listener call.
  for (const std::vector<std::string>& again :
       {std::vector{bob.str(), me.str()}, std::vector{upper(bob.str()), bob.str()}}) {
    EXPECT_EQ(client->openDm(workspace.str(), again).wait(), Result<std::string>(*first));
  }
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());

  // More people make another conversation; a private channel of the same people is no match.
  auto three = client->openDm(workspace.str(), {cy.str(), bob.str()}).wait();
  ASSERT_TRUE(three);
  EXPECT_NE(*three, *first);
  // The two ids come from the server, so which is lower is not known beforehand. They were passed
  // as Cy, Bob and must be sent in ascending order.
  const Uuid lo = std::min(bob, cy), hi = std::max(bob, cy);
  EXPECT_EQ(cached_channel(*three).member_ids.size(), 3u);
  EXPECT_THAT(mutation_bodies().at(0),
              testing::HasSubstr(fmt::format(R"("member_ids":["{}","{}"])", lo.str(), hi.str())));
  synced();
  // Taking Bob out and putting him back rewrites the private channel, which again holds exactly
  // the person and Bob. Opening a conversation with Bob must still give the direct one.
  ASSERT_TRUE(client->removeChannelMember(workspace.str(), channel.str(), bob.str()).wait());
  ASSERT_TRUE(client->addChannelMembers(workspace.str(), channel.str(), {bob.str()}).wait());
  synced();
  auto with_bob = client->openDm(workspace.str(), {bob.str()}).wait();
  EXPECT_EQ(with_bob, Result<std::string>(*first));

  // With oneself: the person alone, sent with nobody else.
  auto self = client->openDm(workspace.str(), {}).wait();
  ASSERT_TRUE(self);
  EXPECT_EQ(
      mutation_bodies().back(),
      mutation_body(fmt::format(R"({{"type":"create_direct","id":"{}","member_ids":[]}})", *self)));
  // One with Bob, one with Bob and Cy, and one with oneself. The searches in between added none.
  EXPECT_EQ(conversations().size(), 3u);
  EXPECT_EQ(client->openDm(workspace.str(), {me.str()}).wait(), Result<std::string>(*self));
}

TEST_F(ChannelsTest, MembershipWrites) {
  // Bob is already a member and Cy is named twice. The local list gains Cy once, while the request
  // sends the three ids as given.
  auto held = start_held(
      client->addChannelMembers(workspace.str(), channel.str(), {bob.str(), cy.str(), cy.str()}));
  EXPECT_EQ(cached_channel(channel.str()).member_ids, (std::vector<Uuid>{me, bob, cy}));
  EXPECT_EQ(pending(EntityKind::channel, channel), true);
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(
                fmt::format(R"({{"type":"add_channel_members","channel_id":"{}","user_ids":[{}]}})",
                            channel.str(), ids({bob, cy, cy})))});

  // Every entry of the person goes; the request goes for someone who is not a member, too.
  with_store([&](Store& s) {
    Channel c =
        json::from_text<Channel>(s.raw(EntityKind::channel, channel.str()).value().value()).value();
    c.member_ids = {bob, me, bob};
    ASSERT_TRUE(
        s.write(workspace.str(), EntityKind::channel, channel.str(), json::to_value(c), false));
  });
  server.clear_requests();
  held = start_held(client->removeChannelMember(workspace.str(), channel.str(), bob.str()));
  EXPECT_EQ(cached_channel(channel.str()).member_ids, std::vector{me});
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"remove_channel_member","channel_id":"{}","user_id":"{}"}})",
                channel.str(), bob.str()))});

  // Ids in order; then the channel by its exact text.
  EXPECT_EQ(client->addChannelMembers("w?", "c?", {"u?"}).wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(
      client->addChannelMembers(workspace.str(), channel.str(), {bob.str(), "u?"}).wait().error(),
      invalid("not an id: u?"));
  const CoreError missing = invalid("that conversation isn't on this device");
  // The capitals parse as a valid id, yet the row is looked up by the text as given, so it is not
  // found. The empty list of people does not skip that lookup.
  EXPECT_EQ(client->addChannelMembers(workspace.str(), upper(channel.str()), {}).wait().error(),
            missing);
  EXPECT_EQ(client->removeChannelMember(workspace.str(), sid(77), bob.str()).wait().error(),
            missing);
}

// Other writes here change the local copy at once and mark it pending. Leaving waits for the
// server, so while the answer is held the row, its mark and the listener must all be untouched.
TEST_F(ChannelsTest, LeaveChangesNothingBeforeTheAnswer) {
  const auto before = cached(EntityKind::channel, channel);
  auto held = start_held(client->leaveChannel(workspace.str(), channel.str()));
  EXPECT_EQ(cached(EntityKind::channel, channel), before);
  EXPECT_EQ(pending(EntityKind::channel, channel), false);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(
                fmt::format(R"({{"type":"leave_channel","channel_id":"{}"}})", channel.str()))});
  // A private channel is gone for the person who left it.
  EXPECT_FALSE(cached(EntityKind::channel, channel));

  listener->clear();
  // By now the channel is no longer cached, and the request is sent regardless: the server's
  // refusal comes back as the error, and one change is still announced for the workspace.
  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"not in it"})");
  EXPECT_EQ(client->leaveChannel(workspace.str(), channel.str()).wait().error(),
            CoreError(CoreError::Server{403, "not in it"}));
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
}

TEST_F(ChannelsTest, DescriptionAndProjectPatches) {
  json::Value p = local::blank_entity("project");
  p["id"] = sid(60);
  p["workspace_id"] = workspace.str();
  p["name"] = "Web";
  server.upsert(workspace, "project", p);
  synced();

  ASSERT_TRUE(client->setChannelDescription(workspace.str(), channel.str(), "  the plan ").wait());
  // The project id is passed in capitals, but the cached record and the request below both carry
  // its canonical form.
  ASSERT_TRUE(client->setChannelProject(workspace.str(), channel.str(), upper(sid(60))).wait());
  EXPECT_EQ(cached_channel(channel.str()).project_id, id(60));
  // No project means "remove it", so the patch has to contain an explicit null. Leaving the field
  // out would read as no change.
  auto held = start_held(client->setChannelProject(workspace.str(), channel.str(), std::nullopt));
  EXPECT_EQ(cached_channel(channel.str()).project_id, std::nullopt);
  EXPECT_EQ(cached_channel(channel.str()).description, "the plan");
  server.release_hung();
  ASSERT_TRUE(held.get());
  const std::string c = channel.str();
  // Each patch carries the one field that was set, so writing a description cannot overwrite a
  // project that someone else changed, or the reverse. The description goes out trimmed.
  EXPECT_EQ(
      mutation_bodies(),
      (std::vector<std::string>{
          mutation_body(fmt::format(
              R"({{"type":"update_channel","id":"{}","patch":{{"description":"the plan"}}}})", c)),
          mutation_body(
              fmt::format(R"({{"type":"update_channel","id":"{}","patch":{{"project_id":"{}"}}}})",
                          c, sid(60))),
          mutation_body(fmt::format(
              R"({{"type":"update_channel","id":"{}","patch":{{"project_id":null}}}})", c))}));

  // Refused: the channel as it was, announced twice.
  const auto before = cached(EntityKind::channel, channel);
  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"admins only"})");
  EXPECT_EQ(client->setChannelDescription(workspace.str(), c, "new").wait().error(),
            CoreError(CoreError::Server{403, "admins only"}));
  // The new text was refused, so the row must match the earlier one as text and no longer count as
  // pending.
  EXPECT_EQ(cached(EntityKind::channel, channel), before);
  EXPECT_EQ(pending(EntityKind::channel, channel), false);

  // These name the kind where the membership writes say "conversation"; the project is parsed
  // before everything else.
  EXPECT_EQ(client->setChannelDescription(workspace.str(), upper(c), "x").wait().error(),
            invalid("that channel isn't on this device"));
  EXPECT_EQ(client->setChannelProject(workspace.str(), sid(77), std::nullopt).wait().error(),
            invalid("that channel isn't on this device"));
  EXPECT_EQ(client->setChannelProject("w?", "c?", "p?").wait().error(), invalid("not an id: p?"));
  EXPECT_EQ(client->setChannelDescription("w?", "c?", "x").wait().error(),
            invalid("not an id: w?"));
}

TEST_F(ChannelsTest, SettingsAreCachedUnderTheCanonicalChannelId) {
  // Asks the client afresh at each use, so a later check sees the current cache and not an earlier
  // answer.
  auto info = [&] { return client->channelInfo(workspace.str(), channel.str()).value(); };
  EXPECT_TRUE(info().levelIsDefault);

  // Passed in upper case: the local copy takes the key the server's copy comes back under.
  auto held = start_held(client->setChannelSettings(workspace.str(), upper(channel.str()),
                                                    NotifyLevelRecord::nothing, false));
  EXPECT_EQ(pending(EntityKind::channel_settings, channel), true);
  EXPECT_EQ(info().level, NotifyLevelRecord::nothing);
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(pending(EntityKind::channel_settings, channel), false);
  const auto rows = with_store(
      [&](Store& s) { return s.all_with_pending<ChannelSettings>(workspace.str()).value(); });
  // One row shows that the server's copy landed on the local one. Had the local copy been stored
  // under the upper-case text, there would be two, one of them pending for good.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].pending);

  ASSERT_TRUE(
      client->setChannelSettings(workspace.str(), channel.str(), std::nullopt, true).wait());
  const ChannelInfo after = info();
  // Clearing the level is sent as null and brings back the channel's default, mentions, in place
  // of the earlier "nothing". Muting is kept apart from the level and stays on.
  EXPECT_EQ(after.level, NotifyLevelRecord::mentions);
  EXPECT_TRUE(after.levelIsDefault);
  EXPECT_TRUE(after.muted);
  EXPECT_EQ(mutation_bodies(),
            (std::vector<std::string>{
                mutation_body(fmt::format(R"({{"type":"set_channel_settings","channel_id":"{}",)"
                                          R"("level":"nothing","muted":false}})",
                                          channel.str())),
                mutation_body(fmt::format(R"({{"type":"set_channel_settings","channel_id":"{}",)"
                                          R"("level":null,"muted":true}})",
                                          channel.str()))}));
  EXPECT_EQ(client->channelInfo(workspace.str(), sid(77)).error(),
            invalid("that conversation isn't on this device"));
  EXPECT_EQ(info().title, "design");
  EXPECT_EQ(info().memberIds, (std::vector<std::string>{me.str(), bob.str()}));

  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(signed_out->setChannelSettings(workspace.str(), channel.str(), std::nullopt, false)
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
}

TEST_F(ChannelsTest, Invitations) {
  // The role change is made and synced before the invitations, so its own sync request is not part
  // of the count checked further down.
  ASSERT_TRUE(server.set_role(workspace, me, "owner"));
  synced();
  ASSERT_TRUE(client
                  ->inviteMembers(workspace.str(), {"a@x.test", " B@x.test", "a@x.test"},
                                  InviteRole::admin, {upper(channel.str())}, {}, {sid(70)},
                                  "welcome")
                  .wait());
  std::string one = [&](const char* email) {
    return fmt::format(R"({{"type":"invite_member","email":"{}","name":"","role":"admin",)"
                       R"("channel_ids":["{}"],"project_ids":[],"page_ids":["{}"],)"
                       R"("note":"welcome"}})",
                       email, channel.str(), sid(70));
  }("a@x.test");
  const std::string two =
      fmt::format(R"({{"type":"invite_member","email":" B@x.test","name":"","role":"admin",)"
                  R"("channel_ids":["{}"],"project_ids":[],"page_ids":["{}"],"note":"welcome"}})",
                  channel.str(), sid(70));
  // Three addresses make three operations in a single request, in the given order, and the
  // repeated address is sent twice. One sync follows the request, not one for each address.
  EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(one + "," + two + "," + one)});
  EXPECT_EQ(server.requests("GET", fmt::format("/v1/workspaces/{}/sync", workspace.str())).size(),
            1u);

  server.clear_requests();
  ASSERT_TRUE(
      client->inviteMembers(workspace.str(), {"g@x.test"}, InviteRole::guest, {}, {}, {}, "")
          .wait());
  EXPECT_THAT(mutation_bodies().at(0), testing::HasSubstr(R"("role":"guest")"));
  // An empty list of addresses is not refused or skipped: a request with no operations in it is
  // still sent.
  ASSERT_TRUE(
      client->inviteMembers(workspace.str(), {}, InviteRole::member, {}, {}, {}, "").wait());
  EXPECT_EQ(mutation_bodies().at(1), mutation_body(""));

  server.clear_requests();
  // The bad id is the second page, after a valid one, so the whole list has to be checked before
  // anything leaves the device.
  EXPECT_EQ(client
                ->inviteMembers(workspace.str(), {"a@x.test"}, InviteRole::member, {}, {},
                                {sid(1), "page?"}, "")
                .wait()
                .error(),
            invalid("not an id: page?"));
  EXPECT_TRUE(server.requests().empty());

  // Accepted, but the catch-up after it failed: the operation reports that.
  server.fail_next("GET", "/v1/workspaces/{id}/sync", 500, R"({"error":"log unavailable"})");
  EXPECT_EQ(client->inviteMembers(workspace.str(), {"c@x.test"}, InviteRole::member, {}, {}, {}, "")
                .wait()
                .error(),
            CoreError(CoreError::Server{500, "log unavailable"}));
  // The failure came from the sync, after the invitation was accepted. It must have been sent
  // once, because sending it again would invite the person twice.
  EXPECT_EQ(mutation_bodies().size(), 1u);

  ASSERT_TRUE(client->signOut());
  server.clear_requests();
  EXPECT_TRUE(
      client->inviteMembers(workspace.str(), {"a@x.test"}, InviteRole::member, {}, {}, {}, "")
          .wait()
          .error()
          .is<CoreError::NotSignedIn>());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ChannelsTest, StatusIsClearedWholeOrSetAsTyped) {
  auto mine = [&] {
    return json::from_text<Member>(cached(EntityKind::member, member_id).value()).value();
  };
  struct Case {
    const char* what;
    std::string emoji, text;
    std::optional<std::int64_t> clear_at;
    bool pause;
    const char* sent;
  };
  // Emoji and text are trimmed, and blank ones become null. With both blank the clear time and the
  // pause are dropped as well, whatever was passed; one of the two is enough to keep them. Times
  // count seconds from 1970, so -1 is the last second of 1969, and a number too large for a date
  // is sent as null.
  const Case cases[] = {
      {"blanks clear it all", " ", "\t", 1'700'000'000, true,
       R"("emoji":null,"text":null,"clear_at":null,"pause":false)"},
      {"an emoji alone", " :tea: ", "", 1'700'000'000, true,
       R"("emoji":":tea:","text":null,"clear_at":"2023-11-14T22:13:20Z","pause":true)"},
      {"no clear time", "", " lunch ", std::nullopt, false,
       R"("emoji":null,"text":"lunch","clear_at":null,"pause":false)"},
      {"before 1970", "x", "", -1, false,
       R"("emoji":"x","text":null,"clear_at":"1969-12-31T23:59:59Z","pause":false)"},
      {"beyond every calendar", "x", "", std::numeric_limits<std::int64_t>::max(), false,
       R"("emoji":"x","text":null,"clear_at":null,"pause":false)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.clear_requests();
    auto held =
        start_held(client->setStatus(workspace.str(), c.emoji, c.text, c.clear_at, c.pause));
    // Read while the answer is held, because the server's copy replaces this record afterwards.
    // Rebuilding the operation from its fields shows whether the local copy and the request agree.
    const Member local = mine();
    const auto sent = ops::SetStatus{local.status_emoji, local.status_text, local.status_clear_at,
                                     local.status_pause};
    EXPECT_EQ(pending(EntityKind::member, member_id), true);
    server.release_hung();
    ASSERT_TRUE(held.get());
    EXPECT_EQ(mutation_bodies(),
              std::vector{mutation_body(fmt::format(R"({{"type":"set_status",{}}})", c.sent))});
    // The local copy carried exactly what was sent.
    EXPECT_THAT(json::to_text(Mutation{sent}), testing::HasSubstr(c.sent));
  }

  // Without a member of the person here, nothing local; a refusal restores nothing.
  const Uuid other = server.add_workspace("Other");
  listener->clear();
  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"not a member"})");
  EXPECT_EQ(client->setStatus(other.str(), "x", "", std::nullopt, false).wait().error(),
            CoreError(CoreError::Server{403, "not a member"}));
  EXPECT_EQ(listener->calls(), std::vector{test::change(other)});
  EXPECT_EQ(client->setStatus("w?", "x", "", std::nullopt, false).wait().error(),
            invalid("not an id: w?"));
}

TEST_F(ChannelsTest, OnlineFollowsThePresenceSet) {
  // The set is filled directly, so no presence message from the server is needed. It holds Uuid
  // values and not text, which is why the spelling of an id does not matter.
  inner_of(*client)->with_online([&](std::unordered_set<Uuid>& set) { set.insert(bob); });
  for (const auto& [text, online] :
       std::vector<std::pair<std::string, bool>>{{bob.str(), true},
                                                 {upper(bob.str()), true},
                                                 {"{" + bob.str() + "}", true},
                                                 {cy.str(), false},
                                                 {"", false},
                                                 {"bob", false}}) {
    // Lower case, capitals and braces all parse to Bob's id. Cy is a valid id that is not in the
    // set, and text that is no id counts as offline and raises no error.
    EXPECT_EQ(client->isOnline(text), online) << text;
  }
}

}  // namespace channels_test
}  // namespace vusk

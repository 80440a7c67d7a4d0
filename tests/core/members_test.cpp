/*
 * Checks the members page on two levels. The first tests call functions in `members` with a fixed
 * time and zone, and compare the text and records they build from a server answer and cached
 * members. The `MembersTest` cases drive a client against a local server, then read the server's
 * request log and the client's cache. Their setup clears that log last, so the request counts in a
 * test start from zero.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/members_p.h"
#include "tests/support/sync_fixture.h"

namespace vusk {
namespace members_test {

using test::id;
using test::sid;

// Unwraps the parse result directly, so pass it literals that are known to parse.
DateTime utc(std::string_view text) { return DateTime::parse(text).value(); }
Zone zone(std::string_view name) { return Zone::named(name).value(); }

// ---------------------------------------------------------------------------------------------
// Relative times

struct AgoCase {
  // The instant being described; `now` is the instant it is seen from, and may be the earlier of
  // the two.
  const char* then;
  const char* now;
  // Decides where midnight falls, and so whether two instants share a calendar day.
  const char* zone;
  const char* expected;
};

// Elapsed time is tested before the calendar: 40 minutes across midnight stays "40 min ago", while
// three hours across it becomes "Yesterday". Units round down, so 59 min 59 s is "59 min ago".
TEST(MembersAgo, ThresholdsAndLocalDays) {
  // The edges are two minutes, one hour, local midnight and 30 days. 119.9 s is still "Now" and
  // 120 s is "2 min ago"; 29 days are counted, while 30 give the date. That date carries no year,
  // even when it lies in the previous one.
  const AgoCase cases[] = {
      {"2026-01-10T12:00:00Z", "2026-01-10T12:01:59Z", "UTC", "Now"},
      {"2026-01-10T12:00:00.5Z", "2026-01-10T12:02:00.4Z", "UTC", "Now"},  // 119.9 s
      {"2026-01-10T12:00:00Z", "2026-01-10T12:02:00Z", "UTC", "2 min ago"},
      {"2026-01-10T12:00:00Z", "2026-01-10T12:59:59Z", "UTC", "59 min ago"},
      {"2026-01-10T12:00:00Z", "2026-01-10T13:00:00Z", "UTC", "1 hr ago"},
      {"2026-01-10T12:00:00Z", "2026-01-10T11:00:00Z", "UTC", "Now"},  // in the future
      {"2026-01-10T23:30:00Z", "2026-01-11T00:10:00Z", "UTC", "40 min ago"},
      {"2026-01-10T22:00:00Z", "2026-01-11T01:00:00Z", "UTC", "Yesterday"},
      {"2026-01-01T12:00:00Z", "2026-01-30T12:00:00Z", "UTC", "29 days ago"},
      {"2026-01-01T12:00:00Z", "2026-01-31T12:00:00Z", "UTC", "Jan 1"},
      {"2025-03-05T12:00:00Z", "2026-01-31T12:00:00Z", "UTC", "Mar 5"},
      // 00:30 and 03:00 of one Berlin day, although the UTC days differ.
      {"2026-01-10T23:30:00Z", "2026-01-11T02:00:00Z", "Europe/Berlin", "2 hr ago"},
      {"2026-01-10T23:30:00Z", "2026-01-11T02:00:00Z", "UTC", "Yesterday"},
      // The date is the Berlin date of `then`.
      {"2025-12-01T23:30:00Z", "2026-01-31T12:00:00Z", "Europe/Berlin", "Dec 2"},
  };
  for (const AgoCase& c : cases) {
    EXPECT_EQ(members::ago(utc(c.then), utc(c.now), zone(c.zone)), c.expected)
        << c.then << " -> " << c.now << " in " << c.zone;
  }
}

TEST(MembersAgo, JoinLabelDropsEverySchemePrefix) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://join.vusk.test/acme", "join.vusk.test/acme"},
      {"http://join.vusk.test/acme", "join.vusk.test/acme"},
      {"https://https://join.vusk.test/a", "join.vusk.test/a"},
      {"https://http://x", "x"},
      {"join.vusk.test/acme", "join.vusk.test/acme"},
      {"ftp://x", "ftp://x"},
      {"", ""},
  };
  for (const auto& [url, label] : cases) EXPECT_EQ(members::join_label(url), label) << url;
}

// ---------------------------------------------------------------------------------------------
// The page record

Member cached_member(unsigned user, std::string name, std::string full_name, Role role) {
  Member m;
  // The membership id differs from the user id, 510 for user 10, so a lookup that confused the two
  // would find no match.
  m.id = id(500 + user);
  m.workspace_id = id(1);
  m.user_id = id(user);
  m.name = std::move(name);
  m.full_name = std::move(full_name);
  m.role = role;
  return m;
}

// Without `last_active` the finished record has an empty activity text.
MemberAdmin row(unsigned user, std::string email, std::optional<DateTime> last_active = {}) {
  return MemberAdmin{.user_id = id(user),
                     .email = std::move(email),
                     .last_active = last_active,
                     .access = "everything"};
}

// `invited_by` keeps absent and empty apart: an absent inviter drops the "Invited by" part of the
// detail, an empty one keeps it with nothing after it.
PendingInvite invite(unsigned n, Role role, std::string access,
                     std::optional<std::string> invited_by, const char* sent, const char* expires) {
  return PendingInvite{.id = id(n),
                       .email = fmt::format("guest{}@example.com", n),
                       .role = role,
                       .invited_by = std::move(invited_by),
                       .sent_at = utc(sent),
                       .expires_at = utc(expires),
                       .access = std::move(access)};
}

// Shared as the current time, so that the expected texts do not depend on when the tests run.
constexpr const char* kNow = "2026-01-10T12:00:00Z";

// Server rows are matched to cached members by user id. The name is the full name if it has a
// visible character, else the short name, else the email when no cached member matches.
TEST(MembersRecord, RowsAreCompletedFromTheCachedMembers) {
  Member ada = cached_member(10, "ada", "Ada Lovelace", Role::member);
  ada.avatar_id = id(900);
  // Bob's full name is three spaces, so his row falls back to "bob". The later entry for the same
  // user has a usable full name, "Robert", which would show up if the last duplicate won.
  const std::vector<Member> cached{
      ada, cached_member(11, "bob", "   ", Role::owner),
      cached_member(12, "cy", "\u3000\u00a0", Role::guest),    // Unicode blanks only
      cached_member(11, "bob again", "Robert", Role::member),  // the first one counts
  };
  // The rows come in another order than the cached members, and the result must keep the server's
  // order. User 13 has no cached member.
  MembersAdmin answer{.join_url = "https://join.vusk.test/acme",
                      .join_link = true,
                      .email_domain = "acme.test",
                      .domain_join = true,
                      .members = {row(12, "cy@acme.test"), row(10, "ada@acme.test", utc(kNow)),
                                  row(11, "bob@acme.test"), row(13, "new@acme.test")},
                      .invites = {}};

  const MembersAdminRecord r =
      members::admin_record(answer, cached, id(10), utc(kNow), Zone::utc());

  EXPECT_EQ(r.joinUrl, "https://join.vusk.test/acme");
  EXPECT_EQ(r.joinLabel, "join.vusk.test/acme");
  EXPECT_TRUE(r.joinLink);
  EXPECT_EQ(r.emailDomain, "acme.test");
  EXPECT_TRUE(r.domainJoin);
  // The two flags are `owner`, then `isMe`. Bob's cached role is owner, which becomes the admin
  // role with the owner flag set; Ada is marked as the current user because her id was passed in.
  const std::vector<MemberAdminRecord> expected{
      {sid(12), "cy", std::nullopt, InviteRole::guest, false, false, "cy@acme.test", "",
       "everything"},
      {sid(10), "Ada Lovelace", id(900).str(), InviteRole::member, false, true, "ada@acme.test",
       "Now", "everything"},
      {sid(11), "bob", std::nullopt, InviteRole::admin, true, false, "bob@acme.test", "",
       "everything"},
      // Not on this device: the server's data alone.
      {sid(13), "new@acme.test", std::nullopt, InviteRole::member, false, false, "new@acme.test",
       "", "everything"},
  };
  EXPECT_EQ(r.members, expected);

  // With no current user, no row may be marked as one's own, not even Ada's, which was marked
  // above.
  const MembersAdminRecord signed_out =
      members::admin_record(answer, cached, std::nullopt, utc(kNow), Zone::utc());
  for (const auto& m : signed_out.members) EXPECT_FALSE(m.isMe) << m.userId;
}

// The detail joins the role, the access text if there is one, the inviter's first name if an
// inviter is given, and the sent time in lower case.
TEST(MembersRecord, InvitationDetailAndExpiry) {
  MembersAdmin answer;
  // Invitation 4 expires exactly at `kNow` and counts as expired, while 6 has one second left and
  // expires today. Invitation 2 has 21 hours left but expires tomorrow, because calendar days are
  // counted. Inviter 6 has a wide space in front and a no-break space between the names, and still
  // yields "Ada"; inviter 5 is blank throughout and is kept as it stands.
  answer.invites = {
      invite(1, Role::member, "", "Grace Hopper", "2026-01-10T11:59:50Z", "2026-01-10T18:00:00Z"),
      invite(2, Role::member, "2 channels", "Grace Hopper", "2026-01-07T09:00:00Z",
             "2026-01-11T09:00:00Z"),
      invite(3, Role::owner, "", std::nullopt, "2026-01-09T09:00:00Z", "2026-01-15T12:00:00Z"),
      invite(4, Role::admin, "", "", "2026-01-10T11:00:00Z", kNow),
      invite(5, Role::guest, "", "  \u2003 ", "2025-11-02T09:00:00Z", "2026-01-01T00:00:00Z"),
      invite(6, Role::guest, "", "\u2003Ada\u00a0King", "2026-01-10T11:50:00Z",
             "2026-01-10T12:00:01Z"),
  };
  const auto r = members::admin_record(answer, {}, std::nullopt, utc(kNow), Zone::utc());
  // Must stop the test on a mismatch, since the loop below uses the invitation count to index the
  // six expected pairs.
  ASSERT_EQ(r.invites.size(), 6u);

  const std::string dot = " \u00b7 ";
  // Detail first, expiry second. The third invitation was for an owner and reads "Admin"; the
  // fifth is old enough for a date, so "Nov 2" appears as "nov 2".
  const std::pair<std::string, std::string> expected[] = {
      {"Member" + dot + "Invited by Grace" + dot + "just now", "Expires today"},
      {"Member" + dot + "2 channels" + dot + "Invited by Grace" + dot + "3 days ago",
       "Expires tomorrow"},
      {"Admin" + dot + "yesterday", "Expires in 5 days"},
      {"Admin" + dot + "Invited by " + dot + "1 hr ago", "Expired"},
      {"Guest" + dot + "Invited by   \u2003 " + dot + "nov 2", "Expired"},
      {"Guest" + dot + "Invited by Ada" + dot + "10 min ago", "Expires today"},
  };
  for (std::size_t i = 0; i < r.invites.size(); ++i) {
    EXPECT_EQ(r.invites[i].detail, expected[i].first) << i;
    EXPECT_EQ(r.invites[i].expires, expected[i].second) << i;
    // The flag has to agree with the text, so both must come from the same comparison with the
    // current time.
    EXPECT_EQ(r.invites[i].expired, expected[i].second == "Expired") << i;
  }
  EXPECT_EQ(r.invites[0].id, sid(1));
  EXPECT_EQ(r.invites[0].email, "guest1@example.com");
  EXPECT_EQ(r.invites[2].role, InviteRole::admin);
  EXPECT_EQ(r.invites[4].role, InviteRole::guest);
}

TEST(MembersRecord, ExpiryCountsDaysInTheDeviceZone) {
  // 23:30 UTC is already the next day in Berlin and still the same one in New York.
  MembersAdmin answer;
  answer.invites = {invite(1, Role::member, "", std::nullopt, kNow, "2026-01-10T23:30:00Z")};
  // Noon UTC is 13:00 in Berlin and 07:00 in New York, the 10th in both, so the expiry's local
  // date alone makes the difference.
  const DateTime now = utc(kNow);
  EXPECT_EQ(members::admin_record(answer, {}, {}, now, zone("Europe/Berlin")).invites[0].expires,
            "Expires tomorrow");
  EXPECT_EQ(members::admin_record(answer, {}, {}, now, zone("America/New_York")).invites[0].expires,
            "Expires today");
}

// ---------------------------------------------------------------------------------------------
// Against the server

class MembersTest : public test::SyncFixture {
 protected:
  // The base setup goes first because the following lines use the fixture's server, workspace and
  // client.
  void SetUp() override {
    SyncFixture::SetUp();
    ASSERT_TRUE(server.set_role(workspace, me, "owner"));
    bob = server.add_person("bob@example.com", "Bob");
    server.add_member(workspace, bob, "member");
    // Brings Bob and the new owner role into the client's cache, from which page names are taken.
    // Clearing the log comes after it, or this sync would be counted in the tests.
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    server.clear_requests();
  }

  Uuid bob;
};

// The invitation is put straight into the server's store, so the page request is the one call
// being tested here.
TEST_F(MembersTest, PageFromTheServerWithTheCachedNames) {
  server.with_store([&](local::Store& s) {
    json::Value inv;
    inv["id"] = sid(70);
    inv["email"] = "cy@example.com";
    inv["role"] = "guest";
    inv["invited_by"] = "Ada Lovelace";
    inv["sent_at"] = "2026-01-10T11:00:00Z";
    inv["expires_at"] = "2026-01-12T11:00:00Z";
    inv["access"] = "";
    s.workspace(workspace)->invites.push_back(inv);
  });
  ClientOptions options = client_options();
  // Fixes the present for the new client: an invitation sent at 11:00 is one hour old at 12:00,
  // and one expiring on the 12th has two days left from the 10th.
  options.clock = [] { return utc(kNow); };
  options.zone = Zone::utc();
  client = make_client(options);

  auto page = client->membersAdmin(workspace.str()).wait();
  ASSERT_TRUE(page) << page.error().text();
  EXPECT_EQ(server.requests("GET", fmt::format("/v1/workspaces/{}/members-admin", workspace.str()))
                .size(),
            1u);
  ASSERT_EQ(page->members.size(), 2u);
  // The server's row order is not assumed. The size check above guarantees two rows, so whichever
  // is not mine is taken as Bob's.
  const auto& mine = page->members[0].userId == me.str() ? page->members[0] : page->members[1];
  const auto& bobs = page->members[0].userId == me.str() ? page->members[1] : page->members[0];
  EXPECT_EQ(mine.name, "Ada");
  EXPECT_TRUE(mine.isMe);
  // The server role "owner" arrives as this flag together with the admin role, as in the record
  // tests.
  EXPECT_TRUE(mine.owner);
  EXPECT_EQ(mine.role, InviteRole::admin);
  EXPECT_EQ(bobs.name, "Bob");
  EXPECT_EQ(bobs.email, "bob@example.com");
  EXPECT_FALSE(bobs.isMe);
  ASSERT_EQ(page->invites.size(), 1u);
  EXPECT_EQ(page->invites[0].detail, "Guest \u00b7 Invited by Ada \u00b7 1 hr ago");
  EXPECT_EQ(page->invites[0].expires, "Expires in 2 days");
}

// Covers a malformed id, a refusal by the server, an unreadable answer and a signed-out client,
// which must each give a distinct error.
TEST_F(MembersTest, PageFailures) {
  EXPECT_EQ(client->membersAdmin("nope").wait(),
            Result<MembersAdminRecord>(std::unexpected(CoreError::Invalid{"not an id: nope"})));
  server.fail_next("GET", "/v1/workspaces/{id}/members-admin", 403, R"({"error":"admins only"})");
  EXPECT_EQ(client->membersAdmin(workspace.str()).wait(),
            Result<MembersAdminRecord>(std::unexpected(CoreError::Server{403, "admins only"})));
  // The status is a success but the body has little more than an empty member list. That must fail
  // as a network error, not appear as an empty page.
  server.fail_next("GET", "/v1/workspaces/{id}/members-admin", 200, R"({"members":[]})");
  auto unreadable = client->membersAdmin(workspace.str()).wait();
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error().is<CoreError::Network>()) << unreadable.error().text();

  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(client->membersAdmin(workspace.str()).wait(),
            Result<MembersAdminRecord>(std::unexpected(CoreError::NotSignedIn{})));
  // Just the two prepared answers above were fetched: the malformed id and the signed-out call
  // fail before a request is made.
  EXPECT_EQ(server.requests("GET", fmt::format("/v1/workspaces/{}/members-admin", workspace.str()))
                .size(),
            2u);
}

// A successful write posts one mutation and then makes one sync request before its operation
// completes, so a caller that waited can read the result from the cache.
TEST_F(MembersTest, EachWriteSendsItsOneMutationThenCatchesUp) {
  server.upsert(workspace, "channel",
                json::parse(fmt::format(R"({{"id":"{}","workspace_id":"{}","name":"general",)"
                                        R"("kind":"public","member_ids":[]}})",
                                        sid(80), workspace.str()))
                    .value(),
                local::Push::no);
  server.with_store([&](local::Store& s) {
    json::Value inv;
    // An id is enough here, since the resend and revoke mutations name the invitation by nothing
    // else.
    inv["id"] = sid(70);
    s.workspace(workspace)->invites.push_back(inv);
  });

  struct Case {
    // Held as a function so that the call starts inside the loop, after the request log has been
    // cleared for it.
    std::function<Op<void>()> write;
    std::string mutation;
  };
  const std::string b = bob.str();
  // The order matters: the invitation is resent before it is revoked, and Bob's roles are changed
  // before he is removed.
  const Case cases[] = {
      {[&] { return client->changeRole(workspace.str(), b, InviteRole::guest); },
       fmt::format(R"({{"type":"change_role","user_id":"{}","role":"guest"}})", b)},
      {[&] { return client->changeRole(workspace.str(), b, InviteRole::admin); },
       fmt::format(R"({{"type":"change_role","user_id":"{}","role":"admin"}})", b)},
      {[&] { return client->resendInvite(workspace.str(), sid(70)); },
       fmt::format(R"({{"type":"resend_invite","invite_id":"{}"}})", sid(70))},
      {[&] { return client->revokeInvite(workspace.str(), sid(70)); },
       fmt::format(R"({{"type":"revoke_invite","invite_id":"{}"}})", sid(70))},
      {[&] { return client->setJoinLink(workspace.str(), true, true); },
       R"({"type":"set_join_link","enabled":true,"reset":true})"},
      {[&] { return client->removeMember(workspace.str(), b); },
       fmt::format(R"({{"type":"remove_member","user_id":"{}"}})", b)},
  };
  for (const Case& c : cases) {
    // Clearing in each round ties the single mutation and the single sync request to the write
    // under test.
    server.clear_requests();
    auto result = c.write().wait();
    ASSERT_TRUE(result) << c.mutation << ": " << result.error().text();
    EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(c.mutation)});
    EXPECT_EQ(server.requests("GET", fmt::format("/v1/workspaces/{}/sync", workspace.str())).size(),
              1u)
        << c.mutation;
  }
  // The role change and the removal reached the cache before the calls returned.
  auto page = with_store([&](Store& s) { return s.all<Member>(workspace.str()).value(); });
  // Bob was cached by the setup, so his absence shows that the catch-up also applied the removal.
  EXPECT_TRUE(std::ranges::none_of(page, [&](const Member& m) { return m.user_id == bob; }));
}

// The client chooses the request id itself, and two identical calls must count as two requests.
// The email is sent as typed, with its spaces and capitals.
TEST_F(MembersTest, AskAdminMakesANewIdEachTimeAndResolveSendsTheOutcome) {
  server.upsert(workspace, "channel",
                json::parse(fmt::format(R"({{"id":"{}","workspace_id":"{}","name":"general",)"
                                        R"("kind":"public","member_ids":[]}})",
                                        sid(80), workspace.str()))
                    .value(),
                local::Push::no);
  ASSERT_TRUE(client->askAdmin(workspace.str(), " Cy@Example.com ", "channel", sid(80)).wait());
  ASSERT_TRUE(client->askAdmin(workspace.str(), " Cy@Example.com ", "channel", sid(80)).wait());
  const auto bodies = mutation_bodies();
  // Guards the use of `ids[0]` and `ids[1]` below.
  ASSERT_EQ(bodies.size(), 2u);
  std::vector<std::string> ids;
  for (const auto& text : bodies) {
    json::Value m = json::parse(text).value()["mutations"][0];
    ids.push_back(m["id"].as_string());
    // The id is taken out because it is new in each call; what is left must be identical in both
    // bodies. The expected text lists its keys in alphabetical order.
    m.erase("id");
    EXPECT_EQ(
        json::dump(m),
        fmt::format(R"({{"email":" Cy@Example.com ","target_id":"{}","target_kind":"channel",)"
                    R"("type":"ask_admin"}})",
                    sid(80)));
  }
  EXPECT_NE(ids[0], ids[1]);
  const Uuid request = Uuid::parse(ids[0]).value();
  // In the usual 8-4-4-4-12 form, position 14 is the first digit of the third group, which holds
  // the UUID version.
  EXPECT_EQ(request.str()[14], '7');  // time-ordered
  // The request reached the cache through the catch-up.
  EXPECT_TRUE(cached(EntityKind::access_request, request));

  // Drops the two earlier mutations from the log, so that the comparison sees the resolving one
  // alone.
  server.clear_requests();
  ASSERT_TRUE(client->resolveAccessRequest(workspace.str(), ids[0], "declined").wait());
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(
                R"({{"type":"resolve_access_request","id":"{}","outcome":"declined"}})", ids[0]))});
}

// A malformed id ends the call with an error naming that id, before the network is used.
TEST_F(MembersTest, IdsParseInOrderBeforeAnythingIsSent) {
  const Uuid ws = workspace;
  struct Case {
    std::function<Op<void>()> write;
    const char* bad;
  };
  // The first case has two bad ids and must report the workspace, which shows the parsing order.
  // In the `askAdmin` case the email and the target kind are arbitrary text, yet the error is
  // about the target id, so the client does not reject those two first.
  const Case cases[] = {
      {[&] { return client->changeRole("w?", "u?", InviteRole::member); }, "w?"},
      {[&] { return client->changeRole(ws.str(), "u?", InviteRole::member); }, "u?"},
      {[&] { return client->removeMember(ws.str(), "u?"); }, "u?"},
      {[&] { return client->resendInvite(ws.str(), "i?"); }, "i?"},
      {[&] { return client->revokeInvite(ws.str(), "i?"); }, "i?"},
      {[&] { return client->setJoinLink("w?", true, false); }, "w?"},
      {[&] { return client->askAdmin(ws.str(), "not checked", "any", "t?"); }, "t?"},
      {[&] { return client->resolveAccessRequest(ws.str(), "r?", "invited"); }, "r?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        c.write().wait(),
        Result<void>(std::unexpected(CoreError::Invalid{fmt::format("not an id: {}", c.bad)})));
  }
  // Checked after all the cases, so neither a mutation nor a catch-up sync may have come from one
  // of them.
  EXPECT_TRUE(server.requests().empty());
}

// A refusal reaches the caller with the server's status and message unchanged.
TEST_F(MembersTest, RefusedOrSignedOutWritesChangeNothing) {
  server.fail_next("POST", "/v1/mutations", 403,
                   R"({"error":"change_role: only the owner can do that"})");
  EXPECT_EQ(client->changeRole(workspace.str(), bob.str(), InviteRole::admin).wait(),
            Result<void>(std::unexpected(
                CoreError::Server{403, "change_role: only the owner can do that"})));
  // The catch-up follows successful writes; after a refusal there is nothing new to fetch.
  EXPECT_TRUE(
      server.requests("GET", fmt::format("/v1/workspaces/{}/sync", workspace.str())).empty());

  ASSERT_TRUE(client->signOut());
  // Cleared after signing out, so that the final check covers `removeMember` alone.
  server.clear_requests();
  EXPECT_EQ(client->removeMember(workspace.str(), bob.str()).wait(),
            Result<void>(std::unexpected(CoreError::NotSignedIn{})));
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace members_test
}  // namespace vusk

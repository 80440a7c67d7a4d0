// The session records for the app, sign-in and session messages, and the workspace, join,
// member-administration, call and image messages.

#include "protocol/sync/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/sync/calls.h"
#include "protocol/sync/images.h"
#include "protocol/sync/session_info.h"
#include "protocol/sync/workspaces.h"
#include "tests/protocol/sync/test_support.h"

namespace vusk {
namespace session_test {

using namespace sync_test;
using ::testing::StartsWith;

// ---------------------------------------------------------------------------------------------
// Sign-in and session

constexpr std::string_view kUser =
    R"({"id":"11111111-1111-1111-1111-111111111111","email":"ada@example.com","name":"Ada"})";
// Just five of the thirteen keys that the writer test further down expects for a workspace. Each
// session read through this text therefore also shows that icon_id, region, permissions and the
// rest may be missing.
constexpr std::string_view kWorkspace =
    R"({"id":"33333333-3333-3333-3333-333333333333","name":"Acme","slug":"acme","theme_code":null,"created_at":"2024-01-01T00:00:00Z"})";

// The rest is spliced in after the workspaces array and before the closing brace, so it has to be
// empty or start with a comma. For example, `,"setups":null` ends the object as
// `],"setups":null}`. A key already present, such as token, arrives as a duplicate.
std::string session_text(std::string_view rest) {
  return std::string(R"({"token":"tok","user":)") + std::string(kUser) + R"(,"workspaces":[)" +
         std::string(kWorkspace) + "]" + std::string(rest) + "}";
}

// Pins what may be absent: profile and setups at the top level, step and landing inside a setup.
// Missing parts have to compare equal to default-made records, so a changed default in those types
// shows up here as well.
TEST(SessionReader, OptionalPartsMayBeMissing) {
  auto bare = json::from_text<SessionResponse>(session_text(""));
  ASSERT_TRUE(bare) << error_of(bare);
  EXPECT_EQ(bare->token, "tok");
  EXPECT_EQ(bare->user, (User{.id = k1, .email = "ada@example.com", .name = "Ada"}));
  ASSERT_EQ(bare->workspaces.size(), 1u);
  EXPECT_EQ(bare->workspaces[0].slug, "acme");
  EXPECT_EQ(bare->profile, Profile{});
  EXPECT_TRUE(bare->setups.empty());

  // Unknown keys are planted at three depths (extra, x and more), some holding nested arrays or
  // objects, because the reader has to skip a whole value and still find the key after it. The
  // step of 255 is the largest a u8 holds; the next test refuses 256.
  auto full = json::from_bytes<SessionResponse>(bytes(session_text(
      R"(,"extra":{"a":[1,{}]},"profile":{"full_name":"Ada Lovelace","time_zone":"Europe/London","x":[],"picture_url":null},)"
      R"("setups":[{"workspace_id":"33333333-3333-3333-3333-333333333333","flow":"create","step":255,"skipped":["theme"],)"
      R"("dismissed":true,"landing":"channel:22222222-2222-2222-2222-222222222222","more":{"b":null}},)"
      R"({"workspace_id":"44444444-4444-4444-4444-444444444444","flow":"join","step":null,"skipped":[],"dismissed":false}])")));
  ASSERT_TRUE(full) << error_of(full);
  EXPECT_EQ(full->profile, (Profile{.full_name = "Ada Lovelace", .time_zone = "Europe/London"}));
  ASSERT_EQ(full->setups.size(), 2u);
  EXPECT_EQ(full->setups[0],
            (MemberSetup{.workspace_id = k3,
                         .flow = "create",
                         .step = 255,
                         .skipped = {"theme"},
                         .dismissed = true,
                         .landing = "channel:22222222-2222-2222-2222-222222222222"}));
  // The text gives step as null and leaves landing out. Both must end up as in a MemberSetup where
  // neither was set, so null and missing mean the same for these fields.
  EXPECT_EQ(full->setups[1], (MemberSetup{.workspace_id = k4, .flow = "join"}));

  // An empty token is a valid string. The reader objects to a missing key, as the next test shows,
  // and leaves an empty value for its caller to notice.
  auto empty_token = json::from_text<SessionResponse>(R"({"token":"","user":)" +
                                                      std::string(kUser) + R"(,"workspaces":[]})");
  ASSERT_TRUE(empty_token) << error_of(empty_token);
  EXPECT_EQ(empty_token->token, "");

  // Records can also come as arrays, with values matched to fields by position: token, user,
  // workspaces, profile, setups. Three elements fill the required fields and the last two fall
  // back to their defaults.
  auto three = json::from_text<SessionResponse>("[\"t\"," + std::string(kUser) + ",[]]");
  ASSERT_TRUE(three) << error_of(three);
  EXPECT_EQ(three->profile, Profile{});
  EXPECT_TRUE(three->setups.empty());
}

// Each case breaks one rule and names the start of the message it must cause. Matching the prefix
// leaves whatever follows it in the message free to change.
TEST(SessionReader, RefusesBadReplies) {
  const std::string user(kUser);
  // Stops inside the first setup with the object and the array still open, so each case that uses
  // it must finish with `}]`. session_text then adds the outer brace.
  const std::string setup_head =
      R"(,"setups":[{"workspace_id":"33333333-3333-3333-3333-333333333333","flow":"join",)";
  struct Bad {
    std::string text;
    std::string_view error;
  };
  // Profile and setups may be left out but may not be null. Step is held to u8 from both sides:
  // 256 is one too many, -1 is below zero, and 1.5 fails as a wrong type, not a wrong value. In
  // the array case all five fields are filled, so the sixth element, 1, is reported as trailing
  // characters, the same as a second document after the first.
  const std::vector<Bad> cases{
      {R"({"user":)" + user + R"(,"workspaces":[]})", "missing field `token`"},
      {R"({"token":"t","workspaces":[]})", "missing field `user`"},
      {R"({"token":"t","user":)" + user + "}", "missing field `workspaces`"},
      {session_text(R"(,"profile":null)"), "invalid type: null, expected struct Profile"},
      {session_text(R"(,"setups":null)"), "invalid type: null, expected a sequence"},
      {session_text(R"(,"token":"again")"), "duplicate field `token`"},
      {session_text(
           R"(,"profile":{"full_name":"A","time_zone":"Z","picture_url":"u","picture_url":"u"})"),
       "duplicate field `picture_url`"},
      {session_text(R"(,"profile":{"full_name":"A"})"), "missing field `time_zone`"},
      {session_text(setup_head + R"("step":256,"skipped":[],"dismissed":false}])"),
       "invalid value: integer `256`, expected u8"},
      {session_text(setup_head + R"("step":-1,"skipped":[],"dismissed":false}])"),
       "invalid value: integer `-1`, expected u8"},
      {session_text(setup_head + R"("step":1.5,"skipped":[],"dismissed":false}])"),
       "invalid type: floating point `1.5`, expected u8"},
      {session_text(setup_head + R"("dismissed":false}])"), "missing field `skipped`"},
      {session_text(setup_head + R"("skipped":[]}])"), "missing field `dismissed`"},
      {session_text(
           R"(,"setups":[{"workspace_id":"nope","flow":"join","skipped":[],"dismissed":false}])"),
       "UUID parsing failed"},
      {"[\"t\"," + user + R"(,[],{"full_name":"","time_zone":"","picture_url":null},[],1])",
       "trailing characters"},
      {session_text("") + " {}", "trailing characters"},
  };
  for (const Bad& b : cases) {
    // The whole input is printed on failure, since the loop gives no other hint of which case went
    // wrong.
    EXPECT_THAT(error_of(json::from_text<SessionResponse>(b.text)), StartsWith(b.error)) << b.text;
  }
}

// The reader tolerates missing keys, but the writer leaves none out: unset optionals become null
// and empty lists become []. The comparison is on the exact text, so reordering fields or adding
// one changes the result.
TEST(SessionWriter, WritesEveryKeyInOrder) {
  // Region, the permissions, members_pick_theme and the two sign-in switches are not set here.
  // Their values in the expected text (us, members, true) come from the defaults of the workspace
  // type. The quotes in the name check that strings are escaped on the way out.
  SessionResponse session{
      .token = "",
      .user = {.id = k1, .email = "ada@example.com", .name = "Ada \"A\""},
      .workspaces = {Workspace{
          .id = k3, .name = "Acme", .slug = "acme", .created_at = at("2024-01-01T00:00:00Z")}},
      .profile = {},
      .setups = {MemberSetup{.workspace_id = id("44444444-4444-4444-4444-444444444444"),
                             .flow = "create"}},
  };
  EXPECT_EQ(
      json::to_text(session),
      R"({"token":"","user":{"id":"11111111-1111-1111-1111-111111111111","email":"ada@example.com","name":"Ada \"A\""},)"
      R"("workspaces":[{"id":"33333333-3333-3333-3333-333333333333","name":"Acme","slug":"acme","theme_code":null,)"
      R"("created_at":"2024-01-01T00:00:00Z","icon_id":null,"region":"us","email_domain":null,"domain_join":false,)"
      R"("members_pick_theme":true,"permissions":{"create_projects":"members","public_channels":"members","labels":"members","public_docs":"members"},)"
      R"("sign_in_apple":true,"sign_in_google":true}],"profile":{"full_name":"","time_zone":"","picture_url":null},)"
      R"("setups":[{"workspace_id":"44444444-4444-4444-4444-444444444444","flow":"create","step":null,"skipped":[],"dismissed":false,"landing":null}]})");
}

TEST(SignInMessages, RequestBodies) {
  EXPECT_EQ(json::to_text(EmailStartRequest{.email = "ada@example.com"}),
            R"({"email":"ada@example.com"})");
  // Both ways of verifying send the same three keys. The parts that a route does not use go out as
  // empty strings, not as null and not left out: with_code blanks the token, with_link blanks the
  // email and the code.
  EXPECT_EQ(json::to_text(EmailVerifyRequest::with_code("ada@example.com", "123456")),
            R"({"email":"ada@example.com","code":"123456","token":""})");
  EXPECT_EQ(json::to_text(EmailVerifyRequest::with_link("lnk")),
            R"({"email":"","code":"","token":"lnk"})");
  EXPECT_EQ(json::to_text(AppleSignInRequest{.identity_token = "idt", .full_name = "Ada L"}),
            R"({"identity_token":"idt","full_name":"Ada L"})");
  EXPECT_EQ(json::to_text(GoogleSignInRequest{.id_token = "g.t"}), R"({"id_token":"g.t"})");
  EXPECT_EQ(json::to_text(DevSignInRequest{.email = "a@b.c", .name = "A"}),
            R"({"email":"a@b.c","name":"A"})");
}

TEST(SignInMessages, Replies) {
  // A missing google_client_id reads as no value, while apple and dev are required even though
  // they are plain switches. Neither is quietly taken as false, as the two missing-field checks
  // below show.
  auto config = json::from_bytes<AuthConfig>(bytes(R"({"apple":true,"dev":false})"));
  ASSERT_TRUE(config) << error_of(config);
  EXPECT_EQ(*config, (AuthConfig{.apple = true, .google_client_id = std::nullopt, .dev = false}));
  EXPECT_EQ(
      json::from_bytes<AuthConfig>(bytes(R"({"apple":false,"google_client_id":"cid","dev":true})"))
          .value(),
      (AuthConfig{.apple = false, .google_client_id = "cid", .dev = true}));
  EXPECT_THAT(error_of(json::from_bytes<AuthConfig>(bytes(R"({"dev":true})"))),
              StartsWith("missing field `apple`"));
  EXPECT_THAT(error_of(json::from_bytes<AuthConfig>(bytes(R"({"apple":true})"))),
              StartsWith("missing field `dev`"));

  // An empty object is a complete reply here, because its one checked field is optional.
  EXPECT_EQ(json::from_bytes<EmailStartResponse>(bytes("{}")).value().dev_code, std::nullopt);
  EXPECT_EQ(json::from_bytes<EmailStartResponse>(bytes(R"({"dev_code":"42"})")).value().dev_code,
            "42");
  // Repeating a key is an error even when the field is optional and both values are equal, so
  // neither the first nor the last one silently wins.
  EXPECT_THAT(
      error_of(json::from_bytes<EmailStartResponse>(bytes(R"({"dev_code":"1","dev_code":"1"})"))),
      StartsWith("duplicate field `dev_code`"));

  // The time is given with an offset and compared as an instant: 11:00 at +02:00 is 09:00 in UTC.
  auto link = json::from_bytes<DeviceLink>(
      bytes(R"({"url":"vusk://l/x","expires_at":"2025-03-01T11:00:00+02:00"})"));
  ASSERT_TRUE(link) << error_of(link);
  EXPECT_EQ(link->url, "vusk://l/x");
  EXPECT_EQ(link->expires_at, at("2025-03-01T09:00:00Z"));
  // An unreadable time fails the whole record, and so does a missing one. A link without a usable
  // expiry is never handed on.
  EXPECT_FALSE(json::from_bytes<DeviceLink>(bytes(R"({"url":"u","expires_at":"tomorrow"})")));
  EXPECT_FALSE(json::from_bytes<DeviceLink>(bytes(R"({"url":"u"})")));

  // The extra code key is ignored, so an error reply may carry more than its message.
  EXPECT_EQ(json::from_bytes<ApiError>(bytes(R"({"error":"no such channel","code":4})")).value(),
            ApiError{"no such channel"});
  // Error bodies need not be JSON at all. An empty body, plain text and an object without the
  // error key each fail to read, so code that wants a message to show must have a fallback for
  // them.
  EXPECT_FALSE(json::from_bytes<ApiError>(bytes("")));
  EXPECT_FALSE(json::from_bytes<ApiError>(bytes("Bad Gateway")));
  EXPECT_FALSE(json::from_bytes<ApiError>(bytes("{}")));
}

// Covers the step from the wire records to the plain ones of session_info.h, where ids are
// strings. Comparing whole records catches a field that is dropped or copied to the wrong place.
TEST(SessionInfo, MadeFromTheReply) {
  // The ids come in upper case, and one is wrapped in braces, to prove that they are parsed and
  // written again, not copied as text. The workspace and its setup spell the same id differently,
  // yet both must give the same lower-case string, or the two could not be matched up. The second
  // setup's flow is Create with a capital, which must not count as creating.
  SessionResponse reply =
      json::from_text<SessionResponse>(
          R"({"token":"secret","user":{"id":"AAAAAAAA-1111-1111-1111-111111111111","email":"ada@example.com","name":"Ada"},)"
          R"("workspaces":[{"id":"{BBBBBBBB-3333-3333-3333-333333333333}","name":"Acme","slug":"acme","theme_code":"dark",)"
          R"("created_at":"2024-01-01T00:00:00Z","icon_id":"CCCCCCCC-5555-5555-5555-555555555555","email_domain":"acme.io","domain_join":true},)"
          R"({"id":"44444444-4444-4444-4444-444444444444","name":"Side","slug":"side","theme_code":null,"created_at":"2024-01-01T00:00:00Z"}],)"
          R"("profile":{"full_name":"Ada Lovelace","time_zone":"Europe/London","picture_url":"https://p/a.png"},)"
          R"("setups":[{"workspace_id":"BBBBBBBB-3333-3333-3333-333333333333","flow":"create","step":2,"skipped":["a"],"dismissed":false,"landing":"project:x"},)"
          R"({"workspace_id":"44444444-4444-4444-4444-444444444444","flow":"Create","skipped":[],"dismissed":true}]})")
          .value();
  // Fields not named here must keep their defaults: the second workspace has no theme, icon or
  // email domain, and the second setup has no step, skipped entries or landing.
  SessionInfo expected{
      .userId = "aaaaaaaa-1111-1111-1111-111111111111",
      .name = "Ada",
      .email = "ada@example.com",
      .workspaces = {WorkspaceInfo{.id = "bbbbbbbb-3333-3333-3333-333333333333",
                                   .name = "Acme",
                                   .themeCode = "dark",
                                   .iconId = "cccccccc-5555-5555-5555-555555555555",
                                   .emailDomain = "acme.io",
                                   .domainJoin = true},
                     WorkspaceInfo{.id = "44444444-4444-4444-4444-444444444444", .name = "Side"}},
      .fullName = "Ada Lovelace",
      .timeZone = "Europe/London",
      .pictureUrl = "https://p/a.png",
      .setups = {SetupRecord{.workspaceId = "bbbbbbbb-3333-3333-3333-333333333333",
                             .creating = true,
                             .step = 2,
                             .skipped = {"a"},
                             .dismissed = false,
                             .landing = "project:x"},
                 SetupRecord{.workspaceId = "44444444-4444-4444-4444-444444444444",
                             .creating = false,
                             .dismissed = true}},
  };
  EXPECT_EQ(to_session_info(reply), expected);
}

// ---------------------------------------------------------------------------------------------
// Workspace, join, member-administration, call and image messages

constexpr std::string_view kCard =
    R"({"workspace_id":"33333333-3333-3333-3333-333333333333","name":"Acme","icon_id":null,"color":"#123456","member_count":3,"member_names":[]})";

TEST(WorkspaceMessages, AvailableWorkspaces) {
  // The newline after the closing brace is deliberate: white space after the document is accepted,
  // while the x in the cases below is refused.
  auto r = json::from_bytes<AvailableWorkspaces>(
      bytes("{\"invitations\":[" + std::string(kCard) + "],\"open\":[],\"domain\":null}\n"));
  ASSERT_TRUE(r) << error_of(r);
  ASSERT_EQ(r->invitations.size(), 1u);
  EXPECT_EQ(
      r->invitations[0],
      (WorkspaceCard{.workspace_id = k3, .name = "Acme", .color = "#123456", .member_count = 3}));
  // The body has no deleted key at all, which reads as an empty list.
  EXPECT_TRUE(r->deleted.empty());

  // Fills the optional card fields that kCard leaves out or sets to null, with an unknown nested
  // key at the end that has to be skipped. The restore time, 10:00 at +01:00, must come out as
  // 09:00 UTC.
  auto full = json::from_bytes<AvailableWorkspaces>(bytes(
      R"({"invitations":[],"open":[],"domain":"acme.io","deleted":[{"workspace_id":"33333333-3333-3333-3333-333333333333",)"
      R"("name":"Old","icon_id":"44444444-4444-4444-4444-444444444444","color":"c","invite_id":"55555555-5555-5555-5555-555555555555",)"
      R"("inviter_name":"Bob","member_count":1,"member_names":["Bob"],"restore_until":"2025-03-01T10:00:00+01:00","x":{"y":[]}}]})"));
  ASSERT_TRUE(full) << error_of(full);
  EXPECT_EQ(full->domain, "acme.io");
  ASSERT_EQ(full->deleted.size(), 1u);
  EXPECT_EQ(full->deleted[0], (WorkspaceCard{.workspace_id = k3,
                                             .name = "Old",
                                             .icon_id = k4,
                                             .color = "c",
                                             .invite_id = k5,
                                             .inviter_name = "Bob",
                                             .member_count = 1,
                                             .member_names = {"Bob"},
                                             .restore_until = at("2025-03-01T09:00:00Z")}));

  // By position the order is invitations, open, domain, deleted. Just the last may be dropped: the
  // two-element array among the cases below fails with invalid length 2.
  auto positional = json::from_bytes<AvailableWorkspaces>(bytes(R"([[],[],"acme.io"])"));
  ASSERT_TRUE(positional) << error_of(positional);
  EXPECT_EQ(positional->domain, "acme.io");
  EXPECT_TRUE(positional->deleted.empty());

  struct Bad {
    std::string body;
    std::string_view error;
  };
  const std::string card(kCard);
  // The card loses its closing brace through substr so that a second member_count can be added
  // inside it; this checks that duplicates are caught in nested records too. A count of 3.0 is
  // refused although it is a whole number, because the field reads integers and not floating
  // point.
  const std::vector<Bad> cases{
      {R"({"invitations":[],"open":[],"deleted":null})", "invalid type: null"},
      {R"({"invitations":[]})", "missing field `open`"},
      {R"({"invitations":[],"invitations":[],"open":[]})", "duplicate field `invitations`"},
      {"{\"invitations\":[" + card.substr(0, card.size() - 1) +
           ",\"member_count\":4}],\"open\":[]}",
       "duplicate field `member_count`"},
      {R"({"invitations":[{"workspace_id":"33333333-3333-3333-3333-333333333333","name":"A","color":"c","member_count":3.0,"member_names":[]}],"open":[]})",
       "invalid type: floating point `3.0`, expected i64"},
      {R"({"invitations":[],"open":[]} x)", "trailing characters"},
      {R"([[],[]])", "invalid length 2"},
  };
  for (const Bad& b : cases) {
    // The prefix is enough here because several cases give just the beginning of the message.
    EXPECT_THAT(error_of(json::from_bytes<AvailableWorkspaces>(bytes(b.body))), StartsWith(b.error))
        << b.body;
  }
}

TEST(WorkspaceMessages, JoinPreviewAndTargets) {
  // The first target has a color and the second has none, so one reply covers both forms of that
  // optional field.
  auto r = json::from_bytes<JoinPreview>(bytes(
      "{\"workspace\":" + std::string(kCard) +
      R"(,"targets":[{"kind":"project","id":"11111111-1111-1111-1111-111111111111","name":"Apollo","color":"#f00"},)"
      R"({"kind":"space","id":"22222222-2222-2222-2222-222222222222","name":"general"}],"expired":false,"already_member":true})"));
  ASSERT_TRUE(r) << error_of(r);
  EXPECT_EQ(r->workspace.name, "Acme");
  ASSERT_EQ(r->targets.size(), 2u);
  EXPECT_TRUE(r->targets[0].is_project());
  EXPECT_EQ(r->targets[0].color, "#f00");
  EXPECT_FALSE(r->targets[1].is_project());
  EXPECT_EQ(r->targets[1].color, std::nullopt);
  EXPECT_TRUE(r->already_member);
  // The kind is compared exactly, so a capital P is not a project. Other kinds still read without
  // error, as the space target above shows.
  EXPECT_FALSE(JoinTarget{.kind = "Project"}.is_project());

  // Without a kind, is_project would have nothing to decide on, so the key is required.
  EXPECT_THAT(error_of(json::from_text<JoinTarget>(
                  R"({"id":"11111111-1111-1111-1111-111111111111","name":"Apollo"})")),
              StartsWith("missing field `kind`"));
}

TEST(WorkspaceMessages, JoinResponseCarriesTheSession) {
  // The session is nested as the same text that SessionReader tests on its own. Reading it inside
  // the reply must give the same record as reading it alone, defaults included.
  auto r = json::from_bytes<JoinResponse>(
      bytes(R"({"session":)" + session_text("") +
            R"(,"workspace_id":"33333333-3333-3333-3333-333333333333"})"));
  ASSERT_TRUE(r) << error_of(r);
  EXPECT_EQ(r->workspace_id, k3);
  EXPECT_EQ(r->session, json::from_text<SessionResponse>(session_text("")).value());
  EXPECT_THAT(error_of(json::from_bytes<JoinResponse>(
                  bytes(R"({"workspace_id":"33333333-3333-3333-3333-333333333333"})"))),
              StartsWith("missing field `session`"));
}

// The link may come as an object or as an array of exactly one element. Zero elements, two
// elements or the bare string are refused, so the brackets cannot be left off.
TEST(WorkspaceMessages, InviteLinkPositional) {
  EXPECT_EQ(json::from_bytes<InviteLink>(bytes(R"(["https://j/abc"])")).value().url,
            "https://j/abc");
  EXPECT_EQ(json::from_bytes<InviteLink>(bytes(R"({"url":"https://j/abc"})")).value().url,
            "https://j/abc");
  EXPECT_FALSE(json::from_bytes<InviteLink>(bytes("[]")));
  EXPECT_FALSE(json::from_bytes<InviteLink>(bytes(R"(["a","b"])")));
  EXPECT_FALSE(json::from_bytes<InviteLink>(bytes(R"("https://j/abc")")));
}

TEST(WorkspaceMessages, MembersAdmin) {
  // The first member lacks last_active and the second has it with an offset. The body ends in a
  // carriage return and newline, which must be accepted as trailing white space.
  auto r = json::from_bytes<MembersAdmin>(bytes(
      R"({"join_url":"https://j/x","join_link":true,"email_domain":null,"domain_join":false,)"
      R"("members":[{"user_id":"11111111-1111-1111-1111-111111111111","email":"a@x","access":"Admin"},)"
      R"({"user_id":"22222222-2222-2222-2222-222222222222","email":"b@x","last_active":"2025-03-01T10:00:00+01:00","access":"Member"}],)"
      R"("invites":[{"id":"33333333-3333-3333-3333-333333333333","email":"c@x","role":"owner","sent_at":"2025-03-01T09:00:00Z",)"
      R"("expires_at":"2025-03-08T09:00:00Z","access":"Full"}]})"
      "\r\n"));
  ASSERT_TRUE(r) << error_of(r);
  EXPECT_EQ(r->email_domain, std::nullopt);
  ASSERT_EQ(r->members.size(), 2u);
  EXPECT_EQ(r->members[0].last_active, std::nullopt);
  // The second member was active at 10:00 +01:00, which is the same instant as 09:00 UTC.
  EXPECT_EQ(r->members[1].last_active, at("2025-03-01T09:00:00Z"));
  ASSERT_EQ(r->invites.size(), 1u);
  // The invite has no invited_by key, which reads as no value. The role is turned into an enum
  // value, whereas access stays plain text.
  EXPECT_EQ(r->invites[0], (PendingInvite{.id = k3,
                                          .email = "c@x",
                                          .role = Role::owner,
                                          .invited_by = std::nullopt,
                                          .sent_at = at("2025-03-01T09:00:00Z"),
                                          .expires_at = at("2025-03-08T09:00:00Z"),
                                          .access = "Full"}));

  // An unknown role fails the read and is not mapped to some default, so a newly added role must
  // be added to the enum before such invites can be read.
  EXPECT_THAT(
      error_of(json::from_text<PendingInvite>(
          R"({"id":"33333333-3333-3333-3333-333333333333","email":"c@x","role":"superuser","sent_at":"2025-03-01T09:00:00Z","expires_at":"2025-03-08T09:00:00Z","access":"Full"})")),
      StartsWith(
          "unknown variant `superuser`, expected one of `owner`, `admin`, `member`, `guest`"));
  EXPECT_THAT(error_of(json::from_text<MemberAdmin>(
                  R"({"user_id":"11111111-1111-1111-1111-111111111111","email":"a@x"})")),
              StartsWith("missing field `access`"));
  EXPECT_THAT(error_of(json::from_bytes<MembersAdmin>(
                  bytes(R"({"join_link":true,"domain_join":false,"members":[],"invites":[]})"))),
              StartsWith("missing field `join_url`"));
}

TEST(CallMessages, JoinRequestAndReply) {
  // A huddle is named by its channel, a meeting by its event and start time. The unused keys are
  // still written, as null. The meeting's start is written in UTC, so 10:00 +01:00 goes out as
  // 09:00Z.
  EXPECT_EQ(
      json::to_text(JoinCallRequest::huddle(k1)),
      R"({"channel_id":"11111111-1111-1111-1111-111111111111","event_id":null,"event_starts_at":null})");
  EXPECT_EQ(
      json::to_text(JoinCallRequest::meeting(k2, at("2025-03-01T10:00:00+01:00"))),
      R"({"channel_id":null,"event_id":"22222222-2222-2222-2222-222222222222","event_starts_at":"2025-03-01T09:00:00Z"})");

  // The optional parts of the call are sent as null here, which must read as well as real values
  // do.
  auto r = json::from_bytes<JoinCallResponse>(bytes(
      R"({"url":"wss://media","token":"mt","call":{"id":"11111111-1111-1111-1111-111111111111",)"
      R"("workspace_id":"33333333-3333-3333-3333-333333333333","channel_id":"22222222-2222-2222-2222-222222222222",)"
      R"("event_id":null,"event_starts_at":null,"started_by":"44444444-4444-4444-4444-444444444444","started_at":"2025-03-01T09:00:00Z",)"
      R"("ended_at":null,"message_id":null,"participants":[{"user_id":"44444444-4444-4444-4444-444444444444","joined_at":"2025-03-01T09:00:00Z"}],)"
      R"("joined_ids":["44444444-4444-4444-4444-444444444444"]}})"));
  ASSERT_TRUE(r) << error_of(r);
  EXPECT_EQ(r->url, "wss://media");
  EXPECT_EQ(r->token, "mt");
  EXPECT_EQ(r->call.id, k1);
  EXPECT_EQ(r->call.channel_id, k2);
  ASSERT_EQ(r->call.participants.size(), 1u);
  // The ids of those who joined form a list of their own beside the participants, so both are
  // checked.
  EXPECT_EQ(r->call.joined_ids, std::vector<Uuid>{k4});
  // The url and token alone are not enough; the reply must also carry the call.
  EXPECT_THAT(error_of(json::from_bytes<JoinCallResponse>(bytes(R"({"url":"u","token":"t"})"))),
              StartsWith("missing field `call`"));
}

TEST(ImageMessages, Reply) {
  // The id is sent as 32 hex digits without hyphens and must still equal k1, so both spellings
  // give the same value.
  EXPECT_EQ(json::from_bytes<ImageResponse>(bytes(R"({"id":"11111111111111111111111111111111"})"))
                .value()
                .id,
            k1);
  // An image id is required, so null is an error and not an empty id.
  EXPECT_FALSE(json::from_bytes<ImageResponse>(bytes(R"({"id":null})")));
}

}  // namespace session_test
}  // namespace vusk

/*
 * Drives a client against a local test server and checks three places after a call: the requests
 * the server recorded, the rows and kv entries in the client's store, and the token in the
 * credential store. The fixture starts with a signed-in workspace owner and a finished sync, so
 * tests that count requests either clear the record or compare with an earlier count. Faults and
 * canned replies are queued on the server before the call that is to meet them. Expected values
 * are mostly whole request bodies, records or errors, so an added, dropped or reworded field shows
 * up as a failure. Starter content is also checked without a server, by calling its builder
 * directly.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/onboarding_p.h"
#include "tests/support/sync_fixture.h"

namespace vusk {
namespace onboarding_test {

namespace fs = std::filesystem;
using test::sid;

// Sends the body as the exact text given, so a reply can hold spellings under test, such as an
// upper-case id or a fraction of a second.
local::Response literal(std::string body, unsigned status = 200) {
  return local::Response{.status = status, .body = std::move(body)};
}

// Throws with the text itself as the message, so a body that isn't JSON fails the test and shows
// what was received.
json::Value parsed(const std::string& text) {
  auto value = json::parse(text);
  if (!value) throw std::runtime_error(text);
  return *value;
}

// Ada, owner of Acme, signed in.
class Onboarding : public test::SyncFixture {
 protected:
  // The base set-up has to run first, because the server, client, workspace and user come from it.
  // The sync follows the role change so that the tests begin with the client caught up to it.
  void SetUp() override {
    SyncFixture::SetUp();
    ASSERT_TRUE(server.set_role(workspace, me, "owner"));
    ASSERT_TRUE(client->sync(workspace.str()).wait());
  }

  // Derived from the same data directory the client uses, so the tests look at the credentials the
  // client itself reads and writes.
  [[nodiscard]] std::string folder() const { return credential_folder(dir.file("data")); }
  // Reads the stored token without going through the client. The outer result is taken as a
  // success; the optional that remains tells whether a token is held.
  std::optional<std::string> held() { return *credentials->read(folder()); }
  // A failed read throws through value() and so can't pass for a missing key, which comes back as
  // nullopt.
  std::optional<std::string> kv(std::string_view key) {
    return with_store([&](Store& s) { return s.get_kv(key).value(); });
  }
  // The path may be a pattern such as /v1/images/{id}, which counts requests for any id. Signing
  // in and syncing leave requests behind, so a count often has meaning only as a difference.
  std::size_t sent(std::string_view method, std::string_view path) {
    return server.requests(method, path).size();
  }
  // With no matching request the marker text is returned, which makes a comparison fail readably
  // instead of calling back() on an empty list.
  std::string last_body(std::string_view method, std::string_view path) {
    auto all = server.requests(method, path);
    if (all.empty()) return "<none>";
    return all.back().body;
  }
  // A label in the cache and a kv entry: what a new session must not keep.
  void leave_traces() {
    // Written straight into the store, with no request to the server, so the label exists in this
    // cache alone and a later sync can't be what brought it.
    ASSERT_TRUE(inner_of(*client)->lock_store()->write(
        workspace.str(), EntityKind::label, test::sid(5),
        test::label_json(test::id(5), workspace, "Bug"), false));
    ASSERT_TRUE(inner_of(*client)->lock_store()->set_kv("inbox.notified.x", "1"));
  }
  // True when either trace survives. EXPECT_FALSE on it therefore demands that both are gone,
  // while a test that needs both kept has to look at each by itself, as the failed cache clearing
  // test does.
  bool traces_left() {
    return kv("inbox.notified.x").has_value() || cached(EntityKind::label, test::id(5));
  }
};

// ---------------------------------------------------------------------------------------------
// Sign-in

TEST_F(Onboarding, EverySignInSendsNoTokenAndStartsAFreshSession) {
  // The expected body is a function because two of the cases contain a code that exists only after
  // their sign_in has run.
  struct Case {
    std::string name;
    std::string path;
    std::function<Result<SessionInfo>()> sign_in;
    std::function<std::string()> body;
  };
  // Shared by reference: the code and link cases write it while signing in, and their body
  // functions read it afterwards. It must outlive the cases that capture it.
  std::string code;
  const std::vector<Case> cases = {
      {"apple", "/v1/auth/apple", [&] { return client->signInApple("bob@example.com", "").wait(); },
       [] { return std::string(R"({"identity_token":"bob@example.com","full_name":""})"); }},
      {"google", "/v1/auth/google", [&] { return client->signInGoogle("bob@example.com").wait(); },
       [] { return std::string(R"({"id_token":"bob@example.com"})"); }},
      {"code", "/v1/auth/email/verify",
       [&] {
         // The first value() unwraps the result of the call, the second the optional development
         // code. The start request has a path of its own, so the verify path still sees one
         // request.
         code = client->emailSignInStart("bob@example.com").wait().value().value();
         return client->emailSignInCode("bob@example.com", code).wait();
       },
       [&] {
         return fmt::format(R"({{"email":"bob@example.com","code":"{}","token":""}})", code);
       }},
      {"link", "/v1/auth/email/verify",
       [&] {
         code = client->emailSignInStart("bob@example.com").wait().value().value();
         return client->emailSignInLink(code).wait();
       },
       [&] { return fmt::format(R"({{"email":"","code":"","token":"{}"}})", code); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round begins with a session again, as the round before ended in the one it had just
    // started.
    sign_in();
    leave_traces();
    const std::optional<std::string> before = held();
    // Cleared after the preparation, so whatever is recorded from here on belongs to the sign-in
    // under test.
    server.clear_requests();

    auto info = c.sign_in();
    ASSERT_TRUE(info) << info.error().text();
    EXPECT_EQ(info->email, "bob@example.com");
    auto requests = server.requests("POST", c.path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, c.body());
    // Looks at the whole record, not just the final request, so in the email cases the start
    // request must go out without a token too.
    for (const auto& r : server.requests()) EXPECT_EQ(r.header("authorization"), std::nullopt);

    EXPECT_FALSE(traces_left());
    ASSERT_TRUE(held());
    // Comparing with the earlier token shows that it was replaced; a check for mere presence would
    // also pass if the old one had stayed.
    EXPECT_NE(held(), before);
    // What the call returned and what a later start would read back have to be the same session.
    EXPECT_EQ(client->savedSession(), *info);
  }
}

TEST_F(Onboarding, ARefusedSignInChangesNothing) {
  const std::string path = "/v1/auth/google";
  // Well-formed JSON with status 200 but an empty token. The client must refuse it with the same
  // error as an undecodable body, or it would save a session it can't use.
  const std::string no_token =
      R"({"token":"","user":{"id":"00000000-0000-7000-8000-000000000009","email":"b@x.io","name":"B"},"workspaces":[]})";
  // Three ways to fail: a 401 becomes NotSignedIn and its text is dropped, an empty 503 takes its
  // message from the status line, and a 200 without a usable token counts as a decoding error.
  const std::vector<std::pair<std::function<void()>, CoreError>> cases = {
      {[&] { server.fail_next("POST", path, 401, R"({"error":"bad token"})"); },
       CoreError::NotSignedIn{}},
      {[&] { server.fail_next("POST", path, 503, ""); },
       CoreError::Server{503, "503 Service Unavailable"}},
      {[&] { server.fail_next("POST", path, 200, no_token); },
       CoreError::Network{"error decoding response body for url (" + server.url() + path + ")"}},
  };
  // Laid once, outside the loop: a refusal may not disturb them, so the same traces, session and
  // token have to last through all three cases.
  leave_traces();
  const auto session = client->savedSession();
  const auto token = held();
  for (const auto& [arrange, expected] : cases) {
    arrange();
    auto result = client->signInGoogle("bob@example.com").wait();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), expected);
    EXPECT_TRUE(traces_left());
    EXPECT_EQ(client->savedSession(), session);
    EXPECT_EQ(held(), token);
  }
}

TEST_F(Onboarding, ASignInThatCannotEmptyTheCacheKeepsTheEarlierSession) {
  leave_traces();
  const auto session = client->savedSession();
  const auto token = held();
  // The last of the deletes fails, after the kv rows went: they must come back.
  const char* block =
      "CREATE TRIGGER keep BEFORE DELETE ON objects BEGIN SELECT RAISE(ABORT, 'kept'); END";
  // RAISE(ABORT) makes any delete from objects fail, while deletes from other tables still
  // succeed. That gives a clearing that is half done when it stops, which only a transaction can
  // undo.
  ASSERT_TRUE(with_store([&](Store& s) { return s.db().exec(block); }));
  auto result = client->signInGoogle("bob@example.com").wait();
  // Dropped before the checks, because a fatal assertion leaves the test at once and would skip
  // it.
  ASSERT_TRUE(with_store([&](Store& s) { return s.db().exec("DROP TRIGGER keep"); }));

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), CoreError::Kind::Storage);
  // The kv entry and the label are checked apart, since traces_left() would be satisfied by one of
  // them.
  EXPECT_TRUE(kv("inbox.notified.x").has_value());
  EXPECT_TRUE(cached(EntityKind::label, test::id(5)));
  // The sync position has to come back with the rows. If it were lost or reset while the rows
  // stayed, the cache and its position would no longer match.
  EXPECT_EQ(stored_seq(), server.head(workspace));
  EXPECT_EQ(client->savedSession(), session);
  EXPECT_EQ(held(), token);
}

TEST_F(Onboarding, AuthConfigIsCopiedAsTheServerSaysIt) {
  // Signed out first, so the request has to work with no session at all.
  ASSERT_TRUE(client->signOut());
  auto plain = client->authConfig().wait();
  ASSERT_TRUE(plain) << plain.error().text();
  EXPECT_EQ(*plain,
            (AuthConfigRecord{.apple = false, .googleClientId = std::nullopt, .dev = true}));
  EXPECT_EQ(server.requests("GET", "/v1/auth/config").at(0).header("authorization"), std::nullopt);

  const std::string url = server.url() + "/v1/auth/config";
  // The apple and dev flags are required and the Google id is optional: the second reply lacks the
  // id and is accepted, the third fails for want of apple and the fourth for want of dev.
  const std::vector<std::pair<std::string, Result<AuthConfigRecord>>> cases = {
      {R"({"apple":true,"google_client_id":"123.apps","dev":false})",
       AuthConfigRecord{true, "123.apps", false}},
      {R"({"apple":true,"dev":false})", AuthConfigRecord{true, std::nullopt, false}},
      {R"({"google_client_id":"x","dev":true})",
       std::unexpected(CoreError::Network{"error decoding response body for url (" + url + ")"})},
      {R"({"apple":true,"google_client_id":null})",
       std::unexpected(CoreError::Network{"error decoding response body for url (" + url + ")"})},
  };
  for (const auto& [reply, expected] : cases) {
    SCOPED_TRACE(reply);
    // A queued reply serves one request, so it is set again in each round.
    server.fail_next("GET", "/v1/auth/config", 200, reply);
    EXPECT_EQ(client->authConfig().wait(), expected);
  }
}

TEST_F(Onboarding, EmailStartHandsBackTheDevelopmentCodeAsSent) {
  const std::string path = "/v1/auth/email/start";
  // A missing dev_code and a null one both give nullopt. A code that is present keeps its blanks,
  // so " 0042 " isn't trimmed or read as a number.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"({})", std::nullopt},
      {R"({"dev_code":null})", std::nullopt},
      {R"({"dev_code":" 0042 "})", " 0042 "},
  };
  for (const auto& [reply, expected] : cases) {
    server.fail_next("POST", path, 200, reply);
    // The address has a leading blank and capitals on purpose: the body checked below must carry
    // it unchanged.
    auto code = client->emailSignInStart(" Bob@Example.com").wait();
    ASSERT_TRUE(code) << code.error().text();
    EXPECT_EQ(*code, expected) << reply;
  }
  EXPECT_EQ(last_body("POST", path), R"({"email":" Bob@Example.com"})");
  // The fixture is signed in here, so the missing header means the token was held back and not
  // that there was none.
  EXPECT_EQ(server.requests("POST", path).back().header("authorization"), std::nullopt);
}

TEST_F(Onboarding, DeviceLinkNeedsTheSessionAndGivesOnlyTheUrl) {
  const std::string path = "/v1/auth/device-link";
  server.fail_next("POST", path, 200,
                   R"({"url":"vusk://device-link/abc","expires_at":"2030-01-01T00:00:00Z"})");
  // Comparing the result with plain text holds only if the call succeeded, so no separate success
  // check is needed.
  EXPECT_EQ(client->deviceLink().wait(), "vusk://device-link/abc");
  auto request = server.requests("POST", path).at(0);
  EXPECT_EQ(request.body, "{}");
  EXPECT_EQ(request.header("authorization"), "Bearer " + *held());

  // The caller never receives expires_at, yet it is still decoded: "soon" is no date, so the whole
  // reply is refused although its url is fine.
  server.fail_next("POST", path, 200, R"({"url":"vusk://device-link/abc","expires_at":"soon"})");
  EXPECT_EQ(client->deviceLink().wait().error().kind(), CoreError::Kind::Network);

  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(client->deviceLink().wait().error(), CoreError::NotSignedIn{});
  // Two requests came from the two signed-in calls. The signed-out call added none, so it was
  // refused before reaching the network.
  EXPECT_EQ(sent("POST", path), 2u);
}

// ---------------------------------------------------------------------------------------------
// Workspaces and joining

TEST(JoinCode, ComesFromTheLinkOrTheBareCode) {
  // The cases fit one rule: trim white space, including the Unicode kinds, start after the last
  // "join/" if there is one, and take the leading run of ASCII letters and digits if it has at
  // least eight. "Abcd-1234" stops at "Abcd", four long, and gives nothing; "Abcd1234é" stops
  // after eight and is accepted.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"  AbCd1234\n", "AbCd1234"},
      {"\u00a0AbCd1234\u3000", "AbCd1234"},
      {"https://vusk.example/join/AbCd1234?from=mail", "AbCd1234"},
      {"https://vusk.example/join/AbCd1234#top", "AbCd1234"},
      {"https://vusk.example/join/AbCd1234/", "AbCd1234"},
      {"https://vusk.example/join/first123/join/second45", "second45"},
      {"https://vusk.example/settings/abcdefgh", std::nullopt},
      {"Abc1234", std::nullopt},
      {"Abc12345", "Abc12345"},
      {"Abcd-1234", std::nullopt},
      {"Abcd1234\u00e9", "Abcd1234"},
      {"", std::nullopt},
  };
  for (const auto& [link, expected] : cases) EXPECT_EQ(joinCodeFromLink(link), expected) << link;
}

TEST_F(Onboarding, AJoinCodeOfOtherCharactersIsRefusedBeforeAnyRequest) {
  // The fixture has already made requests, and the check at the end asks for an entirely empty
  // record.
  server.clear_requests();
  // The code becomes part of a request path, where "/", ".." or "?" would change which address is
  // asked. "%2F" is refused as it stands, not decoded first.
  for (std::string code :
       {"", "abc/../me", "ab cd1234", "abcd%2F12", "caf\u00e91234", "..", "a?b"}) {
    SCOPED_TRACE(code);
    auto preview = client->joinPreview(code).wait();
    ASSERT_FALSE(preview);
    EXPECT_EQ(preview.error().kind(), CoreError::Kind::Invalid);
    auto join = client->joinWithCode(code).wait();
    ASSERT_FALSE(join);
    EXPECT_EQ(join.error().kind(), CoreError::Kind::Invalid);
  }
  // Checked once after the loop, which covers the preview and the join for each code.
  EXPECT_TRUE(server.requests().empty());
}

// The code admits whoever holds it: failures name the address with "…" in its place.
TEST_F(Onboarding, AFailedJoinKeepsTheCodeOutOfItsErrorText) {
  const std::string code = "SeCr3tC0de";
  const std::string path = "/v1/join/" + code;
  // Both kinds of failure quote the address, so the error text is where the code could leak into a
  // log or onto the screen.
  const std::string shown = server.url() + "/v1/join/…";
  struct Case {
    const char* name;
    std::function<void()> fault;
    CoreError expected;
  };
  // The method is "*" because one fault has to serve both calls: the preview is a GET and the join
  // a POST to the same path.
  const Case cases[] = {
      {"unreadable answer", [&] { server.fail_next("*", path, 200, "{not json"); },
       CoreError::Network{"error decoding response body for url (" + shown + ")"}},
      {"dropped connection", [&] { server.reset_next("*", path); },
       CoreError::Network{"error sending request for url (" + shown + ")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fault();
    auto preview = client->joinPreview(code).wait();
    ASSERT_FALSE(preview);
    EXPECT_EQ(preview.error(), c.expected);
    // The preview used up the first fault, so it is queued again; otherwise the join would get a
    // normal answer.
    c.fault();
    auto join = client->joinWithCode(code).wait();
    ASSERT_FALSE(join);
    EXPECT_EQ(join.error(), c.expected);
  }
}

TEST_F(Onboarding, CreatingAWorkspaceAndJoiningItByItsLink) {
  auto created = client->createWorkspace("Harbor").wait();
  ASSERT_TRUE(created) << created.error().text();
  EXPECT_EQ(last_body("POST", "/v1/workspaces"), R"({"name":"Harbor"})");
  const Uuid harbor = *parse_id(*created);
  // The id is handed back in canonical form: parsing it and writing it out again gives the same
  // text.
  EXPECT_EQ(harbor.str(), *created);
  // Reads the saved session afresh on each call, so the same check serves the creator now and the
  // joining user after the sign-in below.
  auto listed = [&] {
    auto session = client->savedSession();
    return session && std::any_of(session->workspaces.begin(), session->workspaces.end(),
                                  [&](const WorkspaceInfo& w) { return w.id == *created; });
  };
  EXPECT_TRUE(listed());
  // Creation includes a catch-up, so the new workspace is already in the cache with no sync call
  // from the caller.
  EXPECT_TRUE(cached(EntityKind::workspace, harbor));
  ASSERT_TRUE(client->setup(*created));
  // The creator's setup is marked as creating. The same workspace gives false at the end of the
  // test for the one who joined.
  EXPECT_TRUE(client->setup(*created)->creating);

  auto link = client->inviteLink(*created).wait();
  ASSERT_TRUE(link) << link.error().text();
  // Ties the two ends together: the link the server hands out must be one that the code reader
  // understands.
  auto code = joinCodeFromLink(*link);
  ASSERT_TRUE(code) << *link;

  ASSERT_TRUE(client->signInDev("bob@example.com", "Bob").wait());
  auto preview = client->joinPreview(*code).wait();
  ASSERT_TRUE(preview) << preview.error().text();
  EXPECT_EQ(preview->workspace.workspaceId, *created);
  EXPECT_EQ(preview->workspace.name, "Harbor");
  EXPECT_EQ(preview->workspace.memberNames, std::vector<std::string>{"Ada"});
  // The preview is taken before joining, as a user who isn't a member yet.
  EXPECT_FALSE(preview->alreadyMember);

  EXPECT_EQ(client->joinWithCode(*code).wait(), *created);
  EXPECT_EQ(last_body("POST", "/v1/join/" + *code), "{}");
  EXPECT_TRUE(listed());
  EXPECT_TRUE(cached(EntityKind::workspace, harbor));
  EXPECT_FALSE(client->setup(*created)->creating);
}

TEST_F(Onboarding, AJoinPreviewIsCopiedNotWorkedOut) {
  server.route("GET", "/v1/join/{code}", local::Auth::token, [](const local::Request&) {
    // The values disagree on purpose: three members but two names, names out of order, and an
    // invitation both expired and already used. A client that counted, sorted or derived any of
    // them would give a different record.
    return literal(R"({"workspace":{"workspace_id":"00000000-0000-7000-8000-00000000000A",
      "name":"Acme","icon_id":null,"color":"#112233","member_count":3,"member_names":["B","A"],
      "restore_until":"2026-03-01T10:00:05.900Z"},
      "targets":[{"id":"00000000-0000-7000-8000-000000000001","kind":"Project","name":"Web"},
                 {"id":"00000000-0000-7000-8000-000000000002","kind":"project","name":"App","color":"#fff"}],
      "expired":true,"already_member":true})");
  });
  auto preview = client->joinPreview("AbCd1234").wait();
  ASSERT_TRUE(preview) << preview.error().text();
  // Ids are parsed, so the upper-case ...0A equals sid(10). The fraction .900 is cut off and not
  // rounded up. The first flag of a target depends on the exact spelling: "Project" gives false
  // and "project" gives true. Absent and null fields both become nullopt.
  const JoinPreviewRecord expected{
      .workspace = {.workspaceId = sid(10),
                    .name = "Acme",
                    .iconId = std::nullopt,
                    .color = "#112233",
                    .inviteId = std::nullopt,
                    .inviterName = std::nullopt,
                    .memberCount = 3,
                    .memberNames = {"B", "A"},
                    .restoreUntil = DateTime::parse("2026-03-01T10:00:05Z")->seconds},
      .targets = {{false, sid(1), "Web", std::nullopt}, {true, sid(2), "App", "#fff"}},
      .expired = true,
      .alreadyMember = true};
  EXPECT_EQ(*preview, expected);
}

TEST_F(Onboarding, TheAvailableListNeedsItsListsButNotTheDeletedOnes) {
  const std::string path = "/v1/workspaces/available";
  const std::string url = server.url() + path;
  const std::string card =
      R"({"workspace_id":"00000000-0000-7000-8000-000000000003","name":"Open","color":"#000","member_count":1,"member_names":["Cy"]})";
  // This reply has no deleted list, which must read as an empty one, and its card has no
  // restore_until.
  server.fail_next("GET", path, 200,
                   fmt::format(R"({{"invitations":[],"open":[{}],"domain":"example.com"}})", card));
  auto listed = client->availableWorkspaces().wait();
  ASSERT_TRUE(listed) << listed.error().text();
  EXPECT_TRUE(listed->deleted.empty());
  EXPECT_EQ(listed->domain, "example.com");
  ASSERT_EQ(listed->open.size(), 1u);
  EXPECT_EQ(listed->open[0].restoreUntil, std::nullopt);

  const CoreError unreadable =
      CoreError::Network{"error decoding response body for url (" + url + ")"};
  // Each reply lacks one required part: the invitations, the open list, and the color inside a
  // card. A single incomplete card makes the whole answer unreadable; it isn't skipped.
  for (
      std::string reply :
      {R"({"open":[]})", R"({"invitations":[]})",
       R"({"invitations":[],"open":[{"workspace_id":"00000000-0000-7000-8000-000000000003","name":"Open","member_count":1,"member_names":[]}]})"}) {
    server.fail_next("GET", path, 200, reply);
    EXPECT_EQ(client->availableWorkspaces().wait(), std::unexpected(unreadable)) << reply;
  }
}

TEST_F(Onboarding, AnInvitationIsListedAndAccepted) {
  const Uuid other = server.add_workspace("Beta");
  const Uuid owner = server.add_person("cy@example.com", "Cy");
  server.add_member(other, owner, "owner");
  // An invitation for Ada, as Cy's invite leaves it on the server.
  server.with_store([&](local::Store& store) {
    // Put directly into the server's store, so no client call or mail has to produce the
    // invitation.
    json::Value invite;
    invite["id"] = sid(77);
    invite["email"] = "Ada@Example.com";
    invite["role"] = "admin";
    invite["invited_by"] = "Cy";
    store.workspace(other)->invites.push_back(invite);
  });
  auto listed = client->availableWorkspaces().wait();
  ASSERT_TRUE(listed) << listed.error().text();
  ASSERT_EQ(listed->invitations.size(), 1u);
  EXPECT_EQ(listed->invitations[0].inviteId, sid(77));
  EXPECT_EQ(listed->invitations[0].inviterName, "Cy");

  // Any id form goes out canonical.
  EXPECT_EQ(client->acceptInvite("0000000000007000800000000000004D").wait(), other.str());
  // The id passed in has no dashes and ends in 4D, which is 77, so the path has to carry the
  // dashed lower-case form of sid(77).
  EXPECT_EQ(sent("POST", fmt::format("/v1/invites/{}/accept", sid(77))), 1u);
  EXPECT_TRUE(cached(EntityKind::workspace, other));
  // Asked of the server's store: the role comes from the invitation, where it was set to admin.
  EXPECT_EQ(server.with_store([&](local::Store& s) { return s.role(other, me); }), "admin");

  // Text that isn't an id is refused with an error that quotes it unchanged, braces included.
  EXPECT_EQ(client->acceptInvite("invite-7").wait(),
            std::unexpected(CoreError::Invalid{"not an id: invite-7"}));
  EXPECT_EQ(client->joinOpenWorkspace("{nope}").wait(),
            std::unexpected(CoreError::Invalid{"not an id: {nope}"}));
}

TEST_F(Onboarding, AJoinWhoseCatchUpFailsStillSavesTheSession) {
  const Uuid open = server.add_workspace("Open");
  server.with_store([&](local::Store& store) {
    // Opens the workspace to anyone with an address at this domain. Only the workspace object
    // itself carries these two fields, so other kinds are passed over.
    for (auto& [key, object] : store.workspace(open)->objects) {
      if (key.kind != "workspace") continue;
      object["email_domain"] = "example.com";
      object["domain_join"] = true;
    }
  });
  const auto token = held();
  // The join and the session refresh come before the catch-up, so only the last step fails.
  server.fail_next("GET", "/v1/workspaces/{id}/sync", 500, R"({"error":"sync is down"})");
  EXPECT_EQ(client->joinOpenWorkspace(open.str()).wait(),
            std::unexpected(CoreError::Server{500, "sync is down"}));
  auto session = client->savedSession();
  ASSERT_TRUE(session);
  // The join did happen on the server, so the session must list the workspace even though the call
  // reports an error; a later sync can then fetch it.
  EXPECT_TRUE(std::any_of(session->workspaces.begin(), session->workspaces.end(),
                          [&](const WorkspaceInfo& w) { return w.id == open.str(); }));
  EXPECT_EQ(held(), token);
  // Nothing of the workspace was fetched, which leaves it listed but not yet cached.
  EXPECT_FALSE(cached(EntityKind::workspace, open));
}

TEST_F(Onboarding, CreatingFailsWithItsRefreshOrItsCatchUp) {
  // Creation runs in three steps: create, refresh the session, catch up. Here the third fails, so
  // "Gamma" is in the saved session although the caller gets an error.
  server.fail_next("GET", "/v1/workspaces/{id}/sync", 502, "");
  auto failed = client->createWorkspace("Gamma").wait();
  EXPECT_EQ(failed, std::unexpected(CoreError::Server{502, "502 Bad Gateway"}));
  auto names = [&] {
    std::vector<std::string> out;
    const auto session = client->savedSession();
    // Takes a saved session for granted, which holds because neither failure may remove it.
    for (const auto& w : session->workspaces) out.push_back(w.name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Acme", "Gamma"}));

  // Now the second step fails. The saved session keeps its earlier list, without "Delta", and the
  // 401 doesn't throw the session away.
  server.fail_next("GET", "/v1/me", 401, "");
  EXPECT_EQ(client->createWorkspace("Delta").wait(), std::unexpected(CoreError::NotSignedIn{}));
  EXPECT_EQ(names(), (std::vector<std::string>{"Acme", "Gamma"}));
}

// ---------------------------------------------------------------------------------------------
// Setup

TEST_F(Onboarding, SetupReadsOnlyTheSavedSessionsCanonicalEntry) {
  // Overwrites the saved session record directly, so the reading side can be tried with values a
  // server reply might never bring. A failed assertion in here leaves the lambda, not the test.
  auto save = [&](std::string_view flow) {
    SessionResponse s;
    s.user.id = me;
    MemberSetup entry{.workspace_id = test::id(0xab), .flow = std::string(flow), .step = 2};
    entry.skipped = {"theme", "invite"};
    s.setups.push_back(entry);
    ASSERT_TRUE(inner_of(*client)->lock_store()->set_kv(session::kRecordKey, json::to_text(s)));
  };
  save("create");
  // The flow "create" in exactly this spelling sets the creating flag; step and skipped are handed
  // on as saved.
  EXPECT_EQ(client->setup(sid(0xab)),
            (SetupRecord{sid(0xab), true, 2, {"theme", "invite"}, false, std::nullopt}));
  // The lookup compares the text as given, so an upper-case id finds nothing here, whereas
  // acceptInvite takes other forms of an id.
  EXPECT_EQ(client->setup("00000000-0000-7000-8000-0000000000AB"), std::nullopt);
  EXPECT_EQ(client->setup(sid(0xac)), std::nullopt);
  // "Create" with a capital isn't the create flow, and neither is any other name; the entry is
  // still returned.
  for (std::string flow : {"Create", "join"}) {
    save(flow);
    EXPECT_FALSE(client->setup(sid(0xab))->creating) << flow;
  }
  // A record that can't be read counts as no session: the answer is nullopt, not an error or an
  // exception.
  ASSERT_TRUE(inner_of(*client)->lock_store()->set_kv(session::kRecordKey, "{broken"));
  EXPECT_EQ(client->setup(sid(0xab)), std::nullopt);
  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(client->setup(sid(0xab)), std::nullopt);
}

TEST_F(Onboarding, SetSetupWritesThenRefreshesWithoutCatchingUp) {
  // The fixture has already synced, so the count is taken now and must be unchanged after the
  // write.
  const std::size_t syncs = sent("GET", "/v1/workspaces/{id}/sync");
  ASSERT_TRUE(client->setSetup(workspace.str(), std::nullopt, {"theme", "phone"}, true).wait());
  // An unset step is sent as null and not left out, and the skipped names keep their order.
  EXPECT_EQ(
      last_body("POST", "/v1/mutations"),
      mutation_body(
          R"({"type":"set_setup","step":null,"skipped":["theme","phone"],"dismissed":true})"));
  EXPECT_EQ(sent("GET", "/v1/workspaces/{id}/sync"), syncs);
  EXPECT_EQ(
      client->setup(workspace.str()),
      (SetupRecord{workspace.str(), false, std::nullopt, {"theme", "phone"}, true, std::nullopt}));

  // A refresh whose reply brings no token keeps the stored one, and still saves the rest.
  const auto token = held();
  // Replaces the refresh answer with a real session whose token is empty and whose name differs,
  // so the test can tell a saved refresh from an ignored one.
  server.route("GET", "/v1/me", local::Auth::token, [&](const local::Request& req) {
    json::Value session =
        server.with_store([&](local::Store& s) { return s.session(*req.user, ""); });
    session["user"]["name"] = "Ada K";
    return local::Response::json(session);
  });
  ASSERT_TRUE(client->setSetup(workspace.str(), 3, {}, false).wait());
  // Here an empty token means "keep yours", unlike at sign-in, where it makes the reply unusable.
  EXPECT_EQ(held(), token);
  EXPECT_EQ(client->savedSession()->name, "Ada K");
  EXPECT_EQ(client->setup(workspace.str())->step, 3);

  server.fail_next("GET", "/v1/me", 401, "");
  EXPECT_EQ(client->setSetup(workspace.str(), 4, {}, false).wait(),
            std::unexpected(CoreError::NotSignedIn{}));
  // Setup is read from the saved session, and the refresh that would have brought step 4 failed,
  // so it still shows 3. An error from this call therefore doesn't mean the write was refused.
  EXPECT_EQ(client->setup(workspace.str())->step, 3);
}

TEST_F(Onboarding, ProfileAndWorkspaceWritesSendWholePatches) {
  const std::string avatar = sid(0x51);
  // Puts an image on the server under the id that the second case names as its avatar.
  upload_image(*Uuid::parse(avatar));
  struct Case {
    std::function<Op<void>()> write;
    std::string op;
  };
  // Text goes out untouched, blanks and empty strings included, and unset options go out as null.
  // The last two cases differ on purpose: updateWorkspace with no icon sends icon_id as null,
  // while setDomainJoin leaves that key out altogether.
  const std::vector<Case> cases = {
      {[&] {
         return client->updateProfile(workspace.str(), " Ada King ", "", "Europe/Berlin", {});
       },
       R"({"type":"update_profile","patch":{"full_name":" Ada King ","name":"","time_zone":"Europe/Berlin","avatar_id":null,"phone":null}})"},
      {[&] {
         return client->updateProfile(workspace.str(), "Ada", "ada", "UTC",
                                      "00000000-0000-7000-8000-000000000051");
       },
       fmt::format(
           R"({{"type":"update_profile","patch":{{"full_name":"Ada","name":"ada","time_zone":"UTC","avatar_id":"{}","phone":null}}}})",
           avatar)},
      {[&] { return client->updateWorkspace(workspace.str(), "Harbor", {}); },
       R"({"type":"update_workspace","patch":{"name":"Harbor","slug":null,"members_pick_theme":null,"permissions":null,"sign_in_apple":null,"sign_in_google":null,"icon_id":null,"region":null,"domain_join":null}})"},
      {[&] { return client->setDomainJoin(workspace.str(), true); },
       R"({"type":"update_workspace","patch":{"name":null,"slug":null,"members_pick_theme":null,"permissions":null,"sign_in_apple":null,"sign_in_google":null,"region":null,"domain_join":true}})"},
  };
  for (const auto& c : cases) {
    // Counted anew in each round, since each write must be followed by exactly one session
    // refresh.
    const std::size_t refreshes = sent("GET", "/v1/me");
    auto written = c.write().wait();
    ASSERT_TRUE(written) << c.op << ": " << written.error().text();
    EXPECT_EQ(last_body("POST", "/v1/mutations"), mutation_body(c.op));
    EXPECT_EQ(sent("GET", "/v1/me"), refreshes + 1);
  }
  // The name was set by the third case. It is still there after the fourth, whose patch has a null
  // name, and it reached the saved session through the refresh alone.
  EXPECT_EQ(client->savedSession()->workspaces.at(0).name, "Harbor");

  const std::size_t writes = sent("POST", "/v1/mutations");
  EXPECT_EQ(client->updateProfile(workspace.str(), "A", "a", "UTC", "me.png").wait(),
            std::unexpected(CoreError::Invalid{"not an id: me.png"}));
  EXPECT_EQ(client->updateWorkspace("acme", "A", {}).wait(),
            std::unexpected(CoreError::Invalid{"not an id: acme"}));
  // Both bad ids were turned down before anything was sent, the avatar id as well as the workspace
  // id.
  EXPECT_EQ(sent("POST", "/v1/mutations"), writes);
}

TEST_F(Onboarding, InvitationsGoInOneRequestInTheirOrder) {
  const std::size_t writes = sent("POST", "/v1/mutations");
  // An empty list is a success with nothing to do, not an error and not an empty request.
  ASSERT_TRUE(client->inviteByEmail(workspace.str(), {}, true).wait());
  EXPECT_EQ(sent("POST", "/v1/mutations"), writes);

  ASSERT_TRUE(client->inviteByEmail(workspace.str(), {"b@x.io", " C@x.io"}, false).wait());
  // One mutation for each address, in the order given, with the leading blank of the second kept.
  EXPECT_EQ(
      last_body("POST", "/v1/mutations"),
      mutation_body(
          R"({"type":"invite_member","email":"b@x.io","name":"","role":"member","channel_ids":[],"project_ids":[],"page_ids":[],"note":""},)"
          R"({"type":"invite_member","email":" C@x.io","name":"","role":"member","channel_ids":[],"project_ids":[],"page_ids":[],"note":""})"));
  // Two invitations add one request, so they travel together in a single body.
  EXPECT_EQ(sent("POST", "/v1/mutations"), writes + 1);
}

TEST_F(Onboarding, TheInviteLinkIsTheServersUrlExactly) {
  const std::string path = fmt::format("/v1/workspaces/{}/invite-link", workspace.str());
  // The upper-case scheme would be lowered by a URL parser that normalizes, so getting it back
  // unchanged shows that the text was passed through.
  server.fail_next("GET", path, 200, R"({"url":"HTTPS://vusk.example/join/AbCd1234"})");
  EXPECT_EQ(client->inviteLink(workspace.str()).wait(), "HTTPS://vusk.example/join/AbCd1234");
  server.fail_next("GET", path, 403, R"({"error":"admins only"})");
  EXPECT_EQ(client->inviteLink(workspace.str()).wait(),
            std::unexpected(CoreError::Server{403, "admins only"}));
}

// ---------------------------------------------------------------------------------------------
// Starter content

WorkflowState state(unsigned n, StateKind kind, double position) {
  // Sets just the fields by which a starter task's status is chosen; the others keep their
  // defaults.
  return WorkflowState{.id = test::id(n), .kind = kind, .position = position};
}

// Returns a reference into the mutation, which must outlive it. If the mutation holds another kind
// of operation, std::get throws and the test fails there.
template <class T>
const T& as(const Mutation& m) {
  return std::get<T>(m.ops());
}

TEST(StarterContent, BuildsEveryObjectInOrderAndLinksThem) {
  const std::vector<WorkflowState> states = {
      state(1, StateKind::backlog, 0), state(2, StateKind::unstarted, 1),
      state(3, StateKind::unstarted, 2), state(4, StateKind::started, 3)};
  // The last day of the year, so that due dates have to cross into the next month and year.
  const Date today = *Date::from_ymd(2026, 12, 31);
  const auto all = account::starter_ops({true, true, true}, states, today, test::id(9));
  // Two channels, the project, the project's channel, eight tasks and one wiki page: 2 + 1 + 1 + 8
  // + 1 = 13. The indexes below depend on this order.
  ASSERT_EQ(all.size(), 13u);
  EXPECT_EQ(as<ops::CreateChannel>(all[0]).name, "general");
  EXPECT_EQ(as<ops::CreateChannel>(all[1]).name, "random");
  EXPECT_EQ(as<ops::CreateChannel>(all[1]).project_id, std::nullopt);
  const auto& project = as<ops::CreateProject>(all[2]);
  EXPECT_EQ(project.name, "Getting started");
  // The project's channel comes after the project because it refers to the project's id.
  EXPECT_EQ(as<ops::CreateChannel>(all[3]).project_id, project.id);
  EXPECT_EQ(as<ops::CreateWikiPage>(all[12]).title, "How we work");

  // An empty state or due date means that the field must be unset, not that it goes unchecked.
  struct Expected {
    std::optional<unsigned> state;
    bool sub_task;
    std::optional<std::string> due;
  };
  // Two unstarted statuses: the lower position wins; none completed: null.
  const std::vector<Expected> tasks = {{4, false, {}}, {2, true, {}},
                                       {2, true, {}},  {2, false, "2027-01-03"},
                                       {2, false, {}}, {1, false, "2027-01-07"},
                                       {1, false, {}}, {{}, false, {}}};
  // The second and third tasks name this one as their parent, so it has to be created before them.
  const Uuid first = as<ops::CreateIssue>(all[4]).id;
  std::vector<Uuid> ids;
  // Tasks start at index 4. Due dates count from 31 December: three days on is 3 January and seven
  // days on is 7 January. Only the two sub-tasks get an assignee.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const auto& task = as<ops::CreateIssue>(all[4 + i]);
    ids.push_back(task.id);
    EXPECT_EQ(task.project_id, project.id);
    EXPECT_EQ(task.state_id,
              tasks[i].state ? std::optional(test::id(*tasks[i].state)) : std::nullopt);
    EXPECT_EQ(task.parent_id, tasks[i].sub_task ? std::optional(first) : std::nullopt);
    EXPECT_EQ(task.assignee_id, tasks[i].sub_task ? std::optional(test::id(9)) : std::nullopt);
    EXPECT_EQ(task.due_date ? std::optional(task.due_date->str()) : std::nullopt, tasks[i].due);
  }
  // Sorting puts equal ids side by side, and std::unique returns the end when there are none.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());

  // Without channels and the wiki page, the project, its channel and eight tasks remain, 10 in
  // all, and the tasks start at index 2. With no statuses and no person to assign, both fields
  // stay unset.
  const auto alone = account::starter_ops({false, true, false}, {}, today, std::nullopt);
  ASSERT_EQ(alone.size(), 10u);
  for (std::size_t i = 2; i < 10; ++i) {
    EXPECT_EQ(as<ops::CreateIssue>(alone[i]).state_id, std::nullopt);
    EXPECT_EQ(as<ops::CreateIssue>(alone[i]).assignee_id, std::nullopt);
  }
  // With nothing chosen there is nothing to build, even when statuses and a person are given.
  EXPECT_TRUE(account::starter_ops({}, states, today, test::id(9)).empty());
}

TEST_F(Onboarding, StarterContentGoesInOneRequestAndArrivesByCatchUp) {
  const std::size_t writes = sent("POST", "/v1/mutations");
  // An empty choice succeeds without a request.
  ASSERT_TRUE(client->addStarterContent(workspace.str(), {}).wait());
  EXPECT_EQ(sent("POST", "/v1/mutations"), writes);

  // The statuses are taken from what the client has cached, so this one is put on the server and
  // synced before the content is made.
  json::Value started = json::to_value(state(0x31, StateKind::started, 1.5));
  started["workspace_id"] = workspace.str();
  server.upsert(workspace, "workflow_state", started);
  ASSERT_TRUE(client->sync(workspace.str()).wait());

  ASSERT_TRUE(client->addStarterContent(workspace.str(), {true, true, false}).wait());
  ASSERT_EQ(sent("POST", "/v1/mutations"), writes + 1);
  const json::Value body = parsed(last_body("POST", "/v1/mutations"));
  // The full 13 without the wiki page, which wasn't chosen.
  ASSERT_EQ(body["mutations"].size(), 12u);
  // The client makes up the id, so it is copied from the request into the expected value; the
  // other fields are compared in full.
  EXPECT_EQ(
      body["mutations"][0],
      parsed(fmt::format(
          R"({{"type":"create_channel","id":{},"name":"general","is_private":false,"member_ids":[],"description":"Announcements and anything for the whole team","project_id":null}})",
          json::dump(body["mutations"][0]["id"]))));
  // Index 4 is the first task, the one that asks for a started status, and 0x31 is the only such
  // status here.
  const json::Value& tour = body["mutations"][4];
  EXPECT_EQ(tour["state_id"], json::Value(sid(0x31)));
  EXPECT_EQ(tour["priority"], json::Value("none"));
  // Index 5 is the first sub-task. It goes to the signed-in user, and as it wants an unstarted
  // status and none is cached, it gets null; the started one isn't used in its place.
  EXPECT_EQ(body["mutations"][5]["assignee_id"], json::Value(me.str()));
  EXPECT_EQ(body["mutations"][5]["state_id"], json::Value());

  // The catch-up inside the write brought the channels before it returned.
  const Uuid general = *Uuid::parse(body["mutations"][0]["id"].as_string());
  EXPECT_TRUE(cached(EntityKind::channel, general));

  EXPECT_EQ(client->addStarterContent("Acme", {true, false, false}).wait(),
            std::unexpected(CoreError::Invalid{"not an id: Acme"}));
}

TEST_F(Onboarding, StarterDueDatesCountFromTheDevicesDay) {
  // 23:30 on 31 December in UTC is already 1 January in Berlin.
  ClientOptions options = client_options();
  options.zone = Zone::named("Europe/Berlin");
  // A fixed clock, which makes the expected dates independent of the day the test runs.
  options.clock = [] { return *DateTime::parse("2026-12-31T23:30:00Z"); };
  // Replaces the fixture's client, since zone and clock are given when a client is made.
  client = make_client(std::move(options));
  json::Value started = json::to_value(state(0x31, StateKind::started, 1.5));
  started["workspace_id"] = workspace.str();
  server.upsert(workspace, "workflow_state", started);
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  auto added = client->addStarterContent(workspace.str(), {true, true, false}).wait();
  ASSERT_TRUE(added) << added.error().text();
  const json::Value body = parsed(last_body("POST", "/v1/mutations"));
  ASSERT_EQ(body["mutations"].size(), 12u);
  // The fourth task is due three days after 1 January. Counting from the UTC day, 31 December,
  // would give 3 January.
  EXPECT_EQ(body["mutations"][7]["due_date"], json::Value("2027-01-04"));
  // The sixth task is due seven days after 1 January, where the UTC day would give the 7th.
  EXPECT_EQ(body["mutations"][9]["due_date"], json::Value("2027-01-08"));
}

// ---------------------------------------------------------------------------------------------
// Images

TEST_F(Onboarding, AnImageIsDownloadedOnceAndKeptPrivately) {
  // The length is given because the bytes contain a zero, at which a plain C string would end.
  const std::string bytes("\x89PNG\r\n\x1a\n\0\x01", 10);
  auto uploaded = client->uploadImage(bytes, "image/png").wait();
  ASSERT_TRUE(uploaded) << uploaded.error().text();
  auto upload = server.requests("POST", "/v1/images").at(0);
  EXPECT_EQ(upload.header("content-type"), "image/png");
  EXPECT_EQ(upload.body, bytes);

  // A folder others could read is made private by the first image kept in it.
  const fs::path folder = fs::path(dir.file("data")) / "images";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  std::string upper = *uploaded;
  // Asks by the upper-case form of the id. The kept file must still have the canonical name, or
  // the two spellings would lead to two downloads.
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(client->image(upper).wait(), bytes);
  // Exactly one entry, so no temporary file is left beside the image.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_regular_file(folder / *uploaded));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits. What began as 0755 has to be 0700 now.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  EXPECT_EQ(client->image(*uploaded).wait(), bytes);
  // The second call, with the other spelling of the id, was answered from the kept file.
  EXPECT_EQ(sent("GET", "/v1/images/{id}"), 1u);

  // Kept files need neither the network nor a session; an empty one is an empty image.
  ASSERT_TRUE(client->signOut());
  // Signing out removes the folder, but not necessarily before signOut returns, so the test waits.
  // Creating it again too early could lose the files written below.
  ASSERT_TRUE(test::eventually([&] { return !fs::exists(folder); }));
  fs::create_directories(folder);
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // client reads it.
  std::ofstream(folder / sid(0x61)) << "";
  std::ofstream(folder / sid(0x62)) << "gif";
  EXPECT_EQ(client->image(sid(0x61)).wait(), "");
  EXPECT_EQ(client->image(sid(0x62)).wait(), "gif");
  // No file is kept under this id, so a download would be needed, and that takes a session.
  EXPECT_EQ(client->image(sid(0x63)).wait(), std::unexpected(CoreError::NotSignedIn{}));
  EXPECT_EQ(sent("GET", "/v1/images/{id}"), 1u);
}

TEST_F(Onboarding, ARefusedImageIsNotKept) {
  const fs::path folder = fs::path(dir.file("data")) / "images";
  for (unsigned status : {404u, 401u}) {
    server.fail_next("GET", "/v1/images/{id}", status, R"({"error":"gone"})");
    // For images a 401 is reported like a 404, with one fixed text in place of the server's own;
    // it doesn't become NotSignedIn as it does for other calls.
    EXPECT_EQ(client->image(sid(0x70)).wait(),
              std::unexpected(CoreError::Server{static_cast<std::uint16_t>(status),
                                                "that image isn't available"}));
  }
  EXPECT_FALSE(fs::exists(folder / sid(0x70)));
  EXPECT_EQ(client->image("logo.png").wait(),
            std::unexpected(CoreError::Invalid{"not an id: logo.png"}));
  // One request in each round: the first refusal wasn't remembered, and "logo.png" was turned down
  // before any request.
  EXPECT_EQ(sent("GET", "/v1/images/{id}"), 2u);
}

TEST_F(Onboarding, AnImageThatCannotBeKeptIsStillReturned) {
  auto id = client->uploadImage("", "image/webp").wait();
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(server.requests("POST", "/v1/images").at(0).body, "");
  // A file where the folder should be.
  std::ofstream(fs::path(dir.file("data")) / "images") << "in the way";
  EXPECT_EQ(client->image(*id).wait(), "");
  EXPECT_EQ(client->image(*id).wait(), "");
  // Nothing could be kept, so each of the two calls had to download. The failure to keep an image
  // costs a request but is not reported to the caller.
  EXPECT_EQ(sent("GET", "/v1/images/{id}"), 2u);

  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(client->uploadImage("x", "image/png").wait(),
            std::unexpected(CoreError::NotSignedIn{}));
  // Still the one upload from the start of the test, so the signed-out call sent nothing.
  EXPECT_EQ(sent("POST", "/v1/images"), 1u);
}

}  // namespace onboarding_test
}  // namespace vusk

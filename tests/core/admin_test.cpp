/*
 * Runs administrative calls of the client against a test server and checks what was sent, what is
 * then cached and what the caller gets back. The write tests share a pattern: bring server or
 * cache into a known state, clear the recorded requests, call and wait, then compare the recorded
 * traffic. The read tests put records straight into the store and call the client's cache reads,
 * so their counts and orderings depend on nothing but those rows. Clearing has to come after the
 * setup traffic has arrived, since many checks compare the full list of requests. One test needs
 * no server and works on a bare World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/admin_p.h"
#include "core/issues_p.h"
#include "tests/support/sync_fixture.h"

namespace vusk {
namespace admin_test {

using namespace std::chrono_literals;
using test::id;
using test::sid;

// Tests start as the owner of the fixture's workspace, with an empty request log. The helpers
// cover the three places a result can show: requests at the server, rows in the store and the
// workspace list of the saved session.
class AdminTest : public test::SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    // The role is set at the server before the log is cleared, so traffic from the fixture's own
    // setup cannot turn up in a later comparison of paths().
    ASSERT_TRUE(server.set_role(workspace, me, "owner"));
    server.clear_requests();
  }

  std::string sync_path() const { return fmt::format("/v1/workspaces/{}/sync", workspace.str()); }
  // The request paths in the order they reached the server.
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& r : server.requests()) out.push_back(r.method + " " + r.path());
    return out;
  }
  // Writes a record into the store without going through the server. The ws argument picks the
  // workspace the row is filed under and is separate from the record's own workspace_id, so a
  // record of another workspace needs both set. The ASSERT sits inside a lambda, so a failed write
  // leaves that lambda and not the calling test.
  template <class T>
  void cache(const T& record, std::optional<Uuid> ws = {}) {
    with_store([&](Store& s) {
      ASSERT_TRUE(s.write((ws ? *ws : workspace).str(), entity_kind_of<T>, record.id.str(),
                          json::to_value(record), false));
    });
  }
  // Looks at the saved session, not at the cache: a workspace can be gone from one and still be in
  // the other. With no session at all the answer is false.
  bool workspace_in_session() {
    auto session = client->savedSession();
    if (!session) return false;
    return std::ranges::any_of(session->workspaces,
                               [&](const WorkspaceInfo& w) { return w.id == workspace.str(); });
  }
};

// ---------------------------------------------------------------------------------------------
// Lifecycle

TEST_F(AdminTest, DeleteStopsTheLiveConnectionSendsOneMutationAndRefreshes) {
  // The order of the waits matters. The socket opens and the live task sends its own sync request,
  // and both must have happened before the log is cleared; a late sync request would otherwise
  // appear as a third entry in the exact list below.
  ASSERT_TRUE(client->startLive(workspace.str()));
  ASSERT_TRUE(server.wait_for_sockets(workspace, 1, 10s));
  ASSERT_TRUE(server.wait_for_request("GET", sync_path(), 10s));  // the live task's own catch-up
  ASSERT_TRUE(workspace_in_session());
  server.clear_requests();

  ASSERT_EQ(client->deleteWorkspace(workspace.str()).wait(), Result<void>{});
  EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(R"({"type":"delete_workspace"})")});
  // The exact list also shows that a delete is not followed by a sync request: the refresh of the
  // session is the last step.
  EXPECT_EQ(paths(), (std::vector<std::string>{"POST /v1/mutations", "GET /v1/me"}));
  // The server may notice the closed socket a little after the call returns, hence a wait for a
  // count of zero and not a single look.
  EXPECT_TRUE(server.wait_for_sockets(workspace, 0, 10s));
  EXPECT_FALSE(workspace_in_session());
}

TEST_F(AdminTest, DeleteWithABadIdLeavesTheLiveConnectionRunning) {
  ASSERT_TRUE(client->startLive(workspace.str()));
  ASSERT_TRUE(server.wait_for_sockets(workspace, 1, 10s));
  ASSERT_TRUE(server.wait_for_request("GET", sync_path(), 10s));  // the live task's own catch-up
  server.clear_requests();

  // The id is checked before the live connection is touched, so a mistyped id costs the user
  // nothing: no request and no dropped socket.
  EXPECT_EQ(client->deleteWorkspace("acme").wait(),
            Result<void>(std::unexpected(CoreError::Invalid{"not an id: acme"})));
  // Something that should not happen cannot be waited for, so the test gives a wrongly stopped
  // connection 100 ms to show up as a missing socket or an extra request.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server.socket_count(workspace), 1u);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AdminTest, RefusedDeleteKeepsTheConnectionStoppedAndSkipsTheRefresh) {
  ASSERT_TRUE(client->startLive(workspace.str()));
  ASSERT_TRUE(server.wait_for_sockets(workspace, 1, 10s));
  ASSERT_TRUE(server.wait_for_request("GET", sync_path(), 10s));  // the live task's own catch-up
  server.clear_requests();
  // Replaces the answer to the next mutation with a refusal, so the error path runs although this
  // user is in fact the owner.
  server.fail_next("POST", "/v1/mutations", 403,
                   R"({"error":"delete_workspace: only the owner can do that"})");

  EXPECT_EQ(client->deleteWorkspace(workspace.str()).wait(),
            Result<void>(std::unexpected(
                CoreError::Server{403, "delete_workspace: only the owner can do that"})));
  EXPECT_EQ(paths(), std::vector<std::string>{"POST /v1/mutations"});
  // A refused delete does not bring the connection back: the socket count still falls to zero
  // while the workspace stays in the session. A caller that wants live updates after a refusal has
  // to start them again.
  EXPECT_TRUE(server.wait_for_sockets(workspace, 0, 10s));
  EXPECT_TRUE(workspace_in_session());
}

TEST_F(AdminTest, RestorePostsAnEmptyObjectThenRefreshesThenCatchesUp) {
  // Restoring needs a deleted workspace, so the test deletes it first and drops those requests
  // from the log.
  ASSERT_TRUE(client->deleteWorkspace(workspace.str()).wait());
  ASSERT_FALSE(workspace_in_session());
  server.clear_requests();

  ASSERT_EQ(client->restoreWorkspace(workspace.str()).wait(), Result<void>{});
  const std::string restore = fmt::format("/v1/workspaces/{}/restore", workspace.str());
  const auto posts = server.requests("POST", restore);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, "{}");
  // Three steps in a fixed order: the restore itself, the session refresh that lists the workspace
  // again, then the sync that fills the cache. The checks after this look at the result of the
  // last two.
  EXPECT_EQ(paths(),
            (std::vector<std::string>{"POST " + restore, "GET /v1/me", "GET " + sync_path()}));
  EXPECT_TRUE(workspace_in_session());
  EXPECT_TRUE(cached(EntityKind::workspace, workspace));
  // Equal sequence numbers mean the catch-up ran to the end of the server's log and did not stop
  // part way.
  EXPECT_EQ(stored_seq(), server.head(workspace));
}

TEST_F(AdminTest, RestoreStopsAtTheFirstFailure) {
  ASSERT_TRUE(client->deleteWorkspace(workspace.str()).wait());
  server.clear_requests();
  // Only the refresh is made to fail. The restore before it is still carried out by the server,
  // which is why the second attempt further down is refused.
  server.fail_next("GET", "/v1/me", 503, R"({"error":"try later"})");

  EXPECT_EQ(client->restoreWorkspace(workspace.str()).wait(),
            Result<void>(std::unexpected(CoreError::Server{503, "try later"})));
  EXPECT_TRUE(server.requests("GET", sync_path()).empty());

  // Already restored: the server says so, and nothing follows.
  server.clear_requests();
  auto again = client->restoreWorkspace(workspace.str()).wait();
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().is<CoreError::Server>());
  // The one request is the refused restore; neither the refresh nor the sync may follow it.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(AdminTest, ExportIsIndentedWithKeysInByteOrder) {
  // Takes over the export route with a body whose keys are out of order at two levels, so sorted
  // output can only come from the client. The body also carries an empty array, an empty object, a
  // fraction, an escaped quote and a non-ASCII key.
  server.route("GET", "/v1/workspaces/{id}/export", local::Auth::token, [](const local::Request&) {
    local::Response r;
    r.body = R"({"zeta":{"b":[1,2.5,"x\"y"],"a":{}},"Zeta":[],"alpha":{"é":null,"e":true}})";
    return r;
  });
  auto text = client->exportWorkspace(workspace.str()).wait();
  ASSERT_TRUE(text) << text.error().text();
  // Byte order puts "Zeta" before "alpha", because Z is 0x5A and a is 0x61, and "é" after "e",
  // because its first UTF-8 byte is 0xC3. Nesting adds two spaces a level, empty containers stay
  // on one line as [] and {}, array elements keep their order, and there is no newline at the end.
  EXPECT_EQ(*text,
            "{\n"
            "  \"Zeta\": [],\n"
            "  \"alpha\": {\n"
            "    \"e\": true,\n"
            "    \"é\": null\n"
            "  },\n"
            "  \"zeta\": {\n"
            "    \"a\": {},\n"
            "    \"b\": [\n"
            "      1,\n"
            "      2.5,\n"
            "      \"x\\\"y\"\n"
            "    ]\n"
            "  }\n"
            "}");
}

TEST_F(AdminTest, ExportFailures) {
  EXPECT_EQ(client->exportWorkspace("x").wait(),
            Result<std::string>(std::unexpected(CoreError::Invalid{"not an id: x"})));
  // Status 200 with a broken body tests the parsing and not the status check. A body that is not
  // JSON is reported as a Network error, not as a Server error.
  server.fail_next("GET", "/v1/workspaces/{id}/export", 200, "{not json");
  auto unreadable = client->exportWorkspace(workspace.str()).wait();
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error().is<CoreError::Network>());
  // The real route answers with the workspace's objects.
  auto real = client->exportWorkspace(workspace.str()).wait();
  ASSERT_TRUE(real) << real.error().text();
  // The space after the colon belongs to the indented form, so this also shows that the real
  // answer went through the same formatting.
  EXPECT_NE(real->find("\"workspace\": {"), std::string::npos);
}

TEST_F(AdminTest, TransferOwnership) {
  const Uuid bob = server.add_person("bob@example.com", "Bob");
  server.add_member(workspace, bob, "member");
  server.clear_requests();

  // The workspace id is good here and the user id is not, so the second argument is checked before
  // sending as well.
  EXPECT_EQ(client->transferOwnership(workspace.str(), "bob").wait(),
            Result<void>(std::unexpected(CoreError::Invalid{"not an id: bob"})));
  EXPECT_TRUE(server.requests().empty());

  ASSERT_EQ(client->transferOwnership(workspace.str(), bob.str()).wait(), Result<void>{});
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(
                fmt::format(R"({{"type":"transfer_ownership","user_id":"{}"}})", bob.str()))});
  // Unlike a delete, a transfer does not refresh the session. The new role reaches the client
  // through the cache, as the settings read below shows: it gives "admin", while a missing member
  // row would give "member".
  EXPECT_TRUE(server.requests("GET", "/v1/me").empty());
  auto settings = client->workspaceSettings(workspace.str());
  ASSERT_TRUE(settings && *settings);
  EXPECT_EQ((*settings)->myRole, "admin");
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(AdminTest, SettingsFromTheCache) {
  Workspace w;
  w.id = workspace;
  w.name = "Acme";
  w.slug = "acme";
  w.icon_id = id(90);
  w.theme_code = "#000000,#111111,#222222,#333333,#444444";
  w.members_pick_theme = false;
  // The values alternate, so the expected record has true, false, true, false for projects, public
  // channels, labels and public docs. Swapping two neighbouring switches would fail the
  // comparison.
  w.permissions = {Allowed::admins, Allowed::members, Allowed::admins, Allowed::members};
  w.sign_in_apple = false;
  cache(w);
  auto member = [&](unsigned n, Role role) {
    Member m;
    m.id = id(n);
    m.workspace_id = workspace;
    m.user_id = id(100 + n);
    m.role = role;
    cache(m);
  };
  member(1, Role::owner);
  member(2, Role::admin);
  member(3, Role::member);
  member(4, Role::guest);
  // One channel of each kind, of which the expected record counts two.
  for (auto [n, kind] : {std::pair{10u, ChannelKind::public_},
                         {11u, ChannelKind::private_},
                         {12u, ChannelKind::direct}}) {
    Channel c;
    c.id = id(n);
    c.workspace_id = workspace;
    c.kind = kind;
    cache(c);
  }
  Project p;
  p.id = id(20);
  p.workspace_id = workspace;
  cache(p);
  // A plain page, a folder and a trashed page. The expected docs count is 3, so neither folders
  // nor trashed pages are left out.
  for (auto [n, kind, trashed] : {std::tuple{30u, PageKind::page, false},
                                  {31u, PageKind::folder, false},
                                  {32u, PageKind::page, true}}) {
    WikiPage page;
    page.id = id(n);
    page.workspace_id = workspace;
    page.kind = kind;
    if (trashed) page.deleted_at = test::at_seconds(1);
    cache(page);
  }
  // Another workspace's objects count for nothing.
  Project elsewhere;
  // Filed under the other workspace and also naming it in workspace_id. Counting it would give 2
  // projects where 1 is expected.
  elsewhere.id = id(21);
  elsewhere.workspace_id = id(7);
  cache(elsewhere, id(7));

  auto settings = client->workspaceSettings(workspace.str());
  ASSERT_TRUE(settings) << settings.error().text();
  const WorkspaceSettingsRecord expected{
      .id = workspace.str(),
      .name = "Acme",
      .slug = "acme",
      .iconId = sid(90),
      .themeCode = "#000000,#111111,#222222,#333333,#444444",
      .membersPickTheme = false,
      .projectsAdminsOnly = true,
      .publicChannelsAdminsOnly = false,
      .labelsAdminsOnly = true,
      .publicDocsAdminsOnly = false,
      .signInApple = false,
      .signInGoogle = true,
      .myRole = "member",  // no cached member is the signed-in person
      .people = 3,
      .channels = 2,
      .projects = 1,
      .docs = 3,
  };
  // People is 3 although four members are cached, one for each role, so the number is not simply
  // the count of member rows.
  EXPECT_EQ(*settings, expected);

  // A member row with the user id of the signed-in person changes two things at once: the role
  // becomes "owner" and people goes from 3 to 4.
  Member mine;
  mine.id = id(5);
  mine.workspace_id = workspace;
  mine.user_id = me;
  mine.role = Role::owner;
  cache(mine);
  EXPECT_EQ(client->workspaceSettings(workspace.str()).value()->myRole, "owner");
  EXPECT_EQ(client->workspaceSettings(workspace.str()).value()->people, 4);

  // An unknown workspace and text that is no id both give an empty value, not an error. The write
  // calls differ here: they answer a bad id with Invalid.
  EXPECT_EQ(client->workspaceSettings(sid(8)).value(), std::nullopt);
  EXPECT_EQ(client->workspaceSettings("not a uuid").value(), std::nullopt);

  // The rows are written again after signing out, so an owner row for this person is present. The
  // role is still "member", because without a signed-in person no row can be matched as one's own.
  ASSERT_TRUE(client->signOut());
  cache(w);
  cache(mine);
  EXPECT_EQ(client->workspaceSettings(workspace.str()).value()->myRole, "member");
}

TEST_F(AdminTest, SettingsPatchBodies) {
  // The fields after name and slug when no switch is given. A field the caller leaves out is sent
  // as null, not dropped from the patch.
  constexpr std::string_view kNulls =
      R"("members_pick_theme":null,"permissions":null,"sign_in_apple":null,)"
      R"("sign_in_google":null,"region":null,"domain_join":null)";
  // Sends one patch and returns the body of its mutation. If there is not exactly one, "?" comes
  // back, so the comparison fails with a readable difference and no missing element is indexed.
  // The calls below build on each other through the cache and must keep their order.
  auto send = [&](WorkspaceSettingsPatch patch) {
    server.clear_requests();
    auto result = client->updateWorkspaceSettings(workspace.str(), std::move(patch)).wait();
    EXPECT_TRUE(result) << result.error().text();
    auto bodies = mutation_bodies();
    return bodies.size() == 1 ? bodies[0] : std::string("?");
  };

  // Not cached yet: the switches not given go as "members".
  EXPECT_EQ(
      send({.labelsAdminsOnly = true}),
      mutation_body(
          R"({"type":"update_workspace","patch":{"name":null,"slug":null,)"
          R"("members_pick_theme":null,"permissions":{"create_projects":"members",)"
          R"("public_channels":"members","labels":"admins","public_docs":"members"},)"
          R"("sign_in_apple":null,"sign_in_google":null,"region":null,"domain_join":null}})"));
  // Now cached (the catch-up brought it) with labels for admins only.
  EXPECT_EQ(
      send({.publicDocsAdminsOnly = true}),
      mutation_body(
          R"({"type":"update_workspace","patch":{"name":null,"slug":null,)"
          R"("members_pick_theme":null,"permissions":{"create_projects":"members",)"
          R"("public_channels":"members","labels":"admins","public_docs":"admins"},)"
          R"("sign_in_apple":null,"sign_in_google":null,"region":null,"domain_join":null}})"));
  // An empty patch is still sent, with null throughout. Permissions are null as a whole when none
  // of their four switches is given; giving one sends all four, with the others filled in from the
  // cache, as in the call before this, where labels stay at "admins".
  EXPECT_EQ(send({}), mutation_body(fmt::format(
                          R"({{"type":"update_workspace","patch":{{"name":null,"slug":null,{}}}}})",
                          kNulls)));
  // Name and slug go out as typed: spaces are not trimmed and capitals are not lowered. In the
  // format string {{ and }} stand for single braces, and the lone {} takes kNulls.
  EXPECT_EQ(
      send({.name = " Acme Labs ", .slug = "ACME"}),
      mutation_body(fmt::format(
          R"({{"type":"update_workspace","patch":{{"name":" Acme Labs ","slug":"ACME",{}}}}})",
          kNulls)));
  EXPECT_EQ(send({.membersPickTheme = false, .signInApple = true, .signInGoogle = false}),
            mutation_body(R"({"type":"update_workspace","patch":{"name":null,"slug":null,)"
                          R"("members_pick_theme":false,"permissions":null,"sign_in_apple":true,)"
                          R"("sign_in_google":false,"region":null,"domain_join":null}})"));

  // The cache follows; the session's workspace name does not.
  const auto settings = client->workspaceSettings(workspace.str()).value().value();
  EXPECT_EQ(settings.name, " Acme Labs ");
  EXPECT_TRUE(settings.labelsAdminsOnly);
  EXPECT_TRUE(settings.publicDocsAdminsOnly);
  EXPECT_FALSE(settings.membersPickTheme);
  // The session's list comes from GET /v1/me, and a settings write does not ask for it, so the old
  // name stays there.
  EXPECT_EQ(client->savedSession()->workspaces[0].name, "Acme");

  EXPECT_EQ(client->updateWorkspaceSettings("w", {}).wait(),
            Result<void>(std::unexpected(CoreError::Invalid{"not an id: w"})));
}

// ---------------------------------------------------------------------------------------------
// Labels and statuses

Issue task(unsigned n, const Uuid& ws, const Uuid& state, std::vector<Uuid> labels = {}) {
  Issue i;
  i.id = id(n);
  i.workspace_id = ws;
  i.state_id = state;
  i.label_ids = std::move(labels);
  return i;
}

// The name and description are derived from n, so an expected record can be written from the
// number alone: 6 gives "state 6" and "about 6".
WorkflowState state(unsigned n, const Uuid& ws, StateKind kind, double position) {
  WorkflowState s;
  s.id = id(n);
  s.workspace_id = ws;
  s.name = fmt::format("state {}", n);
  s.kind = kind;
  s.color = "#123456";
  s.position = position;
  s.description = fmt::format("about {}", n);
  return s;
}

TEST_F(AdminTest, LabelsByCaseFreeNameWithTheirUse) {
  const std::pair<unsigned, const char*> names[] = {{1, "cherry"}, {2, "Émile"}, {3, "Banana"},
                                                    {4, "apple"},  {5, "Zed"},   {6, "APPLE"}};
  for (auto [n, name] : names) {
    Label l = test::label(n, 0, name);
    l.workspace_id = workspace;
    cache(l);
  }
  cache(state(50, workspace, StateKind::completed, 1));
  cache(task(60, workspace, id(50), {id(1), id(3), id(99)}));  // 99 is no label
  // The same label twice on one task counts twice. "cherry" therefore gets 1 from task 60 and 2
  // from task 61, which makes the 3 expected below.
  cache(task(61, workspace, id(50), {id(1), id(1)}));
  with_store([&](Store& s) {  // a pending local edit counts too
    ASSERT_TRUE(s.put_pending(workspace.str(), EntityKind::issue, sid(62),
                              json::to_value(task(62, workspace, id(51), {id(3)}))));
  });

  auto labels = client->labelSettings(workspace.str());
  ASSERT_TRUE(labels) << labels.error().text();
  std::vector<std::pair<std::string, std::int64_t>> got;
  for (const auto& l : *labels) got.emplace_back(l.name, l.tasks);
  // "apple" and "APPLE" lower-case alike and keep the cache's order.
  const auto first_apple = (*labels)[0].id == sid(4) ? "apple" : "APPLE";
  const auto second_apple = (*labels)[0].id == sid(4) ? "APPLE" : "apple";
  // Sorting ignores case but follows no language's alphabet: "Émile" comes after "Zed". "Banana"
  // has 2 uses, one from task 60 and one from the pending edit of task 62.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::int64_t>>{{first_apple, 0},
                                                                    {second_apple, 0},
                                                                    {"Banana", 2},
                                                                    {"cherry", 3},
                                                                    {"Zed", 0},
                                                                    {"Émile", 0}}));
  EXPECT_EQ((*labels)[2], (LabelSettingRecord{sid(3), "Banana", "#FF0000", "", 2}));
  EXPECT_EQ(client->labelSettings(sid(77)).value(), std::vector<LabelSettingRecord>{});
}

TEST_F(AdminTest, StatusesInBoardOrderWithDefaultAndGroups) {
  cache(state(1, workspace, StateKind::started, 3));
  cache(state(2, workspace, StateKind::unstarted, 2));
  cache(state(3, workspace, StateKind::backlog, 1));
  cache(state(4, workspace, StateKind::unstarted, 1.5));
  cache(state(5, workspace, StateKind::started, 4));
  cache(state(6, workspace, StateKind::started, 5));
  cache(state(7, workspace, StateKind::completed, 6));
  // Negative zero sorts before the other positions, so this canceled state comes first. Order goes
  // by position alone, not by kind.
  cache(state(8, workspace, StateKind::canceled, -0.0));
  cache(task(20, workspace, id(7)));
  cache(task(21, workspace, id(7)));
  cache(task(22, workspace, id(8)));
  // Points at a state that does not exist; it is counted for no status and does not make the read
  // fail.
  cache(task(23, workspace, id(99)));

  auto statuses = client->statusSettings(workspace.str());
  ASSERT_TRUE(statuses) << statuses.error().text();
  struct Row {
    std::string id;
    double progress;
    std::int64_t tasks;
    bool isDefault;
    bool lastInGroup;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> got;
  for (const auto& s : *statuses)
    got.push_back({s.id, s.progress, s.tasks, s.isDefault, s.lastInGroup});
  // Progress of a started state is its place among the started ones divided by their number plus
  // one: with three, 1/4, 2/4 and 3/4. The default is the unstarted state with the lowest
  // position, 4 at 1.5 and not 2 at 2. lastInGroup is true where a state is the sole one of its
  // kind (8, 3 and 7), and false for 2 and 6 although they come last among theirs.
  EXPECT_EQ(got, (std::vector<Row>{{sid(8), 0, 1, false, true},
                                   {sid(3), 0, 0, false, true},
                                   {sid(4), 0, 0, true, false},
                                   {sid(2), 0, 0, false, false},
                                   {sid(1), 0.25, 0, false, false},
                                   {sid(5), 0.5, 0, false, false},
                                   {sid(6), 0.75, 0, false, false},
                                   {sid(7), 1, 2, false, true}}));
  EXPECT_EQ((*statuses)[4], (StatusSettingRecord{sid(1), "state 1", StateKindRecord::started,
                                                 "#123456", 0.25, "about 1", 3, 0, false, false}));

  // workflowStates lists the same order.
  auto states = client->workflowStates(workspace.str());
  ASSERT_TRUE(states);
  ASSERT_EQ(states->size(), 8u);
  EXPECT_EQ((*states)[0].id, sid(8));
  EXPECT_EQ((*states)[6],
            (WorkflowStateRecord{sid(6), "state 6", StateKindRecord::started, "#123456", 0.75}));
}

TEST_F(AdminTest, NoUnstartedStatusMeansNoDefault) {
  cache(state(1, workspace, StateKind::backlog, 1));
  cache(state(2, workspace, StateKind::started, 2));
  auto statuses = client->statusSettings(workspace.str()).value();
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_FALSE(statuses[0].isDefault);
  EXPECT_FALSE(statuses[1].isDefault);
  // A single started state sits half way: 1 / (1 + 1).
  EXPECT_EQ(statuses[1].progress, 0.5);
}

// Positions can be any double, and NaN compared with < breaks the strict ordering that standard
// sorting requires. The order expected here places every value: negative NaN, negative infinity,
// -0.0, 0.0, 1.0, then positive NaN.
TEST(AdminWorld, StatusOrderIsTheTotalOrderOfPositions) {
  World w;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Uuid ws = id(1);
  for (auto [n, position] : {std::pair{1u, nan},
                             {2u, 1.0},
                             {3u, -nan},
                             {4u, 0.0},
                             {5u, -0.0},
                             {6u, -std::numeric_limits<double>::infinity()}}) {
    w.states.emplace(id(n), state(n, ws, StateKind::started, position));
  }
  std::vector<std::string> order;
  for (const WorkflowState* s : w.ordered_states()) order.push_back(s->id.str());
  EXPECT_EQ(order, (std::vector{sid(3), sid(6), sid(5), sid(4), sid(2), sid(1)}));
  // A started state that is not in the world counts as the first.
  EXPECT_EQ(w.state_record(state(9, ws, StateKind::started, 0)).progress, 1.0 / 7);
  EXPECT_EQ(World{}.state_record(state(9, ws, StateKind::started, 0)).progress, 1.0);
}

TEST_F(AdminTest, ReadsFailWhenACachedObjectDoesNotRead) {
  Workspace w;
  w.id = workspace;
  cache(w);
  // Each kind a read needs, broken in turn.
  const EntityKind kinds[] = {EntityKind::member, EntityKind::wiki_page, EntityKind::label,
                              EntityKind::issue, EntityKind::workflow_state};
  // The broken row goes in through plain SQL, since the typed helper can only produce records that
  // read back. Each read is then expected to fail exactly when it needs that kind: a broken label
  // stops the label and status reads but leaves the settings readable.
  for (EntityKind kind : kinds) {
    with_store([&](Store& s) {
      auto insert = s.db().prepare(
          "INSERT INTO objects (entity, id, workspace_id, data, pending) VALUES (?1, ?2, ?3, ?4, "
          "0)");
      ASSERT_TRUE(insert);
      ASSERT_TRUE(insert->bind(1, to_string(kind)));
      ASSERT_TRUE(insert->bind(2, sid(40)));
      ASSERT_TRUE(insert->bind(3, workspace.str()));
      // Well-formed JSON, since the store's indexes read fields of every row, but no record.
      ASSERT_TRUE(insert->bind(4, "{\"broken\":true}"));
      ASSERT_TRUE(insert->run());
    });
    const bool settings = kind == EntityKind::member || kind == EntityKind::wiki_page;
    const bool labels = kind == EntityKind::label || kind == EntityKind::issue;
    const bool statuses = kind != EntityKind::wiki_page;  // the world reads all the others
    auto storage = [](const auto& result) {
      // The word template is required because the type of result is not known until the lambda is
      // called; without it the < would be parsed as less-than.
      return !result && result.error().template is<CoreError::Storage>();
    };
    EXPECT_EQ(storage(client->workspaceSettings(workspace.str())), settings) << to_string(kind);
    EXPECT_EQ(storage(client->labelSettings(workspace.str())), labels) << to_string(kind);
    EXPECT_EQ(storage(client->statusSettings(workspace.str())), statuses) << to_string(kind);
    // Restoring to nothing removes the broken row. If it stayed, the next kind would be tested
    // with two broken rows and reads expected to succeed would fail.
    with_store(
        [&](Store& s) { ASSERT_TRUE(s.restore(workspace.str(), kind, sid(40), std::nullopt)); });
  }
}

TEST_F(AdminTest, LabelAndStatusWriteBodies) {
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  // The objects are put on the server without a push, so they reach the client through the
  // catch-up that follows a write.
  server.upsert(workspace, "label", json::to_value([&] {
                  Label l = test::label(1, 0, "bug");
                  l.workspace_id = workspace;
                  return l;
                }()),
                local::Push::no);
  server.upsert(workspace, "workflow_state",
                json::to_value(state(2, workspace, StateKind::started, 1)), local::Push::no);
  server.upsert(workspace, "workflow_state",
                json::to_value(state(3, workspace, StateKind::completed, 2)), local::Push::no);

  // The write is held as a function so that it starts inside the loop, after the log is cleared.
  // The order of the cases matters: status 2 is edited and moved before it is deleted in favour of
  // 3, and label 1 is edited before its deletion.
  struct Case {
    std::function<Op<void>()> write;
    std::string mutation;
  };
  const std::string ws = workspace.str();
  const Case cases[] = {
      {[&] { return client->updateLabel(ws, sid(1), "Bug ", std::nullopt, ""); },
       fmt::format(R"({{"type":"update_label","id":"{}","patch":{{"name":"Bug ","color":null,)"
                   R"("description":""}}}})",
                   sid(1))},
      {[&] {
         return client->updateStatus(ws, sid(2), std::nullopt, StateKindRecord::unstarted, "#fff",
                                     std::nullopt);
       },
       fmt::format(R"({{"type":"update_state","id":"{}","patch":{{"name":null,"color":"#fff",)"
                   R"("description":null,"kind":"unstarted","position":null}}}})",
                   sid(2))},
      {[&] { return client->moveStatus(ws, sid(2), 2.5); },
       fmt::format(R"({{"type":"update_state","id":"{}","patch":{{"name":null,"color":null,)"
                   R"("description":null,"kind":null,"position":2.5}}}})",
                   sid(2))},
      {[&] { return client->deleteStatus(ws, sid(2), sid(3)); },
       fmt::format(R"({{"type":"delete_state","id":"{}","move_to":"{}"}})", sid(2), sid(3))},
      {[&] { return client->deleteLabel(ws, sid(1)); },
       fmt::format(R"({{"type":"delete_label","id":"{}"}})", sid(1))},
  };
  for (const Case& c : cases) {
    server.clear_requests();
    auto result = c.write().wait();
    ASSERT_TRUE(result) << c.mutation << ": " << result.error().text();
    EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(c.mutation)});
    EXPECT_EQ(server.requests("GET", sync_path()).size(), 1u) << c.mutation;
  }
  // Each write was in the cache when it returned.
  EXPECT_FALSE(cached(EntityKind::label, id(1)));
  EXPECT_FALSE(cached(EntityKind::workflow_state, id(2)));
}

TEST_F(AdminTest, CreatedLabelsAndStatusesComeBackWithTheirNewIds) {
  auto label = client->createLabelDescribed(workspace.str(), "", "#00FF00", "no name").wait();
  ASSERT_TRUE(label) << label.error().text();
  // The id in the request is the one handed back to the caller, so it is chosen on the client's
  // side before the server answers. An empty name is sent and accepted here.
  EXPECT_EQ(mutation_bodies(),
            std::vector{mutation_body(fmt::format(R"({{"type":"create_label","id":"{}","name":"",)"
                                                  R"("color":"#00FF00","description":"no name"}})",
                                                  *label))});
  EXPECT_EQ(client->labelSettings(workspace.str()).value(),
            (std::vector<LabelSettingRecord>{{*label, "", "#00FF00", "no name", 0}}));

  server.clear_requests();
  auto status =
      client->createStatus(workspace.str(), "Review", StateKindRecord::started, "#abc", "").wait();
  ASSERT_TRUE(status) << status.error().text();
  // Parsing the id and printing it again must give the same text, so callers can compare it
  // directly with ids from other reads.
  EXPECT_EQ(Uuid::parse(*status).value().str(), *status);
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(fmt::format(R"({{"type":"create_state","id":"{}","name":"Review",)"
                                            R"("kind":"started","color":"#abc","description":""}})",
                                            *status))});
  auto statuses = client->statusSettings(workspace.str()).value();
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].id, *status);
  EXPECT_EQ(statuses[0].position, 1.0);  // where the server put it
  EXPECT_NE(*label, *status);
}

TEST_F(AdminTest, LabelAndStatusWritesThatSendNothing) {
  struct Case {
    std::function<Result<void>()> write;
    CoreError error;
  };
  // The arguments are checked from left to right: with both status ids bad the error names "s",
  // and with a bad workspace and label it names "w". A NaN position is refused too, as JSON has no
  // way to write it.
  const std::string ws = workspace.str();
  const Case cases[] = {
      {[&] { return client->deleteStatus(ws, sid(2), "elsewhere").wait(); },
       CoreError::Invalid{"not an id: elsewhere"}},
      {[&] { return client->deleteStatus(ws, "s", "elsewhere").wait(); },
       CoreError::Invalid{"not an id: s"}},
      {[&] { return client->updateLabel("w", "l", {}, {}, {}).wait(); },
       CoreError::Invalid{"not an id: w"}},
      {[&] { return client->moveStatus(ws, sid(2), std::nan("")).wait(); },
       CoreError::Invalid{"a number in the request is not finite"}},
      {[&] {
         auto r = client->createLabelDescribed("w", "a", "b", "c").wait();
         // The create call returns an id where the other cases return nothing, so its result is
         // reduced to success or error to fit the table.
         return r ? Result<void>{} : Result<void>(std::unexpected(r.error()));
       },
       CoreError::Invalid{"not an id: w"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.write(), Result<void>(std::unexpected(c.error)));
  EXPECT_TRUE(server.requests("POST", "/v1/mutations").empty());

  ASSERT_TRUE(client->signOut());
  EXPECT_EQ(client->deleteLabel(ws, sid(1)).wait(),
            Result<void>(std::unexpected(CoreError::NotSignedIn{})));
  // Nothing was cleared since the start of the test, so this covers the rejected writes, the
  // sign-out and the delete after it.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AdminTest, AnAcceptedWriteWhoseCatchUpFailsReportsTheFailure) {
  // The failure hits the sync after the write, not the write itself. The caller gets the sync's
  // error and no id although the status was created, so an error from a create call does not prove
  // that nothing was made.
  server.fail_next("GET", sync_path(), 500, R"({"error":"log unavailable"})");
  auto made =
      client->createStatus(workspace.str(), "Review", StateKindRecord::started, "#abc", "").wait();
  EXPECT_EQ(made, Result<std::string>(std::unexpected(CoreError::Server{500, "log unavailable"})));
  // The server has it; the cache learns of it at the next catch-up.
  EXPECT_TRUE(client->statusSettings(workspace.str()).value().empty());
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  EXPECT_EQ(client->statusSettings(workspace.str()).value().size(), 1u);
}

}  // namespace admin_test
}  // namespace vusk

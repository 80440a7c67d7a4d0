/*
 * Checks how the client lists a page's saved versions and fetches the state of one. A test puts
 * versions on the local server, or has it give a prepared answer for one path, then asks through
 * list() or state() and compares the result, the error or the requests made. SetUp must have
 * synced first, because authors' names come from the members stored on the client. The last test
 * stands apart: it fills a server of its own with the demo data and reads the docs tree, page
 * comments and versions back.
 */
#include "core/versions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/comments.h"
#include "core/docs.h"
#include "core/engine/frame.h"
#include "localserver/seed.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace versions_test {

using test::id;
using test::sid;

// Gives an id in a form that is accepted but not canonical; digits and dashes stay as they are.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), ::toupper);
  return text;
}

class VersionsTest : public test::SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    // Two pages, so that one can have versions while the other, 0xaa, exists without any.
    for (unsigned n : {0xa9u, 0xaau}) {
      WikiPage p;
      p.id = id(n);
      p.workspace_id = workspace;
      p.title = "Release notes";
      server.upsert(workspace, "wiki_page", json::to_value(p));
    }
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    // Later checks compare the whole request log, so the sync's own requests must not be in it.
    server.clear_requests();
  }

  // Holds the canonical ids. It serves both to pick the request that gets a prepared answer and as
  // the expected target; a state's path is this plus "/" and the version id.
  [[nodiscard]] std::string list_path(unsigned page = kPage) const {
    return fmt::format("/v1/workspaces/{}/pages/{}/versions", workspace.str(), sid(page));
  }
  Result<std::vector<PageVersion>> list(unsigned page = kPage) {
    return client->pageVersions(workspace.str(), sid(page)).wait();
  }
  Result<std::string> state(unsigned version, unsigned page = kPage) {
    return client->pageVersionState(workspace.str(), sid(page), sid(version)).wait();
  }
  // The list request answered with `body` as it is.
  Result<std::vector<PageVersion>> list_answering(std::string body) {
    // Used here for a success, status 200. It applies to the next matching request, so it is set
    // again before each list().
    server.fail_next("GET", list_path(), 200, std::move(body));
    return list();
  }

  static constexpr unsigned kPage = 0xa9;
};

TEST_F(VersionsTest, ListedInTheServersOrderWithTheirAuthorsNamed) {
  const DateTime t0{1'741'766'400, 0};
  // Author 77 is no member and `me` appears twice: the names must keep the length and order of the
  // ids, repeats included, giving "Ada", "Someone", "Ada".
  server.set_page_versions(
      workspace, id(kPage),
      {local::SavedVersion{
           id(0xb2), t0, DateTime{t0.seconds + 60, 0}, {me, id(77), me}, "second", "s2"},
       // Updated before it was made: passed on as it is.
       local::SavedVersion{id(0xb1), t0, DateTime{t0.seconds - 60, 0}, {}, "", "s1"}});
  auto versions = list();
  ASSERT_TRUE(versions) << versions.error().text();
  EXPECT_EQ(*versions,
            (std::vector<PageVersion>{{sid(0xb2),
                                       t0.seconds,
                                       t0.seconds + 60,
                                       {me.str(), sid(77), me.str()},
                                       {"Ada", "Someone", "Ada"},
                                       "second"},
                                      {sid(0xb1), t0.seconds, t0.seconds - 60, {}, {}, ""}}));
  // A page that exists without versions gives an empty list, not an error; a page the server
  // doesn't know gives a 404, as ErrorAnswers shows.
  EXPECT_EQ(list(0xaa), std::vector<PageVersion>{});

  // The authors are named from the members stored under the workspace id as it was passed.
  auto passed = client->pageVersions(upper(workspace.str()), sid(kPage)).wait();
  ASSERT_TRUE(passed) << passed.error().text();
  // The request itself succeeds, but no members are stored under the upper-case text, so even `me`
  // reads "Someone".
  EXPECT_EQ(passed->front().authorNames,
            (std::vector<std::string>{"Someone", "Someone", "Someone"}));
}

TEST_F(VersionsTest, WhatTheListReads) {
  const std::string v = sid(0xb1);
  // Any offset, the fraction dropped; upper-case ids and unknown keys are fine.
  auto got = list_answering(fmt::format(
      R"([{{"id":"{}","created_at":"2025-03-12T10:00:00.750+02:00",)"
      R"("updated_at":"2025-03-12T08:00:01.999Z","authors":["{}"],"summary":"s","more":[1]}},)"
      R"(["{}","2025-03-12T08:00:00Z","2025-03-12T08:00:00Z",[],"array form"]])",
      upper(v), upper(me.str()), v));
  ASSERT_TRUE(got) << got.error().text();
  // 10:00:00.750 at +02:00 is 08:00:00.750 UTC, read as 1741766400; 08:00:01.999 becomes
  // 1741766401, cut off and not rounded up. The ids come back in lower case. In the array form the
  // values stand in the order id, created, updated, authors, summary.
  EXPECT_EQ(*got,
            (std::vector<PageVersion>{{v, 1'741'766'400, 1'741'766'401, {me.str()}, {"Ada"}, "s"},
                                      {v, 1'741'766'400, 1'741'766'400, {}, {}, "array form"}}));

  // A body that can't be read is a Network error although the status was 200, and its text names
  // the address but not what was wrong in the body.
  const CoreError undecodable = CoreError::Network{
      fmt::format("error decoding response body for url ({}{})", server.url(), list_path())};
  // Valid on its own, so each object built from it below fails for its one fault. A repeated known
  // key is refused, while the unknown key "more" above was passed over.
  const std::string fields = R"("created_at":"2025-03-12T08:00:00Z",)"
                             R"("updated_at":"2025-03-12T08:00:00Z","authors":[])";
  for (const std::string& body : {
           fmt::format(R"([{{"id":"{}",{}}}])", v, fields),  // no summary
           fmt::format(R"([{{"id":"{}",{},"summary":"a","summary":"b"}}])", v, fields),
           fmt::format(R"([{{"id":"{}",{},"summary":1}}])", v, fields),
           fmt::format(R"([{{"id":"x",{},"summary":""}}])", fields),
           fmt::format(R"({{"id":"{}",{},"summary":""}})", v, fields),  // not a list
           std::string("[1]"),
           std::string("nope"),
       }) {
    EXPECT_EQ(list_answering(body).error(), undecodable) << body;
  }
}

TEST_F(VersionsTest, ErrorAnswers) {
  server.set_page_versions(workspace, id(kPage),
                           {local::SavedVersion{id(0xb1), {}, {}, {}, "", "x"}});
  const CoreError not_found = CoreError::Server{404, "404 Not Found"};
  // The list reads the server's error text, the state only the status.
  EXPECT_EQ(list(0xee).error(), CoreError(CoreError::Server{404, "no such page"}));
  EXPECT_EQ(state(0xb1, 0xee).error(), not_found);
  // A missing version of a known page and a missing page give the same error, so a caller can't
  // tell them apart by it.
  EXPECT_EQ(state(0xb9).error(), not_found);

  // The second pass still gets its prepared 500 after the first one ended in a 401, so the client
  // keeps sending requests after such an answer.
  for (const bool of_list : {true, false}) {
    const std::string path = of_list ? list_path() : list_path() + "/" + sid(0xb1);
    // The body is plain text, so "oops" does not reach the error: the list, which can read the
    // server's error text, falls back to the status too.
    server.fail_next("GET", path, 500, "oops", "text/plain");
    const CoreError error = of_list ? list().error() : state(0xb1).error();
    EXPECT_EQ(error, CoreError(CoreError::Server{500, "500 Internal Server Error"})) << of_list;
    server.fail_next("GET", path, 401, R"({"error":"expired"})");
    EXPECT_TRUE((of_list ? list().error() : state(0xb1).error()).is<CoreError::NotSignedIn>());
  }
}

TEST_F(VersionsTest, StatesComeBackByteForByte) {
  using namespace std::string_literals;
  // The s suffix keeps the whole length. Without it the string would end at the leading zero byte
  // and be empty.
  const std::string bytes = "\x00\x01\xff\xfe{\"not\":\"json\"}\r\n"s;
  server.set_page_versions(workspace, id(kPage),
                           {local::SavedVersion{id(0xb1), {}, {}, {}, "", bytes},
                            local::SavedVersion{id(0xb2), {}, {}, {}, "", ""}});
  EXPECT_EQ(state(0xb1), bytes);
  // An empty state is a valid result, not an error.
  EXPECT_EQ(state(0xb2), "");

  // Ids in any accepted form go out canonical.
  auto got = client
                 ->pageVersionState(upper(workspace.str()), "{" + upper(sid(kPage)) + "}",
                                    upper(sid(0xb1)))
                 .wait();
  // The workspace and version ids were passed in upper case and the page id in braces as well, and
  // the same version is found.
  EXPECT_EQ(got, bytes);
  ASSERT_TRUE(client->pageVersions(upper(workspace.str()), upper(sid(kPage))).wait());
  std::vector<std::string> targets;
  for (const auto& r : server.requests()) targets.push_back(r.target);
  // Four calls, four requests: the repeated fetch of 0xb1 goes to the server again.
  EXPECT_EQ(targets,
            (std::vector<std::string>{list_path() + "/" + sid(0xb1), list_path() + "/" + sid(0xb2),
                                      list_path() + "/" + sid(0xb1), list_path()}));
}

TEST_F(VersionsTest, IdsAndSessionAreCheckedFirst) {
  const std::string ws = workspace.str();
  // Both ids are bad and the workspace is the one named, so ids are checked in the order they are
  // passed.
  EXPECT_EQ(client->pageVersions("w?", "p?").wait().error(), invalid("not an id: w?"));
  EXPECT_EQ(client->pageVersions(ws, "p?").wait().error(), invalid("not an id: p?"));
  EXPECT_EQ(client->pageVersionState(ws, sid(kPage), "v?").wait().error(),
            invalid("not an id: v?"));
  EXPECT_EQ(client->pageVersionState("w?", "p?", "v?").wait().error(), invalid("not an id: w?"));
  auto signed_out = make_client(client_options(), "signed-out");
  EXPECT_TRUE(signed_out->pageVersions(ws, sid(kPage)).wait().error().is<CoreError::NotSignedIn>());
  EXPECT_TRUE(signed_out->pageVersionState(ws, sid(kPage), sid(0xb1))
                  .wait()
                  .error()
                  .is<CoreError::NotSignedIn>());
  // Neither the bad ids nor the missing session led to a request.
  EXPECT_TRUE(server.requests().empty());
}

TEST(DevSeed, DocsToTry) {
  local::Server server;
  const local::Seed seed = local::seed_demo(server);
  // Declared before the client, so it is destroyed after it and the folder outlives the client
  // that keeps its data there.
  test::TempDir dir;
  ClientOptions options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  auto client = test::make_client(server.url(), dir.file("data"), options);
  test::sign_in(*client, "ada@vusk.test", "Ada Lovelace");
  const std::string ws = seed.workspace.str();
  // docsTree() and pageComments() below answer without a wait, so what they return has to be on
  // the client by now; pageVersions() asks the server.
  ASSERT_TRUE(client->sync(ws).wait());

  const DocsTree tree = client->docsTree(ws).value();
  std::vector<std::string> rows;
  std::optional<std::string> notes;
  for (const DocNode& r : tree.tree) {
    // Two spaces for each level, so one list of strings checks order, nesting and title together;
    // " (home)" marks the row tied to the seeded project.
    rows.push_back(fmt::format("{}{}{}", std::string(r.depth * 2, ' '), r.title,
                               r.projectId == seed.project.str() ? " (home)" : ""));
    if (r.title == "Release notes") notes = r.id;
  }
  EXPECT_EQ(rows,
            (std::vector<std::string>{
                "Handbook", "  Onboarding", "  Style guide", "Jacquard Loom", "  Drafts",
                "    Pattern ideas", "  Card format", "Meetings", "  Weekly", "    Monday sync",
                "Archive", "  1843", "    Notes", "      Menabrea translation", "Release notes",
                "Difference Engine (home)", "  Gear train notes", "Salaries"}));
  // Stops here if the page was not found, since `notes` is dereferenced from here on.
  ASSERT_TRUE(notes);

  const auto threads = client->pageComments(ws, *notes).value();
  ASSERT_EQ(threads.size(), 3u);
  ASSERT_EQ(threads[0].comments.size(), 2u);
  EXPECT_TRUE(threads[1].resolved);
  EXPECT_EQ(threads[1].resolvedByName, "Ada Lovelace");
  EXPECT_EQ(threads[2].quote, "The \"engine\" weaves algebra");
  EXPECT_EQ(threads[0].comments[1].authorName, "Grace Hopper");

  const auto versions = client->pageVersions(ws, *notes).wait();
  ASSERT_TRUE(versions) << versions.error().text();
  // Newest first, as the server lists them; authors who are not members read "Someone".
  ASSERT_EQ(versions->size(), 4u);
  EXPECT_EQ((*versions)[0].authorNames, (std::vector<std::string>{"Grace Hopper", "Ada Lovelace"}));
  EXPECT_EQ((*versions)[2].authorNames,
            (std::vector<std::string>{"Ada Lovelace", "Grace Hopper", "Alan Turing", "Someone",
                                      "Someone"}));
  EXPECT_EQ((*versions)[3].authorNames, (std::vector<std::string>{"Ada Lovelace"}));
  // A version's state holds every edit up to its end: last year's, the five of the outline and
  // yesterday's one, counted first.
  const auto state = client->pageVersionState(ws, *notes, (*versions)[1].id).wait();
  ASSERT_TRUE(state) << state.error().text();
  // front() of an empty string is undefined, so this has to stop the test first.
  ASSERT_FALSE(state->empty());
  EXPECT_EQ(static_cast<unsigned char>(state->front()), 7u);
}

}  // namespace versions_test
}  // namespace vusk

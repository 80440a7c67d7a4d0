// Who may change what on the local server, and what it stores, over real loopback HTTP: one
// workspace with an owner, an admin, two members and a guest.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "localserver/routes.h"
#include "localserver/server.h"
#include "localserver/store.h"
#include "protocol/entities.h"
#include "protocol/record.h"
#include "protocol/sync.h"
#include "tests/localserver/loopback.h"

namespace vusk::local {
namespace rules_test {

using namespace loopback;

// The operations carry the new object's id in the request, so a test picks it here and can name
// the same page, issue or event in later operations. An id nobody created serves just as well to
// ask for something that does not exist.
std::string new_id() { return Uuid::new_v7().str(); }

// Starts a server and fills it directly, not over HTTP, then lets a test act by first name: the
// name finds the token in `tokens` for a request and the person in `ids` for a look at the store.
// A name missing from either map makes `at` throw, so a person added later must be put in both
// before all the helpers work for them.
struct Crew {
  // Options are taken by value and moved into the server, so a test that passes its own variable
  // keeps it and can start another server from the same settings.
  explicit Crew(Options options = {}) : server(std::move(options)) {
    ws = server.add_workspace("Engines");
    // Only the first entry spells out `std::pair`; the other braces take their type from it. For
    // each person the order matters: the person must exist before the membership and the token,
    // and the workspace is made before the loop.
    for (const auto& [name, role] : {std::pair{"olga", "owner"},
                                     {"adam", "admin"},
                                     {"bob", "member"},
                                     {"cat", "member"},
                                     {"gus", "guest"}}) {
      const Uuid person = server.add_person(std::string(name) + "@vusk.test", name);
      server.add_member(ws, person, role);
      ids[name] = person;
      tokens[name] = server.sign_in(person);
    }
  }

  // Wraps bare operation objects in the request's list, so callers pass `{...}` without brackets,
  // or several joined by commas. All of them go out in one request under the sender's token and
  // always to this crew's workspace.
  Reply mutate(const std::string& who, const std::string& ops) {
    return call(server.port(), http::verb::post, "/v1/mutations",
                R"({"workspace_id":")" + ws.str() + R"(","mutations":[)" + ops + "]}",
                bearer(tokens.at(who)));
  }
  // A mutation that must succeed, for setting a case up.
  void must(const std::string& who, const std::string& ops) {
    // An ASSERT can only stand in a function that returns nothing, and it leaves just this helper:
    // the test is marked as failed but goes on with its next line. The message therefore names the
    // sender, the operation and the answer.
    Reply r = mutate(who, ops);
    ASSERT_EQ(r.status, 200u) << who << " " << ops << " " << r.body;
  }
  Reply get(const std::string& who, const std::string& target) {
    return call(server.port(), http::verb::get, target, {}, bearer(tokens.at(who)));
  }
  // The body is an empty JSON object, enough for the join routes, which take what they need from
  // the path.
  Reply post(const std::string& who, const std::string& target) {
    return call(server.port(), http::verb::post, target, "{}", bearer(tokens.at(who)));
  }
  // Asks the store and not a route, so a role can be checked for someone whose own requests are
  // refused. A person who is not in the workspace gives nullopt, which the removal and join tests
  // rely on.
  std::optional<std::string> role(const std::string& who) {
    return server.with_store([&](Store& s) { return s.role(ws, ids.at(who)); });
  }
  // Read from the store at each call. After a reset it gives the new code, so a test that needs
  // the old one has to keep its own copy first.
  std::string code() {
    return server.with_store([&](Store& s) { return join_code(s, ws); });
  }
  std::string id(const std::string& who) const { return ids.at(who).str(); }

  // Declared first because the constructor's body calls it to fill the three members below.
  Server server;
  Uuid ws;
  std::map<std::string, Uuid> ids;
  std::map<std::string, std::string> tokens;
};

// Takes what follows the last slash. Without a slash `rfind` gives npos, adding one wraps round to
// 0, and the whole text comes back.
std::string code_in(const std::string& url) { return url.substr(url.rfind('/') + 1); }

// ---------------------------------------------------------------------------------------------
// Join codes and the invite link

TEST(LocalServerRules, OnlyAdminsGetTheInviteLinkAndItCarriesARandomCode) {
  Crew crew;
  const std::string target = "/v1/workspaces/" + crew.ws.str() + "/invite-link";
  // The owner and the admin are answered with the link, a plain member and a guest with 403. For
  // the two who get it, the end of the URL must equal the code in the store, so the route cannot
  // hand out some other value.
  for (const auto& [who, status] : std::vector<std::pair<std::string, unsigned>>{
           {"olga", 200}, {"adam", 200}, {"bob", 403}, {"gus", 403}}) {
    Reply r = crew.get(who, target);
    EXPECT_EQ(r.status, status) << who << " " << r.body;
    if (status == 200) EXPECT_EQ(code_in(r.json()["url"].as_string()), crew.code()) << who;
  }

  const std::string code = crew.code();
  // Dropping the four dashes from the 36 characters of an id leaves 32 hexadecimal digits. Such
  // text would pass the length and character checks below, so the comparison with the id is what
  // shows that the code is not derived from it.
  std::string id_code = crew.ws.str();
  std::erase(id_code, '-');
  EXPECT_EQ(code.size(), 32u) << "128 bits";
  EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return std::isalnum(c); }))
      << "the apps keep only letters and digits of a link";
  EXPECT_NE(code, id_code);
  // A second workspace on the same server must get a code of its own; a shared one would let a
  // link admit people to the wrong workspace.
  const Uuid other = crew.server.add_workspace("Other");
  EXPECT_NE(crew.server.with_store([&](Store& s) { return join_code(s, other); }), code);
  // Olga is a valid person, but nobody has made this workspace: the answer is 404, not the 403
  // that a member without the right gets.
  EXPECT_EQ(crew.get("olga", "/v1/workspaces/" + new_id() + "/invite-link").status, 404u);
}

// The steps build on each other: Bob is removed, the link is switched off, then switched on with a
// new code, and the roles are read after each try. Moving a step changes what the later statuses
// mean.
TEST(LocalServerRules, TheJoinCodeAdmitsAsAMemberWhileTheLinkIsOnAndUntilItIsReset) {
  Crew crew;
  const Uuid dan = crew.server.add_person("dan@vusk.test", "Dan");
  // Dan is signed in but added to no workspace. Entering him in both maps is what makes `get`,
  // `post` and `role` work for him by name.
  crew.tokens["dan"] = crew.server.sign_in(dan);
  crew.ids["dan"] = dan;
  std::string id_code = crew.ws.str();
  std::erase(id_code, '-');

  // Removed, Bob knows the workspace's id but that is no code.
  crew.must("olga", R"({"type":"remove_member","user_id":")" + crew.id("bob") + R"("})");
  // Bob's token outlives his membership, so he is answered as a known person with a wrong code:
  // 404, not 401. The id without dashes has the same shape as a real code, so it is refused for
  // its value and not its form.
  EXPECT_EQ(crew.post("bob", "/v1/join/" + id_code).status, 404u);
  EXPECT_EQ(crew.get("bob", "/v1/join/" + id_code).status, 404u);
  EXPECT_EQ(crew.role("bob"), std::nullopt);

  // The doubled braces are fmt's way to print one, and a bool prints as `true` or `false`, which
  // is valid JSON as it stands.
  const auto set_link = [&](bool enabled, bool reset) {
    crew.must("adam",
              fmt::format(R"({{"type":"set_join_link","enabled":{},"reset":{}}})", enabled, reset));
  };
  // Switching off without a reset leaves the code in place. It still finds the workspace, so the
  // preview answers 200 with `expired` set, while joining with the same code gives 410.
  set_link(false, false);
  const std::string code = crew.code();
  Reply preview = crew.get("dan", "/v1/join/" + code);
  ASSERT_EQ(preview.status, 200u) << preview.body;
  EXPECT_EQ(preview.json()["expired"], json::Value(true));
  EXPECT_EQ(crew.post("dan", "/v1/join/" + code).status, 410u) << "a link switched off";
  EXPECT_EQ(crew.role("dan"), std::nullopt);

  // On again and reset in one operation. The old code now belongs to no workspace, hence 404 below
  // where the switched-off link gave 410; the new one has to be read from the store again.
  set_link(true, true);
  EXPECT_NE(crew.code(), code);
  EXPECT_EQ(crew.post("dan", "/v1/join/" + code).status, 404u) << "the old link is gone";
  Reply joined = crew.post("dan", "/v1/join/" + crew.code());
  ASSERT_EQ(joined.status, 200u) << joined.body;
  EXPECT_EQ(crew.role("dan"), "member");
  // The guest's second look at the link changes nothing about them.
  EXPECT_EQ(crew.post("gus", "/v1/join/" + crew.code()).status, 200u);
  // Joining by the link gives the role of a member only to someone new; Gus already has a role, so
  // the request succeeds and he stays a guest.
  EXPECT_EQ(crew.role("gus"), "guest");
  // Bob was removed above, so here he is someone with a valid token and no role in the workspace,
  // and he may not touch its link.
  EXPECT_EQ(crew.mutate("bob", R"({"type":"set_join_link","enabled":true,"reset":true})").status,
            403u);
}

// Three servers open the same file one after another: the first writes the code, the second must
// read the same one, and the third meets a workspace table without the column. Each inner block
// ends its server before the next one opens the file.
TEST(LocalServerRules, JoinCodesAreKeptInTheFileAndAnOldFileGetsNewOnes) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vusk-rules-test-" + new_id());
  // Clears the directory when the test ends, also when an ASSERT leaves early. It is declared
  // before the servers, and locals are destroyed in reverse order, so the last server is gone
  // before its file is deleted.
  struct Remove {
    std::filesystem::path dir;
    ~Remove() { std::filesystem::remove_all(dir); }
  } remove{dir};
  std::filesystem::create_directories(dir);
  Options options;
  // Naming a file is what makes the server keep its state there; the tests that leave `data` unset
  // start from nothing each time.
  options.data = dir / "server.sqlite";

  std::string code;
  Uuid ws;
  {
    Crew crew(options);
    ws = crew.ws;
    code = crew.code();
    crew.must("olga",
              R"({"type":"set_status","emoji":null,"text":"in","clear_at":null,"pause":false})");
  }
  {
    Server again(options);
    EXPECT_EQ(again.with_store([&](Store& s) { return join_code(s, ws); }), code);
  }
  // A file written before the codes had a column for them.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(options.data.c_str(), &db), SQLITE_OK);
  // An EXPECT, so that a failure here still reaches `sqlite3_close` and leaves no open connection
  // on the file that the next server is about to use.
  EXPECT_EQ(
      sqlite3_exec(db, "ALTER TABLE workspaces DROP COLUMN join_code", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  Server old(options);
  // The code went with the dropped column, so getting the old one back is impossible and an empty
  // one would be useless: the length shows that a code was made, the comparison that it is new.
  const std::string fresh = old.with_store([&](Store& s) { return join_code(s, ws); });
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, code);
}

// Randomness itself cannot be tested, so this checks its signs: the fixed shape of each value and
// that fifty draws hold no repeat.
TEST(LocalServerRules, TokensAndCodesComeFromTheSystemsRandomSource) {
  Crew crew;
  std::set<std::string> tokens;
  // Every sign-in of the same person makes another token. The set drops duplicates, so fifty
  // entries mean fifty different tokens.
  for (int i = 0; i < 50; ++i) tokens.insert(crew.server.sign_in(crew.ids.at("bob")));
  EXPECT_EQ(tokens.size(), 50u);
  for (const auto& token : tokens) {
    // Four characters of prefix and 64 after it, 68 in all.
    ASSERT_EQ(token.size(), 4u + 64u) << token;
    EXPECT_EQ(token.substr(0, 4), "tok-");
  }
  std::set<std::string> digits;
  for (int i = 0; i < 50; ++i) {
    const std::string d = random_digits(12);
    ASSERT_EQ(d.size(), 12u);
    EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }));
    digits.insert(d);
  }
  // Fifty draws make 50 × 49 / 2 = 1225 pairs, each equal with a chance of one in 10^12 for twelve
  // digits. A random repeat is about one in a billion, so a failure here points at the source.
  EXPECT_EQ(digits.size(), 50u);
}

// ---------------------------------------------------------------------------------------------
// One owner

TEST(LocalServerRules, OwnershipMovesOnlyByATransferToAFullMember) {
  Crew crew;
  struct Case {
    std::string who;
    std::string op;
    unsigned status;
  };
  // The address is the one that the person at the end of the test signs in with, so the invitation
  // that succeeds below is theirs to accept.
  const auto invite = [](const std::string& role) {
    return R"({"type":"invite_member","email":"second@vusk.test","name":"","role":")" + role +
           R"(","channel_ids":[],"project_ids":[],"page_ids":[],"note":""})";
  };
  const auto change_role = [&](const std::string& whom, const std::string& role) {
    return R"({"type":"change_role","user_id":")" + crew.id(whom) + R"(","role":")" + role +
           R"("})";
  };
  const auto transfer = [&](const std::string& whom) {
    return R"({"type":"transfer_ownership","user_id":")" + crew.id(whom) + R"("})";
  };
  // The rows run in order on one crew and leave their effects behind. Asking for the role of
  // owner, or a transfer to oneself, is a malformed request whoever sends it: 400. A request that
  // is well formed but not allowed to this sender or for this target gives 403. Bob is made an
  // admin before Adam tries the transfer, so that refusal is about Adam and not about Bob's role.
  const Case cases[] = {
      {"adam", invite("owner"), 400},
      {"olga", invite("owner"), 400},
      {"adam", invite("admin"), 200},
      {"olga", change_role("bob", "owner"), 400},
      {"adam", change_role("olga", "member"), 403},
      {"olga", change_role("olga", "admin"), 403},
      {"olga", change_role("bob", "admin"), 200},
      {"adam", transfer("bob"), 403},
      {"olga", transfer("gus"), 403},
      {"olga", transfer("olga"), 400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crew.mutate(c.who, c.op).status, c.status) << c.who << " " << c.op;
  }
  EXPECT_EQ(crew.role("olga"), "owner");
  EXPECT_EQ(crew.role("gus"), "guest");

  // The transfer changes two roles at once: Cat goes from member to owner and Olga steps down to
  // admin, so the workspace is never left with two owners or none.
  crew.must("olga", transfer("cat"));
  EXPECT_EQ(crew.role("cat"), "owner");
  EXPECT_EQ(crew.role("olga"), "admin");
  int owners = 0;
  // Each comparison counts as 0 or 1, so the sum is the number of owners among the five. Checking
  // only Cat and Olga would miss a third.
  for (const auto& [name, id] : crew.ids) owners += crew.role(name) == "owner";
  EXPECT_EQ(owners, 1);

  // An invitation kept from before says "owner": accepting it makes a member.
  const Uuid second = crew.server.add_person("second@vusk.test", "Second");
  const std::string token = crew.server.sign_in(second);
  // Two of the three invitations above were refused, so the one Adam sent for an admin is at the
  // front of the list. `kept` is a reference into the store: writing to it changes the stored
  // invitation and gets round the check that refuses such a role in a request.
  const std::string invite_id = crew.server.with_store([&](Store& s) {
    json::Value& kept = s.workspace(crew.ws)->invites.front();
    kept["role"] = "owner";
    return kept["id"].as_string();
  });
  Reply accepted = call(crew.server.port(), http::verb::post,
                        "/v1/invites/" + invite_id + "/accept", "{}", bearer(token));
  ASSERT_EQ(accepted.status, 200u) << accepted.body;
  EXPECT_EQ(crew.server.with_store([&](Store& s) { return s.role(crew.ws, second); }), "member");
}

// ---------------------------------------------------------------------------------------------
// People's own pages and events

TEST(LocalServerRules, APersonalPageIsItsOwnersAndASharedOneIsOpenedOnlyByItsOwner) {
  Crew crew;
  // Three kinds of page, all made by Bob: one private and shared with nobody, one private and then
  // opened to Cat alone, one open to members.
  const std::string personal = new_id(), shared = new_id(), open = new_id();
  const auto create = [&](const std::string& id, bool is_private) {
    return R"({"type":"create_wiki_page","id":")" + id +
           R"(","parent_id":null,"title":"Notes","kind":"page","project_id":null,"private":)" +
           (is_private ? "true" : "false") + "}";
  };
  crew.must("bob", create(personal, true));
  crew.must("bob", create(shared, true));
  crew.must("bob", R"({"type":"set_page_access","page_id":")" + shared +
                       R"(","restricted":true,"user_ids":[")" + crew.id("cat") + R"("]})");
  crew.must("bob", create(open, false));
  // The comment is put on the personal page while Bob is still the only one who reaches it, and
  // its id is kept for the last check.
  const std::string comment = new_id();
  crew.must("bob", R"({"type":"add_page_comment","id":")" + comment + R"(","page_id":")" +
                       personal + R"(","thread_id":null,"body":"mine","quote":""})");

  // Builds the six operations afresh for a page, because the comment needs an unused id each time.
  // Deleting comes last: the others need the page to be there, and trashing it does not stop them.
  const auto ops = [&](const std::string& page) {
    return std::vector<std::pair<std::string, std::string>>{
        {"comment", R"({"type":"add_page_comment","id":")" + new_id() + R"(","page_id":")" + page +
                        R"(","thread_id":null,"body":"hi","quote":""})"},
        {"rename",
         R"({"type":"rename","entity":"wiki_page","id":")" + page + R"(","name":"Mine now"})"},
        {"trash", R"({"type":"trash_wiki_page","id":")" + page + R"(","trashed":true})"},
        {"move", R"({"type":"move_wiki_page","id":")" + page +
                     R"(","parent_id":null,"project_id":null,"sort_order":null})"},
        {"unrestrict", R"({"type":"set_page_access","page_id":")" + page +
                           R"(","restricted":false,"user_ids":[]})"},
        {"delete", R"({"type":"delete_wiki_pages","ids":[")" + page + R"("]})"},
    };
  };
  // Expected statuses of comment, rename, trash, move, unrestrict, delete.
  struct Case {
    std::string who;
    std::string page;
    // In the order in which `ops` lists the operations; the loop below pairs the two by index, so
    // a new operation needs a status in every row.
    std::vector<unsigned> statuses;
  };
  // Hidden and forbidden differ: a page someone cannot see answers 404, even to the workspace's
  // owner, while Cat, who sees the shared page, gets 403 for what only its owner may do. The order
  // counts too. Bob's row deletes the personal page, so it has to follow the rows that expect it
  // to be hidden and not gone.
  const Case cases[] = {
      {"cat", personal, {404, 404, 404, 404, 404, 404}},
      {"olga", personal, {404, 404, 404, 404, 404, 404}},
      {"cat", shared, {200, 200, 200, 200, 403, 403}},
      {"cat", open, {200, 200, 200, 200, 200, 200}},
      {"bob", personal, {200, 200, 200, 200, 200, 200}},
  };
  for (const Case& c : cases) {
    const auto list = ops(c.page);
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(crew.mutate(c.who, list[i].second).status, c.statuses[i])
          << c.who << " " << list[i].first << " on "
          << (c.page == personal ? "personal"
              : c.page == shared ? "shared"
                                 : "open");
    }
  }
  // The comment hung on a page that Cat was never let into, and it answers her as the page did:
  // not there.
  EXPECT_EQ(
      crew.mutate("cat", R"({"type":"delete_page_comment","id":")" + comment + R"("})").status,
      404u);
}

TEST(LocalServerRules, AnEventOnSomeonesOwnCalendarIsTheirsAndAWorkspaceEventEveryones) {
  Crew crew;
  // An empty guest gives an empty list, any other text becomes one quoted id. The calendar is
  // `mine` or `workspace`, and that choice decides who may change the event.
  const auto create = [&](const std::string& id, const std::string& calendar,
                          const std::string& guest) {
    return R"({"type":"create_event","id":")" + id + R"(","draft":{"title":"E","calendar":")" +
           calendar +
           R"(","starts_at":"2026-03-04T09:00:00Z","ends_at":"2026-03-04T10:00:00Z",)"
           R"("all_day":false,"busy":true,"guest_ids":[)" +
           (guest.empty() ? "" : "\"" + guest + "\"") +
           R"(],"channel_id":null,"project_id":null,"notes":"","repeat":"none",)"
           R"("repeat_until":null,"out_of_office":false}})";
  };
  const std::string mine = new_id(), team = new_id();
  crew.must("bob", create(mine, "mine", crew.id("cat")));
  crew.must("bob", create(team, "workspace", ""));

  const auto update = [](const std::string& id, const std::string& patch) {
    return R"({"type":"update_event","id":")" + id + R"(","patch":)" + patch + "}";
  };
  const auto respond = [](const std::string& id) {
    return R"({"type":"respond_to_event","id":")" + id + R"(","response":"yes"})";
  };
  // Renaming is a general operation that names the kind of object, not an event operation. It has
  // to keep to the same rule as `update_event`, or it would be a way round it.
  const auto rename = [](const std::string& id) {
    return R"({"type":"rename","entity":"event","id":")" + id + R"(","name":"Taken"})";
  };
  const auto remove = [](const std::string& id) {
    return R"({"type":"delete_event","id":")" + id + R"("})";
  };
  struct Case {
    std::string who;
    std::string op;
    unsigned status;
    const char* what;
  };
  // The rows share the two events, so their order is part of the test. Adam edits the workspace
  // event first; once Bob has moved it to his own calendar, the same Adam is refused when he
  // deletes it. Being invited lets Cat answer but not edit, and Bob deletes his own event only
  // after all the others have tried.
  const Case cases[] = {
      {"adam", update(mine, R"({"title":"x"})"), 403, "edit another's own event"},
      {"adam", rename(mine), 403, "rename another's own event"},
      {"adam", respond(mine), 403, "join another's own event uninvited"},
      {"adam", remove(mine), 403, "delete another's own event"},
      {"cat", respond(mine), 200, "an invited guest answers"},
      {"cat", update(mine, R"({"title":"x"})"), 403, "an invited guest edits"},
      {"adam", update(team, R"({"title":"Standup"})"), 200, "edit a workspace event"},
      {"adam", update(team, R"({"calendar":"mine"})"), 403, "take a workspace event"},
      {"adam", respond(team), 200, "join a workspace event"},
      {"bob", update(mine, R"({"title":"Focus"})"), 200, "the owner edits"},
      {"bob", update(team, R"({"calendar":"mine"})"), 200, "the owner moves it"},
      {"adam", remove(team), 403, "the moved event is the owner's now"},
      {"bob", remove(mine), 200, "the owner deletes"},
  };
  for (const Case& c : cases) EXPECT_EQ(crew.mutate(c.who, c.op).status, c.status) << c.what;
}

TEST(LocalServerRules, ACommentIsDeletedByItsAuthorOrAnAdmin) {
  Crew crew;
  const std::string project = new_id(), issue = new_id();
  crew.must("olga", R"({"type":"create_state","id":")" + new_id() +
                        R"(","name":"Todo","kind":"unstarted","color":"#888","description":""})");
  crew.must("bob", R"({"type":"create_project","id":")" + project +
                       R"(","name":"P","key":null,"color":"#fff"})");
  crew.must("bob", R"({"type":"create_issue","id":")" + issue + R"(","project_id":")" + project +
                       R"(","title":"T","description":"","state_id":null,"priority":"none",)"
                       R"("size":null,"assignee_id":null,"due_date":null,"label_ids":[],)"
                       R"("milestone_id":null,"parent_id":null})");
  // Bob is the author of every comment, which makes Adam's deletion that of an admin and Cat's
  // that of a member with no claim to it.
  const auto add = [&](const std::string& id) {
    crew.must("bob", R"({"type":"add_issue_comment","id":")" + id + R"(","issue_id":")" + issue +
                         R"(","parent_id":null,"body":"c"})");
  };
  const auto remove = [](const std::string& id) {
    return R"({"type":"delete_issue_comment","id":")" + id + R"("})";
  };
  const std::string first = new_id(), second = new_id(), third = new_id();
  add(first);
  add(second);
  add(third);
  // Refused, the first comment stays, so the next line can have the admin delete the very same
  // one. Bob's deletion of the second shows that an author needs no higher role.
  EXPECT_EQ(crew.mutate("cat", remove(first)).status, 403u);
  EXPECT_EQ(crew.mutate("adam", remove(first)).status, 200u);
  EXPECT_EQ(crew.mutate("bob", remove(second)).status, 200u);
}

// ---------------------------------------------------------------------------------------------
// Names and the admins-only permissions

TEST(LocalServerRules, ANameIsRenamedByWhoeverMayChangeItsObject) {
  Crew crew;
  const std::string state = new_id(), label = new_id();
  crew.must("olga", R"({"type":"create_state","id":")" + state +
                        R"(","name":"Todo","kind":"unstarted","color":"#888","description":""})");
  crew.must("olga", R"({"type":"create_label","id":")" + label +
                        R"(","name":"Bug","color":"#f00","description":""})");
  // A membership has an id of its own, different from the person's. The rename operation takes the
  // former, so it is read from the stored member record.
  const std::string olga_member = crew.server.with_store(
      [&](Store& s) { return (*s.member(crew.ws, crew.ids.at("olga")))["id"].as_string(); });
  const std::string bob_member = crew.server.with_store(
      [&](Store& s) { return (*s.member(crew.ws, crew.ids.at("bob")))["id"].as_string(); });
  const auto rename = [](const std::string& kind, const std::string& id) {
    return R"({"type":"rename","entity":")" + kind + R"(","id":")" + id + R"(","name":"New"})";
  };
  struct Case {
    std::string who;
    std::string op;
    unsigned status;
  };
  // Each kind follows the rule of its object: a workflow state needs an admin, a member's name
  // only that member, with no exception for admins, and a label any member by default. A message
  // has no name, so its kind alone is refused with 400, before it matters that the id does not
  // exist.
  const Case cases[] = {
      {"bob", rename("workflow_state", state), 403}, {"adam", rename("workflow_state", state), 200},
      {"bob", rename("member", olga_member), 403},   {"adam", rename("member", bob_member), 403},
      {"bob", rename("member", bob_member), 200},    {"bob", rename("label", label), 200},
      {"bob", rename("message", new_id()), 400},
  };
  for (const Case& c : cases) EXPECT_EQ(crew.mutate(c.who, c.op).status, c.status) << c.op;
  // The label row that has just passed for Bob must now fail for him and still pass for Adam: the
  // permission is looked up when the request comes.
  crew.must("olga", R"({"type":"update_workspace","patch":{"permissions":{"labels":"admins"}}})");
  EXPECT_EQ(crew.mutate("bob", rename("label", label)).status, 403u);
  EXPECT_EQ(crew.mutate("adam", rename("label", label)).status, 200u);
}

TEST(LocalServerRules, AdminsOnlyPermissionsKeepTheirActionsForAdmins) {
  Crew crew;
  const std::string page = new_id();
  crew.must("bob", R"({"type":"create_wiki_page","id":")" + page +
                       R"(","parent_id":null,"title":"Mine","kind":"page","project_id":null,)"
                       R"("private":true})");
  struct Action {
    const char* permission;
    // A function and not a fixed text, because each call has to create something under a new id;
    // the loop below calls it up to four times.
    std::function<std::string()> locked;  // what the permission governs
    std::function<std::string()> free;    // the same kind of thing it leaves alone, if any
  };
  // The last six characters of a new 36-character id go into the name, so that repeated calls do
  // not ask for the same channel name.
  const auto channel = [](bool is_private) {
    return R"({"type":"create_channel","id":")" + new_id() + R"(","name":"c)" +
           new_id().substr(30) + R"(","is_private":)" + (is_private ? "true" : "false") +
           R"(,"member_ids":[],"description":"","project_id":null})";
  };
  const auto wiki = [](bool is_private) {
    return R"({"type":"create_wiki_page","id":")" + new_id() +
           R"(","parent_id":null,"title":"P","kind":"page","project_id":null,"private":)" +
           (is_private ? "true" : "false") + "}";
  };
  const Action actions[] = {
      {"create_projects",
       [] {
         return R"({"type":"create_project","id":")" + new_id() +
                R"(","name":"P","key":null,"color":"#fff"})";
       },
       nullptr},
      {"public_channels", [&] { return channel(false); }, [&] { return channel(true); }},
      {"labels",
       [] {
         return R"({"type":"create_label","id":")" + new_id() +
                R"(","name":"L","color":"#000","description":""})";
       },
       nullptr},
      {"public_docs", [&] { return wiki(false); }, [&] { return wiki(true); }},
      {"public_docs",
       [&] {
         return R"({"type":"set_page_access","page_id":")" + page +
                R"(","restricted":false,"user_ids":[]})";
       },
       nullptr},
  };
  // For each row: a member may do it by default, the owner locks it, the member is refused while
  // the admin and the owner still succeed, and the free variant stays open to the member. Then the
  // lock is taken off again for the next row.
  for (const Action& a : actions) {
    SCOPED_TRACE(a.permission);
    EXPECT_EQ(crew.mutate("bob", a.locked()).status, 200u) << "members, by default";
    crew.must(
        "olga",
        fmt::format(R"({{"type":"update_workspace","patch":{{"permissions":{{"{}":"admins"}}}}}})",
                    a.permission));
    EXPECT_EQ(crew.mutate("bob", a.locked()).status, 403u);
    EXPECT_EQ(crew.mutate("adam", a.locked()).status, 200u);
    EXPECT_EQ(crew.mutate("olga", a.locked()).status, 200u);
    if (a.free) EXPECT_EQ(crew.mutate("bob", a.free()).status, 200u);
    // An empty object clears the locks. The second `public_docs` row depends on it, as it starts
    // by expecting Bob to succeed with a permission that the row before had locked.
    crew.must("olga", R"({"type":"update_workspace","patch":{"permissions":{}}})");
    // Puts Bob's page back to restricted, so that opening it is a real change in the row that does
    // so. There his first, permitted request opens the page, and that is what lets Adam and Olga
    // reach it afterwards.
    if (std::string_view(a.permission) == "public_docs") {
      crew.must("bob", R"({"type":"set_page_access","page_id":")" + page +
                           R"(","restricted":true,"user_ids":[]})");
    }
  }
  // The short form of the permissions counts as well: its first entry is create_projects.
  crew.must("olga", R"({"type":"update_workspace","patch":{"permissions":["admins"]}})");
  EXPECT_EQ(crew.mutate("bob", actions[0].locked()).status, 403u);
}

// ---------------------------------------------------------------------------------------------
// What is stored reads on every client

TEST(LocalServerRules, AValueOfTheWrongTypeIsRefusedWithItsFieldAndNothingIsStored) {
  Crew crew;
  const std::string project = new_id(), issue = new_id(), label = new_id(), event = new_id();
  crew.must("olga", R"({"type":"create_state","id":")" + new_id() +
                        R"(","name":"Todo","kind":"unstarted","color":"#888","description":""})");
  crew.must("olga", R"({"type":"create_project","id":")" + project +
                        R"(","name":"P","key":null,"color":"#fff"})");
  crew.must("olga", R"({"type":"create_label","id":")" + label +
                        R"(","name":"L","color":"#000","description":""})");
  crew.must("olga", R"({"type":"create_issue","id":")" + issue + R"(","project_id":")" + project +
                        R"(","title":"T","description":"","state_id":null,"priority":"none",)"
                        R"("size":null,"assignee_id":null,"due_date":null,"label_ids":[],)"
                        R"("milestone_id":null,"parent_id":null})");
  crew.must("olga", R"({"type":"create_event","id":")" + event +
                        R"(","draft":{"title":"E","calendar":"workspace",)"
                        R"("starts_at":"2026-03-04T09:00:00Z","ends_at":"2026-03-04T10:00:00Z",)"
                        R"("all_day":false,"busy":true,"guest_ids":[],"channel_id":null,)"
                        R"("project_id":null,"notes":"","repeat":"none","repeat_until":null,)"
                        R"("out_of_office":false}})");
  struct Case {
    std::string op;
    // With its backquotes, as it must appear somewhere in the error text. A nested value is given
    // by its path in the stored object: the request says `ooo`, the message `out_of_office.note`.
    std::string field;  // as the message names it
  };
  // One wrong value per row: a number for a text, a text or number for a list, an object for a
  // name, a number inside a list. `nobody` is the odd one, of the right type but not a value the
  // permission can have.
  const Case cases[] = {
      {R"({"type":"update_profile","patch":{"phone":5}})", "`phone`"},
      {R"({"type":"update_issue","id":")" + issue + R"(","patch":{"title":5}})", "`title`"},
      {R"({"type":"update_issue","id":")" + issue + R"(","patch":{"label_ids":"x"}})",
       "`label_ids`"},
      {R"({"type":"update_project","id":")" + project + R"(","patch":{"member_ids":5}})",
       "`member_ids`"},
      {R"({"type":"update_label","id":")" + label + R"(","patch":{"name":{}}})", "`name`"},
      {R"({"type":"update_event","id":")" + event + R"(","patch":{"title":5}})", "`title`"},
      {R"({"type":"create_event","id":")" + new_id() +
           R"(","draft":{"title":5,"calendar":"mine","starts_at":"2026-03-04T09:00:00Z",)"
           R"("ends_at":"2026-03-04T10:00:00Z","guest_ids":[]}})",
       "`title`"},
      {R"({"type":"set_out_of_office","ooo":{"starts_on":"2026-03-01","ends_on":"2026-03-05",)"
       R"("note":5}})",
       "`out_of_office.note`"},
      {R"({"type":"update_workspace","patch":{"permissions":{"labels":"nobody"}}})",
       "`permissions.labels`"},
      {R"({"type":"set_setup","step":1,"skipped":[5],"dismissed":false})", "`skipped`"},
  };
  // Taken after the setup, so any later move of this number would come from one of the refused
  // requests.
  const std::int64_t head = crew.server.head(crew.ws);
  for (const Case& c : cases) {
    Reply r = crew.mutate("olga", c.op);
    EXPECT_EQ(r.status, 400u) << c.op << " " << r.body;
    EXPECT_NE(r.json()["error"].as_string().find(c.field), std::string::npos) << r.body;
  }
  EXPECT_EQ(crew.server.head(crew.ws), head) << "nothing of a refused request is kept";
  // The same field as in the first row, now with a text: it was the type that was refused.
  crew.must("olga", R"({"type":"update_profile","patch":{"phone":"+44 20 7946 0000"}})");
}

TEST(LocalServerRules, ARequestNestedDeeperThanASyncPageCarriesIsRefused) {
  Crew crew;
  // request, mutations, the operation and its "ooo" object: four levels before the extra value.
  const int deepest = json::Reader::kMaxDepth / 2;
  // Builds a request that is exactly `levels` deep: four come from the request itself, the rest
  // are nested empty lists. For 10 levels that is six opening and six closing brackets. It must
  // not be called with less than 4, as the count would turn negative.
  const auto ooo = [&](int levels) {
    const int extra = levels - 4;
    return R"({"type":"set_out_of_office","ooo":{"starts_on":"2026-03-01",)"
           R"("ends_on":"2026-03-05","deep":)" +
           std::string(static_cast<std::size_t>(extra), '[') +
           std::string(static_cast<std::size_t>(extra), ']') + "}}";
  };
  // One level too many is tried first and must be refused; the request just inside the limit then
  // has to succeed, which pins the limit from both sides.
  Reply deeper = crew.mutate("bob", ooo(deepest + 1));
  EXPECT_EQ(deeper.status, 400u) << deeper.body;
  Reply kept = crew.mutate("bob", ooo(deepest));
  ASSERT_EQ(kept.status, 200u) << kept.body;

  // The deepest value that is taken still reads on a client, in a page and as its record.
  Reply page = crew.get("cat", "/v1/workspaces/" + crew.ws.str() + "/sync?after=0");
  // Read with the typed reader that has the depth limit, not as loose JSON: a value nested too
  // deep for it would make the whole page unreadable, not only this record.
  auto read = json::from_text<SyncResponse>(page.body);
  ASSERT_TRUE(read.has_value()) << read.error().message;
  bool seen = false;
  for (const auto& change : read->changes) {
    if (change.entity != EntityKind::member ||
        change.data["user_id"] != json::Value(crew.id("bob")))
      continue;
    auto member = json::from_value<Member>(change.data);
    ASSERT_TRUE(member.has_value()) << member.error().message;
    // Without this flag the test would pass even if the loop met no record of Bob's, or one that
    // had lost its out-of-office entry.
    seen = seen || member->out_of_office.has_value();
  }
  EXPECT_TRUE(seen);
}

}  // namespace rules_test
}  // namespace vusk::local

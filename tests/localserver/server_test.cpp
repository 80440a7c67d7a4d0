// The local server over real loopback sockets, through a tiny Beast client.

#include "localserver/server.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "localserver/media.h"
#include "localserver/seed.h"
#include "localserver/store.h"
#include "protocol/entities.h"
#include "protocol/record.h"
#include "protocol/sync.h"
#include "tests/localserver/loopback.h"

namespace vusk::local {
namespace server_test {

// The shared loopback helpers, with their names for Asio, Beast and the time literals.
using namespace loopback;

// The live socket's text frames, read as JSON.
class WsClient {
 public:
  // The handshake's refusal, or nothing when the socket opened.
  std::optional<std::string> connect(std::uint16_t port, const std::string& target) {
    // 101 is HTTP's answer for a switch of protocols; any other status means that no socket was
    // opened. A result is therefore a failure, and tests compare it with nullopt.
    const unsigned status = socket_.connect(port, target);
    if (status == 101) return std::nullopt;
    return "the upgrade was answered with " + std::to_string(status);
  }
  // The next text frame parsed; null when none came in time or the socket closed.
  json::Value next() {
    // Three outcomes stay apart: a null value when no frame came, the text `unparsable` for a
    // frame that is not JSON, and otherwise the frame itself. `last_text_` is replaced only when a
    // frame arrived, so after a null it still holds the one before.
    auto text = socket_.next();
    if (!text) return json::Value();
    last_text_ = *text;
    return json::parse(*text).value_or(json::Value("unparsable"));
  }
  // The raw text of the latest frame, for tests that feed it to the typed reader or need to see
  // what arrived when the JSON did not parse.
  [[nodiscard]] const std::string& last_text() const { return last_text_; }
  void send(const std::string& text) { socket_.send_text(text); }
  // The code the server closed the socket with; 0 while it is open.
  [[nodiscard]] unsigned close_code() const { return static_cast<unsigned>(socket_.close_code()); }
  void close() { socket_.close(); }

 private:
  loopback::SocketClient socket_;
  std::string last_text_;
};

// A workspace with two members, each holding a token.
struct Team {
  // The setup puts three entries in the workspace's log, one for the workspace and one for each
  // member. Tests that count from the start rely on this.
  explicit Team(Options options = {}) : server(std::move(options)) {
    ada = server.add_person("ada@vusk.test", "Ada");
    bob = server.add_person("bob@vusk.test", "Bob");
    ws = server.add_workspace("Engines");
    server.add_member(ws, ada, "owner");
    server.add_member(ws, bob, "member");
    ada_token = server.sign_in(ada);
    bob_token = server.sign_in(bob);
  }

  // Unlike a helper that takes single operations, this one expects the whole list with its
  // brackets, so `[]` is a valid request with nothing to do.
  Reply mutate(const std::string& token, const std::string& mutations) {
    return call(server.port(), http::verb::post, "/v1/mutations",
                R"({"workspace_id":")" + ws.str() + R"(","mutations":)" + mutations + "}",
                bearer(token));
  }
  // Asks for what follows the number, not including it: with 5 the first change that can come back
  // is 6.
  Reply sync(const std::string& token, std::int64_t after) {
    return call(server.port(), http::verb::get,
                "/v1/workspaces/" + ws.str() + "/sync?after=" + std::to_string(after), {},
                bearer(token));
  }
  // The live socket takes its token in the address, where the other routes take it in a header.
  std::string ws_target(const std::string& token) const {
    return "/v1/workspaces/" + ws.str() + "/ws?token=" + token;
  }

  Server server;
  Uuid ada, bob, ws;
  std::string ada_token, bob_token;
};

std::string fresh_id() { return Uuid::new_v7().str(); }

TEST(LocalServer, DevSignInGivesASessionThatTheTokenOpens) {
  Server server;
  Uuid ws = server.add_workspace("Engines");
  Uuid known = server.add_person("grace@vusk.test", "Grace");
  server.add_member(ws, known, "admin");

  // The address comes with spaces around it and capitals. It must still find the existing person,
  // and the name in the request must not replace theirs: the answer says Grace, not G.
  Reply in = call(server.port(), http::verb::post, "/v1/auth/dev-sign-in",
                  R"({"email":" Grace@Vusk.test ","name":"G"})");
  ASSERT_EQ(in.status, 200u) << in.body;
  EXPECT_EQ(in.content_type, "application/json");
  json::Value session = in.json();
  const std::string token = session["token"].as_string();
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(session["user"]["id"], json::Value(known.str())) << "the address finds the person";
  EXPECT_EQ(session["user"]["name"], json::Value("Grace"));
  ASSERT_EQ(session["workspaces"].size(), 1u);
  EXPECT_EQ(session["workspaces"][0]["id"], json::Value(ws.str()));
  // A missing picture is an explicit null.
  EXPECT_EQ(session["profile"]["picture_url"], json::Value());
  EXPECT_TRUE(session["setups"].is_array());

  Reply me = call(server.port(), http::verb::get, "/v1/me", {}, bearer(token));
  ASSERT_EQ(me.status, 200u);
  EXPECT_EQ(me.json()["user"], session["user"]);

  struct Case {
    const char* what;
    std::vector<Header> headers;
  };
  // The last row sends a token that is valid, but without the scheme before it, so the form of the
  // header is checked as well as the token.
  for (const auto& c : {Case{"no header", {}}, Case{"unknown token", bearer("nope")},
                        Case{"no Bearer prefix", {{"Authorization", token}}}}) {
    Reply refused = call(server.port(), http::verb::get, "/v1/me", {}, c.headers);
    EXPECT_EQ(refused.status, 401u) << c.what;
    EXPECT_TRUE(refused.json()["error"].is_string()) << c.what << ": " << refused.body;
  }

  // The same token that opened the session a moment ago is refused as soon as it is revoked.
  server.revoke_token(token);
  EXPECT_EQ(call(server.port(), http::verb::get, "/v1/me", {}, bearer(token)).status, 401u);

  Reply bad = call(server.port(), http::verb::post, "/v1/auth/dev-sign-in", R"({"email":1})");
  EXPECT_EQ(bad.status, 400u);
  // Sent without a token, and still 404 and not 401: an unknown path is answered as unknown before
  // anyone asks who is calling.
  EXPECT_EQ(call(server.port(), http::verb::get, "/v1/nowhere").status, 404u);
}

TEST(LocalServer, DevSignInJoinsEveryWorkspaceWhenAsked) {
  Options options;
  options.join_on_sign_in = true;
  options.join_role = "admin";
  Server server(options);
  Uuid ws = server.add_workspace("Engines");
  // The channel is put in the store before the sign-in and with no members, so whoever stands in
  // its list afterwards was added by the sign-in.
  server.upsert(ws, "channel",
                json::parse(R"({"id":")" + fresh_id() + R"(","workspace_id":")" + ws.str() +
                            R"(","name":"general","kind":"public","member_ids":[],)"
                            R"("description":"","project_id":null})")
                    .value());
  Reply in = call(server.port(), http::verb::post, "/v1/auth/dev-sign-in",
                  R"({"email":"new@vusk.test","name":"Newcomer"})");
  ASSERT_EQ(in.status, 200u);
  Uuid user = *Uuid::parse(in.json()["user"]["id"].as_string());
  EXPECT_EQ(in.json()["workspaces"].size(), 1u);
  auto role = server.with_store([&](Store& s) { return s.role(ws, user); });
  // Comes from `join_role`; without that option the test would not tell a chosen role from a
  // default one.
  EXPECT_EQ(role, "admin");
  Reply page = call(server.port(), http::verb::get, "/v1/workspaces/" + ws.str() + "/sync?after=0",
                    {}, bearer(in.json()["token"].as_string()));
  // Kept in a variable because `changes` on the next line is a reference into it.
  json::Value body = page.json();
  const auto& changes = body["changes"].as_array();
  ASSERT_FALSE(changes.empty());
  // Joining adds the newcomer to the public channel, and that rewrites the channel, so its record
  // is the last change on the page. The list was empty before, so the newcomer is its first entry.
  EXPECT_EQ(changes.back()["entity"], json::Value("channel"));
  EXPECT_EQ(changes.back()["data"]["member_ids"][0], json::Value(user.str()));
}

// The development server's first run: a new address is offered the seeded workspaces and joins
// one only by accepting its invitation; the seeded people keep theirs and are offered nothing.
TEST(LocalServer, DevSignInInvitesANewcomerToEveryWorkspace) {
  Options options;
  options.invite_on_sign_in = true;
  options.join_role = "admin";
  Server server(options);
  const Seed seed = seed_demo(server);
  seed_guest_workspace(server, seed);
  const std::uint16_t port = server.port();
  auto dev_sign_in = [&](const std::string& email) {
    return call(port, http::verb::post, "/v1/auth/dev-sign-in",
                R"({"email":")" + email + R"(","name":"N"})");
  };
  // Asks the server anew at every call, so the same token can be checked before and after an
  // invitation is accepted. Keyed by workspace name, the map shows who invited, but two cards for
  // one workspace would fall together.
  auto invitations = [&](const std::string& token) {
    std::map<std::string, std::string> out;  // workspace name -> inviter
    const json::Value available =
        call(port, http::verb::get, "/v1/workspaces/available", {}, bearer(token)).json();
    for (const auto& card : available["invitations"].as_array())
      out[card["name"].as_string()] = card["inviter_name"].as_string();
    return out;
  };
  // What a new address is offered: one invitation for each of the two seeded workspaces, each with
  // its own inviter.
  const std::map<std::string, std::string> both{{"Analytical Engines", "Ada Lovelace"},
                                                {"Babbage & Co", "Grace Hopper"}};

  Reply ada = dev_sign_in("ada@vusk.test");
  EXPECT_EQ(ada.json()["workspaces"].size(), 2u);
  EXPECT_TRUE(invitations(ada.json()["token"].as_string()).empty());
  Reply alan = dev_sign_in("alan@vusk.test");
  // Alan is in one of the two workspaces and is still offered nothing for the other: the
  // invitations are for new addresses, not for every gap.
  EXPECT_EQ(alan.json()["workspaces"].size(), 1u);
  EXPECT_TRUE(invitations(alan.json()["token"].as_string()).empty());

  // By the e-mail code, as the app signs in.
  Reply started =
      call(port, http::verb::post, "/v1/auth/email/start", R"({"email":"New@Example.com"})");
  // The code was asked for with capitals and is confirmed in small letters, so both requests must
  // come down to the same address. The local server hands the code back as `dev_code`, which
  // stands in for the mail.
  Reply in = call(port, http::verb::post, "/v1/auth/email/verify",
                  R"({"email":"new@example.com","code":")" +
                      started.json()["dev_code"].as_string() + R"(","token":""})");
  ASSERT_EQ(in.status, 200u) << in.body;
  // Invited is not joined: the session is open but holds no workspace until an invitation is
  // accepted.
  EXPECT_EQ(in.json()["workspaces"].size(), 0u);
  const std::string token = in.json()["token"].as_string();
  EXPECT_EQ(invitations(token), both);
  // Signing in again offers the same invitations, not a second copy.
  EXPECT_EQ(dev_sign_in("new@example.com").json()["workspaces"].size(), 0u);
  EXPECT_EQ(invitations(token), both);

  Reply available = call(port, http::verb::get, "/v1/workspaces/available", {}, bearer(token));
  // The first card is enough, as the checks below compare with whatever workspace it names and not
  // with a fixed one.
  const json::Value card = available.json()["invitations"][0];
  Reply accepted =
      call(port, http::verb::post, "/v1/invites/" + card["invite_id"].as_string() + "/accept", "{}",
           bearer(token));
  ASSERT_EQ(accepted.status, 200u) << accepted.body;
  // Accepting answers with a whole new session, so the client needs no second request to learn of
  // its workspace.
  const json::Value session = accepted.json()["session"];
  ASSERT_EQ(session["workspaces"].size(), 1u);
  EXPECT_EQ(session["workspaces"][0]["id"], card["workspace_id"]);
  const Uuid user = *Uuid::parse(session["user"]["id"].as_string());
  // The invitation carried the role from `join_role`, and it becomes the member's role on
  // acceptance.
  EXPECT_EQ(server.with_store([&](Store& s) {
    return s.role(*Uuid::parse(card["workspace_id"].as_string()), user);
  }),
            "admin");
  // The join leaves a setup record that starts at its first step, which is where the app takes the
  // newcomer up.
  ASSERT_EQ(session["setups"].size(), 1u);
  EXPECT_EQ(session["setups"][0]["flow"], json::Value("join"));
  EXPECT_EQ(session["setups"][0]["step"], json::Value(1));
  // The accepted invitation is gone from the list and the other one is still open.
  EXPECT_EQ(invitations(token).size(), 1u);

  // An address already invited keeps that one invitation.
  Reply lise = dev_sign_in("lise@vusk.test");
  // Her seeded invitation to the first workspace came from Grace. Had the sign-in replaced it, the
  // inviter there would be Ada, as for the newcomer above; only the second workspace's invitation
  // is new.
  EXPECT_EQ(invitations(lise.json()["token"].as_string()),
            (std::map<std::string, std::string>{{"Analytical Engines", "Grace Hopper"},
                                                {"Babbage & Co", "Grace Hopper"}}));
}

TEST(LocalServer, MutationsAppendToTheLogThatSyncPagesThrough) {
  Options options;
  // So small that the four changes below need two requests.
  options.page_size = 2;
  Team t(options);
  const std::int64_t start = t.server.head(t.ws);  // workspace and two members
  ASSERT_EQ(start, 3);

  // All ids are chosen before the request is sent, so that an operation can refer to an object
  // that an earlier one in the same request creates: the messages to the channel, the reply to its
  // root.
  std::string channel = fresh_id(), root = fresh_id(), reply = fresh_id();
  Reply r =
      t.mutate(t.ada_token, R"([{"type":"create_channel","id":")" + channel +
                                R"(","name":"design","is_private":false,"member_ids":[],)"
                                R"("description":"","project_id":null},)"
                                R"({"type":"send_message","id":")" +
                                root + R"(","channel_id":")" + channel +
                                R"(","parent_id":null,"body":"hi @Bob","attachments":[]},)"
                                R"({"type":"send_message","id":")" +
                                reply + R"(","channel_id":")" + channel + R"(","parent_id":")" +
                                root + R"(","body":"a reply","attachments":[]}])");
  ASSERT_EQ(r.status, 200u) << r.body;
  // channel, root, root again with its reply count, reply
  EXPECT_EQ(r.json()["last_seq"], json::Value(start + 4));

  // Pages of two: after the start, two full pages.
  Reply p1 = t.sync(t.bob_token, start);
  ASSERT_EQ(p1.status, 200u) << p1.body;
  json::Value page = p1.json();
  EXPECT_EQ(page["workspace_id"], json::Value(t.ws.str()));
  EXPECT_EQ(page["has_more"], json::Value(true));
  EXPECT_EQ(page["last_seq"], json::Value(start + 2));
  // With a start of 3 the request writes 4 to 7. The first page of two carries 4 and 5, its
  // `last_seq` is 5 and more is to come; asking after 5 gives 6 and 7 and the end.
  ASSERT_EQ(page["changes"].size(), 2u);
  EXPECT_EQ(page["changes"][0]["seq"], json::Value(start + 1));
  EXPECT_EQ(page["changes"][0]["entity"], json::Value("channel"));
  EXPECT_EQ(page["changes"][0]["op"], json::Value("upsert"));
  // The request named no members; the one who creates a channel is put in it by the server.
  EXPECT_EQ(page["changes"][0]["data"]["member_ids"][0], json::Value(t.ada.str()));
  const json::Value& msg = page["changes"][1]["data"];
  EXPECT_EQ(msg["author_id"], json::Value(t.ada.str()));
  EXPECT_EQ(msg["author_name"], json::Value("Ada"));
  // The request had only the text `@Bob`. The server finds the person behind the name and fills in
  // the author, the workspace and the time as well.
  EXPECT_EQ(msg["mentions"][0], json::Value(t.bob.str()));
  EXPECT_EQ(msg["workspace_id"], json::Value(t.ws.str()));
  EXPECT_TRUE(msg["created_at"].is_string());
  EXPECT_EQ(msg["deleted"], json::Value(false));

  json::Value p2 = t.sync(t.bob_token, start + 2).json();
  EXPECT_EQ(p2["has_more"], json::Value(false));
  EXPECT_EQ(p2["last_seq"], json::Value(start + 4));
  ASSERT_EQ(p2["changes"].size(), 2u);
  // The reply changes its root, so the root is written once more, with its count, before the reply
  // itself. A client that reads the pages in order has the count first and the message next.
  EXPECT_EQ(p2["changes"][0]["data"]["reply_count"], json::Value(1));
  EXPECT_EQ(p2["changes"][1]["data"]["parent_id"], json::Value(root));

  json::Value tail = t.sync(t.bob_token, start + 4).json();
  EXPECT_EQ(tail["changes"].size(), 0u);
  // With nothing new the page repeats the number asked for, so a client that stores it as its
  // place neither falls back nor jumps ahead.
  EXPECT_EQ(tail["last_seq"], json::Value(start + 4));
  EXPECT_EQ(tail["has_more"], json::Value(false));

  // A request with one bad operation changes nothing, whatever came before it in the request.
  std::string other = fresh_id();
  struct Case {
    const char* what;
    std::string mutations;
    unsigned status;
  };
  // In the first row the rename is valid and comes before the unknown operation. It must be undone
  // with the rest, which the number after each row and the channel's name after the loop both
  // show.
  for (const auto& c :
       {Case{"unknown op",
             R"([{"type":"rename","entity":"channel","id":")" + channel +
                 R"(","name":"x"},{"type":"teleport"}])",
             400},
        Case{"missing object", R"([{"type":"edit_message","id":")" + other + R"(","body":"x"}])",
             404},
        Case{"taken id",
             R"([{"type":"send_message","id":")" + root + R"(","channel_id":")" + channel +
                 R"(","parent_id":null,"body":"x","attachments":[]}])",
             409},
        Case{"not the author", R"([{"type":"edit_message","id":")" + root + R"(","body":"x"}])",
             403},
        Case{"a member's theme", R"([{"type":"set_workspace_theme","theme_code":"dark:1"}])",
             403}}) {
    const std::string_view what = c.what;
    // Two rows need someone without the right: Bob did not write the message and does not run the
    // workspace. The other three go out as Ada, so that they fail for their content and not for
    // her role.
    const std::string& token =
        what == "not the author" || what == "a member's theme" ? t.bob_token : t.ada_token;
    Reply refused = t.mutate(token, c.mutations);
    EXPECT_EQ(refused.status, c.status) << c.what << ": " << refused.body;
    EXPECT_TRUE(refused.json()["error"].is_string()) << c.what;
    // Refused requests use up no numbers, so the log has no holes from them.
    EXPECT_EQ(t.server.head(t.ws), start + 4) << c.what;
  }
  EXPECT_EQ((*t.server.object(t.ws, "channel", *Uuid::parse(channel)))["name"],
            json::Value("design"));

  // The role control appends the member change for everyone to sync; Bob, a guest now, loses
  // the public channel nobody added him to.
  ASSERT_TRUE(t.server.set_role(t.ws, t.bob, "guest"));
  // One role change gives Bob two changes: his own member record, and a deletion of the channel he
  // can no longer see. The channel still exists for the others; the deletion is how his client
  // learns to drop it.
  json::Value after_role = t.sync(t.bob_token, start + 4).json();
  ASSERT_EQ(after_role["changes"].size(), 2u);
  EXPECT_EQ(after_role["changes"][0]["data"]["role"], json::Value("guest"));
  EXPECT_EQ(after_role["changes"][1]["op"], json::Value("delete"));
  EXPECT_EQ(after_role["changes"][1]["id"], json::Value(channel));
  EXPECT_EQ(t.sync("wrong", 0).status, 401u);
}

TEST(LocalServer, PersonalObjectsReachOnlyTheirOwner) {
  Team t;
  std::string channel = fresh_id(), message = fresh_id();
  ASSERT_EQ(t.mutate(t.ada_token, R"([{"type":"create_channel","id":")" + channel +
                                      R"(","name":"c","is_private":false,"member_ids":[],)"
                                      R"("description":"","project_id":null},)"
                                      R"({"type":"send_message","id":")" +
                                      message + R"(","channel_id":")" + channel +
                                      R"(","parent_id":null,"body":"x","attachments":[]}])")
                .status,
            200u);
  std::int64_t head = t.server.head(t.ws);
  // Both people mark the same channel as read, which makes two objects with one id that differ
  // only in their owner.
  for (const auto* token : {&t.ada_token, &t.bob_token}) {
    Reply r = t.mutate(*token, R"([{"type":"mark_read","channel_id":")" + channel +
                                   R"(","message_id":")" + message + R"("}])");
    ASSERT_EQ(r.status, 200u) << r.body;
  }
  // Both read marks carry the channel's id, yet each person syncs only their own.
  json::Value page = t.sync(t.bob_token, head).json();
  ASSERT_EQ(page["changes"].size(), 1u);
  // Ada's mark took `head + 1`. Bob is not shown it, so his page begins at `head + 2`: numbers may
  // skip, and a client must not take a gap for a loss.
  EXPECT_EQ(page["changes"][0]["seq"], json::Value(head + 2));
  EXPECT_EQ(page["changes"][0]["id"], json::Value(channel));
  EXPECT_EQ(page["changes"][0]["data"]["user_id"], json::Value(t.bob.str()));
  EXPECT_EQ(page["last_seq"], json::Value(head + 2));

  // A test's own change to a personal object finds its owner in the data.
  json::Value mark = *t.server.object(t.ws, "read_state", *Uuid::parse(channel), t.ada);
  // The data still names Ada as its user, and this is how the direct write below knows whose mark
  // it replaces, though it passes no owner.
  mark["last_read_at"] = "2025-01-01T00:00:00Z";
  std::int64_t now = t.server.upsert(t.ws, "read_state", mark);
  json::Value later = t.sync(t.bob_token, head + 2).json();
  // Bob gets no change, but the page's last number moves past the one hidden from him. If it
  // stayed, he would ask for the same stretch again and again.
  EXPECT_EQ(later["changes"].size(), 0u);
  EXPECT_EQ(later["last_seq"], json::Value(now));
  // The fourth argument names the owner; the channel's id alone would fit both marks.
  EXPECT_EQ((*t.server.object(t.ws, "read_state", *Uuid::parse(channel), t.ada))["last_read_at"],
            json::Value("2025-01-01T00:00:00Z"));
}

// Every change a person's catch-up after `after` brings, paged as the client pages it; the
// pages must keep to the client's rules on sequence numbers.
struct CaughtUp {
  // Every change in the order received, not the state they lead to: an object that was written
  // twice stands here twice.
  std::vector<json::Value> changes;
  std::int64_t last_seq = 0;

  // Looks through the whole history, so an object that was sent and later deleted still counts as
  // held. Tests that care about the end look at the last change or begin their catch-up later.
  [[nodiscard]] bool holds(std::string_view entity, std::string_view key,
                           const std::string& value) const {
    return std::any_of(changes.begin(), changes.end(), [&](const json::Value& c) {
      return c["entity"] == json::Value(std::string(entity)) &&
             c["data"][key] == json::Value(value);
    });
  }
};

// Follows the pages until the server says there are no more, taking each page's last number as the
// next starting point. A start of 0 brings everything the person may see.
CaughtUp catch_up(std::uint16_t port, Uuid ws, const std::string& token, std::int64_t after) {
  CaughtUp out;
  for (bool more = true; more;) {
    Reply r = call(port, http::verb::get,
                   "/v1/workspaces/" + ws.str() + "/sync?after=" + std::to_string(after), {},
                   bearer(token));
    EXPECT_EQ(r.status, 200u) << r.body;
    // Without a good page there is nothing to go on from. The loop ends here, so `last_seq`
    // remains the last number that was confirmed.
    if (r.status != 200) break;
    json::Value page = r.json();
    // Begins at the number asked for, so the first change must already lie above it. Numbers have
    // to rise strictly but need not follow each other, as changes hidden from this person leave
    // gaps.
    std::int64_t seq = after;
    for (const auto& c : page["changes"].as_array()) {
      EXPECT_GT(*c["seq"].get_i64(), seq) << "changes come in order, after the number asked";
      seq = *c["seq"].get_i64();
      out.changes.push_back(c);
    }
    // May be higher than the last change shown, when what follows it is hidden, but never lower.
    EXPECT_GE(*page["last_seq"].get_i64(), seq);
    after = *page["last_seq"].get_i64();
    more = page["has_more"] == json::Value(true);
  }
  out.last_seq = after;
  return out;
}

TEST(LocalServer, PrivateChannelsAndConversationsReachOnlyTheirMembers) {
  Options options;
  options.join_on_sign_in = true;
  // The newcomer joins as an admin, so what stays hidden below is hidden from someone who may run
  // the workspace: membership of the channel counts, not the role.
  options.join_role = "admin";
  // An odd, small page size makes the catch-ups run over several pages, with hidden changes
  // falling inside them and at their edges.
  options.page_size = 7;
  Server server(options);
  const Seed seed = seed_demo(server);
  const std::uint16_t port = server.port();
  Reply in = call(port, http::verb::post, "/v1/auth/dev-sign-in",
                  R"({"email":"new@vusk.test","name":"Newcomer"})");
  ASSERT_EQ(in.status, 200u);
  const std::string token = in.json()["token"].as_string();
  const Uuid newcomer = *Uuid::parse(in.json()["user"]["id"].as_string());
  const std::string grace = server.sign_in(seed.grace);
  const std::string design = seed.design.str(), direct = seed.direct.str();
  auto mutate = [&](const std::string& as, const std::string& mutations) {
    return call(
        port, http::verb::post, "/v1/mutations",
        R"({"workspace_id":")" + seed.workspace.str() + R"(","mutations":)" + mutations + "}",
        bearer(as));
  };

  CaughtUp seen = catch_up(port, seed.workspace, token, 0);
  // Something must be visible for the checks below to mean anything; an empty catch-up would pass
  // all of them.
  EXPECT_TRUE(seen.holds("channel", "id", seed.general.str()));
  for (const auto& channel : {design, direct}) {
    EXPECT_FALSE(seen.holds("channel", "id", channel)) << channel;
    EXPECT_FALSE(seen.holds("message", "channel_id", channel)) << channel;
    EXPECT_FALSE(seen.holds("call", "channel_id", channel)) << channel;
  }
  // The same checks turned round for someone in both channels. They prove that the seed does hold
  // these messages and that the newcomer was refused them.
  CaughtUp owner = catch_up(port, seed.workspace, server.sign_in(seed.ada), 0);
  for (const auto& channel : {design, direct}) {
    EXPECT_TRUE(owner.holds("channel", "id", channel)) << channel;
    EXPECT_TRUE(owner.holds("message", "channel_id", channel)) << channel;
  }
  EXPECT_EQ(seen.last_seq, owner.last_seq) << "both are caught up to the same head";

  // A live push keeps its numbers for the newcomer but not what was said in #design.
  WsClient live;
  // The socket opens before the message is sent, and the first frame, the snapshot of who is
  // online, has to be read off before any changes can follow.
  ASSERT_EQ(live.connect(port, "/v1/workspaces/" + seed.workspace.str() + "/ws?token=" + token),
            std::nullopt);
  EXPECT_EQ(live.next()["type"], json::Value("presence_snapshot"));
  // Grace uploads the file first and names its id in the message, which ties it to #design.
  Reply file = call(port, http::verb::post,
                    "/v1/workspaces/" + seed.workspace.str() + "/files?name=plan.txt", "secret",
                    bearer(grace));
  ASSERT_EQ(file.status, 200u) << file.body;
  const std::string file_id = file.json()["id"].as_string(), said = fresh_id();
  ASSERT_EQ(mutate(grace, R"([{"type":"send_message","id":")" + said + R"(","channel_id":")" +
                              design + R"(","parent_id":null,"body":"between us",)" +
                              R"("attachments":[")" + file_id + R"("]}])")
                .status,
            200u);
  json::Value frame = live.next();
  // The frame arrives with the message's number and no changes. The number lets the newcomer's
  // client stay in step without learning what happened. It is just one above the catch-up's end,
  // so the upload itself took no number.
  EXPECT_EQ(frame["first_seq"], json::Value(seen.last_seq + 1));
  EXPECT_EQ(frame["last_seq"], json::Value(seen.last_seq + 1));
  EXPECT_EQ(frame["changes"].size(), 0u) << live.last_text();

  // Reads and writes by id find nothing either.
  EXPECT_EQ(call(port, http::verb::get, "/v1/files/" + file_id, {}, bearer(token)).status, 404u);
  // The same request as Grace, to show that the 404 was about who asked.
  EXPECT_EQ(call(port, http::verb::get, "/v1/files/" + file_id, {}, bearer(grace)).body, "secret");
  struct Write {
    const char* what;
    std::string mutations;
  };
  // Each row writes to a message or channel that the newcomer cannot see. The answer is 404 and
  // not 403, as a refusal of permission would confirm that it exists. The last row would otherwise
  // let an admin add himself and read everything.
  for (const auto& w : {
           Write{"post", R"([{"type":"send_message","id":")" + fresh_id() + R"(","channel_id":")" +
                             direct + R"(","parent_id":null,"body":"hi","attachments":[]}])"},
           Write{"react",
                 R"([{"type":"toggle_reaction","message_id":")" + said + R"(","emoji":"👍"}])"},
           Write{"pin", R"([{"type":"toggle_pin","message_id":")" + said + R"("}])"},
           Write{"join by myself", R"([{"type":"add_channel_members","channel_id":")" + design +
                                       R"(","user_ids":[")" + newcomer.str() + R"("]}])"},
       }) {
    EXPECT_EQ(mutate(token, w.mutations).status, 404u) << w.what;
  }
  // The export is open to this admin, but goes by what he may see, like the catch-up.
  Reply exported = call(port, http::verb::get, "/v1/workspaces/" + seed.workspace.str() + "/export",
                        {}, bearer(token));
  ASSERT_EQ(exported.status, 200u);
  const json::Value everything = exported.json();
  // Makes sure that the loop has messages to look at.
  ASSERT_FALSE(everything["objects"]["message"].as_array().empty());
  for (const auto& m : everything["objects"]["message"].as_array()) {
    EXPECT_NE(m["channel_id"], json::Value(design));
    EXPECT_NE(m["channel_id"], json::Value(direct));
  }

  // Added later, the newcomer's next catch-up brings the channel with what was said before.
  ASSERT_EQ(mutate(grace, R"([{"type":"add_channel_members","channel_id":")" + design +
                              R"(","user_ids":[")" + newcomer.str() + R"("]}])")
                .status,
            200u);
  // The push for the one addition carries the older message too, since a client that now shows the
  // channel has never received it.
  json::Value added = live.next();
  const auto& pushed = added["changes"].as_array();
  EXPECT_TRUE(std::any_of(pushed.begin(), pushed.end(), [&](const json::Value& c) {
    return c["entity"] == json::Value("message") && c["id"] == json::Value(said);
  })) << live.last_text();
  // The start is chosen with care: the message itself has the number `seen.last_seq + 1`, and only
  // what lies after that is asked for. It can therefore come only as a copy sent because the
  // newcomer was added.
  CaughtUp joined = catch_up(port, seed.workspace, token, seen.last_seq + 1);
  EXPECT_TRUE(joined.holds("channel", "id", design));
  EXPECT_TRUE(joined.holds("message", "id", said));
  EXPECT_TRUE(joined.holds("call", "channel_id", design));
  // The file follows the channel: the request that gave 404 above now gives the bytes.
  EXPECT_EQ(call(port, http::verb::get, "/v1/files/" + file_id, {}, bearer(token)).body, "secret");
  EXPECT_FALSE(
      catch_up(port, seed.workspace, grace, seen.last_seq + 1).holds("message", "id", said))
      << "members who had it get no copy";

  // Leaving takes the channel away, and what is said afterwards does not reach them.
  ASSERT_EQ(mutate(token, R"([{"type":"leave_channel","channel_id":")" + design + R"("}])").status,
            200u);
  // Sent after the newcomer has left, as the one message that must not appear in the catch-up
  // below.
  mutate(grace, R"([{"type":"send_message","id":")" + fresh_id() + R"(","channel_id":")" + design +
                    R"(","parent_id":null,"body":"after you left","attachments":[]}])");
  // Goes on from where the last catch-up ended, so the first change must be the deletion of the
  // channel and no message can follow it.
  CaughtUp left = catch_up(port, seed.workspace, token, joined.last_seq);
  ASSERT_FALSE(left.changes.empty());
  EXPECT_EQ(left.changes.front()["entity"], json::Value("channel"));
  EXPECT_EQ(left.changes.front()["op"], json::Value("delete"));
  EXPECT_EQ(left.changes.front()["id"], json::Value(design));
  EXPECT_FALSE(left.holds("message", "channel_id", design));
  // Back to 404: access is decided at each request from the membership of the moment, and an
  // earlier download gives no lasting right.
  EXPECT_EQ(call(port, http::verb::get, "/v1/files/" + file_id, {}, bearer(token)).status, 404u);
  // From the start, the record is as consistent: no channel at the end.
  CaughtUp again = catch_up(port, seed.workspace, token, 0);
  // A client that starts anew reaches the same number as one that followed along, and the last
  // thing it sees is the deletion.
  EXPECT_EQ(again.last_seq, left.last_seq);
  EXPECT_EQ(again.changes.back()["op"], json::Value("delete"));
}

// A workspace guest sets who sees only their own pages; a member may change anyone's.
TEST(LocalServer, AGuestChangesAccessOnlyOfTheirOwnPages) {
  Team t;
  const Uuid guest = t.server.add_person("gus@studio.test", "Gus");
  t.server.add_member(t.ws, guest, "guest");
  const std::string gus = t.server.sign_in(guest);
  const std::string page = fresh_id(), own = fresh_id();
  // The pages are created open, so for full members there is nothing to unlock; the guest is the
  // one for whom open is not enough.
  const auto create = [&](const std::string& token, const std::string& id) {
    return t.mutate(
        token,
        R"([{"type":"create_wiki_page","id":")" + id +
            R"(","title":"Notes","kind":"page","parent_id":null,"project_id":null,"private":false}])");
  };
  ASSERT_EQ(create(t.ada_token, page).status, 200u);
  // A guest may make pages of their own, and that page is the one whose access they can set below.
  ASSERT_EQ(create(gus, own).status, 200u);
  const auto access = [&](const std::string& token, const std::string& id) {
    return t.mutate(token, R"([{"type":"set_page_access","page_id":")" + id +
                               R"(","restricted":false,"user_ids":[]}])");
  };
  EXPECT_EQ(access(gus, page).status, 404u) << "a page a guest was not added to is not there";
  EXPECT_EQ(access(gus, own).status, 200u);
  // Bob did not create the page either. What sets him apart from Gus is that, as a member, he sees
  // an open page.
  EXPECT_EQ(access(t.bob_token, page).status, 200u);
}

TEST(LocalServer, AWrongOrUsedEmailCodeIsRefusedWithItsReason) {
  Server server;
  Reply start =
      call(server.port(), http::verb::post, "/v1/auth/email/start", R"({"email":"a@vusk.test"})");
  ASSERT_EQ(start.status, 200u);
  const std::string code = start.json()["dev_code"].as_string();
  // Sends any code for the same address, so the wrong, the right and the used one differ in
  // nothing else.
  auto verify = [&](const std::string& typed) {
    return call(server.port(), http::verb::post, "/v1/auth/email/verify",
                R"({"email":"a@vusk.test","code":")" + typed + R"(","token":""})");
  };
  // Picks a wrong code that cannot be the right one: if the real code happens to be 000000, it
  // sends 111111.
  Reply wrong = verify(code == "000000" ? "111111" : "000000");
  EXPECT_EQ(wrong.status, 400u);
  EXPECT_EQ(wrong.json()["error"], json::Value("that code isn't right"));
  EXPECT_EQ(verify(code).status, 200u) << "a wrong try leaves the code usable";
  // The same code once more. It is refused in the same words as a wrong one, so the answer does
  // not tell that it was ever right.
  Reply used = verify(code);
  EXPECT_EQ(used.status, 400u);
  EXPECT_EQ(used.json()["error"], json::Value("that code isn't right"));
}

// Four servers take part: one fills the file, a second goes on from it, a third copies the second
// in memory, and the last is seeded on its own to compare ids.
TEST(LocalServer, AServerOnTheSameFileOrACopyGoesOnWhereItStopped) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vusk-local-test-" + Uuid::new_v7().str());
  // Declared ahead of the servers and so destroyed after them: the directory goes once nothing has
  // the file open, whichever way the test ends.
  struct Remove {
    std::filesystem::path dir;
    ~Remove() { std::filesystem::remove_all(dir); }
  } remove{dir};
  std::filesystem::create_directories(dir);
  Options options;
  options.join_on_sign_in = true;
  options.data = dir / "server.sqlite";

  // These live outside the inner block because they are compared with what the next server gives
  // after the first one is gone.
  std::string token, file_id;
  Seed seed;
  CaughtUp before;
  std::vector<SavedVersion> versions;
  Uuid notes;
  {
    Server server(options);
    // An empty store is the sign that a seed is needed. On the second start the same question must
    // give the opposite answer, or the seed would be written twice.
    ASSERT_TRUE(server.with_store([](Store& s) { return s.empty(); }));
    seed = seed_demo(server);
    Reply in = call(server.port(), http::verb::post, "/v1/auth/dev-sign-in",
                    R"({"email":"new@vusk.test","name":"Newcomer"})");
    token = in.json()["token"].as_string();
    // The content starts with a zero byte, so the length is given by hand; without it the string
    // would end before its first letter. It shows that files are kept as bytes and not as text.
    Reply up = call(server.port(), http::verb::post,
                    "/v1/workspaces/" + seed.workspace.str() + "/files?name=a.bin",
                    std::string("\0kept", 5), bearer(token));
    ASSERT_EQ(up.status, 200u) << up.body;
    file_id = up.json()["id"].as_string();
    ASSERT_EQ(call(server.port(), http::verb::post, "/v1/mutations",
                   R"({"workspace_id":")" + seed.workspace.str() +
                       R"(","mutations":[{"type":"send_message","id":")" + fresh_id() +
                       R"(","channel_id":")" + seed.general.str() +
                       R"(","parent_id":null,"body":"still here?","attachments":[")" + file_id +
                       R"("]}]})",
                   bearer(token))
                  .status,
              200u);
    // Taken as the last thing that matters on the first server, so it covers the seed, the sign-in
    // and the message with its file.
    before = catch_up(server.port(), seed.workspace, token, 0);
    for (const auto& c : before.changes) {
      if (c["entity"] == json::Value("wiki_page") &&
          c["data"]["title"] == json::Value("Release notes")) {
        // The page is found by its title in the catch-up. If it were missing, the list of versions
        // would stay empty and the count below would stop the test.
        notes = *Uuid::parse(c["id"].as_string());
        versions = server.page_versions(seed.workspace, notes);
      }
    }
    ASSERT_EQ(versions.size(), 4u);
  }

  Server again(options);
  EXPECT_FALSE(again.with_store([](Store& s) { return s.empty(); }));
  Reply me = call(again.port(), http::verb::get, "/v1/me", {}, bearer(token));
  // The token was made by the server that has been shut down, so it can only be known from the
  // file.
  ASSERT_EQ(me.status, 200u) << "the saved session stays valid";
  EXPECT_EQ(me.json()["workspaces"][0]["id"], json::Value(seed.workspace.str()));
  CaughtUp after = catch_up(again.port(), seed.workspace, token, 0);
  EXPECT_EQ(after.last_seq, before.last_seq);
  // Compared as text, the two histories must agree in every field, number and place, not just in
  // how many changes they have.
  EXPECT_EQ(json::dump(json::Value(after.changes)), json::dump(json::Value(before.changes)));
  EXPECT_EQ(call(again.port(), http::verb::get, "/v1/files/" + file_id, {}, bearer(token)).body,
            std::string("\0kept", 5));
  const auto kept = again.page_versions(seed.workspace, notes);
  ASSERT_EQ(kept.size(), versions.size());
  // One version from the middle is compared in full: its content, its authors and its time.
  EXPECT_EQ(kept[1].state, versions[1].state);
  EXPECT_EQ(kept[1].authors, versions[1].authors);
  EXPECT_EQ(kept[1].created_at, versions[1].created_at);
  EXPECT_EQ(again.head(seed.workspace), before.last_seq);
  Reply next = call(again.port(), http::verb::post, "/v1/mutations",
                    R"({"workspace_id":")" + seed.workspace.str() +
                        R"(","mutations":[{"type":"set_status","emoji":null,"text":"back",)"
                        R"("clear_at":null,"pause":false}]})",
                    bearer(token));
  // The numbering goes on from the stored head. Starting over would give a client numbers that it
  // has already passed.
  EXPECT_EQ(next.json()["last_seq"], json::Value(before.last_seq + 1)) << next.body;

  // A server that copies another starts where that one stands, files included, and goes its own
  // way from there.
  Server copy;
  copy.copy_from(again);
  EXPECT_EQ(call(copy.port(), http::verb::get, "/v1/me", {}, bearer(token)).status, 200u);
  // One higher than the history kept in `before`, because the copy is made after the status was
  // set on the second server.
  EXPECT_EQ(copy.head(seed.workspace), before.last_seq + 1);
  EXPECT_EQ(call(copy.port(), http::verb::get, "/v1/files/" + file_id, {}, bearer(token)).body,
            std::string("\0kept", 5));
  EXPECT_EQ(copy.page_versions(seed.workspace, notes).size(), versions.size());
  // A change on the original after the copy. The copy's head must not follow it, so the two share
  // nothing that is still written to.
  ASSERT_EQ(call(again.port(), http::verb::post, "/v1/mutations",
                 R"({"workspace_id":")" + seed.workspace.str() +
                     R"(","mutations":[{"type":"set_status","emoji":null,"text":"away",)"
                     R"("clear_at":null,"pause":false}]})",
                 bearer(token))
                .status,
            200u);
  EXPECT_EQ(copy.head(seed.workspace), before.last_seq + 1);

  // The seed's ids are the same on every start.
  Server other;
  // Only one of the ids is compared, from a server that never saw the file.
  EXPECT_EQ(seed_demo(other).design, seed.design);
}

// Every seeded thread says as many replies as it holds, and when the last of them came.
TEST(LocalServer, SeededThreadsCountTheirReplies) {
  Server server;
  const Seed seed = seed_demo(server);
  seed_guest_workspace(server, seed);
  server.with_store([&](Store& st) {
    for (const Uuid ws : st.workspace_ids()) {
      const auto& objects = st.workspace(ws)->objects;
      // Collected from the replies themselves, under the id of the message they answer, and then
      // held against what that message claims.
      std::map<std::string, std::pair<std::int64_t, std::string>> replies;  // count, latest
      for (const auto& [key, m] : objects) {
        if (key.kind != "message" || !m["parent_id"].is_string()) continue;
        // The first reply makes the entry, with a count of zero and an empty text. Any time sorts
        // after an empty text, and the times are compared as texts, which puts them in order as
        // long as they are written in the same form.
        auto& [count, latest] = replies[*m["parent_id"].get_string()];
        ++count;
        latest = std::max(latest, *m["created_at"].get_string());
      }
      // A second pass, because the objects come in the order of their keys: a message can be met
      // before its replies have all been counted.
      for (const auto& [key, m] : objects) {
        if (key.kind != "message") continue;
        const auto it = replies.find(key.id.str());
        const auto& body = *m["body"].get_string();
        if (it == replies.end()) {
          // A message without replies may say 0 or leave the count out; both are taken as none.
          EXPECT_EQ(m["reply_count"].get_i64().value_or(0), 0) << body;
          continue;
        }
        EXPECT_EQ(m["reply_count"].get_i64(), it->second.first) << body;
        // Compared as JSON text, which also tells a time from a null.
        EXPECT_EQ(json::dump(m["last_reply_at"]), json::dump(json::Value(it->second.second)))
            << body;
      }
    }
  });
  // Called on the spot, so `welcome` is the message itself. It is returned as a copy, since the
  // store's objects are only looked at inside `with_store`; no match gives a null, and the count
  // below then fails.
  const auto welcome = [&] {
    return server.with_store([&](Store& st) -> json::Value {
      for (const auto& [key, m] : st.workspace(seed.workspace)->objects)
        if (key.kind == "message" && m["body"] == json::Value("Welcome to the workspace!"))
          return m;
      return {};
    });
  }();
  EXPECT_EQ(welcome["reply_count"].get_i64(), 3);
}

TEST(LocalServer, FaultControlsAndTheRequestLog) {
  Team t;
  // The fault waits for the next request that fits the method and the route, with `{id}` in place
  // of any workspace. It answers with the given status and body.
  t.server.fail_next("GET", "/v1/workspaces/{id}/sync", 503, R"({"error":"down for a bit"})");
  Reply failed = t.sync(t.ada_token, 0);
  EXPECT_EQ(failed.status, 503u);
  EXPECT_EQ(failed.body, R"({"error":"down for a bit"})");
  EXPECT_EQ(t.sync(t.ada_token, 0).status, 200u) << "a control is used up by one request";

  // A star fits any method. The content type can be given too, as a client has to cope with an
  // error page that is not JSON.
  t.server.fail_next("*", "/v1/me", 502, "<html>bad gateway</html>", "text/html");
  Reply html = call(t.server.port(), http::verb::get, "/v1/me", {}, bearer(t.ada_token));
  EXPECT_EQ(html.status, 502u);
  EXPECT_EQ(html.content_type, "text/html");

  t.server.reset_next("GET", "/v1/me");
  // The connection is cut without an answer, and the client helper reports that as status 0.
  EXPECT_EQ(call(t.server.port(), http::verb::get, "/v1/me", {}, bearer(t.ada_token)).status, 0u);

  // The next such request is received and then held back without an answer until the test lets it
  // go.
  t.server.hang_next("POST", "/v1/mutations");
  Reply late;
  // On a thread of its own, because the call does not return while the server holds the answer.
  // `late` belongs to that thread until the join; it is read only afterwards.
  std::thread client([&] { late = t.mutate(t.ada_token, "[]"); });
  ASSERT_TRUE(t.server.wait_for_request("POST", "/v1/mutations", 5s));
  // Having arrived is one thing, being counted as held another, so the count is polled: at most
  // 500 times 2 ms, about a second.
  for (int i = 0; i < 500 && t.server.hung_count() == 0; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(t.server.hung_count(), 1u);
  t.server.release_hung();
  client.join();
  // Released, the request is carried out as usual. It had no operations, so it succeeds and its
  // number is the head as it stands.
  EXPECT_EQ(late.status, 200u) << late.body;
  EXPECT_EQ(late.json()["last_seq"], json::Value(t.server.head(t.ws)));

  t.server.clear_requests();
  // Bytes that are no valid text, to see that the log keeps a body as it came.
  std::string body = "\x01\x02 bytes\xff";
  call(t.server.port(), http::verb::post,
       "/v1/workspaces/" + t.ws.str() + "/files?name=a%2Bb+c.bin", body,
       {{"Authorization", "Bearer " + t.ada_token}, {"Content-Type", "application/x-raw"}});
  auto log = t.server.requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  // The log keeps the target as sent, with its escapes and query; `path()` cuts the query off.
  // Header names are found whatever their case, as HTTP asks.
  EXPECT_EQ(log[0].target, "/v1/workspaces/" + t.ws.str() + "/files?name=a%2Bb+c.bin");
  EXPECT_EQ(log[0].path(), "/v1/workspaces/" + t.ws.str() + "/files");
  EXPECT_EQ(log[0].header("authorization"), "Bearer " + t.ada_token);
  EXPECT_EQ(log[0].header("CONTENT-TYPE"), "application/x-raw");
  EXPECT_EQ(log[0].body, body);
  // Logged requests are found by the same route pattern as the faults, and the method has to fit
  // as well: the second count is zero for the same path.
  EXPECT_EQ(t.server.requests("POST", "/v1/workspaces/{id}/files").size(), 1u);
  EXPECT_EQ(t.server.requests("GET", "/v1/workspaces/{id}/files").size(), 0u);
  t.server.clear_requests();
  EXPECT_TRUE(t.server.requests().empty());
}

TEST(LocalServer, OversizeBodiesAreRefusedAndTheLogStaysBounded) {
  Options options;
  // 64 × 1024 = 65536 bytes, small enough to go over by one byte cheaply. The limit for JSON is a
  // separate one of 16 MiB.
  options.file_limit = 64 << 10;
  options.request_log = 3;
  Team t(options);
  const std::string files = "/v1/workspaces/" + t.ws.str() + "/files?name=f.bin";
  struct Case {
    const char* what;
    std::string target;
    std::size_t size;
    unsigned status;
  };
  // Each limit is tried with its exact size and with one byte more. The JSON at its limit is
  // answered 400 because spaces are no JSON: it was read and found faulty, while one byte more is
  // refused for its size alone with 413.
  for (const auto& c : {
           Case{"JSON at the limit", "/v1/mutations", 16u << 20, 400},
           Case{"JSON over it", "/v1/mutations", (16u << 20) + 1, 413},
           Case{"file at the limit", files, 64u << 10, 200},
           Case{"file over it", files, (64u << 10) + 1, 413},
           Case{"image over it", "/v1/images", (64u << 10) + 1, 413},
       }) {
    Reply r = call(t.server.port(), http::verb::post, c.target, std::string(c.size, ' '),
                   bearer(t.ada_token));
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.substr(0, 200);
    if (c.status == 413) {
      EXPECT_TRUE(r.json()["error"].is_string()) << c.what;
    }
  }
  EXPECT_EQ(t.sync(t.ada_token, 0).status, 200u) << "the server goes on serving";
  auto log = t.server.requests();
  // Just the bound set above. The entry before the final sync is the accepted file, so neither of
  // the oversize uploads sent after it left an entry.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].body.size(), 1u << 20) << "a body is kept up to 1 MiB";
  // Every byte is compared, so the log shows the whole upload; at 64 KiB it is well under the 1
  // MiB at which a body is cut.
  EXPECT_EQ(log[1].body, std::string(64u << 10, ' ')) << "the upload, read back from its file";
  EXPECT_EQ(log[2].path(), "/v1/workspaces/" + t.ws.str() + "/sync");
}

TEST(LocalServer, FilesAndImagesRoundTrip) {
  Team t;
  const std::string page = fresh_id();
  ASSERT_EQ(t.mutate(t.ada_token, R"([{"type":"create_wiki_page","id":")" + page +
                                      R"(","title":"Notes","kind":"page","parent_id":null,)"
                                      R"("project_id":null,"private":false}])")
                .status,
            200u);
  // The length is given because of the zero byte in the middle: four characters, the zero and six
  // more make 11, and the attachment's size must say so.
  std::string bytes("%PDF\0binary", 11);
  // In a query a plus stands for a space and `%26` for an ampersand, which would otherwise start
  // the next parameter. The `page` parameter says where the file belongs, and so who may read it.
  Reply up = call(
      t.server.port(), http::verb::post,
      "/v1/workspaces/" + t.ws.str() + "/files?name=my+notes+%26+plans.pdf&page=" + page, bytes,
      {{"Authorization", "Bearer " + t.ada_token}, {"Content-Type", "application/pdf"}});
  ASSERT_EQ(up.status, 200u) << up.body;
  json::Value attachment = up.json();
  EXPECT_EQ(attachment["name"], json::Value("my notes & plans.pdf"));
  EXPECT_EQ(attachment["mime"], json::Value("application/pdf"));
  EXPECT_EQ(attachment["size"], json::Value(11));

  // Bob reads a file that Ada uploaded. He may because it belongs to an open page, and he gets the
  // type it was uploaded with.
  Reply down = call(t.server.port(), http::verb::get, "/v1/files/" + attachment["id"].as_string(),
                    {}, bearer(t.bob_token));
  EXPECT_EQ(down.status, 200u);
  EXPECT_EQ(down.body, bytes);
  EXPECT_EQ(down.content_type, "application/pdf");
  EXPECT_EQ(
      call(t.server.port(), http::verb::get, "/v1/files/" + fresh_id(), {}, bearer(t.bob_token))
          .status,
      404u);
  // Without a token the answer is 401, even for a file that exists.
  EXPECT_EQ(
      call(t.server.port(), http::verb::get, "/v1/files/" + attachment["id"].as_string()).status,
      401u);

  // The attachment goes into a message whole.
  std::string channel = fresh_id(), message = fresh_id();
  ASSERT_EQ(t.mutate(t.ada_token, R"([{"type":"create_channel","id":")" + channel +
                                      R"(","name":"c","is_private":false,"member_ids":[],)"
                                      R"("description":"","project_id":null},)"
                                      R"({"type":"send_message","id":")" +
                                      message + R"(","channel_id":")" + channel +
                                      R"(","parent_id":null,"body":"file","attachments":[")" +
                                      attachment["id"].as_string() + R"("]}])")
                .status,
            200u);
  // The request named the file by its id only; the stored message holds the whole attachment, with
  // name, type and size, equal to the answer of the upload.
  EXPECT_EQ((*t.server.object(t.ws, "message", *Uuid::parse(message)))["attachments"][0],
            attachment);

  Reply image = call(t.server.port(), http::verb::post, "/v1/images", "PNG",
                     {{"Authorization", "Bearer " + t.bob_token}, {"Content-Type", "image/png"}});
  ASSERT_EQ(image.status, 200u);
  // Another person sees an image once it is a picture in a workspace of theirs.
  const std::string image_id = image.json()["id"].as_string();
  auto get_image = [&](const std::string& token) {
    return call(t.server.port(), http::verb::get, "/v1/images/" + image_id, {}, bearer(token));
  };
  EXPECT_EQ(get_image(t.bob_token).body, "PNG");
  // A fresh image is known to its uploader alone, so for Ada it is not there.
  EXPECT_EQ(get_image(t.ada_token).status, 404u);
  // Setting it as his profile picture is what makes the image visible to those who share a
  // workspace with Bob. The image itself does not change; the next request for it is answered
  // differently.
  ASSERT_EQ(t.mutate(t.bob_token,
                     R"([{"type":"update_profile","patch":{"avatar_id":")" + image_id + R"("}}])")
                .status,
            200u);
  Reply got = get_image(t.ada_token);
  EXPECT_EQ(got.body, "PNG");
  EXPECT_EQ(got.content_type, "image/png");
}

TEST(LocalServer, LiveSocketsGetPresenceAndChanges) {
  Team t;
  WsClient a;
  ASSERT_EQ(a.connect(t.server.port(), t.ws_target(t.ada_token)), std::nullopt);
  json::Value snapshot = a.next();
  // Besides the loose checks, the frame must be readable by the typed reader that the client uses.
  // It needs the raw text, hence `last_text`.
  EXPECT_TRUE(read_server_event(a.last_text()).has_value()) << a.last_text();
  EXPECT_EQ(snapshot["type"], json::Value("presence_snapshot"));
  EXPECT_EQ(snapshot["workspace_id"], json::Value(t.ws.str()));
  EXPECT_EQ(snapshot["online"].size(), 1u);
  // The person who has just connected is already counted in their own snapshot.
  EXPECT_EQ(snapshot["online"][0], json::Value(t.ada.str()));

  {
    // In a block of its own, so the second client is closed and gone while the first one stays to
    // see it leave.
    WsClient b;
    ASSERT_EQ(b.connect(t.server.port(), t.ws_target(t.bob_token)), std::nullopt);
    // The newcomer to the socket gets a full snapshot, the one who was there only the news of who
    // came.
    EXPECT_EQ(b.next()["online"].size(), 2u);
    json::Value joined = a.next();
    EXPECT_EQ(joined["type"], json::Value("presence"));
    EXPECT_EQ(joined["user_id"], json::Value(t.bob.str()));
    EXPECT_EQ(joined["online"], json::Value(true));
    // Both sockets must be registered before the changes are made; otherwise the second could miss
    // the frame that is checked below.
    ASSERT_TRUE(t.server.wait_for_sockets(t.ws, 2, 5s));

    std::int64_t head = t.server.head(t.ws);
    std::string channel = fresh_id(), message = fresh_id();
    // Three operations that each write one change, `head + 1` to `head + 3`; the last, the read
    // mark, is personal to Ada.
    ASSERT_EQ(t.mutate(t.ada_token, R"([{"type":"create_channel","id":")" + channel +
                                        R"(","name":"c","is_private":false,"member_ids":[],)"
                                        R"("description":"","project_id":null},)"
                                        R"({"type":"send_message","id":")" +
                                        message + R"(","channel_id":")" + channel +
                                        R"(","parent_id":null,"body":"x","attachments":[]},)"
                                        R"({"type":"mark_read","channel_id":")" +
                                        channel + R"(","message_id":")" + message + R"("}])")
                  .status,
              200u);
    // One frame per request; Bob's copy leaves out Ada's read mark but keeps the numbers.
    json::Value mine = a.next();
    json::Value theirs = b.next();
    auto typed = read_server_event(b.last_text());
    ASSERT_TRUE(typed.has_value()) << typed.error().message;
    // The typed event must be the batch of changes and not just any that can be read.
    EXPECT_TRUE(std::holds_alternative<server_event::Changes>(*typed));
    // Both copies name the same range, though Bob's holds one change fewer. His client takes the
    // range as received and has no reason to ask for the missing number.
    for (const auto* frame : {&mine, &theirs}) {
      EXPECT_EQ((*frame)["type"], json::Value("changes"));
      EXPECT_EQ((*frame)["first_seq"], json::Value(head + 1));
      EXPECT_EQ((*frame)["last_seq"], json::Value(head + 3));
    }
    EXPECT_EQ(mine["changes"].size(), 3u);
    ASSERT_EQ(theirs["changes"].size(), 2u);
    EXPECT_EQ(theirs["changes"][1]["entity"], json::Value("message"));

    // Raw frames and hand-made batches go out as given.
    t.server.push_text(t.ws, "not json {");
    EXPECT_EQ(b.next(), json::Value("unparsable"));
    EXPECT_EQ(b.last_text(), "not json {");
    // A batch made up by the test: 40 and 41 have nothing to do with the log, so a client would
    // see a gap. The server passes the numbers on unchecked and the log stays as it was.
    t.server.push_changes(t.ws, 40, 41, json::Value::empty_array());
    json::Value gap = b.next();
    EXPECT_EQ(gap["first_seq"], json::Value(40));
    EXPECT_EQ(gap["last_seq"], json::Value(41));
    b.close();
  }
  EXPECT_EQ(a.next(), json::Value("unparsable"));
  // The first client was sent the same raw frame and the same batch as the second, and they have
  // been waiting unread. They come out in the order sent, and only then the news that Bob has
  // left.
  EXPECT_EQ(a.next()["first_seq"], json::Value(40));
  json::Value left = a.next();
  EXPECT_TRUE(read_server_event(a.last_text()).has_value()) << a.last_text();
  EXPECT_EQ(left["type"], json::Value("presence"));
  EXPECT_EQ(left["user_id"], json::Value(t.bob.str()));
  EXPECT_EQ(left["online"], json::Value(false));

  // Closes from the server's side with a proper goodbye; the client sees the end of the stream as
  // a null frame.
  t.server.close_sockets(t.ws, Close::clean);
  EXPECT_EQ(a.next(), json::Value()) << "the server closed the socket";
  EXPECT_TRUE(t.server.wait_for_sockets(t.ws, 0, 5s));
}

TEST(LocalServer, WebsocketUpgradesCanBeRefused) {
  Team t;
  struct Case {
    const char* what;
    std::string target;
  };
  // The third row has a valid token and fails only for the workspace, which nobody has created.
  for (const auto& c :
       {Case{"no token", "/v1/workspaces/" + t.ws.str() + "/ws"},
        Case{"bad token", t.ws_target("nope")},
        Case{"unknown workspace", "/v1/workspaces/" + fresh_id() + "/ws?token=" + t.ada_token}}) {
    WsClient client;
    EXPECT_NE(client.connect(t.server.port(), c.target), std::nullopt) << c.what;
  }
  // Refuses every upgrade until it is told otherwise, unlike the faults that are used up by one
  // request.
  t.server.refuse_websockets(503);
  {
    WsClient client;
    EXPECT_NE(client.connect(t.server.port(), t.ws_target(t.ada_token)), std::nullopt);
  }
  // Three faulty upgrades and one refused by the control: all four were logged, and the pattern
  // also covers the workspace that does not exist.
  EXPECT_EQ(t.server.requests("GET", "/v1/workspaces/{id}/ws").size(), 4u);
  t.server.refuse_websockets(std::nullopt);
  WsClient client;
  EXPECT_EQ(client.connect(t.server.port(), t.ws_target(t.ada_token)), std::nullopt);
  EXPECT_EQ(client.next()["type"], json::Value("presence_snapshot"));
  // The connection is dropped without a closing frame. To the client helper it looks the same as a
  // clean end: no further frame.
  t.server.close_sockets(t.ws, Close::reset);
  EXPECT_EQ(client.next(), json::Value());
}

// The typed reader's error for an object of that kind; empty when it reads.
template <class R>
std::string read_error(const json::Value& data) {
  // Gives the reader's message, which names what it stumbled over; the test then compares with an
  // empty text and prints the reason on a failure.
  auto r = json::from_value<R>(data);
  return r ? std::string() : r.error().message;
}

template <class... R>
std::map<std::string_view, std::string (*)(const json::Value&)> readers() {
  // Expands to one entry for each record type: the name of its kind as the key and its reader as
  // the value. The key comes from the type, so the order in which the types are listed does not
  // matter.
  return {{json::enum_name(entity_kind_of<R>), &read_error<R>}...};
}

TEST(LocalServer, EveryObjectItWritesReadsAsItsRecord) {
  static const auto kReaders =
      readers<Workspace, Member, Channel, Project, WikiPage, Message, ReadState, ChannelSettings,
              WorkflowState, Label, Issue, Milestone, ProjectUpdate, Favorite, Activity,
              PageFavorite, Event, Call, PageComment, InboxState, IssueComment, NotifyPrefs,
              UpdateComment, AccessRequest>();
  // Fewer entries than types would mean that two of them share a kind. The same 24 is expected
  // again at the end for the kinds that really came over the wire.
  ASSERT_EQ(kReaders.size(), 24u);
  // A blank message lacks what the record needs, so its reader has to complain. If readers took
  // anything, the comparisons below would prove nothing.
  ASSERT_NE(kReaders.at("message")(blank_entity("message")), "") << "the readers do refuse";

  Server server;
  Seed seed = seed_demo(server);
  std::string token = server.sign_in(seed.ada);
  std::string ws = seed.workspace.str(), ada = seed.ada.str(), general = seed.general.str();
  // Chosen up front, since the operations below refer to one another by these ids.
  std::string project = fresh_id(), label = fresh_id(), state = fresh_id(), milestone = fresh_id(),
              issue = fresh_id(), update = fresh_id(), folder = fresh_id(), page = fresh_id(),
              event = fresh_id(), message = fresh_id(), item = fresh_id();
  // Together with the seed these have to produce each of the 24 kinds. They run in order within
  // one request, so an object stands before those that name it: the project, label, state and
  // milestone before the issue, the folder before the page in it, the message before its read
  // mark, reaction and pin. One refusal would drop them all.
  std::vector<std::string> ops{
      R"({"type":"create_project","id":")" + project + R"(","name":"P","key":null,"color":"#fff"})",
      R"({"type":"create_label","id":")" + label +
          R"(","name":"L","color":"#000","description":""})",
      R"({"type":"create_state","id":")" + state +
          R"(","name":"Review","kind":"started","color":"#0f0","description":""})",
      R"({"type":"create_milestone","id":")" + milestone + R"(","project_id":")" + project +
          R"(","name":"M1","target_date":"2025-03-01"})",
      R"({"type":"create_issue","id":")" + issue + R"(","project_id":")" + project +
          R"(","title":"T","description":"","state_id":null,"priority":"high","size":"m",)"
          R"("assignee_id":")" +
          ada + R"(","due_date":"2025-03-02","label_ids":[")" + label + R"("],"milestone_id":")" +
          milestone + R"(","parent_id":null})",
      R"({"type":"update_issue","id":")" + issue + R"(","patch":{"state_id":")" + state +
          R"(","sort_order":2.5,"assignee_id":null,"size":null}})",
      R"({"type":"add_issue_comment","id":")" + fresh_id() + R"(","issue_id":")" + issue +
          R"(","parent_id":null,"body":"c"})",
      R"({"type":"post_project_update","id":")" + update + R"(","project_id":")" + project +
          R"(","body":"going","health":"at_risk"})",
      R"({"type":"add_update_comment","id":")" + fresh_id() + R"(","update_id":")" + update +
          R"(","parent_id":null,"body":"ok"})",
      R"({"type":"toggle_favorite","project_id":")" + project + R"("})",
      R"({"type":"create_wiki_page","id":")" + folder +
          R"(","parent_id":null,"title":"F","kind":"folder","project_id":null,"private":false})",
      R"({"type":"create_wiki_page","id":")" + page + R"(","parent_id":")" + folder +
          R"(","title":"P","kind":"page","project_id":")" + project + R"(","private":true})",
      R"({"type":"toggle_page_favorite","page_id":")" + page + R"("})",
      R"({"type":"add_page_comment","id":")" + fresh_id() + R"(","page_id":")" + page +
          R"(","thread_id":null,"body":"b","quote":"q"})",
      R"({"type":"create_event","id":")" + event +
          R"(","draft":{"title":"E","calendar":"workspace","starts_at":"2025-03-01T09:00:00Z",)"
          R"("ends_at":"2025-03-01T10:00:00Z","all_day":false,"busy":true,"guest_ids":[")" +
          seed.grace.str() + R"("],"channel_id":")" + general +
          R"(","project_id":null,"notes":"","repeat":"weekly","repeat_until":null,)"
          R"("out_of_office":false}})",
      R"({"type":"respond_to_event","id":")" + event + R"(","response":"yes"})",
      R"({"type":"set_inbox_state","state":{"id":")" + item + R"(","workspace_id":")" + ws +
          R"(","user_id":")" + ada +
          R"(","seen_at":"2025-03-01T09:00:00Z","unread":false,"done_at":null,)"
          R"("snoozed_at":null,"snoozed_until":null,"unfollowed":false,"followed":true}})",
      R"({"type":"set_notify_prefs","rows":[{"key":"dm","inbox":true,"desktop":true,)"
      R"("phone":false}],"quiet":true,"quiet_schedule":"nights","digest":"daily"})",
      R"({"type":"set_status","emoji":"🌴","text":"away","clear_at":null,"pause":true})",
      R"({"type":"set_out_of_office","ooo":{"starts_on":"2025-03-01","ends_on":"2025-03-05",)"
      R"("note":"","pause":true,"block":false,"event_id":null,"decline":false}})",
      R"({"type":"set_channel_settings","channel_id":")" + general +
          R"(","level":"mentions","muted":true})",
      R"({"type":"send_message","id":")" + message + R"(","channel_id":")" + general +
          R"(","parent_id":null,"body":"hello","attachments":[]})",
      R"({"type":"mark_read","channel_id":")" + general + R"(","message_id":")" + message + R"("})",
      R"({"type":"toggle_reaction","message_id":")" + message + R"(","emoji":"👍"})",
      R"({"type":"toggle_pin","message_id":")" + message + R"("})",
      R"({"type":"ask_admin","id":")" + fresh_id() +
          R"(","email":"x@vusk.test","target_kind":"channel","target_id":")" + general + R"("})",
      R"({"type":"create_direct","id":")" + fresh_id() + R"(","member_ids":[")" + seed.alan.str() +
          R"("]})",
      R"({"type":"rename","entity":"channel","id":")" + general + R"(","name":"all-hands"})",
      R"({"type":"set_workspace_theme","theme_code":"dark:1"})",
      R"({"type":"update_workspace","patch":{"name":null,"slug":null,"members_pick_theme":false,)"
      R"("permissions":null,"sign_in_apple":null,"sign_in_google":null,"icon_id":null,)"
      R"("region":null,"domain_join":true}})",
      R"({"type":"update_profile","patch":{"full_name":"Ada King","name":null,)"
      R"("time_zone":"Europe/London","phone":null}})",
  };
  std::string list = "[";
  // A comma goes before each operation but the first: at that point the list is still only its
  // opening bracket, of size 1.
  for (const auto& op : ops) list += (list.size() > 1 ? "," : "") + op;
  Reply r = call(server.port(), http::verb::post, "/v1/mutations",
                 R"({"workspace_id":")" + ws + R"(","mutations":)" + list + "]}", bearer(token));
  ASSERT_EQ(r.status, 200u) << r.body;
  ASSERT_TRUE(json::from_text<MutationResponse>(r.body).has_value());

  std::set<std::string> kinds;
  std::int64_t after = 0;
  // Follows the pages as a client does, but reads each one as its typed record, so the envelope is
  // checked along with the objects.
  for (bool more = true; more;) {
    Reply p =
        call(server.port(), http::verb::get,
             "/v1/workspaces/" + ws + "/sync?after=" + std::to_string(after), {}, bearer(token));
    auto page = json::from_text<SyncResponse>(p.body);
    ASSERT_TRUE(page.has_value()) << page.error().message;
    for (const auto& change : page->changes) {
      std::string_view kind = json::enum_name(change.entity);
      kinds.insert(std::string(kind));
      // The id is given twice, on the change and inside the object, and a client may use either;
      // they must agree.
      EXPECT_EQ(change.data["id"], json::Value(change.id.str()));
      // Picks the reader by the kind of the change. `at` throws for a kind that has no reader, so
      // a kind added to the server without one here cannot go unnoticed.
      EXPECT_EQ(kReaders.at(kind)(change.data), "") << kind << " " << json::dump(change.data);
    }
    more = page->has_more;
    after = page->last_seq;
  }
  // Shows that the seed and the list of operations leave out no kind; otherwise a reader could go
  // untested without a sign.
  EXPECT_EQ(kinds.size(), 24u) << "every kind";

  Reply me = call(server.port(), http::verb::get, "/v1/me", {}, bearer(token));
  auto session = json::from_text<SessionResponse>(me.body);
  // The session is a record of its own, and it must show what the operations changed: the new full
  // name and the workspace's theme.
  ASSERT_TRUE(session.has_value()) << session.error().message << " " << me.body;
  EXPECT_EQ(session->profile.full_name, "Ada King");
  ASSERT_EQ(session->workspaces.size(), 1u);
  EXPECT_EQ(session->workspaces[0].theme_code, "dark:1");
}

TEST(LocalServer, TheChatHeaderSeedReachesOnlyThoseWhoMaySeeIt) {
  Server server;
  const Seed seed = seed_demo(server);
  const std::uint16_t port = server.port();
  // Looks the seeded person up by address, as `Seed` is used here only for those whose ids it
  // holds. The address must exist: the pointer is followed without a check.
  const auto id_of = [&](const char* email) {
    return server.with_store([&](Store& st) { return st.person_by_email(email)->id; });
  };
  const Uuid guest = id_of("emmy@studio.test");
  const std::string design = seed.design.str();

  const CaughtUp ada = catch_up(port, seed.workspace, server.sign_in(seed.ada), 0);
  // A call in #design that has no end yet. The same test is put to the owner's catch-up and to the
  // guest's, so both are asked for the same thing.
  const auto is_live_design_huddle = [&](const json::Value& c) {
    return c["entity"] == json::Value("call") && c["data"]["channel_id"] == json::Value(design) &&
           c["data"]["ended_at"].is_null();
  };
  // First makes sure that the seed has such a call, so that its absence for others means
  // something.
  ASSERT_TRUE(std::any_of(ada.changes.begin(), ada.changes.end(), is_live_design_huddle));
  const auto alans_dm = [&](const CaughtUp& seen) {
    return std::any_of(seen.changes.begin(), seen.changes.end(), [&](const json::Value& c) {
      // Fetched before the kind of the change is known. Changes without a list of members give a
      // null pointer, which the condition below checks before it uses it.
      const auto* ids = c["data"]["member_ids"].get_array();
      return c["entity"] == json::Value("channel") && c["data"]["kind"] == json::Value("direct") &&
             ids && ids->size() == 2 &&
             std::any_of(ids->begin(), ids->end(),
                         [&](const json::Value& v) { return v == json::Value(seed.alan.str()); });
    });
  };
  EXPECT_TRUE(alans_dm(ada));

  // A guest of #design sees its huddle, not the direct conversation of two others.
  const CaughtUp guests = catch_up(port, seed.workspace, server.sign_in(guest), 0);
  EXPECT_TRUE(guests.holds("channel", "id", design));
  EXPECT_TRUE(std::any_of(guests.changes.begin(), guests.changes.end(), is_live_design_huddle));
  // The guest shares #design with these people and still learns nothing of the conversation
  // between two of them.
  EXPECT_FALSE(alans_dm(guests));

  // Alan is outside #design: none of its calls or announcements reach him.
  const CaughtUp alan = catch_up(port, seed.workspace, server.sign_in(seed.alan), 0);
  EXPECT_FALSE(alan.holds("channel", "id", design));
  EXPECT_FALSE(alan.holds("call", "channel_id", design));
  EXPECT_FALSE(alan.holds("message", "channel_id", design));
  // Alan is one of the two in the direct conversation, so he sees that while #design is closed to
  // him.
  EXPECT_TRUE(alans_dm(alan));
  // Grace is in #design but not in this conversation, which shows that it is the list of members
  // that counts and not the rank or the other channels.
  EXPECT_FALSE(alans_dm(catch_up(port, seed.workspace, server.sign_in(seed.grace), 0)));
}

TEST(LocalServer, GuestsSeeAPublicChannelOnlyOnceAddedToIt) {
  Server server;
  const Seed seed = seed_demo(server);
  const std::uint16_t port = server.port();
  const Uuid ws = seed.workspace;
  const auto id_of = [&](const char* email) {
    return server.with_store([&](Store& st) { return st.person_by_email(email)->id; });
  };
  const Uuid guest = id_of("emmy@studio.test");
  const std::string general = seed.general.str(), random = seed.random.str();
  const std::string design = seed.design.str();
  const std::string token = server.sign_in(guest);

  // Mary is a full member added to no public channel: she sees them all, and what is said there.
  const CaughtUp full = catch_up(port, ws, server.sign_in(id_of("mary@vusk.test")), 0);
  // Mary's case shows that the seed has messages in both channels and that a full member needs no
  // place in the list to see them. The guest below is asked the same questions and must give the
  // opposite answers.
  for (const auto& channel : {general, random}) {
    EXPECT_TRUE(full.holds("channel", "id", channel)) << channel;
    EXPECT_TRUE(full.holds("message", "channel_id", channel)) << channel;
  }
  EXPECT_TRUE(full.holds("call", "channel_id", random));

  const CaughtUp seen = catch_up(port, ws, token, 0);
  // She was added to #design, so she gets it with its messages; a guest is not shut out of
  // channels as such.
  EXPECT_TRUE(seen.holds("channel", "id", design));
  EXPECT_TRUE(seen.holds("message", "channel_id", design));
  for (const auto& channel : {general, random}) {
    EXPECT_FALSE(seen.holds("channel", "id", channel)) << channel;
    EXPECT_FALSE(seen.holds("message", "channel_id", channel)) << channel;
    EXPECT_FALSE(seen.holds("call", "channel_id", channel)) << channel;
  }
  // Writing goes by the same rule as reading, and the answer is again that the channel is not
  // there.
  Reply refused =
      call(port, http::verb::post, "/v1/mutations",
           R"({"workspace_id":")" + ws.str() + R"(","mutations":[{"type":"send_message","id":")" +
               fresh_id() + R"(","channel_id":")" + general +
               R"(","parent_id":null,"body":"hi","attachments":[]}]})",
           bearer(token));
  EXPECT_EQ(refused.status, 404u) << "nor can she write there";

  // Added to #general, her socket gets the channel and what was said before she came.
  WsClient live;
  ASSERT_EQ(live.connect(port, "/v1/workspaces/" + ws.str() + "/ws?token=" + token), std::nullopt);
  EXPECT_EQ(live.next()["type"], json::Value("presence_snapshot"));
  // A copy of the stored channel: the new member is added to the copy and the whole object is
  // written back, so its other fields stay as they were.
  json::Value channel = *server.object(ws, "channel", seed.general);
  channel["member_ids"].push_back(guest.str());
  server.upsert(ws, "channel", std::move(channel));
  const json::Value frame = live.next();
  // Looks into the one frame already read. For the channel the id itself must match, for a message
  // the id of the channel it belongs to, so the caller names the field.
  const auto in_frame = [&](std::string_view entity, std::string_view key) {
    return std::any_of(frame["changes"].as_array().begin(), frame["changes"].as_array().end(),
                       [&](const json::Value& c) {
                         return c["entity"] == json::Value(std::string(entity)) &&
                                c["data"][key] == json::Value(general);
                       });
  };
  EXPECT_TRUE(in_frame("channel", "id"));
  // Those messages are older than the frame. They are sent along because she could not see them
  // before.
  EXPECT_TRUE(in_frame("message", "channel_id"));
  const CaughtUp added = catch_up(port, ws, token, 0);
  EXPECT_TRUE(added.holds("message", "channel_id", general));
  // Being added to one public channel opens only that one.
  EXPECT_FALSE(added.holds("channel", "id", random));

  // Made a full member she gets every public channel; a guest again, she loses those she was
  // not added to.
  std::int64_t head = server.head(ws);
  ASSERT_TRUE(server.set_role(ws, guest, "member"));
  // Begins at the head before the change of role, so it holds just what the promotion brought: the
  // public channels that were new to her, with what was said in them.
  const CaughtUp promoted = catch_up(port, ws, token, head);
  EXPECT_TRUE(promoted.holds("channel", "id", random));
  EXPECT_TRUE(promoted.holds("message", "channel_id", random));
  EXPECT_FALSE(promoted.holds("channel", "id", general)) << "she has #general already";
  // Taken again, so that what the promotion brought is not counted with what the demotion takes
  // away.
  head = server.head(ws);
  ASSERT_TRUE(server.set_role(ws, guest, "guest"));
  const CaughtUp demoted = catch_up(port, ws, token, head);
  std::set<std::string> removed;
  // Collects the channels that were taken from her. She must lose #random, which she saw only as a
  // member, and keep #general, where she stands in the list.
  for (const auto& c : demoted.changes) {
    if (c["entity"] == json::Value("channel") && c["op"] == json::Value("delete"))
      removed.insert(c["id"].as_string());
  }
  EXPECT_TRUE(removed.contains(random));
  EXPECT_FALSE(removed.contains(general)) << "she stays in the channel she was added to";
}

TEST(LocalServer, TheBoardsProjectReachesTheWorkspaceAndItsGuestOnly) {
  Server server;
  const Seed seed = seed_demo(server);
  const std::uint16_t port = server.port();
  // Gives an optional, so that a person missing from the seed fails the test with a clear message
  // where a null pointer would crash it.
  const auto person = [&](const std::string& email) {
    return server.with_store([&](Store& s) -> std::optional<Uuid> {
      const Person* p = s.person_by_email(email);
      return p ? std::optional(p->id) : std::nullopt;
    });
  };
  const auto augustus = person("augustus@studio.test");
  ASSERT_TRUE(augustus);
  const CaughtUp guest = catch_up(port, seed.workspace, server.sign_in(*augustus), 0);
  const CaughtUp owner = catch_up(port, seed.workspace, server.sign_in(seed.ada), 0);
  // The guest and the owner must see the same board: the same number of tasks and the same one
  // with its five labels.
  for (const CaughtUp* seen : {&guest, &owner}) {
    EXPECT_TRUE(seen->holds("project", "id", seed.board.str()));
    EXPECT_TRUE(seen->holds("member", "role", "guest"));
    // Counts changes, so the numbers hold because each seeded task comes once in the catch-up; a
    // later edit to one in the seed would add to them.
    std::size_t tasks = 0, labelled = 0;
    for (const auto& c : seen->changes)
      if (c["entity"] == json::Value("issue") &&
          c["data"]["project_id"] == json::Value(seed.board.str())) {
        ++tasks;
        if (c["data"]["label_ids"].size() == 5) ++labelled;
      }
    EXPECT_EQ(tasks, 14u);
    EXPECT_EQ(labelled, 1u);
  }
  // Someone of another workspace is not let in.
  const Uuid outsider = server.add_person("eve@vusk.test", "Eve");
  // She belongs to a workspace of her own, so she has a valid token and a membership, only not in
  // this one.
  server.add_member(server.add_workspace("Elsewhere"), outsider);
  Reply r = call(port, http::verb::get, "/v1/workspaces/" + seed.workspace.str() + "/sync?after=0",
                 {}, bearer(server.sign_in(outsider)));
  EXPECT_NE(r.status, 200u);
  // Whatever the refusal says, it must not mention the project.
  EXPECT_EQ(r.body.find(seed.board.str()), std::string::npos);
}

// ---- media rooms

// A call in the team's workspace, with a public channel and an event linked to it.
struct Room : Team {
  // `options()` is static and so can be called here, before any part of the object exists. The
  // channel is made in the body, when the server is already running.
  Room() : Team(options()) {
    channel = fresh_id();
    // An EXPECT, because an ASSERT cannot stand in a constructor.
    EXPECT_EQ(mutate(ada_token, R"([{"type":"create_channel","id":")" + channel +
                                    R"(","name":"design","is_private":false,"member_ids":[],)"
                                    R"("description":"","project_id":null}])")
                  .status,
              200u);
  }
  static Options options() {
    Options o;
    // A short beat for the room, so that tests waiting for several steps of a played participant
    // finish quickly.
    o.media_tick = 5ms;
    return o;
  }
  // Asks to join a call and gives back only the body. It does not check the status; a refusal
  // shows up in the tests as a missing `call` or `token`.
  json::Value join(const std::string& token, const std::string& body) {
    return call(server.port(), http::verb::post, "/v1/workspaces/" + ws.str() + "/calls/join", body,
                bearer(token))
        .json();
  }
  // A call in the room's channel with no event. Two people who ask for it get the same call, each
  // with a token of their own.
  json::Value huddle(const std::string& token) {
    return join(token,
                R"({"channel_id":")" + channel + R"(","event_id":null,"event_starts_at":null})");
  }
  // Opens the room of a join's answer and sends the token; the first frame it gets back.
  json::Value enter(WsClient& ws, const json::Value& joined, const std::string& token) {
    // The answer names a full address, while the client connects by port and path. The start is
    // checked to be this very server and then cut off.
    const std::string url = *joined["url"].get_string();
    const std::string prefix = fmt::format("ws://127.0.0.1:{}", server.port());
    EXPECT_TRUE(url.starts_with(prefix)) << url;
    EXPECT_EQ(ws.connect(server.port(), url.substr(prefix.size())), std::nullopt);
    // The room learns who is there from the first message and not from the address. A good token
    // is answered with a welcome; a bad one closes the socket, so the frame returned is null.
    ws.send(R"({"token":")" + token + R"("})");
    return ws.next();
  }
  std::string channel;
};

// Reads frames until one satisfies `want`; null when none does within `limit` frames.
template <class F>
json::Value until(WsClient& ws, F want, int limit = 400) {
  // Frames that do not fit are dropped, so calls made one after another look for things in the
  // order in which they happen. A null means that the socket ended or went quiet, and waiting for
  // more would be no use.
  for (int i = 0; i < limit; ++i) {
    json::Value f = ws.next();
    if (f.is_null()) return f;
    if (want(f)) return f;
  }
  return json::Value();
}

TEST(LocalServerMedia, JoinsNameTheServersOwnRoomAndAMeetingAnnouncesTheCall) {
  Room t;
  // Otherwise the server would play those who have joined without opening the room, and their
  // frames would mix with the ones checked here.
  t.server.set_media_players(false);
  json::Value joined = t.huddle(t.ada_token);
  const std::string call_id = *joined["call"]["id"].get_string();
  EXPECT_EQ(joined["url"],
            json::Value(fmt::format("ws://127.0.0.1:{}/v1/media/{}", t.server.port(), call_id)));
  EXPECT_EQ(joined["token"].get_string()->size(), 64u);

  json::Value event = blank_entity("event");
  const std::string event_id = fresh_id();
  event["id"] = event_id;
  event["workspace_id"] = t.ws.str();
  // Linking the event to the channel gives the meeting a place where its call can be announced.
  event["channel_id"] = t.channel;
  t.server.upsert(t.ws, "event", std::move(event));
  // A meeting is joined by its event and the start of the occurrence meant, as an event can
  // repeat.
  json::Value meeting = t.join(t.bob_token, R"({"channel_id":null,"event_id":")" + event_id +
                                                R"(","event_starts_at":"2026-03-02T10:00:00Z"})");
  // The answer's call names the message, and the message must really be in the store and say that
  // the call was started.
  auto message =
      t.server.object(t.ws, "message", *Uuid::parse(*meeting["call"]["message_id"].get_string()));
  ASSERT_TRUE(message);
  EXPECT_EQ((*message)["body"], json::Value("started the call"));
}

TEST(LocalServerMedia, OnlyAJoinsTokenForThatCallOpensTheRoom) {
  Room t;
  t.server.set_media_players(false);
  const json::Value joined = t.huddle(t.ada_token);
  json::Value event = blank_entity("event");
  const std::string event_id = fresh_id();
  event["id"] = event_id;
  // This event has no channel. It serves only to get a second call and, with it, a valid token for
  // another room.
  t.server.upsert(t.ws, "event", std::move(event));
  const json::Value other =
      t.join(t.ada_token, R"({"channel_id":null,"event_id":")" + event_id +
                              R"(","event_starts_at":"2026-03-02T10:00:00Z"})");
  ASSERT_NE(joined["call"]["id"], other["call"]["id"]);

  struct Case {
    const char* what;
    std::string token;
    bool opens;
  };
  // Each row goes to the same room, and only the first may open it. The made-up token has the
  // right length, so it is refused for not being known; the last two are genuine but belong
  // elsewhere.
  const Case cases[] = {
      {"its own token", *joined["token"].get_string(), true},
      {"a made-up token", std::string(64, 'a'), false},
      {"the other call's token", *other["token"].get_string(), false},
      {"the session's bearer token", t.ada_token, false},
  };
  for (const Case& c : cases) {
    WsClient ws;
    json::Value first = t.enter(ws, joined, c.token);
    if (c.opens) {
      EXPECT_EQ(first["type"], json::Value("welcome")) << c.what;
      // The room names the person from the token alone, as the client sent nothing else about
      // itself.
      EXPECT_EQ(first["identity"], json::Value(t.ada.str())) << c.what;
      EXPECT_EQ(first["name"], json::Value("Ada")) << c.what;
    } else {
      EXPECT_TRUE(first.is_null()) << c.what << ": " << ws.last_text();
      // The socket does open, and the refusal comes as a closing code afterwards, because the
      // token is only seen once the connection stands.
      EXPECT_EQ(ws.close_code(), 4401u) << c.what;
    }
  }
}

TEST(LocalServerMedia, TheRoomRelaysStateDataAndSignalsUnderTheSendersIdentity) {
  Room t;
  t.server.set_media_players(false);
  const json::Value a_join = t.huddle(t.ada_token);
  const json::Value b_join = t.huddle(t.bob_token);
  const Uuid call_id = *Uuid::parse(*a_join["call"]["id"].get_string());
  WsClient a, b;
  // Bob has already joined by request, but with the players off only those with an open room
  // count, so Ada enters alone.
  ASSERT_EQ(t.enter(a, a_join, *a_join["token"].get_string())["peers"].size(), 0u);
  const json::Value welcome = t.enter(b, b_join, *b_join["token"].get_string());
  ASSERT_EQ(welcome["peers"].size(), 1u);
  EXPECT_EQ(welcome["peers"][0]["identity"], json::Value(t.ada.str()));
  // Those already in the room hear of a newcomer by a `state` frame, while the newcomer gets the
  // others in the welcome.
  const json::Value arrived = a.next();
  EXPECT_EQ(arrived["type"], json::Value("state"));
  EXPECT_EQ(arrived["identity"], json::Value(t.bob.str()));
  EXPECT_EQ(t.server.media_peers(call_id), 2u);

  // A state frame claiming another identity or name still speaks for its socket; only text
  // attributes are kept.
  b.send(R"({"type":"state","identity":")" + t.ada.str() +
         R"(","name":"Bobby","attributes":{"hand":"1","n":2},"flags":{"camera":true},)"
         R"("tracks":{"camera":"cam-1"},"speaking":true})");
  json::Value state = a.next();
  // The frame claimed to be Ada and called Bobby; both are replaced by what the sender's token
  // stands for. Nobody can speak for someone else.
  EXPECT_EQ(state["identity"], json::Value(t.bob.str()));
  EXPECT_EQ(state["name"], json::Value("Bob"));
  // `n` was a number and is gone; the text `1` for the hand is kept.
  EXPECT_EQ(json::dump(state["attributes"]), R"({"hand":"1"})");
  EXPECT_EQ(state["flags"]["camera"], json::Value(true));
  // The frame spoke only of the camera. What it leaves out is filled in, so the receiver gets the
  // full set of flags.
  EXPECT_EQ(state["flags"]["mic"], json::Value(false));
  EXPECT_EQ(state["tracks"]["camera"], json::Value("cam-1"));
  EXPECT_EQ(state["speaking"], json::Value(true));

  b.send(R"({"type":"data","from":"x","topic":"reaction","payload":"8J+Rjw=="})");
  json::Value data = a.next();
  // Compared as text, with the keys in alphabetical order as they are written out. The claimed
  // sender `x` has been replaced and the payload passed on as it was.
  EXPECT_EQ(json::dump(data),
            fmt::format(R"({{"from":"{}","payload":"8J+Rjw==","topic":"reaction","type":"data"}})",
                        t.bob.str()));

  // A signal for one person. The server uses `to` to find the socket and leaves it out on
  // delivery, and it puts Ada's identity in place of the sender given here.
  a.send(R"({"type":"offer","to":")" + t.bob.str() + R"(","from":"x","sdp":"v=0"})");
  json::Value offer = b.next();
  EXPECT_EQ(offer["type"], json::Value("offer"));
  EXPECT_EQ(offer["from"], json::Value(t.ada.str()));
  EXPECT_EQ(offer["sdp"], json::Value("v=0"));
  EXPECT_FALSE(offer.contains("to"));

  b.close();
  json::Value left = a.next();
  // A closed socket is enough for the others to be told; no farewell has to be sent first.
  EXPECT_EQ(json::dump(left), fmt::format(R"({{"identity":"{}","type":"left"}})", t.bob.str()));
}

TEST(LocalServerMedia, ParticipantsWithoutASocketArePlayedUntilStopped) {
  Room t;
  // Bob joins through the server but never opens the room: the server plays him.
  t.huddle(t.bob_token);
  const json::Value joined = t.huddle(t.ada_token);
  WsClient a;
  const json::Value welcome = t.enter(a, joined, *joined["token"].get_string());
  // Ada finds him in the room although no socket of his exists.
  ASSERT_EQ(welcome["peers"].size(), 1u);
  const json::Value& bob = welcome["peers"][0];
  EXPECT_EQ(bob["identity"], json::Value(t.bob.str()));
  EXPECT_EQ(bob["name"], json::Value("Bob"));
  EXPECT_EQ(bob["player"], json::Value(true));

  // Makes a test for frames of Bob's out of a test for their content. The inner test is copied,
  // because the function returned outlives the call that was given it.
  auto from_bob = [&](auto test) {
    return [&, test](const json::Value& f) {
      return f["identity"] == json::Value(t.bob.str()) && test(f);
    };
  };
  // The waits follow one another on the same stream: he speaks, raises his hand, lowers it again,
  // and then sends a reaction. Each one starts where the last stopped, so the lowered hand is one
  // that was up before.
  EXPECT_FALSE(
      until(a, from_bob([](const json::Value& f) { return f["speaking"] == json::Value(true); }))
          .is_null());
  EXPECT_FALSE(until(a, from_bob([](const json::Value& f) {
                       return f["attributes"]["hand"] == json::Value("1");
                     }))
                   .is_null());
  EXPECT_FALSE(
      until(a, from_bob([](const json::Value& f) { return !f["attributes"].contains("hand"); }))
          .is_null());
  const json::Value reaction =
      until(a, [](const json::Value& f) { return f["type"] == json::Value("data"); });
  EXPECT_EQ(reaction["topic"], json::Value("reaction"));
  EXPECT_EQ(reaction["from"], json::Value(t.bob.str()));

  // Switching the players off in the middle of a call takes the played people out of it, and the
  // others are told just as if they had left.
  t.server.set_media_players(false);
  const json::Value gone =
      until(a, [](const json::Value& f) { return f["type"] == json::Value("left"); });
  EXPECT_EQ(gone["identity"], json::Value(t.bob.str()));
}

// ---- who may see what

// The team with a second member and a guest, and the helpers that ask as each of them.
struct Circle : Team {
  // The base has already started the server and made Ada the owner and Bob a member, so only the
  // other two are added here.
  Circle() {
    cy = server.add_person("cy@vusk.test", "Cy");
    gus = server.add_person("gus@studio.test", "Gus");
    server.add_member(ws, cy, "member");
    server.add_member(ws, gus, "guest");
    cy_token = server.sign_in(cy);
    gus_token = server.sign_in(gus);
  }
  // Creates a page and gives its id. `personal` makes it private, and an empty `parent` puts it at
  // the top level.
  std::string page(const std::string& token, const std::string& parent, bool personal) {
    const std::string id = fresh_id();
    // Without a parent the JSON has to say null without quotes, while an id needs them.
    const std::string parent_json = parent.empty() ? "null" : '"' + parent + '"';
    EXPECT_EQ(
        mutate(token, R"([{"type":"create_wiki_page","id":")" + id +
                          R"(","title":"P","kind":"page","parent_id":)" + parent_json +
                          R"(,"project_id":null,"private":)" + (personal ? "true" : "false") + "}]")
            .status,
        200u);
    return id;
  }
  // Returns the status and checks nothing itself, so a test can expect a refusal as well. The
  // people are the whole new list, not additions to the old one.
  unsigned access(const std::string& token, const std::string& page, bool restricted,
                  const std::vector<Uuid>& people) {
    std::string ids;
    for (Uuid p : people) ids += (ids.empty() ? "\"" : ",\"") + p.str() + '"';
    return mutate(token, R"([{"type":"set_page_access","page_id":")" + page + R"(","restricted":)" +
                             (restricted ? "true" : "false") + R"(,"user_ids":[)" + ids + "]}]")
        .status;
  }
  // Starts from the beginning unless told otherwise. With an earlier head it shows just what a
  // change has brought or taken away.
  CaughtUp seen(const std::string& token, std::int64_t after = 0) {
    return catch_up(server.port(), ws, token, after);
  }
  std::string page_target(const std::string& token, const std::string& page) const {
    return "/v1/workspaces/" + ws.str() + "/pages/" + page + "?token=" + token;
  }
  // Upserts a new object of the kind: its blank with the given fields.
  Uuid put(std::string_view kind, const std::string& fields = "{}") {
    // Written straight to the store's side of the server, so no one's rights are asked and no
    // author is filled in. The given fields replace those of the blank, and the rest stay as it
    // has them.
    json::Value v = blank_entity(kind);
    const Uuid id = Uuid::new_v7();
    v["id"] = id.str();
    v["workspace_id"] = ws.str();
    // Kept in a variable: the loop below runs over a reference into it, and a temporary would be
    // gone before the first step.
    const json::Value given = json::parse(fields).value();
    for (const auto& [key, value] : given.as_object()) v[key] = value;
    server.upsert(ws, kind, std::move(v));
    return id;
  }
  // The history of a page is another way to read it, so it has to be closed to the same people as
  // the page.
  unsigned versions(const std::string& token, const std::string& page) {
    return call(server.port(), http::verb::get,
                "/v1/workspaces/" + ws.str() + "/pages/" + page + "/versions", {}, bearer(token))
        .status;
  }

  Uuid cy, gus;
  std::string cy_token, gus_token;
};

TEST(LocalServerAccess, ARestrictedPageAndWhatIsUnderItReachOnlyThoseItIsSharedWith) {
  Circle t;
  const std::string personal = t.page(t.ada_token, "", true);
  // Not private itself, but under a private page: it must be hidden by what stands above it.
  const std::string under = t.page(t.ada_token, personal, false);
  const std::string shared = t.page(t.ada_token, "", false);
  // The list names Ada herself along with Bob, as it is the full list of those who keep access.
  ASSERT_EQ(t.access(t.ada_token, shared, true, {t.ada, t.bob}), 200u);
  const std::string open = t.page(t.ada_token, "", false);
  const std::string comment = fresh_id();
  ASSERT_EQ(
      t.mutate(t.ada_token, R"([{"type":"add_page_comment","id":")" + comment + R"(","page_id":")" +
                                under + R"(","thread_id":null,"body":"mine","quote":""}])")
          .status,
      200u);

  struct Case {
    const char* what;
    std::string page;
    bool ada, bob, cy;
  };
  // Each catch-up is made once, after everything is set up, and then asked about all the pages.
  const std::map<std::string, const CaughtUp> caught{
      {"ada", t.seen(t.ada_token)}, {"bob", t.seen(t.bob_token)}, {"cy", t.seen(t.cy_token)}};
  for (const auto& c : {Case{"a personal page", personal, true, false, false},
                        Case{"a page under it", under, true, false, false},
                        Case{"a page shared with Bob", shared, true, true, false},
                        Case{"an open page", open, true, true, true}}) {
    // Each person's token and what they are expected to see travel together. Three ways in are
    // tried for every page: the catch-up, the editing socket and the list of versions, and all
    // three must agree.
    for (const auto& [who, token, sees] :
         {std::tuple{"ada", t.ada_token, c.ada}, std::tuple{"bob", t.bob_token, c.bob},
          std::tuple{"cy", t.cy_token, c.cy}}) {
      EXPECT_EQ(caught.at(who).holds("wiki_page", "id", c.page), sees) << c.what << ", " << who;
      SocketClient socket;
      EXPECT_EQ(socket.connect(t.server.port(), t.page_target(token, c.page)), sees ? 101u : 404u)
          << c.what << ", " << who;
      EXPECT_EQ(t.versions(token, c.page), sees ? 200u : 404u) << c.what << ", " << who;
    }
  }
  EXPECT_TRUE(caught.at("ada").holds("page_comment", "id", comment));
  // The comment is on the page below the personal one, so it is hidden through two steps: the
  // comment by its page, the page by its parent.
  EXPECT_FALSE(caught.at("bob").holds("page_comment", "id", comment));
  EXPECT_EQ(t.mutate(t.bob_token, R"([{"type":"add_page_comment","id":")" + fresh_id() +
                                      R"(","page_id":")" + personal +
                                      R"(","thread_id":null,"body":"hi","quote":""}])")
                .status,
            404u)
      << "nor can he write to it";

  // Opened, the page and what is under it reach Bob's socket; restricted again, they leave it.
  WsClient live;
  ASSERT_EQ(live.connect(t.server.port(), t.ws_target(t.bob_token)), std::nullopt);
  EXPECT_EQ(live.next()["type"], json::Value("presence_snapshot"));
  // Reads a single frame and notes for each id what is done with it. All that a change of access
  // brings or takes must therefore come in that one frame.
  const auto frame_ops = [&] {
    std::map<std::string, std::string> ops;
    const json::Value frame = live.next();
    for (const auto& c : frame["changes"].as_array()) {
      ops[c["id"].as_string()] = c["op"].as_string();
    }
    return ops;
  };
  // One operation on the top page. Bob's socket must also get the page under it and its comment,
  // though neither of them was changed.
  ASSERT_EQ(t.access(t.ada_token, personal, false, {}), 200u);
  auto ops = frame_ops();
  EXPECT_EQ(ops[personal], "upsert");
  EXPECT_EQ(ops[under], "upsert");
  EXPECT_EQ(ops[comment], "upsert");
  // The other way round: he keeps the copies his client has stored until it is told to delete
  // them, so each of the three needs its own deletion.
  ASSERT_EQ(t.access(t.ada_token, personal, true, {t.ada}), 200u);
  ops = frame_ops();
  EXPECT_EQ(ops[personal], "delete");
  EXPECT_EQ(ops[under], "delete");
  EXPECT_EQ(ops[comment], "delete");
  EXPECT_FALSE(t.seen(t.bob_token).holds("wiki_page", "id", under)) << "a fresh catch-up neither";

  // Taken off a shared page, Bob's editing socket on it closes.
  SocketClient editing;
  // Opened while Bob is still on the list, to see that access already in use ends too and not only
  // new requests.
  ASSERT_EQ(editing.connect(t.server.port(), t.page_target(t.bob_token, shared)), 101u);
  ASSERT_EQ(t.access(t.ada_token, shared, true, {t.ada}), 200u);
  EXPECT_EQ(editing.next(), std::nullopt);
  EXPECT_TRUE(editing.closed());
  // The code for a breach of policy tells the client that it was shut out, as opposed to a lost
  // connection that it might open again.
  EXPECT_EQ(editing.close_code(), websocket::close_code::policy_error);
}

TEST(LocalServerAccess, AGuestSeesOnlyWhatTheyWereAddedToAndWhatHangsOffIt) {
  Circle t;
  // His id with its quotes, ready to be set into a list or a field below.
  const std::string g = '"' + t.gus.str() + '"';
  const auto in = [](Uuid project) { return R"({"project_id":")" + project.str() + R"("})"; };
  const Uuid linked = t.put("project");
  const Uuid on = t.put("project", R"({"member_ids":[)" + g + "]}");
  const Uuid other = t.put("project");
  // The channel ties Gus to `linked`, a project that does not have him as a member. He must see
  // that project through the channel alone.
  const Uuid room =
      t.put("channel", R"({"member_ids":[)" + g + R"(],"project_id":")" + linked.str() + R"("})");
  const Uuid other_task = t.put("issue", in(other));
  const Uuid added_page = t.put("wiki_page", R"({"shared_with":[)" + g + "]}");
  struct Case {
    const char* what;
    std::string kind;
    Uuid id;
    bool guest;
  };
  // The objects are created while the table is built, from top to bottom, so by the catch-up below
  // they are all there. Three roads lead a guest to something: being named on it, being in what it
  // hangs off, or being in a channel that links it. Open to all members is not one of them.
  const std::vector<Case> cases{
      {"the channel he is in", "channel", room, true},
      {"a public channel he is not in", "channel", t.put("channel"), false},
      {"the project his channel links", "project", linked, true},
      {"the project he is on", "project", on, true},
      {"another project", "project", other, false},
      {"a task of the linked project", "issue", t.put("issue", in(linked)), true},
      {"a task of his project", "issue", t.put("issue", in(on)), true},
      {"a task of another project", "issue", other_task, false},
      {"a comment on it", "issue_comment",
       t.put("issue_comment", R"({"issue_id":")" + other_task.str() + R"("})"), false},
      {"a task outside his projects given to him", "issue",
       t.put("issue", R"({"assignee_id":)" + g + "}"), true},
      {"a milestone of his project", "milestone", t.put("milestone", in(on)), true},
      {"a milestone of another", "milestone", t.put("milestone", in(other)), false},
      {"an update of another project", "project_update", t.put("project_update", in(other)), false},
      {"a doc of his project", "wiki_page", t.put("wiki_page", in(on)), true},
      {"a doc of another project", "wiki_page", t.put("wiki_page", in(other)), false},
      {"an open page", "wiki_page", t.put("wiki_page"), false},
      {"an open page he was added to", "wiki_page", added_page, true},
      {"a page under it", "wiki_page",
       t.put("wiki_page", R"({"parent_id":")" + added_page.str() + R"("})"), true},
      {"an event he is invited to", "event",
       t.put("event", R"({"guests":[{"user_id":)" + g + "}]}"), true},
      {"an event of the workspace's calendar", "event",
       t.put("event", R"({"calendar":"workspace"})"), false},
      {"his request for access", "access_request",
       t.put("access_request", R"({"requester_id":)" + g + "}"), true},
      {"someone else's", "access_request",
       t.put("access_request", R"({"requester_id":")" + t.bob.str() + R"("})"), false},
  };
  {
    // Gives Ada a phone number, so that there is something to hide; with an empty field the check
    // on the guest's view would pass by itself.
    json::Value m = t.server.with_store([&](Store& s) { return *s.member(t.ws, t.ada); });
    m["phone"] = "+1 555 0100";
    t.server.upsert(t.ws, "member", std::move(m));
  }
  const CaughtUp guest = t.seen(t.gus_token), member = t.seen(t.cy_token);
  for (const auto& c : cases) {
    EXPECT_EQ(guest.holds(c.kind, "id", c.id.str()), c.guest) << c.what;
    // Cy has no tie to any of these objects, yet sees each of them as a full member. What is
    // missing for the guest is therefore hidden and not simply absent.
    EXPECT_TRUE(member.holds(c.kind, "id", c.id.str())) << c.what << ": a member sees it";
  }
  // Every member's name, but no one's contact details besides his own.
  using Contact = std::pair<std::string, std::string>;
  const auto contact = [](const CaughtUp& seen, Uuid person) {
    // Later changes replace earlier ones, so this is the state the client ends up with. Ada's
    // record is written twice, and only the second has the phone.
    Contact last;
    for (const auto& c : seen.changes) {
      if (c["entity"] == json::Value("member") && c["data"]["user_id"] == json::Value(person.str()))
        last = {c["data"]["email"].as_string(), c["data"]["phone"].as_string()};
    }
    return last;
  };
  // The record reaches him, as the name two lines below shows, but with its contact fields
  // emptied. Leaving the whole record out would leave him with messages by people without names.
  EXPECT_EQ(contact(guest, t.ada), Contact("", ""));
  EXPECT_EQ(contact(guest, t.gus).first, "gus@studio.test");
  EXPECT_TRUE(guest.holds("member", "name", "Ada"));
  EXPECT_EQ(contact(member, t.ada), Contact("ada@vusk.test", "+1 555 0100"));

  // Put on the other project he gets it and what hangs off it; taken off, he loses them again.
  std::int64_t head = t.server.head(t.ws);
  json::Value project = *t.server.object(t.ws, "project", other);
  project["member_ids"].push_back(t.gus.str());
  t.server.upsert(t.ws, "project", project);
  // Only the project was written after `head`. The task, its comment, the milestone and the update
  // are older, so they come because he may now see them.
  const CaughtUp joined = t.seen(t.gus_token, head);
  for (const char* kind : {"project", "issue", "issue_comment", "milestone", "project_update"}) {
    EXPECT_TRUE(std::any_of(joined.changes.begin(), joined.changes.end(), [&](const auto& c) {
      return c["entity"] == json::Value(kind) && c["op"] == json::Value("upsert");
    })) << kind;
  }
  head = t.server.head(t.ws);
  // Still the copy from above, with his membership taken out again and everything else the same.
  project["member_ids"] = json::Value::empty_array();
  t.server.upsert(t.ws, "project", project);
  std::set<std::string> gone;
  for (const auto& c : t.seen(t.gus_token, head).changes) {
    // Losing access brings deletions and nothing else; a single upsert here would show him
    // something of the project as it closes.
    EXPECT_EQ(c["op"], json::Value("delete")) << json::dump(c);
    gone.insert(c["id"].as_string());
  }
  EXPECT_TRUE(gone.contains(other.str()));
  EXPECT_TRUE(gone.contains(other_task.str()));
  // Read from the start, the history must not hold the task either, though he could see it for a
  // while.
  EXPECT_FALSE(t.seen(t.gus_token).holds("issue", "id", other_task.str()));

  // Made a member, he gets the contact details he was spared.
  head = t.server.head(t.ws);
  ASSERT_TRUE(t.server.set_role(t.ws, t.gus, "member"));
  // Ada's record was not changed, but what he may see of it was, so it is sent again, now with
  // address and phone.
  EXPECT_EQ(contact(t.seen(t.gus_token, head), t.ada), Contact("ada@vusk.test", "+1 555 0100"));
}

TEST(LocalServerAccess, RemovalClosesTheMembersSocketsAndRefusesTheirCallToken) {
  Room t;
  t.server.set_media_players(false);
  const std::string page = fresh_id();
  ASSERT_EQ(t.mutate(t.ada_token, R"([{"type":"create_wiki_page","id":")" + page +
                                      R"(","title":"P","kind":"page","parent_id":null,)"
                                      R"("project_id":null,"private":false}])")
                .status,
            200u);
  const std::string page_target =
      "/v1/workspaces/" + t.ws.str() + "/pages/" + page + "?token=" + t.bob_token;
  // Bob has three open connections when he is removed: the live socket, the call and the editing
  // of a page. Each must end on its own.
  WsClient live, in_call;
  ASSERT_EQ(live.connect(t.server.port(), t.ws_target(t.bob_token)), std::nullopt);
  SocketClient editing;
  ASSERT_EQ(editing.connect(t.server.port(), page_target), 101u);
  const json::Value joined = t.huddle(t.bob_token);
  const std::string media_token = *joined["token"].get_string();
  ASSERT_EQ(t.enter(in_call, joined, media_token)["type"], json::Value("welcome"));

  ASSERT_EQ(
      t.mutate(t.ada_token, R"([{"type":"remove_member","user_id":")" + t.bob.str() + R"("}])")
          .status,
      200u);
  // Frames sent before the end may still be waiting, so up to ten are read before the closing code
  // is asked for. A socket that stays open gives 0 and fails the check.
  const auto closes = [](WsClient& socket) {
    for (int i = 0; i < 10; ++i) {
      if (socket.next().is_null()) return socket.close_code();
    }
    return 0u;
  };
  // The number for a breach of policy, the same as the named code that the page's socket is
  // compared with further down.
  EXPECT_EQ(closes(live), 1008u) << "the live socket";
  EXPECT_EQ(closes(in_call), unsigned{kMediaRefused}) << "the call";
  EXPECT_EQ(editing.next(), std::nullopt);
  EXPECT_EQ(editing.close_code(), websocket::close_code::policy_error) << "the page";

  WsClient again;
  // The token was given while he was a member and did open the room. It is refused now, so holding
  // on to it is of no use after the removal.
  EXPECT_TRUE(t.enter(again, joined, media_token).is_null());
  EXPECT_EQ(again.close_code(), unsigned{kMediaRefused}) << "the earlier call token";
  SocketClient reopened;
  // His session token is still good, so he is known but not allowed: 403, not 401. An outsider to
  // the workspace is told so here, while a member who cannot see one page gets 404.
  EXPECT_EQ(reopened.connect(t.server.port(), page_target), 403u);
  EXPECT_EQ(t.sync(t.bob_token, 0).status, 403u);
}

TEST(LocalServerAccess, AFileGoesOnlyToThoseWhoMaySeeWhereItWasFirstPosted) {
  Circle t;
  // The query is added after the name, so a file can be tied to a page at once or, with an empty
  // text, be left without a place until it is posted.
  const auto upload = [&](const std::string& token, const std::string& query) {
    Reply r = call(t.server.port(), http::verb::post,
                   "/v1/workspaces/" + t.ws.str() + "/files?name=f.txt" + query, "bytes",
                   {{"Authorization", "Bearer " + token}, {"Content-Type", "text/plain"}});
    EXPECT_EQ(r.status, 200u) << r.body;
    return r.json()["id"].as_string();
  };
  // Cy is put in both kinds of channel, which makes him the one besides Ada who is in the private
  // one.
  const auto channel = [&](bool is_private) {
    const std::string id = fresh_id();
    EXPECT_EQ(t.mutate(t.ada_token, R"([{"type":"create_channel","id":")" + id +
                                        R"(","name":"c","is_private":)" +
                                        (is_private ? "true" : "false") + R"(,"member_ids":[")" +
                                        t.cy.str() + R"("],"description":"","project_id":null}])")
                  .status,
              200u);
    return id;
  };
  const auto post = [&](const std::string& token, const std::string& in, const std::string& file) {
    return t
        .mutate(token, R"([{"type":"send_message","id":")" + fresh_id() + R"(","channel_id":")" +
                           in + R"(","parent_id":null,"body":"f","attachments":[")" + file +
                           R"("]}])")
        .status;
  };
  const std::string secret = channel(true), hall = channel(false);
  const std::string file = upload(t.ada_token, "");
  // The first posting decides where the file belongs; from then on, who may read it follows from
  // that channel.
  ASSERT_EQ(post(t.ada_token, secret, file), 200u);
  EXPECT_EQ(post(t.bob_token, hall, file), 403u) << "nobody posts another's file";
  // Though the file now also stands in a public channel, this does not widen who may open it: Bob
  // sees the second message, but the table below expects 404 for him.
  EXPECT_EQ(post(t.ada_token, hall, file), 200u) << "its uploader may, and it stays where it was";

  const std::string personal = t.page(t.ada_token, "", true), open = t.page(t.ada_token, "", false);
  const std::string on_personal = upload(t.ada_token, "&page=" + personal);
  const std::string on_open = upload(t.ada_token, "&page=" + open);
  struct Case {
    const char* what;
    std::string file;
    bool ada, bob, cy, gus;
  };
  // One row for each kind of place: Cy reads the first file because he is in the private channel,
  // nobody but Ada the one on her personal page, and the guest none of them, since he was added to
  // neither the channel nor the pages.
  for (const auto& c : {Case{"first posted in a private channel", file, true, false, true, false},
                        Case{"on a personal page", on_personal, true, false, false, false},
                        Case{"on an open page", on_open, true, true, true, false}}) {
    for (const auto& [who, token, reads] :
         {std::tuple{"ada", t.ada_token, c.ada}, std::tuple{"bob", t.bob_token, c.bob},
          std::tuple{"cy", t.cy_token, c.cy}, std::tuple{"gus", t.gus_token, c.gus}}) {
      // Again 404 for those who may not, so the answer does not confirm that there is such a file.
      EXPECT_EQ(
          call(t.server.port(), http::verb::get, "/v1/files/" + c.file, {}, bearer(token)).status,
          reads ? 200u : 404u)
          << c.what << ", " << who;
    }
  }

  // An image someone shows is one they uploaded.
  const auto image = [&](const std::string& token) {
    return call(t.server.port(), http::verb::post, "/v1/images", "PNG",
                {{"Authorization", "Bearer " + token}, {"Content-Type", "image/png"}})
        .json()["id"]
        .as_string();
  };
  const std::string adas = image(t.ada_token), bobs = image(t.bob_token);
  // If this were allowed, naming someone else's image as one's own picture would make it visible
  // to oneself. The next check applies the same rule to the workspace's icon, even for the owner.
  EXPECT_EQ(t.mutate(t.bob_token,
                     R"([{"type":"update_profile","patch":{"avatar_id":")" + adas + R"("}}])")
                .status,
            403u);
  EXPECT_EQ(t.mutate(t.ada_token,
                     R"([{"type":"update_workspace","patch":{"icon_id":")" + bobs + R"("}}])")
                .status,
            403u);
  // An image that does not exist gives 404, apart from the 403 for one that belongs to someone
  // else.
  EXPECT_EQ(t.mutate(t.bob_token,
                     R"([{"type":"update_profile","patch":{"avatar_id":")" + fresh_id() + R"("}}])")
                .status,
            404u);
  // The refused try has left no trace: Ada's image is still hidden from Bob.
  EXPECT_EQ(
      call(t.server.port(), http::verb::get, "/v1/images/" + adas, {}, bearer(t.bob_token)).status,
      404u);
  EXPECT_EQ(t.mutate(t.ada_token,
                     R"([{"type":"update_workspace","patch":{"icon_id":")" + adas + R"("}}])")
                .status,
            200u);
  // The same request as a moment ago, now answered, because Ada, who uploaded the image, has made
  // it the icon of a workspace that Bob is in.
  EXPECT_EQ(
      call(t.server.port(), http::verb::get, "/v1/images/" + adas, {}, bearer(t.bob_token)).status,
      200u)
      << "shown as the workspace's icon";
}

}  // namespace server_test
}  // namespace vusk::local

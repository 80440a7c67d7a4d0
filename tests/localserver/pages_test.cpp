// The page-editing sockets: the editor's sync and awareness frames relayed between the people on
// one page, its edits kept and replayed, and the versions they make.

#include "localserver/pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "localserver/server.h"
#include "tests/localserver/loopback.h"

namespace vusk::local {
namespace pages_test {

using namespace loopback;

std::string var_uint(std::uint64_t n) {
  std::string out;
  pages::append_var_uint(out, n);
  return out;
}
// The length goes first as a variable-length integer, then the raw bytes: with_length("t") is the
// integer 1 followed by 't'. Zero bytes inside a string_view are kept, since its size decides
// where it ends.
std::string with_length(std::string_view bytes) {
  return var_uint(bytes.size()) + std::string(bytes);
}

// A document update as the page's editor encodes it: `text` typed into an empty page by `client`.
std::string typed(std::string_view text, std::uint64_t client = 1) {
  // The pieces that contain zero bytes are built with an explicit length, because a std::string
  // made from a bare literal stops at the first zero. Between calls only the client number, the
  // text and the text's length differ.
  return "\x01\x01" + var_uint(client) + std::string("\x00\x04\x01", 3) + with_length("t") +
         with_length(text) + std::string("\x00", 1);
}

// The frames a page's editor sends.
std::string step1() { return std::string("\x00\x00", 2) + with_length("\x00"); }
// The tests use this both for what an editor sends and for what its peers should receive, so
// comparing with it checks the relayed frame byte for byte.
std::string update(std::string_view bytes) { return pages::update_message(bytes); }
// A message about a single client. The clock is a counter that the test raises by hand with each
// change, and the state is JSON text, where "null" stands for a client that has left.
std::string presence(std::uint64_t client, std::uint64_t clock, std::string_view state) {
  return pages::awareness_message({pages::Presence{client, clock, std::string(state)}});
}

// A clock the test moves by hand.
struct HandClock {
  // Guards `now`: the server reads it through the callback set in Desk::with_clock, while the test
  // moves it.
  std::mutex mu;
  // A fixed start lets the tests compute the exact times they expect, such as 1'700'000'060 after
  // a minute's advance.
  DateTime now = DateTime::from_unix_seconds(1'700'000'000);
  void advance(std::chrono::seconds by) {
    std::lock_guard lock(mu);
    now.seconds += by.count();
  }
};

// A workspace with a page, Ada and Bob in it, and Carl from another workspace with a page of its
// own.
struct Desk {
  // The options pass through with_clock before the server is built, so the server has the
  // hand-moved clock from its start. The people, workspaces and pages come next because each needs
  // the ids made before it, and a page needs its workspace.
  explicit Desk(Options options = {}) : server(with_clock(std::move(options))) {
    ada = server.add_person("ada@vusk.test", "Ada");
    bob = server.add_person("bob@vusk.test", "Bob");
    carl = server.add_person("carl@vusk.test", "Carl");
    ws = server.add_workspace("Engines");
    other_ws = server.add_workspace("Looms");
    server.add_member(ws, ada, "owner");
    server.add_member(ws, bob, "member");
    server.add_member(other_ws, carl, "owner");
    page = add_page(ws);
    other_page = add_page(other_ws);
    ada_token = server.sign_in(ada);
    bob_token = server.sign_in(bob);
    carl_token = server.sign_in(carl);
  }
  // Runs while `server` is still being constructed, so it may touch only `clock`, which is ready
  // by then. The callback holds `this`, so the Desk must stay where it is for as long as the
  // server can ask for the time.
  Options with_clock(Options options) {
    options.clock = [this] {
      std::lock_guard lock(clock.mu);
      return clock.now;
    };
    return options;
  }
  // Writes the page straight into the server, without going through a request. No "updated_at" is
  // set, which is why the update-time test first reads an empty string.
  Uuid add_page(Uuid workspace) {
    json::Value v;
    const Uuid id = Uuid::new_v7();
    v["id"] = id.str();
    v["workspace_id"] = workspace.str();
    v["title"] = "Notes";
    v["kind"] = "page";
    server.upsert(workspace, "wiki_page", std::move(v), Push::no);
    return id;
  }
  // The token travels in the query string. Token, workspace and page are separate arguments so
  // that a test can combine ones that do not belong together.
  std::string target(const std::string& token, Uuid on_ws, Uuid on_page) const {
    return "/v1/workspaces/" + on_ws.str() + "/pages/" + on_page.str() + "?token=" + token;
  }
  std::string target(const std::string& token) const { return target(token, ws, page); }
  // Asks over HTTP as Ada. An empty suffix lists the page's versions, and "/" plus a version's id
  // fetches the state of that one.
  Reply versions(std::string suffix = {}) {
    return call(server.port(), http::verb::get,
                "/v1/workspaces/" + ws.str() + "/pages/" + page.str() + "/versions" + suffix, {},
                bearer(ada_token));
  }

  // Must stay declared before `server`: members are built in order and destroyed in reverse, so
  // the clock exists whenever the server's callback reads it.
  HandClock clock;
  Server server;
  Uuid ada, bob, carl, ws, other_ws, page, other_page;
  std::string ada_token, bob_token, carl_token;
};

// Ends the answer to a step 1. It arrives in the same websocket frame as the replayed updates, so
// tests compare one next() with the updates and this joined together.
const std::string kDone = pages::sync_done_message();

TEST(pages, APeerGetsEveryStoredEditThenTheEndAndEditsAreRelayedToTheOthers) {
  Desk d;
  SocketClient ada, bob;
  ASSERT_EQ(ada.connect(d.server.port(), d.target(d.ada_token)), 101u);
  ada.send(step1());
  EXPECT_EQ(ada.next(), kDone) << "an empty page answers with the end alone";
  ASSERT_EQ(bob.connect(d.server.port(), d.target(d.bob_token)), 101u);
  bob.send(step1());
  EXPECT_EQ(bob.next(), kDone);

  ada.send(update(typed("edit one")));
  EXPECT_EQ(bob.next(), update(typed("edit one")));
  // A step 2 is an edit too, relayed as an update; an empty update is nothing to keep.
  bob.send(std::string("\x00\x01", 2) + with_length(typed("edit two")));
  bob.send(update(std::string("\x00\x00", 2)));
  EXPECT_EQ(ada.next(), update(typed("edit two")));
  // A next() that times out cancels the read under way, so this check comes last on Ada's socket.
  EXPECT_EQ(ada.next(300ms), std::nullopt) << "the empty update and no echo of Ada's own";

  SocketClient late;
  ASSERT_EQ(late.connect(d.server.port(), d.target(d.bob_token)), 101u);
  late.send(step1());
  // The replay follows the order in which the server took the edits, whoever sent them, and Bob's
  // step 2 comes back as an update.
  EXPECT_EQ(late.next(), update(typed("edit one")) + update(typed("edit two")) + kDone);
  // The hand clock has not moved, so both edits fall into one version, with Ada first among its
  // authors because she edited first.
  ASSERT_EQ(d.versions().json().size(), 1u);
  EXPECT_EQ(d.versions().json()[0]["authors"],
            json::parse(R"([")" + d.ada.str() + R"(",")" + d.bob.str() + R"("])").value());
}

// An edit marks the page updated in the change log, so open pages say when it was last edited;
// a run of keystrokes moves the time once a minute, not once a key.
TEST(pages, AnEditMovesThePagesUpdateTimeAtMostOnceAMinute) {
  Desk d;
  // Reads the page's update time, empty when there is none, together with the workspace's head.
  // The head shows whether a change was logged even where the time alone would look the same.
  const auto stamp = [&] {
    return d.server.with_store([&](Store& s) {
      const json::Value* page = s.object(d.ws, "wiki_page", d.page);
      const json::Value* at = page ? page->find("updated_at") : nullptr;
      return std::pair{at && at->is_string() ? at->as_string() : std::string(),
                       s.workspace(d.ws)->head};
    });
  };
  const auto [never, head] = stamp();
  EXPECT_EQ(never, "");
  SocketClient ada, bob;
  // Both finish the step 1 exchange before the first edit, so each is known to be served on the
  // page and Bob has no replay frame left to mistake for an edit. The sockets go in by pointer
  // because they cannot be copied.
  for (auto [client, token] : {std::pair{&ada, d.ada_token}, std::pair{&bob, d.bob_token}}) {
    ASSERT_EQ(client->connect(d.server.port(), d.target(token)), 101u);
    client->send(step1());
    EXPECT_EQ(client->next(), kDone);
  }
  // Bob has an edit once the server has taken it in.
  const auto edit = [&](std::string_view text) {
    ada.send(update(typed(text)));
    EXPECT_EQ(bob.next(), update(typed(text)));
  };

  const std::string first = DateTime::from_unix_seconds(1'700'000'000).str();
  edit("a");
  // The first edit stamps the page and adds one entry to the change log. At 59 seconds "b" and "c"
  // leave both as they were; at exactly 60 seconds "d" stamps again, giving 1'700'000'060 and head
  // + 2.
  EXPECT_EQ(stamp(), std::pair(first, head + 1));
  d.clock.advance(std::chrono::seconds(59));
  edit("b");
  edit("c");
  EXPECT_EQ(stamp(), std::pair(first, head + 1));
  d.clock.advance(std::chrono::seconds(1));
  edit("d");
  EXPECT_EQ(stamp(), std::pair(DateTime::from_unix_seconds(1'700'000'060).str(), head + 2));
}

TEST(pages, AnOpenWithoutEditsKeepsNothing) {
  Desk d;
  {
    SocketClient ada;
    ASSERT_EQ(ada.connect(d.server.port(), d.target(d.ada_token)), 101u);
    ada.send(step1());
    EXPECT_EQ(ada.next(), kDone);
    // Presence is not an edit, so it must leave neither a version nor stored updates behind.
    ada.send(presence(5, 1, R"({"user":{"id":"a","name":"Ada"}})"));
    // Closing waits for the server's side of the closing handshake, so the server has received the
    // presence frame, sent earlier on the same connection, before the checks below.
    ada.close();
  }
  EXPECT_EQ(d.versions().body, "[]");
  EXPECT_TRUE(d.server.with_store([&](Store& s) { return !s.page_updates(d.ws, d.page); }));
}

TEST(pages, PresenceIsRelayedKeptForNewcomersAndRemovedWithItsSocket) {
  Desk d;
  SocketClient ada, bob;
  ASSERT_EQ(ada.connect(d.server.port(), d.target(d.ada_token)), 101u);
  ASSERT_EQ(bob.connect(d.server.port(), d.target(d.bob_token)), 101u);
  const std::string state =
      R"({"user":{"color":"#5B7FE0","id":")" + d.ada.str() + R"(","name":"Ada"}})";
  ada.send(presence(7, 1, state));
  EXPECT_EQ(bob.next(), presence(7, 1, state));
  ada.send(presence(7, 2, state));
  EXPECT_EQ(bob.next(), presence(7, 2, state));

  SocketClient late;
  ASSERT_EQ(late.connect(d.server.port(), d.target(d.bob_token)), 101u);
  // The newcomer has sent nothing yet, so presence comes without a step 1. Only clock 2 arrives,
  // as it replaced clock 1 for client 7.
  EXPECT_EQ(late.next(), presence(7, 2, state)) << "the latest of each client, on opening";
  late.send(std::string("\x03", 1));
  EXPECT_EQ(late.next(), presence(7, 2, state)) << "and when asked";

  ada.close();
  // Ada's editor does not send this: the server announces the departure itself when her socket
  // closes, with a clock one above the last it saw (2 + 1 = 3) so that peers take it as newer.
  const auto removed = presence(7, 3, "null");
  EXPECT_EQ(bob.next(), removed);
  EXPECT_EQ(late.next(), removed);
  SocketClient after;
  ASSERT_EQ(after.connect(d.server.port(), d.target(d.bob_token)), 101u);
  EXPECT_EQ(after.next(300ms), std::nullopt) << "no one is left to announce";
}

TEST(pages, EditsAreReplayedAfterAReconnectAndARestart) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vusk-pages-test-" + Uuid::new_v7().str());
  std::filesystem::create_directories(dir);
  // Declared before the servers, so it is destroyed after them and the directory goes only once
  // nothing has the database open, even when an ASSERT leaves the test early.
  struct Remove {
    std::filesystem::path dir;
    ~Remove() { std::filesystem::remove_all(dir); }
  } remove{dir};
  Options options;
  // A file on disk lets the store outlive one Server, so the second can open what the first wrote.
  options.data = dir / "server.sqlite";
  std::string token, target;
  Uuid ws, page;
  {
    // Desk takes a copy of the options, so its clock callback, which points into this Desk, does
    // not reach the server started later from the same `options`.
    Desk d(options);
    token = d.ada_token;
    target = d.target(token);
    ws = d.ws;
    page = d.page;
    SocketClient ada;
    ASSERT_EQ(ada.connect(d.server.port(), target), 101u);
    ada.send(update(typed("before")));
    ada.send(step1());
    // A sender gets no echo of its edit, but a step 1 replays everything stored, its own edits
    // included.
    EXPECT_EQ(ada.next(), update(typed("before")) + kDone);
    ada.close();
    SocketClient again;
    ASSERT_EQ(again.connect(d.server.port(), target), 101u);
    again.send(update(typed("after")));
    again.send(step1());
    EXPECT_EQ(again.next(), update(typed("before")) + update(typed("after")) + kDone);
  }
  Server restarted(options);
  SocketClient ada;
  // The target still carries the token from before the restart, so the sign-in has to survive
  // along with the edits.
  ASSERT_EQ(ada.connect(restarted.port(), target), 101u);
  ada.send(step1());
  EXPECT_EQ(ada.next(), update(typed("before")) + update(typed("after")) + kDone);
  // Two sockets made the edits, but the clock stood still between them, so they share one version:
  // reconnecting does not start a new one.
  EXPECT_EQ(restarted.page_versions(ws, page).size(), 1u);
}

TEST(pages, SocketsOpenOnlyForAMemberOnAPageOfTheWorkspace) {
  Desk d;
  struct Case {
    const char* what;
    std::string target;
    unsigned status;
  };
  // The statuses tell the refusals apart: 401 for a token that is bad or absent, 403 for a
  // signed-in person outside the workspace, 404 for an id that is no page of this workspace. The
  // last case shows that Carl's token does work on his own page.
  for (const auto& c : {
           Case{"bad token", d.target("nope"), 401},
           Case{"no token", "/v1/workspaces/" + d.ws.str() + "/pages/" + d.page.str(), 401},
           Case{"another workspace's page", d.target(d.ada_token, d.ws, d.other_page), 404},
           Case{"not a member", d.target(d.carl_token), 403},
           Case{"not a page id", d.target(d.ada_token, d.ws, d.ws), 404},
           Case{"the member's own page", d.target(d.carl_token, d.other_ws, d.other_page), 101},
       }) {
    SocketClient client;
    EXPECT_EQ(client.connect(d.server.port(), c.target), c.status) << c.what;
  }
}

TEST(pages, AMalformedFrameClosesItsSocketAndKeepsNothing) {
  Desk d;
  struct Case {
    const char* what;
    std::string frame;
    // Sends the frame as text instead of binary, so a well-formed update is refused for its frame
    // type alone.
    bool text = false;
  };
  // Some frames break the message framing, others hold a document update that does not parse. The
  // first promises 9 bytes and gives 3; the update cut to 8 bytes ends just before its text's
  // length. The good update followed by a bad one shows that a frame is taken whole or not at all.
  for (const auto& c : {
           Case{"a length past the end", std::string("\x00\x02\x09", 3) + "abc"},
           Case{"an unknown message", std::string("\x07\x00", 2)},
           Case{"an unknown sync step", std::string("\x00\x05\x01x", 4)},
           Case{"an endless integer", std::string("\x00\x02\xff\xff\xff\xff\xff\xff\xff\xff", 10)},
           Case{"an awareness update cut short",
                std::string("\x01", 1) + with_length(std::string("\x02\x07\x01\x02{}", 6))},
           Case{"an empty frame", std::string()},
           Case{"a good update then a bad one",
                update(typed("kept?")) + std::string("\x00\x02\x09", 3)},
           Case{"text", update(typed("as text")), true},
           Case{"bytes that are no document update", update("edit one")},
           Case{"an update cut short", update(typed("cut").substr(0, 8))},
           Case{"an update with bytes left over", update(typed("long") + "x")},
           Case{"an item of an unknown content",
                update(std::string("\x01\x01\x01\x00\x0b\x01\x01t\x00", 9))},
           Case{"a value of an unknown type",
                update(std::string("\x01\x01\x01\x00\x08\x01\x01m\x01\x70\x00", 11))},
       }) {
    // Each case needs a new pair: the server closes `bad`, and the timed-out read at the end
    // cancels the one on `peer`.
    SocketClient bad, peer;
    ASSERT_EQ(bad.connect(d.server.port(), d.target(d.ada_token)), 101u) << c.what;
    ASSERT_EQ(peer.connect(d.server.port(), d.target(d.bob_token)), 101u) << c.what;
    if (c.text) {
      bad.send_text(c.frame);
    } else {
      bad.send(c.frame);
    }
    // next() gives nothing both on a timeout and on a close, so the two checks after it are what
    // prove that the server closed the socket, and for what reason.
    EXPECT_EQ(bad.next(), std::nullopt) << c.what;
    EXPECT_TRUE(bad.closed()) << c.what;
    EXPECT_EQ(bad.close_code(), websocket::close_code::policy_error) << c.what;
    EXPECT_EQ(peer.next(300ms), std::nullopt) << c.what << ": nothing relayed";
  }
  // Checked once after all the cases, since any single stored update would show here.
  EXPECT_TRUE(d.server.with_store([&](Store& s) { return !s.page_updates(d.ws, d.page); }));
}

// Each content an edit of the editor's documents carries (text with formats and an embed, an
// element with attributes, a map of numbers, texts, lists, objects and bytes, deletions), as the
// editor's own library encodes it.
constexpr std::string_view kRichUpdate =
    "011407002801016d016e017d052801016d0166017c3fc000002801016d016201782801016d0173017701782801"
    "016d016f017601016175037d017e7601017a7dec042301016d0362696e0201022801016d03626967017c538000"
    "0007010b70726f73656d6972726f72030970617261677261706807000707062800070705616c69676e0177046c"
    "6566740600070804626f6c64047472756581070a0284070c036c6c6f84070f0620776f726c6486071504626f6c"
    "64046e756c6cc6070f071004626f6c64046e756c6cc5071707100d7b22696d616765223a2278227dc607180710"
    "04626f6c640474727565070101610181071a010107020b021b01";

// Each pair of digits makes one byte, so "7c" gives 124. A last digit without a partner is
// ignored, and a pair that does not start with a hex digit makes std::stoi throw.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

TEST(pages, EveryWellFormedUpdateIsTakenAndItsCutsAreNot) {
  const std::string rich = from_hex(kRichUpdate);
  EXPECT_TRUE(pages::well_formed_update(rich));
  EXPECT_TRUE(pages::well_formed_update(typed("one")));
  EXPECT_TRUE(pages::well_formed_update(std::string("\x00\x00", 2)));
  // Tries each proper prefix, from the empty string to one byte short of the whole, so a parser
  // that stops early at any field shows up with the length of the cut.
  for (std::size_t n = 0; n < rich.size(); ++n) {
    EXPECT_FALSE(pages::well_formed_update(rich.substr(0, n))) << "cut at " << n;
  }
  Desk d;
  SocketClient ada, bob;
  ASSERT_EQ(ada.connect(d.server.port(), d.target(d.ada_token)), 101u);
  ASSERT_EQ(bob.connect(d.server.port(), d.target(d.bob_token)), 101u);
  // The same bytes also have to pass through a real socket and come out unchanged.
  ada.send(update(rich));
  EXPECT_EQ(bob.next(), update(rich));
}

TEST(pages, APresenceSpeaksForItsSocketsPersonAndNoOneElses) {
  Desk d;
  SocketClient ada, bob, watcher;
  ASSERT_EQ(ada.connect(d.server.port(), d.target(d.ada_token)), 101u);
  ASSERT_EQ(bob.connect(d.server.port(), d.target(d.bob_token)), 101u);
  ASSERT_EQ(watcher.connect(d.server.port(), d.target(d.ada_token)), 101u);
  // The relayed state is compared as text, so the keys have to stand in the same order as in what
  // the server sends.
  const auto as = [](Uuid id, const char* name) {
    return R"({"user":{"color":"#000000","id":")" + id.str() + R"(","name":")" + name + R"("}})";
  };
  ada.send(presence(7, 1, as(d.ada, "Ada")));
  // Waiting here makes sure the server has tied client 7 to Ada's socket before Bob tries to use
  // it.
  ASSERT_EQ(watcher.next(), presence(7, 1, as(d.ada, "Ada")));
  ASSERT_EQ(bob.next(), presence(7, 1, as(d.ada, "Ada")));

  // Bob rewrites Ada's client, then says his own client is Ada: the first is dropped, the second
  // goes out as Bob.
  bob.send(presence(7, 2, as(d.bob, "Bob")));
  // A removal counts as a change too: Bob cannot make Ada's client disappear.
  bob.send(presence(7, 3, "null"));
  bob.send(presence(9, 1, as(d.ada, "Ada")));
  // This is the watcher's next frame after Ada's, so nothing was relayed for Bob's two messages
  // about client 7. Client, clock and colour are as Bob sent them; the id and name are replaced by
  // his own.
  EXPECT_EQ(watcher.next(), presence(9, 1, as(d.bob, "Bob")));
  bob.send(presence(9, 2, "[1]"));
  EXPECT_EQ(watcher.next(300ms), std::nullopt) << "a state that is no object is dropped";
  SocketClient late;
  ASSERT_EQ(late.connect(d.server.port(), d.target(d.bob_token)), 101u);
  // What was dropped was not kept either: client 7 is still at clock 1 as Ada, and client 9 at
  // clock 1 rather than 2. Both come in one message.
  EXPECT_EQ(late.next(), pages::awareness_message({pages::Presence{7, 1, as(d.ada, "Ada")},
                                                   pages::Presence{9, 1, as(d.bob, "Bob")}}));
}

// A version's state of edits typed one after the other: the count, then each length and bytes.
std::string state_of(std::initializer_list<std::string_view> updates) {
  // Each length covers the whole encoded update, not just its text: state_of({"1", "2"}) is the
  // count 2, then twice the length 11 and its 11 bytes.
  std::string out = var_uint(updates.size());
  for (auto u : updates) out += with_length(typed(u));
  return out;
}

TEST(pages, AVersionClosesAfterTenQuietMinutes) {
  Desk d;
  SocketClient ada, bob;
  ASSERT_EQ(ada.connect(d.server.port(), d.target(d.ada_token)), 101u);
  ASSERT_EQ(bob.connect(d.server.port(), d.target(d.bob_token)), 101u);
  const auto edit = [&](SocketClient& who, SocketClient& other, std::string bytes) {
    who.send(update(typed(bytes)));
    // Without this wait the clock could move before the server takes the edit, which would then
    // count at the wrong time.
    ASSERT_EQ(other.next(), update(typed(bytes)));  // stored by the time it is relayed
  };
  const DateTime start = d.clock.now;
  edit(bob, ada, "1");
  // Edits "2" and "3" come 599 seconds after "1", just inside ten minutes, and join its version.
  // Edit "4" comes 601 seconds after those and opens a second one.
  d.clock.advance(9min + 59s);
  edit(ada, bob, "2");
  edit(bob, ada, "3");
  d.clock.advance(10min + 1s);
  edit(ada, bob, "4");

  Reply listed = d.versions();
  ASSERT_EQ(listed.status, 200u) << listed.body;
  json::Value v = listed.json();
  ASSERT_EQ(v.size(), 2u) << listed.body;
  // The list runs newest first, so v[0] holds Ada's "4" alone and v[1] the three earlier edits.
  EXPECT_EQ(v[0]["authors"].size(), 1u);
  EXPECT_EQ(v[0]["authors"][0], json::Value(d.ada.str()));
  EXPECT_EQ(v[1]["authors"].size(), 2u) << "each once, in the order of their first edit";
  EXPECT_EQ(v[1]["authors"][0], json::Value(d.bob.str()));
  EXPECT_EQ(v[1]["authors"][1], json::Value(d.ada.str()));
  EXPECT_EQ(v[1]["summary"], json::Value("edited"));
  EXPECT_EQ(v[1]["created_at"], json::Value(start.str()));
  // The version's time is that of its last edit, 9 × 60 + 59 = 599 seconds after the start, not
  // the moment the next version began.
  EXPECT_EQ(v[1]["updated_at"], json::Value(DateTime{start.seconds + 599, 0}.str()));

  EXPECT_EQ(d.versions("/" + v[1]["id"].as_string()).body, state_of({"1", "2", "3"}));
  // A version's state is the whole page up to its end, so the newer one repeats the three edits of
  // the older before its own.
  EXPECT_EQ(d.versions("/" + v[0]["id"].as_string()).body, state_of({"1", "2", "3", "4"}));
  EXPECT_EQ(d.versions("/" + Uuid::new_v7().str()).status, 404u);
}

}  // namespace pages_test
}  // namespace vusk::local

// The local server against slow, stalled and too many clients, and the mutations that now change
// the workspace's objects in place: a refused request leaves them as they were.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/write.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "localserver/pages.h"
#include "localserver/server.h"
#include "localserver/store.h"
#include "tests/localserver/loopback.h"

namespace vusk::local {
namespace load_test {

using namespace loopback;
using Clock = std::chrono::steady_clock;

// Deadlines short enough for a test; every wait below gives them ten times over and more.
Options quick() {
  Options o;
  o.head_timeout = 300ms;
  o.body_timeout = 300ms;
  o.first_frame_timeout = 300ms;
  return o;
}

tcp::endpoint server_at(std::uint16_t port) {
  return tcp::endpoint(asio::ip::address_v4::loopback(), port);
}

// Whether the server closes the connection within `limit` while the client sends `drip` a byte
// at a time (nothing, when empty), after `start`.
bool closed_while_dripping(std::uint16_t port, const std::string& start, const std::string& drip,
                           std::chrono::milliseconds limit) {
  asio::io_context ioc;
  tcp::socket socket(ioc);
  socket.connect(server_at(port));
  boost::system::error_code ec;
  asio::write(socket, asio::buffer(start), ec);
  const auto until = Clock::now() + limit;
  for (std::size_t i = 0; Clock::now() < until; ++i) {
    if (!drip.empty()) asio::write(socket, asio::buffer(&drip[i % drip.size()], 1), ec);
    pollfd p{socket.native_handle(), POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char sink[4096];
      const auto n = ::recv(socket.native_handle(), sink, sizeof sink, 0);
      if (n <= 0) return true;  // an answer that came first is read and passed over
    }
  }
  return false;
}

TEST(LocalServerLoad, ASlowOrSilentClientIsCutOffAtItsDeadline) {
  Server server(quick());
  struct Case {
    const char* what;
    std::string start;
    std::string drip;
  };
  const Case cases[] = {
      {"a head a byte at a time", "GET /v1/auth/config HTTP/1.1\r\n", "X-Slow: on\r\n"},
      {"a body a byte at a time",
       "POST /v1/auth/dev-sign-in HTTP/1.1\r\nHost: a\r\nContent-Length: 4000\r\n\r\n", "x"},
      {"a connection that says nothing", "", ""},
      {"a kept-alive connection left idle", "GET /v1/auth/config HTTP/1.1\r\nHost: a\r\n\r\n", ""},
      {"a websocket upgrade a byte at a time",
       "GET /v1/workspaces/x/ws?token=t HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\n",
       "X-Slow: on\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(closed_while_dripping(server.port(), c.start, c.drip, 5s)) << c.what;
    EXPECT_EQ(call(server.port(), http::verb::get, "/v1/auth/config").status, 200u)
        << "the server serves others after " << c.what;
  }
  // A client in time is not cut off: a request sent in pieces within the deadline is answered.
  Options patient = quick();
  patient.head_timeout = 5s;
  Server slow_enough(patient);
  asio::io_context ioc;
  tcp::socket socket(ioc);
  socket.connect(server_at(slow_enough.port()));
  asio::write(socket, asio::buffer(std::string("GET /v1/auth/config HTTP/1.1\r\n")));
  std::this_thread::sleep_for(600ms);
  asio::write(socket, asio::buffer(std::string("Host: a\r\n\r\n")));
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(socket, buffer, res);
  EXPECT_EQ(res.result_int(), 200u);
}

TEST(LocalServerLoad, ACallSocketMustNameItsTokenInTime) {
  Server server(quick());
  server.set_media_players(false);
  const Uuid ws = server.add_workspace("Engines");
  const Uuid ada = server.add_person("ada@vusk.test", "Ada");
  server.add_member(ws, ada, "owner");
  const Uuid call = Uuid::new_v7();
  const std::string target = "/v1/media/" + call.str();

  SocketClient silent;
  ASSERT_EQ(silent.connect(server.port(), target), 101u);
  EXPECT_FALSE(silent.next(5s));
  EXPECT_TRUE(silent.ended()) << "a socket without a token is closed";

  SocketClient named;
  ASSERT_EQ(named.connect(server.port(), target), 101u);
  named.send_text(R"({"token":")" + server.grant_media(ws, call, ada, "Ada") + R"("})");
  auto welcome = named.next();
  ASSERT_TRUE(welcome);
  EXPECT_NE(welcome->find("welcome"), std::string::npos) << *welcome;
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(named.next(100ms));
  EXPECT_FALSE(named.ended()) << "the deadline is for the first frame only";
  EXPECT_EQ(server.media_peers(call), 1u);
}

TEST(LocalServerLoad, ASocketThatNeverReadsIsDroppedAndTheOthersGetEverything) {
  Options options = quick();
  options.socket_backlog = 256 << 10;
  Server server(options);
  const Uuid ws = server.add_workspace("Engines");
  const Uuid ada = server.add_person("ada@vusk.test", "Ada");
  const Uuid bob = server.add_person("bob@vusk.test", "Bob");
  server.add_member(ws, ada, "owner");
  server.add_member(ws, bob, "member");
  auto target = [&](Uuid who) {
    return "/v1/workspaces/" + ws.str() + "/ws?token=" + server.sign_in(who);
  };
  SocketClient stalled, reader;
  ASSERT_EQ(stalled.connect(server.port(), target(ada), 4096), 101u);
  ASSERT_EQ(reader.connect(server.port(), target(bob)), 101u);
  ASSERT_TRUE(server.wait_for_sockets(ws, 2, 5s));

  // Twenty megabytes or so, far more than the kernel holds for the stalled socket.
  const std::string pad(64 << 10, 'x');
  constexpr int kFrames = 320;
  for (int i = 0; i < kFrames; ++i) {
    const std::string mark = fmt::format(R"({{"type":"test","n":{},)", i);
    server.push_text(ws, mark + R"("pad":")" + pad + R"("})");
    std::optional<std::string> got;
    do {
      got = reader.next();  // presence frames come and go in between
    } while (got && !got->starts_with(mark));
    ASSERT_TRUE(got) << "frame " << i << " did not reach the socket that reads";
  }
  EXPECT_TRUE(server.wait_for_sockets(ws, 1, 10s)) << "the socket that never reads is dropped";
  EXPECT_FALSE(reader.ended());

  // A page's history is owed to the socket that asks for it, however much more than the bound.
  json::Value page = blank_entity("wiki_page");
  const Uuid page_id = Uuid::new_v7();
  page["id"] = page_id.str();
  page["workspace_id"] = ws.str();
  server.upsert(ws, "wiki_page", std::move(page), Push::no);
  std::string history;
  server.with_store([&](Store& store) {
    for (int i = 0; i < 64; ++i) {
      const std::string edit = "\x01\x01" + std::string(16 << 10, static_cast<char>('a' + i % 26));
      store.add_page_update(ws, page_id, PageUpdate{Uuid::new_v7(), bob, store.now(), edit});
      history += pages::update_message(edit);
    }
  });
  SocketClient editor;
  ASSERT_EQ(editor.connect(server.port(), "/v1/workspaces/" + ws.str() + "/pages/" + page_id.str() +
                                              "?token=" + server.sign_in(bob)),
            101u);
  editor.send(std::string("\x00\x00\x01\x00", 4));  // sync step 1 of an empty document
  std::string answer;
  while (!answer.ends_with(pages::sync_done_message())) {
    auto frame = editor.next();
    ASSERT_TRUE(frame) << "the answer stopped after " << answer.size() << " bytes";
    answer += *frame;
  }
  EXPECT_EQ(answer, history + pages::sync_done_message());
}

// Out of file descriptors the server waits for some to come free instead of spinning, and then
// serves again. The server runs in a child process whose limit is a few descriptors above what
// it holds; this process makes the connections that use them up.
TEST(LocalServerLoad, OutOfDescriptorsTheServerWaitsAndServesAgain) {
  int to_parent[2], to_child[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  ASSERT_EQ(::pipe(to_child), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(to_parent[0]);
    ::close(to_child[1]);
    Options options;
    options.head_timeout = 60s;  // the connections that use up the descriptors stay
    Server server(options);
    const auto held = std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                    std::filesystem::directory_iterator());
    // A sanitizer's first check of a type takes descriptors of its own: the paths the server
    // takes below (a request, a connection closed unasked, the report of a failed accept) are
    // taken once while there are some.
    if (call(server.port(), http::verb::get, "/v1/auth/config").status != 200) ::_exit(3);
    {
      asio::io_context ioc;
      tcp::socket socket(ioc);
      socket.connect(server_at(server.port()));
    }
    std::this_thread::sleep_for(100ms);
    (void)boost::system::error_code(EMFILE, boost::system::system_category()).message();
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(held + 6);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const std::uint16_t port = server.port();
    char go = 0;
    if (::write(to_parent[1], &port, sizeof port) != sizeof port ||
        ::read(to_child[0], &go, 1) != 1) {
      ::_exit(2);
    }
    std::this_thread::sleep_for(300ms);  // the accepts fail by now
    auto cpu = [] {
      rusage use{};
      ::getrusage(RUSAGE_SELF, &use);
      return std::chrono::seconds(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
             std::chrono::microseconds(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    };
    const auto before = cpu();
    std::this_thread::sleep_for(1s);
    const auto spent = static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(cpu() - before).count());
    if (::write(to_parent[1], &spent, sizeof spent) != sizeof spent) ::_exit(2);
    while (::read(to_child[0], &go, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(to_parent[1]);
  ::close(to_child[0]);
  std::uint16_t port = 0;
  ASSERT_EQ(::read(to_parent[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  {
    asio::io_context ioc;
    std::vector<tcp::socket> hogs;
    for (int i = 0; i < 32; ++i) {
      hogs.emplace_back(ioc);
      hogs.back().connect(server_at(port));
    }
    ASSERT_EQ(::write(to_child[1], "g", 1), 1);
    std::int32_t spent_ms = -1;
    ASSERT_EQ(::read(to_parent[0], &spent_ms, sizeof spent_ms),
              static_cast<ssize_t>(sizeof spent_ms));
    EXPECT_LT(spent_ms, 500) << "CPU time of the server out of descriptors, in a second";
  }  // the connections close: their descriptors come free
  unsigned status = 0;
  for (auto until = Clock::now() + 20s; status != 200 && Clock::now() < until;) {
    status = call(port, http::verb::get, "/v1/auth/config").status;
  }
  EXPECT_EQ(status, 200u) << "served again once descriptors came free";
  ::close(to_child[1]);
  ::close(to_parent[0]);
  int exit_status = 0;
  ASSERT_EQ(::waitpid(child, &exit_status, 0), child);
  EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0) << exit_status;
}

// A workspace with two members and a public channel, and a second workspace Ada is in too.
struct Two {
  Two() {
    ada = server.add_person("ada@vusk.test", "Ada");
    bob = server.add_person("bob@vusk.test", "Bob");
    ws = server.add_workspace("Engines");
    other = server.add_workspace("Looms");
    server.add_member(ws, ada, "owner");
    server.add_member(ws, bob, "member");
    server.add_member(other, ada, "member");
    ada_token = server.sign_in(ada);
    bob_token = server.sign_in(bob);
  }
  Reply mutate(const std::string& token, const std::string& mutations) {
    return call(server.port(), http::verb::post, "/v1/mutations",
                R"({"workspace_id":")" + ws.str() + R"(","mutations":)" + mutations + "}",
                bearer(token));
  }
  // Every object of both workspaces, as text.
  std::string objects() {
    return server.with_store([&](Store& store) {
      std::string out;
      for (Uuid w : {ws, other}) {
        for (const auto& [key, value] : store.workspace(w)->objects) {
          out += key.kind + key.id.str() + key.owner.str() + json::dump(value) + "\n";
        }
      }
      return out;
    });
  }

  Server server;
  Uuid ada, bob, ws, other;
  std::string ada_token, bob_token;
};

std::string fresh_id() { return Uuid::new_v7().str(); }

TEST(LocalServerLoad, ARefusedRequestLeavesEveryObjectAsItWas) {
  Two t;
  const std::string channel = fresh_id();
  ASSERT_EQ(t.mutate(t.ada_token, R"([{"type":"create_channel","id":")" + channel +
                                      R"(","name":"general","is_private":false,)"
                                      R"("member_ids":[],"description":""}])")
                .status,
            200u);
  const std::string root = fresh_id();
  ASSERT_EQ(
      t.mutate(t.ada_token, R"([{"type":"send_message","id":")" + root + R"(","channel_id":")" +
                                channel + R"(","parent_id":null,"body":"root","attachments":[]}])")
          .status,
      200u);
  const std::string before = t.objects();
  const std::int64_t head = t.server.head(t.ws);

  auto reply = [&](const std::string& id) {
    return R"({"type":"send_message","id":")" + id + R"(","channel_id":")" + channel +
           R"(","parent_id":")" + root + R"(","body":"a reply","attachments":[]})";
  };
  const std::string refused = R"({"type":"no_such_operation"})";
  const std::string cases[] = {
      // a new object, and one changed twice (the root's reply count)
      "[" + reply(fresh_id()) + "," + reply(fresh_id()) + "," + refused + "]",
      // a person's member objects in both workspaces
      R"([{"type":"update_profile","patch":{"name":"Countess"}},)" + refused + "]",
      // a message deleted, then its id taken again
      R"([{"type":"delete_message","id":")" + root + R"("},)" + reply(root) + "]",
  };
  for (const std::string& mutations : cases) {
    const Reply r = t.mutate(t.ada_token, mutations);
    EXPECT_GE(r.status, 400u) << mutations;
    EXPECT_EQ(t.objects(), before) << mutations;
    EXPECT_EQ(t.server.head(t.ws), head) << mutations;
  }

  // The same operations that succeed log what a sync from scratch rebuilds.
  ASSERT_EQ(t.mutate(t.ada_token, "[" + reply(fresh_id()) + "," + reply(fresh_id()) + "]").status,
            200u);
  const auto kept = t.server.object(t.ws, "message", *Uuid::parse(root));
  ASSERT_TRUE(kept);
  EXPECT_EQ((*kept)["reply_count"], json::Value(2));
}

// A server's state file in a folder of its own, gone with the test.
struct StateFolder {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vusk-load-test-" + Uuid::new_v7().str());
  Options options;
  StateFolder() {
    std::filesystem::create_directories(dir);
    options.data = dir / "server.sqlite";
  }
  ~StateFolder() { std::filesystem::remove_all(dir); }
};

TEST(LocalServerLoad, AStateFileKeepsWhatWentAsGone) {
  const StateFolder folder;
  const Options& options = folder.options;
  std::string gone, kept;
  {
    Server server(options);
    const Uuid ada = server.add_person("ada@vusk.test", "Ada");
    gone = server.sign_in(ada);
    kept = server.sign_in(ada);
  }
  {
    Server server(options);  // what it loaded is what a save leaves alone
    server.revoke_token(gone);
    server.save();
  }
  Server server(options);
  EXPECT_EQ(call(server.port(), http::verb::get, "/v1/me", {}, bearer(gone)).status, 401u);
  EXPECT_EQ(call(server.port(), http::verb::get, "/v1/me", {}, bearer(kept)).status, 200u);
}

// The state file keeps a digest of each token, never one a client could sign in with; a file
// from before, holding them in clear, keeps its sign-ins and loses the clear text at its next save.
TEST(LocalServerLoad, AStateFileHoldsNoTokenInClear) {
  const StateFolder folder;
  const Options& options = folder.options;
  const auto stored_tokens = [&] {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(options.data.c_str(), &db), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT token FROM tokens", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  };
  std::string token;
  Uuid ada;
  {
    Server server(options);
    ada = server.add_person("ada@vusk.test", "Ada");
    token = server.sign_in(ada);
    server.save();
  }
  const auto rows = stored_tokens();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], token_key(token));
  EXPECT_EQ(rows[0].find(token), std::string::npos);

  // A clear row, as an older server wrote it.
  const std::string old_token = "tok-0123456789abcdef0123456789abcdef";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(options.data.c_str(), &db), SQLITE_OK);
    const std::string insert =
        fmt::format("INSERT INTO tokens (token, person) VALUES ('{}', '{}')", old_token, ada.str());
    EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  {
    Server server(options);
    EXPECT_EQ(call(server.port(), http::verb::get, "/v1/me", {}, bearer(old_token)).status, 200u);
    EXPECT_EQ(call(server.port(), http::verb::get, "/v1/me", {}, bearer(token)).status, 200u);
    server.save();
  }
  for (const std::string& row : stored_tokens()) EXPECT_TRUE(row.starts_with("sha256:")) << row;
  Server server(options);
  EXPECT_EQ(call(server.port(), http::verb::get, "/v1/me", {}, bearer(old_token)).status, 200u);
  EXPECT_EQ(call(server.port(), http::verb::get, "/v1/me", {}, bearer(token_key(token))).status,
            401u)
      << "a digest is no token";
}

}  // namespace load_test
}  // namespace vusk::local

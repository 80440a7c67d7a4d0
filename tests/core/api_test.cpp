/*
 * Runs Api against an HTTP server inside the test process and checks both ends: the Result handed
 * back and the requests the server logged. A test queues a one-time fault or adds a route, then
 * blocks its own thread until the coroutine, running on the runtime's workers, has delivered its
 * Result. The fixture provides a server, a runtime, a client with short limits and a signed-in
 * user. Tests that need other limits, another base address or their own teardown order build a
 * separate Api, usually on the same runtime.
 */
#include "core/engine/api.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <fstream>
#include <future>

#include "core/engine/asio_forms.h"
#include "core/engine/runtime.h"
#include "localserver/server.h"
#include "tests/support/local_server.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace api_test {

using namespace std::chrono_literals;
using test::id;
using test::TempDir;

// Short limits let the tests that wait for a stall end in seconds. Options not set here keep their
// defaults, so a test overrides just the one it measures.
HttpOptions quick_limits() {
  HttpOptions options;
  options.connectTimeout = 2s;
  options.stallTime = 1s;
  return options;
}

template <class T>
Result<T> await(Runtime& runtime, Task<Result<T>> task) {
  // The callback holds the promise by reference, so this frame has to outlast it. The blocking
  // get() below keeps it here until the Result has been stored. Call this from the test thread: on
  // a worker it would block a thread the task may need.
  std::promise<Result<T>> promise;
  auto future = promise.get_future();
  runtime.spawn<T>(std::move(task), [&promise](Result<T> r) { promise.set_value(std::move(r)); });
  return future.get();
}

// A port on loopback that nothing listens on.
std::uint16_t closed_port() {
  asio::io_context io;
  // Port 0 lets the system pick a free port. The acceptor closes on return, so a connection to
  // that port finds no listener.
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

// An IPv4 address of this machine that is not loopback, if it has one.
std::optional<std::string> own_address() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  std::optional<std::string> found;
  for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
    // An interface may carry no address at all, so the null test has to come before sa_family is
    // read.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || (it->ifa_flags & IFF_LOOPBACK) ||
        !(it->ifa_flags & IFF_UP)) {
      continue;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr, text, sizeof text);
    // The assignment copies the text and also ends the loop, whose condition tests found. The
    // first match wins.
    found = text;
  }
  // Freed after the loop because each entry, and the address it points to, belongs to this list.
  // The returned string is a copy and does not depend on it.
  freeifaddrs(list);
  return found;
}

// The default body is an empty object rather than an empty string, because an empty body with
// status 200 counts as undecodable.
local::Response ok_json(std::string body = "{}") {
  return local::Response{200, "application/json", std::move(body), {}};
}

// The location is passed on as given, so a test can send a relative path, another host or another
// scheme.
local::Response redirect(std::string location) {
  return local::Response{302, "text/plain", "", {{"Location", std::move(location)}}};
}

// Member order matters: api is built from server.url() and *runtime, so both are declared before
// it. Destruction runs the other way, and the client goes before the runtime and the server it
// uses.
class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adding the person and signing in leave no entry in the request log. Tests that expect an
    // empty log, or that index it from 0, rely on this.
    ada = server.add_person("ada@example.com", "Ada");
    token = server.sign_in(ada);
  }

  template <class T>
  Result<T> run(Task<Result<T>> task) {
    return await(*runtime, std::move(task));
  }

  local::Server server;
  std::unique_ptr<Runtime> runtime = std::move(*Runtime::start({.workers = 2}));
  Api api{server.url(), *runtime, quick_limits()};
  Uuid ada;
  std::string token;
};

// ---------------------------------------------------------------------------------------------
// Judging answers

TEST_F(ApiTest, JsonAnswersMapToOneError) {
  const std::string url = server.url() + "/v1/me";
  // Expected whenever the status is a success but the body does not give the wanted record. The
  // text holds the full URL, not just the path.
  const CoreError undecodable =
      CoreError::Network{"error decoding response body for url (" + url + ")"};
  struct Case {
    unsigned status;
    std::string body;
    std::string content_type;
    CoreError expected;
  };
  // The rows fix an order of precedence. A 401 becomes NotSignedIn whatever its body or type.
  // Other failures use the JSON "error" text if there is one, and otherwise the status line, with
  // a placeholder for a code that has no known name, such as 599. A success still fails if its
  // body is empty, is not JSON, or is JSON without the needed fields, as in the last row.
  const std::vector<Case> cases = {
      {403, R"({"error":"not yours"})", "application/json", CoreError::Server{403, "not yours"}},
      {401, R"({"error":"token expired"})", "application/json", CoreError::NotSignedIn{}},
      {401, "<html>no</html>", "text/html", CoreError::NotSignedIn{}},
      {502, "<html><body>Bad gateway</body></html>", "text/html",
       CoreError::Server{502, "502 Bad Gateway"}},
      {404, "", "application/json", CoreError::Server{404, "404 Not Found"}},
      {500, R"({"message":"no error key"})", "application/json",
       CoreError::Server{500, "500 Internal Server Error"}},
      {599, "", "application/json", CoreError::Server{599, "599 <unknown status code>"}},
      {200, "", "application/json", undecodable},
      {204, "", "application/json", undecodable},
      {200, "<html></html>", "text/html", undecodable},
      {200, R"({"token":"t"})", "application/json", undecodable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.status, c.body));
    // A queued answer serves one matching request, so it is queued anew for each row.
    server.fail_next("GET", "/v1/me", c.status, c.body, c.content_type);
    auto answer = run(api.me(token));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.expected);
  }
}

// The three raw calls treat failures differently, and none of them passes on the server's "error"
// text. image reports even a 401 as a Server error with its own wording, file_bytes turns a 401
// into NotSignedIn and words the rest itself, and get_bytes turns a 401 into NotSignedIn but falls
// back to the status line.
TEST_F(ApiTest, RawAnswersMapToOneError) {
  const Uuid thing = id(7);
  const std::string image_path = "/v1/images/" + thing.str();
  const std::string file_path = "/v1/files/" + thing.str();
  const std::string bytes_path = "/v1/workspaces/" + id(1).str() + "/pages/p/versions/v";

  server.fail_next("GET", image_path, 401, R"({"error":"who"})");
  EXPECT_EQ(run(api.image(token, thing)).error(),
            CoreError(CoreError::Server{401, "that image isn't available"}));
  server.fail_next("GET", image_path, 500, R"({"error":"broken"})");
  EXPECT_EQ(run(api.image(token, thing)).error(),
            CoreError(CoreError::Server{500, "that image isn't available"}));
  server.fail_next("GET", file_path, 401, R"({"error":"who"})");
  EXPECT_EQ(run(api.file_bytes(token, thing)).error(), CoreError(CoreError::NotSignedIn{}));
  server.fail_next("GET", file_path, 404, R"({"error":"gone"})");
  EXPECT_EQ(run(api.file_bytes(token, thing)).error(),
            CoreError(CoreError::Server{404, "that file isn't available"}));
  server.fail_next("GET", bytes_path, 404, R"({"error":"gone"})");
  EXPECT_EQ(run(api.get_bytes(bytes_path, token)).error(),
            CoreError(CoreError::Server{404, "404 Not Found"}));
  server.fail_next("GET", bytes_path, 401);
  EXPECT_EQ(run(api.get_bytes(bytes_path, token)).error(), CoreError(CoreError::NotSignedIn{}));

  // The length is given because the data holds a zero byte: 4 bytes of "\x89PNG", then \0, \r, \n
  // and \x1a make 8. Without it the string would end after 4.
  const std::string binary("\x89PNG\0\r\n\x1a", 8);
  server.fail_next("GET", image_path, 200, binary, "image/png");
  EXPECT_EQ(run(api.image(token, thing)), binary);
}

TEST_F(ApiTest, ReadsTheRecordOfASuccess) {
  auto me = run(api.me(token));
  ASSERT_TRUE(me) << me.error().text();
  EXPECT_EQ(me->user.id, ada);
  EXPECT_EQ(me->user.email, "ada@example.com");

  auto logged = server.requests("GET", "/v1/me");
  // Asserted rather than expected, because the lines below index the log and must not run on an
  // empty one.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].target, "/v1/me");
  EXPECT_EQ(logged[0].header("authorization"), "Bearer " + token);
  EXPECT_EQ(logged[0].header("accept"), "*/*");
  EXPECT_EQ(logged[0].header("user-agent"), std::nullopt);
}

TEST_F(ApiTest, SendsTheTokenOnlyWhenGiven) {
  // Routes without authentication answer with or without a token, so the logged header alone shows
  // what the client sent.
  server.route("GET", "/v1/echo", local::Auth::none,
               [](const local::Request&) { return ok_json(); });
  server.route("POST", "/v1/echo", local::Auth::none,
               [](const local::Request&) { return ok_json(R"({"ok":true})"); });

  ASSERT_TRUE(run(api.get<json::Value>("/v1/echo", std::nullopt)));
  ASSERT_TRUE(run(api.get<json::Value>("/v1/echo", std::string("t1"))));
  auto posted =
      run(api.post<json::Value>("/v1/echo", std::nullopt, DevSignInRequest{"a@example.com", "A"}));
  ASSERT_TRUE(posted);
  EXPECT_EQ(json::dump(*posted), R"({"ok":true})");

  auto gets = server.requests("GET", "/v1/echo");
  ASSERT_EQ(gets.size(), 2u);
  EXPECT_EQ(gets[0].header("authorization"), std::nullopt);
  EXPECT_EQ(gets[1].header("authorization"), "Bearer t1");
  auto posts = server.requests("POST", "/v1/echo");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, R"({"email":"a@example.com","name":"A"})");
  EXPECT_EQ(posts[0].header("content-type"), "application/json");
  EXPECT_EQ(posts[0].header("authorization"), std::nullopt);
  // An Expect header would ask the server for a go-ahead before the body is sent, which costs a
  // wait on each post.
  EXPECT_EQ(posts[0].header("expect"), std::nullopt);
}

TEST_F(ApiTest, ADroppedConnectionIsNotRetried) {
  server.route("POST", "/v1/echo", local::Auth::none,
               [](const local::Request&) { return ok_json(); });
  // This first request has to succeed so that an open connection is left for the second one to
  // reuse.
  ASSERT_TRUE(run(api.post<json::Value>("/v1/echo", token, json::Value::empty_object())));
  // Dropped after the server read it, on the connection the first request left open.
  server.reset_next("POST", "/v1/echo");
  auto answer = run(api.post<json::Value>("/v1/echo", token, json::Value::empty_object()));
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is<CoreError::Network>());
  // One success and one dropped request make 2; a silent retry would make 3. The server may have
  // acted on a POST before the connection broke, so sending it again could apply it twice.
  EXPECT_EQ(server.requests("POST", "/v1/echo").size(), 2u);
}

TEST_F(ApiTest, AHeaderValueWithALineBreakIsRefused) {
  // The line break would end the Authorization line and make the rest a header of its own. The
  // call has to fail before anything is sent, hence the empty log.
  auto answer = run(api.me("abc\r\nX-Injected: 1"));
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is<CoreError::Invalid>());
  EXPECT_TRUE(server.requests().empty());
}

// ---------------------------------------------------------------------------------------------
// Addresses

TEST_F(ApiTest, AnUnreachableServerIsANetworkFailure) {
  const std::string base = fmt::format("http://127.0.0.1:{}", closed_port());
  Api unreachable(base, *runtime, quick_limits());
  // The message names the full URL but not the cause, the same text a request stalled before its
  // answer gives.
  EXPECT_EQ(run(unreachable.me(token)).error(),
            CoreError(CoreError::Network{"error sending request for url (" + base + "/v1/me)"}));
}

TEST_F(ApiTest, TrailingSlashesAreDropped) {
  // All three slashes have to go, or the request target would start with "////v1/me" instead of
  // "/v1/me".
  Api slashed(server.url() + "///", *runtime, quick_limits());
  EXPECT_EQ(slashed.base(), server.url());
  ASSERT_TRUE(run(slashed.me(token)));
  EXPECT_EQ(server.requests()[0].target, "/v1/me");
  // A base made only of slashes shrinks to an empty string.
  EXPECT_EQ(Api("///", *runtime).base(), "");
}

TEST(ApiAddressTest, LiveAddresses) {
  auto runtime = std::move(*Runtime::start({.workers = 1}));
  const Uuid ws = id(42);
  const std::string tail = "/v1/workspaces/" + ws.str();
  struct Case {
    std::string base;
    std::string ws_url;
    std::string page_base;
  };
  // A lower-case http or https prefix becomes ws or wss. Any other spelling, such as "HTTPS" or an
  // address that is already wss, is kept as it is. A path in the base, like "/team", stays in
  // front of the API path, and a trailing slash is dropped. Only ws_url carries the token.
  const std::vector<Case> cases = {
      {"https://vusk.example", "wss://vusk.example" + tail + "/ws?token=abc",
       "wss://vusk.example" + tail + "/pages"},
      {"http://127.0.0.1:4000/", "ws://127.0.0.1:4000" + tail + "/ws?token=abc",
       "ws://127.0.0.1:4000" + tail + "/pages"},
      {"https://vusk.example/team/", "wss://vusk.example/team" + tail + "/ws?token=abc",
       "wss://vusk.example/team" + tail + "/pages"},
      {"HTTPS://vusk.example", "HTTPS://vusk.example" + tail + "/ws?token=abc",
       "HTTPS://vusk.example" + tail + "/pages"},
      {"wss://vusk.example", "wss://vusk.example" + tail + "/ws?token=abc",
       "wss://vusk.example" + tail + "/pages"},
  };
  for (const auto& c : cases) {
    Api api(c.base, *runtime);
    EXPECT_EQ(api.ws_url(ws, "abc"), c.ws_url);
    EXPECT_EQ(api.page_live_base(ws), c.page_base);
  }
}

TEST(ApiAddressTest, PlainTextOnlyToThisComputer) {
  auto runtime = std::move(*Runtime::start({.workers = 1}));
  // Plain http passes for the whole 127.x.x.x range, for localhost in any letter case and for
  // [::1]. The rule concerns only http, so https may name any host, and an address without a
  // scheme passes too.
  for (const char* allowed :
       {"https://vusk.example", "vusk.example", "http://127.0.0.1:4000", "http://127.9.8.7",
        "http://localhost:3000/", "HTTP://LocalHost", "http://[::1]:8080"}) {
    EXPECT_TRUE(Api(allowed, *runtime).check_address()) << allowed;
  }
  for (const char* refused :
       {"http://vusk.example", "http://10.0.0.2:4000", "http://127.0.0.1.vusk.example",
        "http://localhost.vusk.example", "http://[::2]", "http://128.0.0.1",
        "http://127.0.0.1@vusk.example"}) {
    auto checked = Api(refused, *runtime).check_address();
    ASSERT_FALSE(checked) << refused;
    EXPECT_EQ(checked.error(),
              CoreError(CoreError::Invalid{
                  "plain http:// is allowed only for a server on this computer; use https://"}));
  }
}

TEST_F(ApiTest, APlainTextServerElsewhereGetsNoRequest) {
  auto address = own_address();
  if (!address) GTEST_SKIP() << "no network address besides loopback";
  local::Options options;
  options.host = *address;
  local::Server elsewhere(options);
  // No check_address call is made here: the request itself has to apply the rule, before it
  // contacts a server that is up and listening.
  Api plain(elsewhere.url(), *runtime, quick_limits());
  auto answer = run(plain.me(token));
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is<CoreError::Invalid>());
  EXPECT_TRUE(elsewhere.requests().empty());
}

// An origin is scheme, host and port together. "/v1/here" keeps all three and is followed with the
// token; the other routes change the port, the host name, the scheme or the address, and each one
// fails.
TEST_F(ApiTest, RedirectsStayWithinTheServersOrigin) {
  local::Server other;
  server.route("GET", "/v1/away", local::Auth::none,
               [&](const local::Request&) { return redirect(other.url() + "/v1/landing"); });
  server.route("GET", "/v1/here", local::Auth::none,
               [](const local::Request&) { return redirect("/v1/landing"); });
  server.route("GET", "/v1/ftp", local::Auth::none,
               [](const local::Request&) { return redirect("ftp://127.0.0.1/v1/landing"); });
  server.route("GET", "/v1/landing", local::Auth::none,
               [](const local::Request&) { return ok_json(); });
  other.route("GET", "/v1/landing", local::Auth::none,
              [](const local::Request&) { return ok_json(); });

  ASSERT_TRUE(run(api.get<json::Value>("/v1/here", std::string("tok"))));
  auto home = server.requests("GET", "/v1/landing");
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(home[0].header("authorization"), "Bearer tok");

  // Another port is another server: nothing is asked of it.
  auto away = run(api.get<json::Value>("/v1/away", std::string("tok")));
  ASSERT_FALSE(away);
  // The error names the URL first asked for, not the redirect's target.
  EXPECT_EQ(away.error(), CoreError(CoreError::Network{"error sending request for url (" +
                                                       server.url() + "/v1/away)"}));
  EXPECT_TRUE(other.requests().empty());
  // The same machine and port under another host name still count as another origin. The landing
  // count stays at 1, from "/v1/here".
  server.route("GET", "/v1/host", local::Auth::none, [&](const local::Request&) {
    return redirect("http://localhost:" + std::to_string(server.port()) + "/v1/landing");
  });
  EXPECT_FALSE(run(api.get<json::Value>("/v1/host", std::string("tok"))));
  EXPECT_EQ(server.requests("GET", "/v1/landing").size(), 1u);

  auto ftp = run(api.get<json::Value>("/v1/ftp", std::string("tok")));
  ASSERT_FALSE(ftp);
  EXPECT_TRUE(ftp.error().is<CoreError::Network>());

  // Another host, still on loopback so that the test stays on this machine.
  local::Options options;
  options.host = "127.0.0.2";
  local::Server elsewhere(options);
  elsewhere.route("GET", "/v1/landing", local::Auth::none,
                  [](const local::Request&) { return ok_json(); });
  server.route("GET", "/v1/out", local::Auth::none,
               [&](const local::Request&) { return redirect(elsewhere.url() + "/v1/landing"); });
  auto out = run(api.get<json::Value>("/v1/out", std::string("tok")));
  ASSERT_FALSE(out);
  EXPECT_TRUE(out.error().is<CoreError::Network>());
  EXPECT_TRUE(elsewhere.requests().empty());
}

// ---------------------------------------------------------------------------------------------
// Paths and queries

TEST(ApiEncodingTest, PathSegmentsAndFormValues) {
  // Percent-encoding cannot rescue these: URL handling treats "%2e" like a dot, so a one-dot or
  // two-dot segment would be resolved away. An empty one would leave nothing between two slashes.
  for (const char* refused : {"", ".", ".."}) {
    EXPECT_EQ(path_segment(refused), std::unexpected(CoreError(CoreError::Invalid{
                                         fmt::format("not a path segment: {}", refused)})));
  }
  EXPECT_EQ(path_segment("a/b?c#d e%"), "a%2Fb%3Fc%23d%20e%25");
  // Only one or two dots are special, so a longer run passes unchanged.
  EXPECT_EQ(path_segment("AZaz09-._~..."), "AZaz09-._~...");
  // Form values differ from path segments in the space, which becomes "+" instead of "%20". A real
  // plus therefore has to become "%2B". Other bytes are encoded one by one, so the two UTF-8 bytes
  // of "é" give "%C3%A9".
  EXPECT_EQ(form_encode("my notes & plans.txt"), "my+notes+%26+plans.txt");
  EXPECT_EQ(form_encode("a*b-c.d_e+f/\xC3\xA9"), "a*b-c.d_e%2Bf%2F%C3%A9");
}

TEST_F(ApiTest, PathsThatLeaveTheApiAreRefused) {
  // Dot segments are caught in plain form, percent-encoded in either letter case, and when a query
  // follows directly, as in ".?x=1". The path must also start with "/v1/", which rules out another
  // version, a missing slash and the empty string.
  for (const char* path :
       {"/v1/join/..", "/v1/join/%2e%2E/me", "/v1/./me", "/v1/join/.?x=1", "/v2/me", "v1/me", ""}) {
    auto answer = run(api.get<json::Value>(path, token));
    ASSERT_FALSE(answer) << path;
    EXPECT_EQ(answer.error(),
              CoreError(CoreError::Invalid{fmt::format("not a server path: {}", path)}));
  }
  EXPECT_TRUE(server.requests().empty());

  // Encoded, a code is one segment whatever it holds.
  auto answer = run(api.get<json::Value>("/v1/join/" + *path_segment("../me?x"), token));
  ASSERT_FALSE(answer);
  // A Server error, unlike Invalid, shows that the path was accepted and that the server itself
  // answered.
  EXPECT_TRUE(answer.error().is<CoreError::Server>());
  ASSERT_EQ(server.requests().size(), 1u);
  // Only "/" and "?" needed escaping. The dots may stay, because ".." is no longer a whole
  // segment.
  EXPECT_EQ(server.requests()[0].target, "/v1/join/..%2Fme%3Fx");
}

TEST_F(ApiTest, UploadQueriesAreFormEncoded) {
  const Uuid ws = server.add_workspace("Acme");
  server.add_member(ws, ada);
  const Uuid page = id(9);

  auto plain =
      run(api.upload_bytes(token, ws, "my notes & plans.txt", "text/plain", "hello", std::nullopt));
  ASSERT_TRUE(plain) << plain.error().text();
  EXPECT_EQ(plain->name, "my notes & plans.txt");
  EXPECT_EQ(plain->size, 5);
  auto with_page = run(api.upload_bytes(token, ws, "b.png", "image/png", "png", page));
  ASSERT_TRUE(with_page) << with_page.error().text();

  auto logged = server.requests("POST", "/v1/workspaces/" + ws.str() + "/files");
  ASSERT_EQ(logged.size(), 2u);
  // An unescaped "&" would end the name there and turn the rest into a second parameter. No page
  // was given, so the parameter is left out rather than sent empty.
  EXPECT_EQ(logged[0].target, "/v1/workspaces/" + ws.str() + "/files?name=my+notes+%26+plans.txt");
  EXPECT_EQ(logged[0].header("content-type"), "text/plain");
  EXPECT_EQ(logged[0].body, "hello");
  EXPECT_EQ(logged[1].target,
            "/v1/workspaces/" + ws.str() + "/files?name=b.png&page=" + page.str());
}

TEST_F(ApiTest, UploadsStreamAFileFromDisk) {
  const Uuid ws = server.add_workspace("Acme");
  server.add_member(ws, ada);
  TempDir dir;
  std::string contents;
  // The contents are counters of 8 hex digits, so a lost, repeated or swapped piece changes the
  // result. The loop stops at the first multiple of 8 that reaches 3145745, which is 3145752 bytes
  // and no whole number of mebibytes.
  for (int i = 0; contents.size() < 3 * 1024 * 1024 + 17; ++i) contents += fmt::format("{:08x}", i);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before upload opens it.
  std::ofstream(dir.file("big.bin"), std::ios::binary) << contents;

  auto sent = run(api.upload(token, ws, "big.bin", "application/octet-stream", dir.file("big.bin"),
                             std::nullopt));
  ASSERT_TRUE(sent) << sent.error().text();
  EXPECT_EQ(sent->size, static_cast<std::int64_t>(contents.size()));
  EXPECT_EQ(run(api.file_bytes(token, sent->id)), contents);

  // This file was never created. A local read failure comes back as Storage with the system's own
  // text, which keeps it apart from Network errors.
  auto missing = run(api.upload(token, ws, "gone.bin", "application/octet-stream",
                                dir.file("gone.bin"), std::nullopt));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), CoreError(CoreError::Storage{"No such file or directory"}));
}

// ---------------------------------------------------------------------------------------------
// Limits, cancellation, load

TEST_F(ApiTest, AStalledRequestEndsWithinTheLimit) {
  server.hang_next("GET", "/v1/me");
  const auto start = std::chrono::steady_clock::now();
  auto answer = run(api.me(token));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), CoreError(CoreError::Network{"error sending request for url (" +
                                                         server.url() + "/v1/me)"}));
  // The stall limit is 1 s; the rest is slack for a slow machine.
  EXPECT_LT(took, 4s);
  server.release_hung();
}

// The default rate over a window of 3 s: an answer trickling at 4 bytes a second is a stall.
TEST_F(ApiTest, AnAnswerBelowTheStallRateIsCut) {
  HttpOptions options = quick_limits();
  options.stallTime = 3s;
  Api slow(server.url(), *runtime, options);
  server.drip_next("GET", "/v1/drip", R"({"slowly":"and slower still, byte by byte"})", 250ms);
  const auto start = std::chrono::steady_clock::now();
  auto answer = run(slow.get<json::Value>("/v1/drip", std::nullopt));
  ASSERT_FALSE(answer);
  // The text says "reading response body" because the answer had already begun. A request that
  // gets no answer at all says "error sending request" instead.
  EXPECT_EQ(answer.error(), CoreError(CoreError::Network{"error reading response body for url (" +
                                                         server.url() + "/v1/drip)"}));
  // The 43-byte body at 250 ms a byte would need over 10 s, so ending within 7 s shows that the
  // transfer was cut.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
}

TEST_F(ApiTest, ASteadyAnswerAboveTheStallRateIsNotCut) {
  HttpOptions options = quick_limits();
  // One byte every 120 ms is about 8 bytes a second, twice this minimum. The 23 bytes take roughly
  // 2.7 s, well past the 1 s stall window.
  options.stallBytesPerSecond = 4;
  Api steady(server.url(), *runtime, options);
  const std::string body = R"({"slowly":"but surely"})";
  server.drip_next("GET", "/v1/drip", body, 120ms);
  const auto start = std::chrono::steady_clock::now();
  auto answer = run(steady.get<json::Value>("/v1/drip", std::nullopt));
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(json::dump(*answer), body);
  EXPECT_GT(std::chrono::steady_clock::now() - start, 2s);  // twice the stall window
}

// JSON requests end at their deadline however steadily they move; a file takes as long as it
// keeps moving.
TEST_F(ApiTest, JsonRequestsHaveADeadlineFileTransfersDoNot) {
  HttpOptions options = quick_limits();
  // At 10 bytes a second the 42-byte body stays far above this rate, so only the 1 s deadline can
  // end the transfer. Left alone it would take about 4.2 s, which is why the 2.5 s bound below
  // proves the cut.
  options.stallBytesPerSecond = 1;
  options.requestTimeout = 1s;
  Api limited(server.url(), *runtime, options);
  const std::string body = R"({"one":"byte","every":"tenth of a second"})";

  server.drip_next("GET", "/v1/drip", body, 100ms);
  const auto start = std::chrono::steady_clock::now();
  auto answer = run(limited.get<json::Value>("/v1/drip", std::nullopt));
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is<CoreError::Network>());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);

  const Uuid file = id(7);
  server.drip_next("GET", "/v1/files/" + file.str(), body, 100ms, "application/octet-stream");
  // The same body at the same pace arrives whole, though it takes about four times requestTimeout.
  EXPECT_EQ(run(limited.file_bytes(token, file)), body);
}

// The token and the promise are taken by value, so the coroutine frame keeps them alive after the
// caller moves on. The Api is a bare pointer and has to outlive the task. An answer, an error or a
// system_error each settles the promise.
asio::awaitable<void> me_until_cancelled(const Api* api, std::string token,
                                         std::shared_ptr<std::promise<std::string>> done) {
  try {
    auto answer = co_await me_asio(*api, std::move(token));
    done->set_value(answer ? "answered" : answer.error().text());
  } catch (const boost::system::system_error& e) {
    // Cancelling reaches the waiting coroutine as operation_aborted. Its own word lets the test
    // tell it from an ordinary failure.
    done->set_value(e.code() == asio::error::operation_aborted ? "cancelled" : e.what());
  }
}

TEST_F(ApiTest, CancellingTheTaskAbandonsTheRequest) {
  server.hang_next("GET", "/v1/me");
  Api patient(server.url(), *runtime);  // no stall limit worth the name
  auto done = std::make_shared<std::promise<std::string>>();
  auto outcome = done->get_future();
  TaskHandle task = spawn_cancellable(*runtime, me_until_cancelled(&patient, token, done));
  // Cancelling earlier could stop the task before its request was sent, and the test would then
  // not cover a request in flight.
  ASSERT_TRUE(test::wait_for_hung(server));
  task.cancel();
  // The timed wait turns a cancel that never arrives into a failure, where a bare get() would hang
  // the test.
  ASSERT_EQ(outcome.wait_for(3s), std::future_status::ready);
  EXPECT_EQ(outcome.get(), "cancelled");
  server.release_hung();
  // The hang applied to one request, so this second one shows that the client still works after a
  // cancel.
  EXPECT_TRUE(run(patient.me(token)));
}

TEST_F(ApiTest, ManyRequestsAtOnce) {
  constexpr int kCount = 40;
  std::vector<std::future<Result<SessionResponse>>> answers;
  std::vector<std::shared_ptr<std::promise<Result<SessionResponse>>>> promises;
  for (int i = 0; i < kCount; ++i) {
    auto promise = std::make_shared<std::promise<Result<SessionResponse>>>();
    answers.push_back(promise->get_future());
    // Each callback shares ownership of its promise, which therefore survives if a failed
    // assertion below leaves the test while requests are still running. All 40 are started before
    // the first is awaited.
    runtime->spawn<SessionResponse>(
        api.me(token), [promise](Result<SessionResponse> r) { promise->set_value(std::move(r)); });
  }
  for (auto& answer : answers) {
    auto me = answer.get();
    ASSERT_TRUE(me) << me.error().text();
    EXPECT_EQ(me->user.id, ada);
  }
  // An exact count, so neither a retry nor a lost request goes unnoticed.
  EXPECT_EQ(server.requests("GET", "/v1/me").size(), static_cast<std::size_t>(kCount));
}

TEST(ApiShutdownTest, TheRuntimeMayGoWhileARequestWaits) {
  local::Server server;
  // The runtime and the client are held by pointer so that the test can end them in a chosen
  // order: runtime first, client last.
  auto runtime = std::move(*Runtime::start({.workers = 2}));
  auto api = std::make_unique<Api>(server.url(), *runtime);
  server.hang_next("GET", "/v1/me");
  std::promise<Result<SessionResponse>> promise;
  auto future = promise.get_future();
  runtime->spawn<SessionResponse>(
      api->me("t"), [&promise](Result<SessionResponse> r) { promise.set_value(std::move(r)); });
  ASSERT_TRUE(test::wait_for_hung(server));
  // Ending the runtime has to complete the pending task with an error. If its callback were
  // dropped, get() below would wait forever.
  runtime.reset();
  auto result = future.get();
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().is<CoreError::Storage>());
  // The client goes after its runtime, so its destructor must not need a running one.
  api.reset();
}

}  // namespace api_test
}  // namespace vusk

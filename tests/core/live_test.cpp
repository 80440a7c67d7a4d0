#include "core/engine/live.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fstream>
#include <thread>

#include "core/engine/client_p.h"
#include "core/engine/session.h"
#include "tests/support/sync_fixture.h"

namespace vusk {
namespace live_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;
using test::Call;
using test::change;
using test::id;
using test::label_json;
using test::server_change;
using test::status;

// ---------------------------------------------------------------------------------------------
// The address and its token

TEST(LiveAddressTest, TokenIsPercentEncoded) {
  EXPECT_EQ(live::encode_query_value("abc-DEF_0.9~"), "abc-DEF_0.9~");
  EXPECT_EQ(live::encode_query_value("a&b=c#d e+f/g?h%"), "a%26b%3Dc%23d%20e%2Bf%2Fg%3Fh%25");
  EXPECT_EQ(live::encode_query_value("\xc3\xa9"), "%C3%A9");
}

TEST(LiveAddressTest, PlainOnlyToThisComputer) {
  struct Case {
    const char* url;
    bool ok;
    bool tls = false;
    const char* host = "";
    const char* port = "";
    const char* target = "";
  };
  const Case cases[] = {
      {"wss://vusk.example/v1/ws?token=t", true, true, "vusk.example", "443", "/v1/ws?token=t"},
      {"wss://vusk.example:8443/base/v1?token=t", true, true, "vusk.example", "8443",
       "/base/v1?token=t"},
      {"ws://127.0.0.1:4000/v1?token=t", true, false, "127.0.0.1", "4000", "/v1?token=t"},
      {"ws://127.8.9.10/v1", true, false, "127.8.9.10", "80", "/v1"},
      {"ws://localhost:4000?token=t", true, false, "localhost", "4000", "/?token=t"},
      {"ws://[::1]:4000/v1", true, false, "::1", "4000", "/v1"},
      {"wss://[2001:db8::1]/v1", true, true, "2001:db8::1", "443", "/v1"},
      {"ws://10.0.0.2:4000/v1?token=secret", false, false, "", "", ""},
      {"ws://vusk.example/v1?token=secret", false, false, "", "", ""},
      {"https://vusk.example/v1?token=secret", false, false, "", "", ""},
      {"WSS://vusk.example/v1?token=secret", false, false, "", "", ""},
      {"wss://user:secret@vusk.example/v1", false, false, "", "", ""},
      {"wss://vusk.example:99999/v1?token=secret", false, false, "", "", ""},
      {"wss://vusk.example:/v1?token=secret", true, true, "vusk.example", "443",
       "/v1?token=secret"},
      {"wss:///v1?token=secret", false, false, "", "", ""},
      {"wss://[::1/v1?token=secret", false, false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto address = live::parse_address(c.url);
    ASSERT_EQ(address.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(address.error().kind(), CoreError::Kind::Network);
      EXPECT_EQ(address.error().message().find("secret"), std::string::npos);
      continue;
    }
    EXPECT_EQ(address->tls, c.tls);
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->target, c.target);
  }
}

TEST(LiveWaitTest, DoublesToThirtyUnits) {
  const std::vector<int> expected{1, 2, 4, 8, 16, 30, 30, 30};
  for (unsigned failed = 1; failed <= expected.size(); ++failed) {
    EXPECT_EQ(live::wait_after(failed, 1000ms), std::chrono::seconds(expected[failed - 1]));
  }
}

// ---------------------------------------------------------------------------------------------
// Against the local server

class LiveTest : public test::SyncFixture {
 protected:
  void start(const Uuid& ws) {
    auto started = client->startLive(ws.str());
    ASSERT_TRUE(started) << started.error().text();
  }
  // Waits for "live" and for the onChange of the presence snapshot that follows it: only then
  // is nothing of the start still on its way to the listener.
  void wait_live(const Uuid& ws) {
    ASSERT_TRUE(listener->wait([&](const std::vector<Call>& calls) {
      auto live = std::find(calls.begin(), calls.end(), status(ws, "live"));
      return live != calls.end() && std::find(live, calls.end(), change(ws)) != calls.end();
    }));
  }
  void go_live() {
    start(workspace);
    wait_live(workspace);
    ASSERT_EQ(online(), std::set{me});
    listener->clear();
  }
  // Pushes a presence frame and waits for its onChange: everything pushed before it has been
  // handled by then.
  void settle() {
    const std::size_t before = listener->size();
    server.push_text(workspace, presence(workspace, id(900), false));
    ASSERT_TRUE(listener->wait_for(before + 1));
  }
  static std::string presence(const Uuid& ws, const Uuid& user, bool on) {
    return fmt::format(R"({{"type":"presence","workspace_id":"{}","user_id":"{}","online":{}}})",
                       ws.str(), user.str(), on);
  }
  std::vector<Call> statuses() {
    std::vector<Call> out;
    for (const auto& c : listener->calls()) {
      if (c.kind == "status") out.push_back(c);
    }
    return out;
  }
  // The task's diagnostics in order: "dropped" for a logged session end, "wait N" for a wait of
  // N ms.
  std::vector<std::string> diagnostics() {
    std::vector<std::string> out;
    for (const auto& entry : log.entries()) {
      if (entry.message == "live connection waits") {
        out.push_back("wait " + entry.fields.at(0).second);
      } else {
        out.push_back(entry.message == "live connection dropped" ? "dropped" : entry.message);
      }
    }
    return out;
  }
  static std::vector<std::string> first(std::vector<std::string> all, std::size_t n) {
    all.resize(std::min(all.size(), n));
    return all;
  }
  // The gap between the n-th "offline" and the "connecting" after it.
  std::chrono::milliseconds wait_after_offline(std::size_t n) {
    auto calls = listener->calls();
    std::size_t seen = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].detail != "offline" || seen++ != n) continue;
      for (std::size_t j = i + 1; j < calls.size(); ++j) {
        if (calls[j].detail == "connecting") {
          return std::chrono::duration_cast<std::chrono::milliseconds>(calls[j].at - calls[i].at);
        }
      }
    }
    return -1ms;
  }
};

TEST_F(LiveTest, UnreachableServerBacksOffDoublingToThirtyUnits) {
  ClientOptions options = client_options();
  options.live.unit = 50ms;
  client = make_client(options, "backoff");
  client->setListener(listener);
  sign_in();
  server.refuse_websockets(503);
  listener->clear();
  start(workspace);
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline"), 8, 20s));
  client->stopLive();

  // connecting, then onChange and offline after each failed attempt.
  auto calls = listener->calls();
  for (std::size_t i = 0; i + 2 < 8 * 3; i += 3) {
    EXPECT_EQ(calls[i], status(workspace, "connecting"));
    EXPECT_EQ(calls[i + 1], change(workspace));
    EXPECT_EQ(calls[i + 2], status(workspace, "offline"));
  }
  // The waits as the task chose them; the clock only confirms that none was cut short (how much
  // longer one took depends on the machine's load).
  EXPECT_EQ(first(diagnostics(), 14),
            (std::vector<std::string>{"dropped", "wait 50", "dropped", "wait 100", "dropped",
                                      "wait 200", "dropped", "wait 400", "dropped", "wait 800",
                                      "dropped", "wait 1500", "dropped", "wait 1500"}));
  const int units[] = {1, 2, 4, 8, 16, 30, 30};
  for (std::size_t n = 0; n < std::size(units); ++n) {
    EXPECT_GE(wait_after_offline(n), units[n] * 50ms - 1ms) << "wait " << n;
  }

  // Every failed attempt is logged as a warning, with the error's core text and never the token.
  const std::string token = credentials->read(credential_folder(dir.file("backoff")))->value();
  for (const auto& entry : log.entries()) {
    if (entry.level == Diagnostic::Level::debug) continue;
    EXPECT_EQ(entry.level, Diagnostic::Level::warning);
    EXPECT_EQ(entry.message, "live connection dropped");
    ASSERT_EQ(entry.fields.size(), 1u);
    EXPECT_EQ(entry.fields[0].first, "error");
    EXPECT_TRUE(entry.fields[0].second.starts_with("can't reach the server: "));
    EXPECT_EQ(entry.fields[0].second.find(token), std::string::npos);
    EXPECT_EQ(entry.fields[0].second.find("token"), std::string::npos);
  }
}

TEST_F(LiveTest, ClosedAfterLiveRetriesAfterOneUnitThenDoublesAgain) {
  go_live();
  server.refuse_websockets(503);
  server.close_sockets(workspace);
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline"), 4));
  client->stopLive();
  EXPECT_EQ(listener->calls()[0], change(workspace));  // the emptied online set
  EXPECT_EQ(listener->calls()[1], status(workspace, "offline"));
  EXPECT_TRUE(online().empty());
  // The clean close is not logged and is followed by one unit; the refused attempts are logged
  // and double it again.
  EXPECT_EQ(first(diagnostics(), 6), (std::vector<std::string>{"wait 20", "dropped", "wait 40",
                                                               "dropped", "wait 80", "dropped"}));
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_GE(wait_after_offline(n), (1 << n) * 20ms - 1ms) << n;
  }
}

TEST_F(LiveTest, WithoutTokenConnectingThenOfflineAndNothingMore) {
  ASSERT_TRUE(client->signOut());
  listener->clear();
  start(workspace);
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline")));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(listener->calls(),
            (std::vector{status(workspace, "connecting"), status(workspace, "offline")}));
  EXPECT_TRUE(log.entries().empty());
}

// A socket refused with 401 is a session the server no longer knows: waiting and trying again
// cannot help, so the task ends as for a missing token.
TEST_F(LiveTest, RefusedSocketEndsTheTaskWithOneOffline) {
  server.fail_next("GET", "/v1/workspaces/{id}/ws", 401);
  listener->clear();
  start(workspace);
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline")));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(listener->calls(),
            (std::vector{status(workspace, "connecting"), status(workspace, "offline")}));
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(LiveTest, StatusesPresenceAndPushedChanges) {
  listener->clear();
  start(workspace);
  wait_live(workspace);
  EXPECT_EQ(listener->calls().front(), status(workspace, "connecting"));
  ASSERT_EQ(online(), std::set{me});
  listener->clear();

  const Uuid grace = id(501), alan = id(502);
  server.set_online(workspace, grace, true);
  ASSERT_TRUE(listener->wait_for(1));
  EXPECT_EQ(online(), (std::set{me, grace}));

  // Every presence frame calls onChange, also when the set does not change.
  server.push_text(workspace, presence(workspace, grace, true));
  server.push_text(workspace, presence(workspace, alan, false));
  ASSERT_TRUE(listener->wait_for(3));
  EXPECT_EQ(online(), (std::set{me, grace}));

  // A snapshot replaces the set.
  server.push_text(workspace,
                   fmt::format(R"({{"type":"presence_snapshot","workspace_id":"{}","online":)"
                               R"(["{}","{}","{}"]}})",
                               workspace.str(), alan.str(), alan.str(), grace.str()));
  ASSERT_TRUE(listener->wait_for(4));
  EXPECT_EQ(online(), (std::set{grace, alan}));

  // Pushed changes are applied; an empty batch, junk and other workspaces' frames call nothing.
  listener->clear();
  server.upsert(workspace, "label", label_json(id(100), workspace, "Pushed"));
  ASSERT_TRUE(listener->wait_for(1));
  EXPECT_TRUE(cached(EntityKind::label, id(100)));
  const std::int64_t head = server.head(workspace);
  server.push_changes(workspace, head + 1, head, json::Value::empty_array());
  server.push_text(workspace, "not json");
  server.push_text(workspace, R"({"type":"weather","workspace_id":"x"})");
  server.push_text(workspace, presence(id(77), grace, false));
  server.push_text(workspace, fmt::format(R"({{"type":"presence_snapshot","workspace_id":"{}",)"
                                          R"("online":[]}})",
                                          id(77).str()));
  settle();
  EXPECT_EQ(listener->calls(), (std::vector{change(workspace), change(workspace)}));
  EXPECT_EQ(online(), (std::set{grace, alan}));
  EXPECT_EQ(statuses(), std::vector<Call>{});
}

TEST_F(LiveTest, GapCatchesUp) {
  go_live();
  server.append(workspace,
                {server_change("label", id(100), label_json(id(100), workspace, "A")),
                 server_change("label", id(101), label_json(id(101), workspace, "B"))},
                local::Push::no);
  const std::int64_t head = server.head(workspace);
  server.clear_requests();
  server.push_logged(workspace, head, head);  // begins after a change this cache never got
  ASSERT_TRUE(test::eventually([&] { return stored_seq() == head; }));
  EXPECT_TRUE(cached(EntityKind::label, id(100)));
  auto syncs = server.requests("GET", "/v1/workspaces/{id}/sync");
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_NE(syncs[0].target.find(fmt::format("after={}", head - 2)), std::string::npos);
}

TEST_F(LiveTest, TurningGuestAndBackDownloadsTheWorkspaceFromZero) {
  server.append(workspace, {server_change("label", id(100), label_json(id(100), workspace, "A"))},
                local::Push::no);
  go_live();
  for (const char* role : {"guest", "member"}) {
    SCOPED_TRACE(role);
    server.clear_requests();
    server.set_role(workspace, me, role);
    ASSERT_TRUE(server.wait_for_request("GET", "/v1/workspaces/{id}/sync", 5s));
    ASSERT_TRUE(test::eventually([&] { return stored_seq() == server.head(workspace); }));
    auto syncs = server.requests("GET", "/v1/workspaces/{id}/sync");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_NE(syncs[0].target.find("after=0"), std::string::npos);
    EXPECT_TRUE(cached(EntityKind::label, id(100)));
  }
  EXPECT_EQ(statuses(), std::vector<Call>{});  // the connection stayed up
}

TEST_F(LiveTest, RefusedCatchUpEndsTheTaskWithOneOfflineAndKeepsWhoIsOnline) {
  go_live();
  server.set_online(workspace, id(501), true);
  ASSERT_TRUE(listener->wait_for(1));
  listener->clear();
  // A gap, so that the frame is answered with a catch-up.
  server.append(workspace,
                {server_change("label", id(100), label_json(id(100), workspace, "A")),
                 server_change("label", id(101), label_json(id(101), workspace, "B"))},
                local::Push::no);
  server.fail_next("GET", "/v1/workspaces/{id}/sync", 401);
  server.push_logged(workspace, server.head(workspace), server.head(workspace));
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline")));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(listener->calls(), std::vector{status(workspace, "offline")});
  EXPECT_EQ(online(), (std::set{me, id(501)}));
  EXPECT_TRUE(server.wait_for_sockets(workspace, 0, 2s));
}

TEST_F(LiveTest, NothingAfterStopLive) {
  // Stopped while live.
  go_live();
  client->stopLive();
  ASSERT_TRUE(server.wait_for_sockets(workspace, 0, 5s));
  server.upsert(workspace, "label", label_json(id(100), workspace, "Late"));
  server.set_online(workspace, id(501), true);
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_EQ(online(), std::set{me});  // kept as it was

  // Stopped while waiting between attempts.
  server.refuse_websockets(503);
  start(workspace);
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline")));
  client->stopLive();
  const std::size_t calls = listener->size();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(listener->size(), calls);
}

TEST_F(LiveTest, InvalidIdKeepsTheRunningTask) {
  go_live();
  EXPECT_EQ(client->startLive("nope"),
            Result<void>(std::unexpected(CoreError::Invalid{"not an id: nope"})));
  server.upsert(workspace, "label", label_json(id(100), workspace, "Still live"));
  ASSERT_TRUE(listener->wait_for(1));
  EXPECT_EQ(listener->calls(), std::vector{change(workspace)});
}

TEST_F(LiveTest, StartingAnotherWorkspaceStopsTheFirstSilently) {
  const Uuid other = server.add_workspace("Other");
  server.add_member(other, me, "member");
  go_live();
  start(other);
  ASSERT_TRUE(listener->wait_for(status(other, "live")));
  server.upsert(workspace, "label", label_json(id(100), workspace, "Old workspace"));
  ASSERT_TRUE(server.wait_for_sockets(workspace, 0, 5s));
  std::this_thread::sleep_for(100ms);
  for (const auto& call : listener->calls()) EXPECT_EQ(call.workspace, other.str()) << call;
  EXPECT_EQ(statuses().front(), status(other, "connecting"));
}

TEST_F(LiveTest, ReleasingTheClientWhileLive) {
  go_live();
  client.reset();
  ASSERT_TRUE(server.wait_for_sockets(workspace, 0, 5s));
  server.upsert(workspace, "label", label_json(id(100), workspace, "After"));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(listener->calls().empty());
}

TEST_F(LiveTest, PushOfAnEndedSessionIsNotWritten) {
  go_live();
  with_store([](Store& s) { s.bump_generation(); });  // as a sign-in elsewhere would
  server.upsert(workspace, "label", label_json(id(100), workspace, "Too late"));
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline")));
  EXPECT_FALSE(cached(EntityKind::label, id(100)));
  EXPECT_EQ(listener->calls(), std::vector{status(workspace, "offline")});
}

// ---------------------------------------------------------------------------------------------
// A peer that stops answering

// Forwards TCP between the client and the server; while blackholed it drops what it reads and
// keeps every connection open, as a network that went away does.
class Proxy {
 public:
  explicit Proxy(std::uint16_t upstream) : upstream_(upstream), acceptor_(io_) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.bind(endpoint);
    acceptor_.listen();
    asio::co_spawn(io_, accept_loop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Proxy() {
    io_.stop();
    thread_.join();
  }
  [[nodiscard]] std::string url() const {
    return fmt::format("http://127.0.0.1:{}", acceptor_.local_endpoint().port());
  }
  void blackhole(bool on) { hole_ = on; }

 private:
  asio::awaitable<void> accept_loop() {
    for (;;) {
      error_code ec;
      auto down = std::make_shared<tcp::socket>(
          co_await acceptor_.async_accept(asio::redirect_error(asio::use_awaitable, ec)));
      if (ec) co_return;
      auto up = std::make_shared<tcp::socket>(io_);
      co_await up->async_connect({asio::ip::make_address("127.0.0.1"), upstream_},
                                 asio::redirect_error(asio::use_awaitable, ec));
      if (ec) continue;
      asio::co_spawn(io_, pump(down, up), asio::detached);
      asio::co_spawn(io_, pump(up, down), asio::detached);
    }
  }
  asio::awaitable<void> pump(std::shared_ptr<tcp::socket> from, std::shared_ptr<tcp::socket> to) {
    std::array<char, 16384> data;
    for (;;) {
      error_code ec;
      std::size_t n = co_await from->async_read_some(asio::buffer(data),
                                                     asio::redirect_error(asio::use_awaitable, ec));
      if (ec) {
        to->shutdown(tcp::socket::shutdown_send, ec);
        co_return;
      }
      if (hole_) continue;
      co_await asio::async_write(*to, asio::buffer(data.data(), n),
                                 asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
    }
  }

  std::uint16_t upstream_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  std::atomic<bool> hole_{false};
};

TEST_F(LiveTest, SilentPeerIsDroppedAfterTheIdleTimeout) {
  Proxy proxy(server.port());
  ClientOptions options = client_options();
  options.live.idleTimeout = 2s;  // a ping after 1 s of silence, to be answered within 1 s
  auto made = VuskClient::create(proxy.url(), dir.file("proxied"), options);
  ASSERT_TRUE(made);
  client = *made;
  client->setListener(listener);
  sign_in();
  listener->clear();
  start(workspace);
  ASSERT_TRUE(listener->wait_for(status(workspace, "live")));

  // Quiet but alive: the pings are answered and the connection stays.
  std::this_thread::sleep_for(2 * options.live.idleTimeout);
  EXPECT_EQ(statuses().back(), status(workspace, "live"));

  // Gone silent while the socket stays open: without the pings nothing would ever end it.
  proxy.blackhole(true);
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline"), 1, 20s));
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries()[0].fields[0].second.find("token"), std::string::npos);

  proxy.blackhole(false);
  ASSERT_TRUE(listener->wait_for(status(workspace, "live"), 2, 20s));
}

// Bytes that keep coming are no answer to a ping: a peer that trickles a frame and never pongs
// goes offline within the idle time like a silent one, and the loop connects again.
TEST_F(LiveTest, APeerThatTricklesButNeverAnswersPingsIsDropped) {
  ClientOptions options = client_options();
  options.live.idleTimeout = 1s;
  client = make_client(options, "trickled");
  client->setListener(listener);
  sign_in();
  listener->clear();

  server.trickle_websockets(100ms);
  start(workspace);
  ASSERT_TRUE(listener->wait_for(status(workspace, "live")));
  ASSERT_TRUE(listener->wait_for(status(workspace, "offline"), 1, 5s));
  const auto dropped = log.entries();
  ASSERT_FALSE(dropped.empty());
  EXPECT_EQ(dropped[0].message, "live connection dropped");

  server.trickle_websockets(std::nullopt);
  ASSERT_TRUE(listener->wait_for(status(workspace, "live"), 2, 10s));
  std::this_thread::sleep_for(2 * options.live.idleTimeout);
  EXPECT_EQ(statuses().back(), status(workspace, "live"));
}

// ---------------------------------------------------------------------------------------------
// TLS

struct TestCertificate {
  std::string cert_pem;
  std::string key_pem;
};

// A self-signed certificate for `san` ("IP:127.0.0.1", "DNS:other.example").
TestCertificate make_certificate(const std::string& san) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("vusk test"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, san.c_str()},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  X509_sign(cert, key, EVP_sha256());
  auto pem = [](auto write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return out;
  };
  TestCertificate out{pem([&](BIO* b) { PEM_write_bio_X509(b, cert); }), pem([&](BIO* b) {
                        PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
                      })};
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

// Accepts TLS and websocket upgrades and records each upgrade's target and Host header.
class TlsServer {
 public:
  explicit TlsServer(const TestCertificate& certificate)
      : context_(ssl::context::tls_server), acceptor_(io_) {
    context_.use_certificate_chain(asio::buffer(certificate.cert_pem));
    context_.use_private_key(asio::buffer(certificate.key_pem), ssl::context::pem);
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.bind(endpoint);
    acceptor_.listen();
    asio::co_spawn(io_, accept_loop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TlsServer() {
    io_.stop();
    thread_.join();
  }
  [[nodiscard]] std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  std::vector<std::pair<std::string, std::string>> upgrades() {
    std::lock_guard lock(mutex_);
    return upgrades_;
  }

 private:
  asio::awaitable<void> accept_loop() {
    for (;;) {
      error_code ec;
      tcp::socket socket =
          co_await acceptor_.async_accept(asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
      asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
    }
  }
  asio::awaitable<void> serve(tcp::socket socket) {
    error_code ec;
    beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(std::move(socket), context_);
    co_await ws.next_layer().async_handshake(ssl::stream_base::server,
                                             asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    beast::flat_buffer buffer;
    beast::http::request<beast::http::string_body> request;
    co_await beast::http::async_read(ws.next_layer(), buffer, request,
                                     asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    {
      std::lock_guard lock(mutex_);
      upgrades_.emplace_back(std::string(request.target()),
                             std::string(request[beast::http::field::host]));
    }
    // Refused, so the client goes on to wait and retry.
    beast::http::response<beast::http::string_body> refusal{
        beast::http::status::service_unavailable, 11};
    refusal.prepare_payload();
    co_await beast::http::async_write(ws.next_layer(), refusal,
                                      asio::redirect_error(asio::use_awaitable, ec));
  }

  asio::io_context io_;
  ssl::context context_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> upgrades_;
};

class LiveTlsTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("SSL_CERT_FILE"); }

  // Starts the live task of a client for `server_url` whose saved session carries `token`, and
  // returns the error text of its first failed attempt.
  std::string first_failure(const std::string& server_url, const std::string& token,
                            const std::string& trusted_pem) {
    if (!trusted_pem.empty()) {
      std::ofstream(dir.file("trusted.pem")) << trusted_pem;
      setenv("SSL_CERT_FILE", dir.file("trusted.pem").c_str(), 1);
    }
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    options.live.unit = 10s;
    options.live.diagnostics = log.sink();
    auto client =
        VuskClient::create(server_url, dir.file(fmt::format("data{}", ++clients)), options);
    EXPECT_TRUE(client);
    SessionResponse reply;
    reply.token = token;
    reply.user.id = id(1);
    reply.user.email = "ada@example.com";
    reply.user.name = "Ada";
    EXPECT_TRUE(session::save_session(*inner_of(*(*client)), reply));
    auto listener = std::make_shared<test::Recorder>();
    (*client)->setListener(listener);
    EXPECT_TRUE((*client)->startLive(id(7).str()));
    EXPECT_TRUE(listener->wait_for(status(id(7), "offline")));
    auto entries = log.entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      if (entry->message == "live connection dropped") return entry->fields.at(0).second;
    }
    return "";
  }

  test::TempDir dir;
  test::DiagnosticLog log;
  int clients = 0;
};

TEST_F(LiveTlsTest, PeerIsVerifiedByNameAndAgainstTheSystemRoots) {
  const TestCertificate local = make_certificate("IP:127.0.0.1");
  TlsServer server(local);
  const std::string url = fmt::format("https://127.0.0.1:{}", server.port());
  const std::string token = "t&k=1#x";

  // Not signed by any root of the system bundle.
  std::string failure = first_failure(url, token, "");
  EXPECT_NE(failure.find("certificate verify failed"), std::string::npos) << failure;
  EXPECT_TRUE(server.upgrades().empty());

  // Trusted, but issued for another name.
  const TestCertificate other = make_certificate("DNS:other.example");
  TlsServer wrong_name(other);
  failure =
      first_failure(fmt::format("https://127.0.0.1:{}", wrong_name.port()), token, other.cert_pem);
  EXPECT_NE(failure.find("certificate verify failed"), std::string::npos) << failure;
  EXPECT_TRUE(wrong_name.upgrades().empty());

  // Trusted and matching: the upgrade arrives, with the token encoded in the query only.
  failure = first_failure(url, token, local.cert_pem);
  EXPECT_EQ(failure.find(token), std::string::npos);
  ASSERT_EQ(server.upgrades().size(), 1u);
  EXPECT_EQ(server.upgrades()[0].first,
            fmt::format("/v1/workspaces/{}/ws?token=t%26k%3D1%23x", id(7).str()));
  EXPECT_EQ(server.upgrades()[0].second, fmt::format("127.0.0.1:{}", server.port()));
}

}  // namespace live_test
}  // namespace vusk

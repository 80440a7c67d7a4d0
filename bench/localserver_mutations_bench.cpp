// The local server's mutation endpoint: one message sent into a channel that already holds 1,000,
// 10,000 or 100,000 messages (over HTTP, with the server keeping its state in a file), and fifty
// people sending messages at once for a bounded time while ten live sockets read, with the accepted
// messages counted per interval. VUSK_BENCH_LOAD_SECONDS sets how long the senders run (60).
//
// Unpaused, the senders send far more than people type: one thread serves every connection, each
// socket's writer gets a frame out per turn while fifty requests get theirs in, so the live sockets
// fall behind and are dropped at the bound (readers_dropped); a client catches up through sync once
// it is back.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/detached.hpp>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "localserver/server.h"
#include "tests/localserver/loopback.h"

namespace vusk::local {
namespace {

using namespace loopback;
using Clock = std::chrono::steady_clock;

constexpr int kSenders = 50;
constexpr int kReaders = 10;
constexpr auto kInterval = std::chrono::seconds(10);

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One keep-alive connection, as a client's HTTP pool holds it.
class Connection {
 public:
  explicit Connection(std::uint16_t port) {
    stream_.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
    stream_.socket().set_option(tcp::no_delay(true));
  }
  unsigned post(const std::string& target, const std::string& body, const std::string& token) {
    http::request<http::string_body> req{http::verb::post, target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::authorization, "Bearer " + token);
    req.set(http::field::content_type, "application/json");
    req.body() = body;
    req.prepare_payload();
    beast::error_code ec;
    http::write(stream_, req, ec);
    if (ec) return 0;
    http::response<http::string_body> res;
    http::read(stream_, buffer_, res, ec);
    return ec ? 0 : res.result_int();
  }

 private:
  asio::io_context ioc_;
  beast::tcp_stream stream_{ioc_};
  beast::flat_buffer buffer_;
};

struct Channel {
  explicit Channel(int people) : server(options()) {
    ws = server.add_workspace("Engines");
    for (int i = 0; i < people; ++i) {
      Uuid p = server.add_person(fmt::format("p{}@vusk.test", i), fmt::format("P{}", i));
      server.add_member(ws, p, i == 0 ? "owner" : "member");
      tokens.push_back(server.sign_in(p));
      persons.push_back(p);
    }
    json::Value ch = blank_entity("channel");
    channel = Uuid::new_v7();
    ch["id"] = channel.str();
    ch["workspace_id"] = ws.str();
    ch["name"] = "general";
    server.upsert(ws, "channel", std::move(ch), Push::no);
  }
  Options options() {
    Options o;
    o.request_log = 0;
    o.data = dir.file("server.db");
    return o;
  }
  // `count` messages said before the run, written to the file before it starts.
  void fill(int count) {
    server.with_store([&](Store& store) {
      for (int done = 0; done < count;) {
        std::vector<Change> changes;
        for (int i = 0; i < 1000 && done < count; ++i, ++done) {
          json::Value m = blank_entity("message");
          m["id"] = bench::numbered(static_cast<std::uint64_t>(done), 1).str();
          m["workspace_id"] = ws.str();
          m["channel_id"] = channel.str();
          m["author_id"] = persons[0].str();
          m["author_name"] = "P0";
          m["body"] = fmt::format("Message number {} of the backlog, about a line long.", done);
          m["created_at"] = "2026-03-04T09:41:00Z";
          changes.push_back(Change{0, "message", *id_of(m["id"]), Op::upsert, std::move(m)});
        }
        store.append(ws, std::move(changes));
      }
    });
    server.save();
  }
  [[nodiscard]] std::string message(int n) const {
    return fmt::format(
        R"({{"workspace_id":"{}","mutations":[{{"type":"send_message","id":"{}","channel_id":"{}",)"
        R"("parent_id":null,"body":"Message {} of the run","attachments":[]}}]}})",
        ws.str(), Uuid::new_v7().str(), channel.str(), n);
  }

  bench::TempDir dir;
  Server server;
  Uuid ws, channel;
  std::vector<Uuid> persons;
  std::vector<std::string> tokens;
};

// One message's round trip, its mutation applied, logged, written to the file and pushed.
void BM_SendIntoAFullChannel(benchmark::State& state) {
  Channel c(2);
  c.fill(static_cast<int>(state.range(0)));
  Connection conn(c.server.port());
  std::vector<double> took;
  int n = 0;
  for (auto _ : state) {
    const std::string body = c.message(n++);
    const auto start = Clock::now();
    if (conn.post("/v1/mutations", body, c.tokens[1]) != 200) {
      state.SkipWithError("a message was refused");
      return;
    }
    took.push_back(ms(Clock::now() - start));
  }
  std::ranges::sort(took);
  state.counters["median_ms"] = took[took.size() / 2];
  state.counters["p99_ms"] = took[took.size() * 99 / 100];
}
BENCHMARK(BM_SendIntoAFullChannel)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Fifty senders, each on its own connection, while ten live sockets take every change; the
// accepted messages of each interval, first to last. Each sender pauses the argument's
// milliseconds between messages: 0, as fast as the server answers; 250, about what the slowed
// server of before still took (200 a second).
void BM_FiftySendersAtOnce(benchmark::State& state) {
  const char* env = std::getenv("VUSK_BENCH_LOAD_SECONDS");
  const auto run = std::chrono::seconds(env ? std::max(10, std::atoi(env)) : 60);
  const auto pause = std::chrono::milliseconds(state.range(0));
  for (auto _ : state) {
    Channel c(kSenders);
    c.fill(1'000);

    asio::io_context reading;
    std::vector<std::unique_ptr<websocket::stream<beast::tcp_stream>>> readers;
    std::atomic<std::uint64_t> frames{0};
    std::atomic<int> dropped{0};  // readers the server let go of, too far behind
    for (int i = 0; i < kReaders; ++i) {
      auto ws = std::make_unique<websocket::stream<beast::tcp_stream>>(reading);
      beast::get_lowest_layer(*ws).connect(
          tcp::endpoint(asio::ip::address_v4::loopback(), c.server.port()));
      ws->handshake("127.0.0.1", "/v1/workspaces/" + c.ws.str() +
                                     "/ws?token=" + c.tokens[static_cast<std::size_t>(i)]);
      readers.push_back(std::move(ws));
    }
    for (auto& ws : readers) {
      asio::co_spawn(
          reading,
          [&frames, &dropped, s = ws.get()]() -> asio::awaitable<void> {
            beast::flat_buffer buffer;
            beast::error_code ec;
            for (;;) {
              co_await s->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
              if (ec) {
                if (ec != asio::error::operation_aborted) ++dropped;
                co_return;
              }
              buffer.consume(buffer.size());
              ++frames;
            }
          },
          asio::detached);
    }
    std::thread reader_thread([&] { reading.run(); });

    std::atomic<std::uint64_t> accepted{0};
    std::atomic<bool> going{true};
    std::vector<std::thread> senders;
    for (int i = 0; i < kSenders; ++i) {
      senders.emplace_back([&, i] {
        Connection conn(c.server.port());
        const std::string& token = c.tokens[static_cast<std::size_t>(i)];
        for (int n = 0; going; ++n) {
          if (conn.post("/v1/mutations", c.message(n), token) == 200) ++accepted;
          std::this_thread::sleep_for(pause);
        }
      });
    }
    std::vector<double> per_interval;
    std::uint64_t before = 0;
    for (auto elapsed = Clock::duration::zero(); elapsed < run; elapsed += kInterval) {
      std::this_thread::sleep_for(kInterval);
      const std::uint64_t now = accepted;
      per_interval.push_back(static_cast<double>(now - before));
      before = now;
    }
    going = false;
    for (auto& t : senders) t.join();
    reading.stop();
    reader_thread.join();

    for (std::size_t i = 0; i < per_interval.size(); ++i) {
      state.counters[fmt::format("accepted_{:02}", i + 1)] = per_interval[i];
    }
    state.counters["last_over_first"] = per_interval.back() / std::max(1.0, per_interval.front());
    state.counters["frames_read"] = static_cast<double>(frames.load());
    state.counters["readers_dropped"] = dropped.load();
  }
}
BENCHMARK(BM_FiftySendersAtOnce)
    ->Arg(0)
    ->Arg(250)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace vusk::local

BENCHMARK_MAIN();

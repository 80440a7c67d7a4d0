// The local server's page-editing socket: an edit relayed among ten people on one page, a long
// page's edits replayed to a newcomer, and the versions of that page listed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "localserver/pages.h"
#include "localserver/server.h"
#include "tests/localserver/loopback.h"

namespace vusk::local {
namespace {

using namespace loopback;
using Clock = std::chrono::steady_clock;

constexpr int kPeers = 10;
constexpr int kEditsEach = 1'000;
constexpr int kLongLog = 100'000;

// About what one typed character makes: a small update of a few dozen bytes.
std::string keystroke(int i) {
  std::string bytes = "\x01\x01";
  pages::append_var_uint(bytes, static_cast<std::uint64_t>(i) + 1000);
  bytes += std::string(24, static_cast<char>('a' + i % 26));
  return bytes;
}

struct Desk {
  Desk() {
    person = server.add_person("ada@vusk.test", "Ada");
    ws = server.add_workspace("Engines");
    server.add_member(ws, person, "owner");
    token = server.sign_in(person);
    json::Value v;
    page = Uuid::new_v7();
    v["id"] = page.str();
    v["workspace_id"] = ws.str();
    v["title"] = "Long";
    v["kind"] = "page";
    server.upsert(ws, "wiki_page", std::move(v), Push::no);
  }
  [[nodiscard]] std::string target() const {
    return "/v1/workspaces/" + ws.str() + "/pages/" + page.str() + "?token=" + token;
  }
  // Edits two seconds apart, a quiet quarter of an hour after every thousand: a hundred versions.
  void fill(int count) {
    server.with_store([&](Store& store) {
      std::int64_t at = 1'700'000'000;
      for (int i = 0; i < count; ++i) {
        at += i % 1000 == 0 ? 900 : 2;
        store.add_page_update(
            ws, page,
            PageUpdate{Uuid::new_v7(), person, DateTime::from_unix_seconds(at), keystroke(i)});
      }
    });
  }

  Options options() {
    Options o;
    o.request_log = 0;
    return o;
  }
  Server server{options()};
  Uuid person, ws, page;
  std::string token;
};

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Each of ten peers edits in turn; the time from sending an edit to its arrival at the next
// peer, the other eight also reading it before the next edit.
void BM_RelayAmongTenPeers(benchmark::State& state) {
  Desk d;
  std::vector<std::unique_ptr<SocketClient>> peers;
  for (int i = 0; i < kPeers; ++i) {
    peers.push_back(std::make_unique<SocketClient>());
    if (peers.back()->connect(d.server.port(), d.target()) != 101) {
      state.SkipWithError("a socket did not open");
      return;
    }
  }
  std::vector<double> relay;
  for (auto _ : state) {
    relay.clear();
    for (int n = 0; n < kEditsEach; ++n) {
      for (int i = 0; i < kPeers; ++i) {
        const std::string edit = pages::update_message(keystroke(n * kPeers + i));
        const auto start = Clock::now();
        peers[static_cast<std::size_t>(i)]->send(edit);
        auto got = peers[static_cast<std::size_t>((i + 1) % kPeers)]->next();
        relay.push_back(ms(Clock::now() - start));
        if (got != edit) {
          state.SkipWithError("an edit was not relayed");
          return;
        }
        for (int j = 2; j < kPeers; ++j) peers[static_cast<std::size_t>((i + j) % kPeers)]->next();
      }
    }
  }
  state.counters["relay_median_ms"] = median(relay);
  std::ranges::sort(relay);
  state.counters["relay_p99_ms"] = relay[relay.size() * 99 / 100];
  state.counters["edits"] = static_cast<double>(relay.size());
}
BENCHMARK(BM_RelayAmongTenPeers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A newcomer's step 1 answered with a 100,000-edit log, to the end of the answer.
void BM_ReplayALongLog(benchmark::State& state) {
  Desk d;
  d.fill(kLongLog);
  const std::string done = pages::sync_done_message();
  std::size_t bytes = 0;
  for (auto _ : state) {
    SocketClient peer;
    const auto start = Clock::now();
    if (peer.connect(d.server.port(), d.target()) != 101) {
      state.SkipWithError("the socket did not open");
      return;
    }
    peer.send(std::string("\x00\x00\x01\x00", 4));
    bytes = 0;
    for (;;) {
      auto frame = peer.next();
      if (!frame) {
        state.SkipWithError("the answer stopped");
        return;
      }
      bytes += frame->size();
      if (frame->ends_with(done)) break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    peer.close();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReplayALongLog)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// The versions of that page, over HTTP as the app asks for them.
void BM_ListTheVersionsOfALongLog(benchmark::State& state) {
  Desk d;
  d.fill(kLongLog);
  const std::string path = "/v1/workspaces/" + d.ws.str() + "/pages/" + d.page.str() + "/versions";
  std::size_t listed = 0;
  for (auto _ : state) {
    Reply r = call(d.server.port(), http::verb::get, path, {}, bearer(d.token));
    listed = r.json().size();
  }
  state.counters["versions"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListTheVersionsOfALongLog)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vusk::local

BENCHMARK_MAIN();

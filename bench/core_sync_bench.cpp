// Catching a workspace of 100,000 changes up from the local server over loopback, in pages of
// 500, end to end (HTTP, reading the pages, applying them); beside it the raw loop that applies
// the same pages straight to the cache, without the server.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "localserver/server.h"

namespace vusk {
namespace {

constexpr int kChanges = 100'000;
constexpr std::size_t kPage = 500;

using bench::numbered;
using bench::TempDir;

// The server with one workspace whose log holds kChanges messages of one channel, every tenth a
// reply, one second apart.
struct Workspace {
  Workspace() : server(options()) {
    workspace = server.add_workspace("Bench");
    const Uuid person = server.add_person("ada@example.com", "Ada");
    server.add_member(workspace, person, "member");
    const Uuid channel = numbered(1, 2);
    std::vector<local::Change> changes;
    for (int i = 0; i < kChanges; ++i) {
      Message m;
      m.id = numbered(static_cast<std::uint64_t>(i), 3);
      m.workspace_id = workspace;
      m.channel_id = channel;
      if (i % 10 == 9) m.parent_id = numbered(static_cast<std::uint64_t>(i - 9), 3);
      m.author_id = person;
      m.author_name = "Ada Lovelace";
      m.body = fmt::format("Message number {} with a little text to carry, like most do.", i);
      m.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
      changes.push_back(
          local::Change{0, "message", m.id, local::Op::upsert, json::to_value(m), std::nullopt});
      if (changes.size() == 10'000) {
        server.append(workspace, std::move(changes), local::Push::no);
        changes.clear();
      }
    }
    if (!changes.empty()) server.append(workspace, std::move(changes), local::Push::no);
  }
  static local::Options options() {
    local::Options o;
    o.page_size = kPage;
    return o;
  }

  local::Server server;
  Uuid workspace;
};

Workspace& shared_workspace() {
  static Workspace w;
  return w;
}

std::shared_ptr<VuskClient> signed_in_client(const std::string& url, const std::string& folder) {
  ClientOptions options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  auto client = VuskClient::create(url, folder, options);
  if (!client) throw std::runtime_error(client.error().text());
  auto session = (*client)->signInDev("ada@example.com", "Ada").wait();
  if (!session) throw std::runtime_error(session.error().text());
  return *client;
}

void BM_CatchUpFromServer(benchmark::State& state) {
  Workspace& w = shared_workspace();
  TempDir dir;
  int n = 0;
  std::int64_t applied = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto client = signed_in_client(w.server.url(), dir.file(fmt::format("d{}", ++n)));
    state.ResumeTiming();
    auto seq = client->sync(w.workspace.str()).wait();
    if (!seq) {
      state.SkipWithError(seq.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(*seq);
    state.PauseTiming();
    client.reset();
    state.ResumeTiming();
    applied += kChanges;
  }
  state.SetItemsProcessed(applied);
}
BENCHMARK(BM_CatchUpFromServer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same pages, read once from the server beforehand, applied straight to the cache.
void BM_ApplyPagesRaw(benchmark::State& state) {
  Workspace& w = shared_workspace();
  std::vector<SyncResponse> pages;
  const Uuid viewer =
      w.server.with_store([](local::Store& s) { return s.person_by_email("ada@example.com")->id; });
  for (std::int64_t after = 0;;) {
    json::Value page = w.server.with_store(
        [&](local::Store& s) { return s.sync_page(w.workspace, viewer, after, kPage); });
    auto read = json::from_value<SyncResponse>(page);
    if (!read) throw std::runtime_error(read.error().message);
    after = read->last_seq;
    const bool more = read->has_more;
    pages.push_back(std::move(*read));
    if (!more) break;
  }
  TempDir dir;
  int n = 0;
  std::int64_t applied = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::create_directories(dir.file(fmt::format("d{}", ++n)));
    auto store = Store::open(dir.file(fmt::format("d{}", n)) + "/vusk.sqlite");
    if (!store) throw std::runtime_error(store.error().text());
    state.ResumeTiming();
    std::int64_t stored = 0;
    for (const auto& page : pages) {
      auto outcome = store->apply(w.workspace.str(), stored + 1, page.last_seq, page.changes);
      if (!outcome) throw std::runtime_error(outcome.error().text());
      stored = std::get<Applied>(*outcome).seq;
    }
    applied += kChanges;
  }
  state.SetItemsProcessed(applied);
}
BENCHMARK(BM_ApplyPagesRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  return vusk::bench::run_with_ratios(argc, argv, {{"BM_CatchUpFromServer", "BM_ApplyPagesRaw"}});
}

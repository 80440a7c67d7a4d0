// The reads behind the app's reload, each alone, over a large workspace: 50,000 cached objects
// (30,000 messages, 2,000 members, 10,000 tasks in 20 projects, 3,000 pages, 2,500 events and
// 2,500 inbox rows).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/reload_mix.h"
#include "core/calendar.h"
#include "core/chat.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/inbox.h"
#include "core/issues.h"
#include "core/lib.h"
#include "core/options.h"
#include "core/projects.h"
#include "core/sidebar.h"

namespace vusk {
namespace {

struct Fixture {
  TempDir dir;
  std::shared_ptr<VuskClient> client;
};

const VuskClient& client() {
  static Fixture f = [] {
    Fixture out;
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    out.client = VuskClient::create("http://127.0.0.1:9", out.dir.file("data"), options).value();
    const std::vector<Change> changes = workspace_changes();
    CacheLock store = out.client->inner()->lock_store();
    for (std::size_t first = 0; first < changes.size(); first += kBatch) {
      const std::size_t n = std::min<std::size_t>(kBatch, changes.size() - first);
      std::span<const Change> batch(changes.data() + first, n);
      auto applied =
          store->apply(kWorkspace.str(), changes[first].seq, changes[first + n - 1].seq, batch);
      if (!applied) throw std::runtime_error(applied.error().text());
    }
    SessionResponse session;
    session.user.id = kMe;
    if (!store->set_kv(session::kRecordKey, json::dump(json::to_value(session))))
      throw std::runtime_error("no session");
    return out;
  }();
  return *f.client;
}

// Each read fails the run instead of timing an error.
template <class F>
void run(benchmark::State& state, F read) {
  const VuskClient& c = client();
  if (!read(c)) throw std::runtime_error("the read failed");
  for (auto _ : state) benchmark::DoNotOptimize(read(c));
}

const std::string kWs = kWorkspace.str();
const std::string kChannel = channel_id(0).str();
const std::string kProject = project_id(0).str();

void BM_Sidebar(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.sidebar(kWs); });
}
BENCHMARK(BM_Sidebar)->Unit(benchmark::kMicrosecond);

void BM_MeetingReminders(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.meetingReminders(kWs); });
}
BENCHMARK(BM_MeetingReminders)->Unit(benchmark::kMicrosecond);

void BM_Pinned(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.pinned(kWs, kChannel); });
}
BENCHMARK(BM_Pinned)->Unit(benchmark::kMicrosecond);

void BM_Project(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.project(kWs, kProject); });
}
BENCHMARK(BM_Project)->Unit(benchmark::kMicrosecond);

void BM_ProjectActivity(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.projectActivity(kWs, kProject, 200); });
}
BENCHMARK(BM_ProjectActivity)->Unit(benchmark::kMicrosecond);

void BM_ProjectIssues(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.projectIssues(kWs, kProject, IssueFilter::all); });
}
BENCHMARK(BM_ProjectIssues)->Unit(benchmark::kMicrosecond);

void BM_WorkflowStates(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.workflowStates(kWs); });
}
BENCHMARK(BM_WorkflowStates)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk

BENCHMARK_MAIN();

// The reads behind the app's reload, each alone, over a large workspace: 50,000 cached objects
// (30,000 messages, 2,000 members, 10,000 tasks in 20 projects, 3,000 pages, 2,500 events and
// 2,500 inbox rows).

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/reload_mix.h"
#include "bench/seeded_cache.h"
#include "core/calendar.h"
#include "core/chat.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/engine/store.h"
#include "core/inbox.h"
#include "core/issues.h"
#include "core/lib.h"
#include "core/projects.h"
#include "core/sidebar.h"
#include "core/sidebar_p.h"

namespace vusk {
namespace {

using bench::offline_client;
using bench::seed_cache;
using bench::session_of;

struct Fixture {
  // Comes before the client so that it is destroyed after it. BM_SidebarOnAFreshStore and
  // BM_UnreadCountsOnAFreshStore also build the database's path from it.
  TempDir dir;
  std::shared_ptr<VuskClient> client;
};

// One seeded cache for the whole run, made at the first call. The benchmarks reach it before their
// loops, so its cost is not in their times.
Fixture& fixture() {
  static Fixture f = [] {
    Fixture out;
    out.client = offline_client(out.dir.file("data"));
    seed_cache(*out.client, kWorkspace, workspace_changes(), kBatch, session_of(kMe));
    return out;
  }();
  return f;
}

// Const, so the benchmarks that go through run() can only call the client's reads.
const VuskClient& client() { return *fixture().client; }

// Each read fails the run instead of timing an error.
template <class F>
void run(benchmark::State& state, F read) {
  const VuskClient& c = client();
  if (!read(c)) throw std::runtime_error("the read failed");
  for (auto _ : state) benchmark::DoNotOptimize(read(c));
}

// Made once here, so that turning ids into strings is not timed, and at namespace scope, so that
// the lambdas below can use them without a capture.
const std::string kWs = kWorkspace.str();
const std::string kChannel = channel_id(0).str();
const std::string kProject = project_id(0).str();

void BM_Sidebar(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.sidebar(kWs); });
}
BENCHMARK(BM_Sidebar)->Unit(benchmark::kMicrosecond);

// The resident pages of every mapping of the file, in KiB.
double mapped_kib(const std::string& path) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool in = false;
  double kib = 0;
  while (std::getline(smaps, line)) {
    // A mapping's line has a space after its address range, before the first colon, which is in
    // the device number; a field line such as "Rss:  124 kB" has the colon first. The match on the
    // line's end, with a space before the path, leaves out names such as the path followed by
    // -wal.
    if (line.find_first_of(' ') < line.find(':')) {  // a mapping's own line
      in = line.ends_with(" " + path);
    } else if (in && line.starts_with("Rss:")) {
      // stod skips the blanks before the number and stops at the unit, so "Rss:  124 kB" adds 124.
      kib += std::stod(line.substr(4));
    }
  }
  return kib;
}

// The sidebar as the app's start reads it: on a store just opened, which has counted nothing yet.
// With what the build leaves in memory: the file's pages it mapped and SQLite's heap it took.
void BM_SidebarOnAFreshStore(benchmark::State& state) {
  // The file the shared client already has as its cache; each iteration opens it a second time.
  const std::string path = fixture().dir.file("data") + "/vusk.sqlite";
  // A fixed time, so the model does not depend on the day of the run.
  const DateTime now = DateTime::from_unix_seconds(1'800'000'000);
  double mapped = 0, heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Both figures are for the whole process, the shared client included, so only differences
    // count. They are taken before the open, so what opening the store takes is part of the
    // result.
    const double mapped_before = mapped_kib(path);
    const auto heap_before = sqlite3_memory_used();
    auto store = Store::open(path);
    if (!store) throw std::runtime_error(store.error().text());
    state.ResumeTiming();
    auto model = sidebar::build(*store, kWs, kMe, {}, now);
    if (!model || model->channels.size() != kChannels) throw std::runtime_error("the read failed");
    benchmark::DoNotOptimize(model);
    state.PauseTiming();
    // Measured while the store is still open, since closing it would give its memory back. Each
    // iteration overwrites the last, so the counters show the final one.
    mapped = mapped_kib(path) - mapped_before;
    heap = static_cast<double>(sqlite3_memory_used() - heap_before);
    state.ResumeTiming();
  }
  state.counters["mapped_MiB"] = mapped / 1024.0;
  state.counters["sqlite_heap_MiB"] = heap / (1024.0 * 1024.0);
  // The cache's size, and the part of it the counts' index takes.
  auto store = Store::open(path);
  if (!store) throw std::runtime_error(store.error().text());
  // Runs a query that gives one number of bytes and returns it in MiB. An error in the step counts
  // as no row, and both throw.
  const auto mib = [&](const char* sql) {
    auto s = store->db().prepare(sql);
    if (!s || !s->step().value_or(false)) throw std::runtime_error("no size");
    return static_cast<double>(s->integer(0)) / (1024.0 * 1024.0);
  };
  state.counters["file_MiB"] =
      mib("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
  // dbstat is an optional part of SQLite; in a build without it the prepare fails and the run
  // stops. With no page of that name the sum is NULL, which coalesce turns into 0.
  state.counters["index_MiB"] =
      mib("SELECT coalesce(sum(pgsize), 0) FROM dbstat WHERE name = 'message_counts'");
}
BENCHMARK(BM_SidebarOnAFreshStore)->Unit(benchmark::kMillisecond);

// Its unread counts alone.
void BM_UnreadCountsOnAFreshStore(benchmark::State& state) {
  const std::string path = fixture().dir.file("data") + "/vusk.sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    auto store = Store::open(path);
    if (!store) throw std::runtime_error(store.error().text());
    // Loaded while the clock is paused, so the time covers one unread() call per channel on a
    // store that has made no counts.
    auto channels = store->shared_all<Channel>(kWs);
    if (!channels) throw std::runtime_error(channels.error().text());
    state.ResumeTiming();
    for (const Channel& c : **channels) {
      auto counts = sidebar::unread(*store, c, kMe);
      if (!counts) throw std::runtime_error(counts.error().text());
      benchmark::DoNotOptimize(counts);
    }
  }
}
BENCHMARK(BM_UnreadCountsOnAFreshStore)->Unit(benchmark::kMillisecond);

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
  // The same limit of 200 entries as in the benchmark of the project reads.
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

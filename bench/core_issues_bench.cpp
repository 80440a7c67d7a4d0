// The task reads and a board move over a large workspace: 50,000 tasks (20,000 in one project,
// a fifth of them sub-tasks, two labels each), 7 statuses, 50 labels, 2,000 members, 100,000
// history entries and 50,000 comments. The full reads of the history and the comments are the
// raw reference the feed's indexed read is measured against.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/seeded_cache.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/issues_p.h"
#include "core/task_comments.h"

namespace vusk {
namespace {

// The first three counts hang together: 20,000 tasks of the big project and 30 times 1,000 make
// the 50,000. Change one of them alone and project_of() can name projects that are not seeded, or
// leave seeded ones without tasks.
constexpr int kTasks = 50'000;
constexpr int kBigProject = 20'000;
constexpr int kProjects = 31;  // the big one and 30 of 1,000
constexpr int kStates = 7;
constexpr int kLabels = 50;
constexpr int kMembers = 2'000;
constexpr int kActivities = 100'000;
constexpr int kComments = 50'000;
constexpr int kBatch = 1'000;

using bench::numbered;
using bench::offline_client;
using bench::seed_cache;
using bench::session_of;
using bench::TempDir;

const Uuid kWorkspace = numbered(1, 1);
// The same id as user_id(0), so the signed-in user is the first member and the assignee of tasks
// 0, 2,000, 4,000 and so on.
const Uuid kMe = numbered(0, 5);
// The second argument of numbered() differs for each kind of record, which keeps status 3, label 3
// and task 3 apart. 1 is taken by the workspace and 9 by the member rows in workspace_changes(); a
// new kind needs a number not yet in use.
Uuid state_id(int n) { return numbered(static_cast<std::uint64_t>(n), 2); }
Uuid label_id(int n) { return numbered(static_cast<std::uint64_t>(n), 3); }
Uuid project_id(int n) { return numbered(static_cast<std::uint64_t>(n), 4); }
Uuid user_id(int n) { return numbered(static_cast<std::uint64_t>(n), 5); }
Uuid task_id(int n) { return numbered(static_cast<std::uint64_t>(n), 6); }
Uuid activity_id(int n) { return numbered(static_cast<std::uint64_t>(n), 7); }
Uuid comment_id(int n) { return numbered(static_cast<std::uint64_t>(n), 8); }

// Tasks 0..19,999 are the big project's; every fifth task is a sub-task of the one before it.
int project_of(int task) { return task < kBigProject ? 0 : 1 + (task - kBigProject) / 1000; }

// Builds the cache's content as one list of upserts in which a record comes after those it refers
// to: statuses, labels, projects and members first, then tasks, then history and comments. Nothing
// in it is random, so two runs read the same data.
std::vector<Change> workspace_changes() {
  std::vector<Change> out;
  // A change is numbered by the length of the list before the push, so the numbers run from 1
  // without a gap: the first status gets 1, the last comment 202,088.
  const auto add = [&out](EntityKind kind, const Uuid& id, json::Value data) {
    out.push_back(
        {static_cast<std::int64_t>(out.size()) + 1, kind, id, ChangeOp::upsert, std::move(data)});
  };
  // Three of the seven share the kind started. If kStates grows without a new entry here, the
  // array still compiles and the added statuses get the enum's zero value.
  const StateKind kinds[kStates] = {StateKind::backlog, StateKind::unstarted, StateKind::started,
                                    StateKind::started, StateKind::started,   StateKind::completed,
                                    StateKind::canceled};
  for (int i = 0; i < kStates; ++i) {
    add(EntityKind::workflow_state, state_id(i),
        json::to_value(WorkflowState{.id = state_id(i),
                                     .workspace_id = kWorkspace,
                                     .name = fmt::format("Status {}", i),
                                     .kind = kinds[i],
                                     .color = "#5e6ad2",
                                     .position = static_cast<double>(i),
                                     .description = ""}));
  }
  for (int i = 0; i < kLabels; ++i) {
    add(EntityKind::label, label_id(i),
        json::to_value(Label{label_id(i), kWorkspace, fmt::format("Label {}", i), "#eb5757", ""}));
  }
  for (int i = 0; i < kProjects; ++i) {
    Project p;
    p.id = project_id(i);
    p.workspace_id = kWorkspace;
    p.name = fmt::format("Project {}", i);
    p.key = fmt::format("P{}", i);
    p.color = "#00f";
    add(EntityKind::project, p.id, json::to_value(p));
  }
  for (int i = 0; i < kMembers; ++i) {
    Member m;
    m.id = numbered(static_cast<std::uint64_t>(i), 9);
    m.workspace_id = kWorkspace;
    m.user_id = user_id(i);
    m.name = fmt::format("Person {}", i);
    add(EntityKind::member, m.id, json::to_value(m));
  }
  for (int i = 0; i < kTasks; ++i) {
    Issue t;
    t.id = task_id(i);
    t.workspace_id = kWorkspace;
    // Counted across the workspace, not within a project: task 20,000 is the first of project 1,
    // yet its number is 20,001. The history below builds issue_ref by the same rule, P1-20001,
    // from the project's key and this number.
    t.number = i + 1;
    t.title = fmt::format("Task number {} with a title of usual length", i);
    t.description = "Some words about what the task is for.";
    t.state_id = state_id(i % kStates);
    t.priority = Priority::medium;
    t.assignee_id = user_id(i % kMembers);
    t.creator_id = user_id((i * 7) % kMembers);
    // The two labels are never the same one: they would meet only where 2i + 1 is a multiple of
    // 50, and 2i + 1 is odd. Task 12,345 gets labels 45 and 36.
    t.label_ids = {label_id(i % kLabels), label_id((i * 3 + 1) % kLabels)};
    t.project_id = project_id(project_of(i));
    // Task 4 goes under task 3, task 9 under task 8. A parent's index leaves 3 when divided by 5,
    // so it is not itself a sub-task and the tree is one level deep. Projects begin at multiples
    // of 1,000, so parent and child are in the same project.
    if (i % 5 == 4) t.parent_id = task_id(i - 1);
    t.sort_order = static_cast<double>(i);
    // One second apart, so no two tasks tie on their creation time and the order by time is the
    // order by index.
    t.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
    t.updated_at = DateTime::from_unix_seconds(1'700'100'000 + i);
    add(EntityKind::issue, t.id, json::to_value(t));
  }
  for (int i = 0; i < kActivities; ++i) {
    Activity a;
    a.id = activity_id(i);
    a.workspace_id = kWorkspace;
    // The history goes over the tasks twice, so each has two entries: task 12,345 has entry
    // 12,345, its creation, and entry 62,345, a move. The big project therefore owns 40,000 of the
    // 100,000.
    const int task = i % kTasks;
    a.project_id = project_id(project_of(task));
    a.actor_id = user_id(i % kMembers);
    a.kind = i < kTasks ? ActivityKind::created : ActivityKind::moved;
    a.issue_id = task_id(task);
    a.issue_ref = fmt::format("P{}-{}", project_of(task), task + 1);
    a.issue_title = "Task";
    a.state_id = state_id(i % kStates);
    a.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
    add(EntityKind::activity, a.id, json::to_value(a));
  }
  for (int i = 0; i < kComments; ++i) {
    IssueComment c;
    c.id = comment_id(i);
    c.workspace_id = kWorkspace;
    // 13 and 50,000 have no common factor, so the product visits each task exactly once and each
    // gets one comment, spread out rather than in index order. Comment 35,565 falls on task
    // 12,345, since 462,345 % 50,000 = 12,345.
    c.issue_id = task_id((i * 13) % kTasks);
    c.author_id = user_id(i % kMembers);
    c.body = "A comment of a sentence or two, as most of them are.";
    // Later than the last history entry, which is at 1,700,099,999, so in order of time a task's
    // comment comes after its history.
    c.created_at = DateTime::from_unix_seconds(1'700'200'000 + i);
    add(EntityKind::issue_comment, c.id, json::to_value(c));
  }
  return out;
}

// One client over the seeded cache, signed in as the first member; nothing answers its requests.
struct Workspace {
  // Declared before the client, so it is destroyed after it: the client's data path lies inside
  // this directory.
  TempDir dir;
  std::shared_ptr<VuskClient> client;
};

// Counts the change calls so that a benchmark can block until the next one. The count only grows,
// so a caller keeps the last value it saw and waits for one more.
class Wake : public ChangeListener {
 public:
  void onChange(const std::string&) override {
    {
      std::lock_guard lock(mutex_);
      ++changes_;
    }
    cv_.notify_all();
  }
  void onStatus(const std::string&, LiveStatus) override {}
  void onNotify(const std::string&, const NotificationRecord&) override {}
  void wait_for(int n) {
    std::unique_lock lock(mutex_);
    // At least n, not exactly n: a change that came before the wait began, or several at once,
    // still lets it through. There is no time limit, so it blocks for good if no change is
    // announced.
    cv_.wait(lock, [&] { return changes_ >= n; });
  }
  int changes() {
    std::lock_guard lock(mutex_);
    return changes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int changes_ = 0;
};

// Seeded on the first call and then shared by the benchmarks here. They call it before their
// timing loop, so the seeding is not timed, and the library's repeated calls of a benchmark with
// more iterations do not seed again.
Workspace& workspace() {
  static Workspace w = [] {
    Workspace out;
    out.client = offline_client(out.dir.file("data"));
    seed_cache(*out.client, kWorkspace, workspace_changes(), kBatch, session_of(kMe));
    return out;
  }();
  return w;
}

// Turns a failed read into an exception that nothing here catches, so the run ends instead of
// reporting the time of an error.
template <class T>
void must(const Result<T>& r) {
  if (!r) throw std::runtime_error(r.error().text());
}

void BM_LoadWorld(benchmark::State& state) {
  auto& client = *workspace().client;
  for (auto _ : state) {
    auto w = client.world(kWorkspace.str());
    must(w);
    benchmark::DoNotOptimize(w);
  }
  // Counts tasks alone, so the rate can be set beside that of BM_AllIssues.
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

void BM_AllIssues(benchmark::State& state) {
  auto& client = *workspace().client;
  for (auto _ : state) {
    auto all = client.allIssues(kWorkspace.str());
    must(all);
    // The 10,000 sub-tasks are part of the count, so a read that gave only top-level tasks would
    // fail here.
    if (all->size() != kTasks) throw std::runtime_error("not every task");
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_AllIssues)->Unit(benchmark::kMillisecond);

void BM_ProjectIssues(benchmark::State& state) {
  auto& client = *workspace().client;
  for (auto _ : state) {
    auto groups = client.projectIssues(kWorkspace.str(), project_id(0).str(), IssueFilter::all);
    must(groups);
    benchmark::DoNotOptimize(groups);
  }
  state.SetItemsProcessed(state.iterations() * kBigProject);
}
BENCHMARK(BM_ProjectIssues)->Unit(benchmark::kMillisecond);

// The records of the big project alone, from a World loaded once: what the query adds to the load.
void BM_ProjectRecordsBeyondTheLoad(benchmark::State& state) {
  auto w = workspace().client->world(kWorkspace.str());
  must(w);
  for (auto _ : state) {
    // Built inside the loop, so its own setup is timed along with the records; only the World's
    // load is left out. The loop below still walks the 50,000 tasks and skips 30,000 of them.
    const Records records(*w);
    std::size_t n = 0;
    for (const auto& [task, pending] : w->issues) {
      if (task.project_id != project_id(0)) continue;
      auto r = records.record(task, pending);
      n += r ? 1 : 0;
      benchmark::DoNotOptimize(r);
    }
    if (n != kBigProject) throw std::runtime_error("not every task");
  }
  state.SetItemsProcessed(state.iterations() * kBigProject);
}
BENCHMARK(BM_ProjectRecordsBeyondTheLoad)->Unit(benchmark::kMillisecond);

void BM_TaskActivity(benchmark::State& state) {
  auto& client = *workspace().client;
  // A task of the big project with two history entries and one comment, so an empty feed means a
  // broken read.
  const std::string task = task_id(12'345).str();
  for (auto _ : state) {
    auto feed = client.taskActivity(kWorkspace.str(), task);
    must(feed);
    if (feed->events.empty()) throw std::runtime_error("an empty feed");
  }
}
BENCHMARK(BM_TaskActivity)->Unit(benchmark::kMicrosecond);

void BM_ReadAllActivitiesRaw(benchmark::State& state) {
  auto& client = *workspace().client;
  for (auto _ : state) {
    // Asks the store directly, past the client's own reads, for the workspace's 100,000 entries.
    auto rows = inner_of(client)->lock_store()->all<Activity>(kWorkspace.str());
    must(rows);
  }
  state.SetItemsProcessed(state.iterations() * kActivities);
}
BENCHMARK(BM_ReadAllActivitiesRaw)->Unit(benchmark::kMillisecond);

void BM_ReadAllCommentsRaw(benchmark::State& state) {
  auto& client = *workspace().client;
  for (auto _ : state) {
    // Unlike the history's read, this one asks for the rows together with their pending state.
    auto rows = inner_of(client)->lock_store()->all_with_pending<IssueComment>(kWorkspace.str());
    must(rows);
  }
  state.SetItemsProcessed(state.iterations() * kComments);
}
BENCHMARK(BM_ReadAllCommentsRaw)->Unit(benchmark::kMillisecond);

// From the call until the listener hears of the pending copy; the refused request and its
// rollback are left out of the time.
void BM_MoveIssueLocalPart(benchmark::State& state) {
  auto& client = *workspace().client;
  auto wake = std::make_shared<Wake>();
  client.setListener(wake);
  int seen = 0;
  int i = 0;
  for (auto _ : state) {
    // Moves the even tasks 0 to 9,998, all of the big project, and starts over after 5,000
    // iterations. The neighbour, task 101, is odd, so a task is never placed next to itself, and
    // 101 % 7 = 3 puts it in the status the tasks move to.
    const std::string task = task_id(2 * (i++ % 5000)).str();
    auto op = client.moveIssue(kWorkspace.str(), task, state_id(3).str(),
                               std::optional<std::string>(task_id(101).str()));
    std::atomic<bool> done{false};
    std::mutex m;
    std::condition_variable cv;
    op.start([&](Result<void>) {
      {
        std::lock_guard lock(m);
        done = true;
      }
      cv.notify_all();
    });
    // Ends the timed part: one change more than had been heard when the last iteration finished.
    wake->wait_for(seen + 1);
    state.PauseTiming();
    {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return done.load(); });
    }
    // Read after the operation has finished, so that the changes heard until then, those of the
    // rollback among them, do not count as the next move's.
    seen = wake->changes();
    state.ResumeTiming();
  }
  // The client outlives this benchmark, so the listener is taken off again.
  client.setListener(nullptr);
}
// Registered last: in the library's default order the reads above run before a move has touched
// the shared cache.
BENCHMARK(BM_MoveIssueLocalPart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

BENCHMARK_MAIN();

// The project reads over a large workspace: 200 projects, 50,000 tasks, 500 milestones, 1,000
// updates with 5,000 comments, 300 channels (one linked to each of the first 100 projects, the
// rest matching names of others), 100 members and 100,000 activity entries, 20,000 of them of
// the busy first project. The World load alone is the reference the reads are measured against.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/seeded_cache.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/issues_p.h"
#include "core/projects.h"

namespace vusk {
namespace {

// Most links below are made by taking an index modulo one of these counts, so a changed count
// shifts which records belong together. The examples in workspace_changes() hold for the values
// given here.
constexpr int kProjects = 200;
constexpr int kTasks = 50'000;
constexpr int kMilestones = 500;
constexpr int kUpdates = 1'000;
constexpr int kComments = 5'000;
constexpr int kChannels = 300;
constexpr int kMembers = 100;
constexpr int kActivities = 100'000;
// Also the number of leading tasks that go to project 0, not just of its history entries.
constexpr int kBusy = 20'000;  // entries of project 0
constexpr int kStates = 5;
constexpr int kBatch = 1'000;

using bench::numbered;
using bench::offline_client;
using bench::seed_cache;
using bench::session_of;
using bench::TempDir;

const Uuid kWorkspace = numbered(1, 1);
// The second argument of numbered() sets the kinds apart, so project 7 and task 7 have different
// ids. 1 is the workspace's and 9 is used for the member rows in workspace_changes(), so neither
// is free for a new kind.
Uuid state_id(int n) { return numbered(static_cast<std::uint64_t>(n), 2); }
Uuid project_id(int n) { return numbered(static_cast<std::uint64_t>(n), 4); }
Uuid user_id(int n) { return numbered(static_cast<std::uint64_t>(n), 5); }
Uuid task_id(int n) { return numbered(static_cast<std::uint64_t>(n), 6); }
Uuid activity_id(int n) { return numbered(static_cast<std::uint64_t>(n), 7); }
Uuid comment_id(int n) { return numbered(static_cast<std::uint64_t>(n), 8); }
Uuid milestone_id(int n) { return numbered(static_cast<std::uint64_t>(n), 10); }
Uuid update_id(int n) { return numbered(static_cast<std::uint64_t>(n), 11); }
Uuid channel_id(int n) { return numbered(static_cast<std::uint64_t>(n), 12); }

// Lists the records as upserts, each after the ones it refers to: a reply after the comment it
// answers, a channel after its project. The content depends on the constants alone, so runs can be
// compared.
std::vector<Change> workspace_changes() {
  std::vector<Change> out;
  // The number of a change is its place in the list counted from 1. With the counts above the last
  // history entry gets 157,105.
  const auto add = [&out](EntityKind kind, const Uuid& id, json::Value data) {
    out.push_back(
        {static_cast<std::int64_t>(out.size()) + 1, kind, id, ChangeOp::upsert, std::move(data)});
  };
  // One status of each kind listed, in the order of their positions. The list must grow with
  // kStates, or the added statuses silently get the enum's zero value.
  const StateKind kinds[kStates] = {StateKind::backlog, StateKind::unstarted, StateKind::started,
                                    StateKind::completed, StateKind::canceled};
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
  for (int i = 0; i < kMembers; ++i) {
    Member m;
    m.id = numbered(static_cast<std::uint64_t>(i), 9);
    m.workspace_id = kWorkspace;
    m.user_id = user_id(i);
    m.name = fmt::format("Person {}", i);
    // The first member is the user the client is signed in as, so the reads are made with an
    // admin's role.
    m.role = i == 0 ? Role::admin : Role::member;
    add(EntityKind::member, m.id, json::to_value(m));
  }
  for (int i = 0; i < kProjects; ++i) {
    Project p;
    p.id = project_id(i);
    p.workspace_id = kWorkspace;
    p.name = fmt::format("Project number {}", i);
    p.key = fmt::format("P{}", i);
    p.color = "#00f";
    p.lead_id = user_id(i % kMembers);
    // The lead and the next user, wrapping at the end: project 99 has users 99 and 0. The
    // signed-in user 0 thus leads projects 0 and 100 and is a plain member of 99 and 199.
    p.member_ids = {user_id(i % kMembers), user_id((i + 1) % kMembers)};
    add(EntityKind::project, p.id, json::to_value(p));
  }
  for (int i = 0; i < kMilestones; ++i) {
    add(EntityKind::milestone, milestone_id(i),
        json::to_value(Milestone{.id = milestone_id(i),
                                 .workspace_id = kWorkspace,
                                 .project_id = project_id(i % kProjects),
                                 .name = fmt::format("Milestone {}", i),
                                 .target_date = std::nullopt,
                                 .sort_order = static_cast<double>(i / kProjects)}));
  }
  // The first 20,000 tasks go to project 0 and the other 30,000 are dealt round the 200 projects,
  // 150 to each. Project 0 so ends with 20,150 tasks and each of the others with 150.
  for (int i = 0; i < kTasks; ++i) {
    Issue t;
    t.id = task_id(i);
    t.workspace_id = kWorkspace;
    t.number = i + 1;
    t.title = fmt::format("Task number {} with a title of usual length", i);
    t.description = "Some words about what the task is for.";
    t.state_id = state_id(i % kStates);
    t.assignee_id = user_id(i % kMembers);
    t.creator_id = user_id((i * 7) % kMembers);
    t.project_id = project_id(i < kBusy ? 0 : i % kProjects);
    // One task in three has a milestone, 16,667 in all; the rest leave the field unset, so the
    // reads meet both cases.
    if (i % 3 == 0) t.milestone_id = milestone_id(i % kMilestones);
    t.sort_order = static_cast<double>(i);
    t.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
    t.updated_at = t.created_at;
    add(EntityKind::issue, t.id, json::to_value(t));
  }
  // Five updates to a project, 200 seconds apart: project 0 has updates 0, 200, 400, 600 and 800.
  for (int i = 0; i < kUpdates; ++i) {
    add(EntityKind::project_update, update_id(i),
        json::to_value(
            ProjectUpdate{.id = update_id(i),
                          .workspace_id = kWorkspace,
                          .project_id = project_id(i % kProjects),
                          .author_id = user_id(i % kMembers),
                          .body = "The week went as planned; two tasks slipped.",
                          .health = Health::on_track,
                          .created_at = DateTime::from_unix_seconds(1'700'300'000 + i)}));
  }
  for (int i = 0; i < kComments; ++i) {
    UpdateComment c;
    c.id = comment_id(i);
    c.workspace_id = kWorkspace;
    c.update_id = update_id(i % kUpdates);
    // The first 1,000 comments open one thread under each update and the later ones answer them,
    // four to a thread. Comment 2,345 is on update 345 and answers comment 345, which is on that
    // same update; this holds because both lines take the index modulo kUpdates.
    if (i >= kUpdates) c.parent_id = comment_id(i % kUpdates);
    c.author_id = user_id(i % kMembers);
    c.body = "A comment of a sentence or two, as most of them are.";
    c.created_at = DateTime::from_unix_seconds(1'700'400'000 + i);
    add(EntityKind::update_comment, c.id, json::to_value(c));
  }
  for (int i = 0; i < kChannels; ++i) {
    Channel c;
    c.id = channel_id(i);
    c.workspace_id = kWorkspace;
    // The project's name in lower case with dashes, so a channel can be matched to a project by
    // name as well as by link.
    c.name = fmt::format("project-number-{}", i % kProjects);
    // Channels 0 to 99 are linked. Channels 100 to 199 only share a name with their project, and
    // 200 to 299 repeat the names of projects that already have a linked channel: project 0 has
    // channel 0 by link and channel 200 by name.
    if (i < 100) c.project_id = project_id(i);
    add(EntityKind::channel, c.id, json::to_value(c));
  }
  for (int i = 0; i < kActivities; ++i) {
    Activity a;
    a.id = activity_id(i);
    a.workspace_id = kWorkspace;
    const int task = i % kTasks;
    // After the first 20,000 entries the formula starts at 1, so project 0 gets no more and has
    // exactly kBusy of them; BM_ReadBusyProjectActivitiesRaw checks that number. The other 80,000
    // are spread over 199 projects, 402 or 403 to each.
    a.project_id = project_id(i < kBusy ? 0 : 1 + i % (kProjects - 1));
    a.actor_id = user_id(i % kMembers);
    a.kind = ActivityKind::moved;
    a.issue_id = task_id(task);
    a.issue_ref = fmt::format("P0-{}", task + 1);
    a.issue_title = "Task";
    a.state_id = state_id(i % kStates);
    // Times rise with the index, so the busy project's entries are the oldest of the workspace and
    // its latest 200 are entries 19,800 to 19,999.
    a.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
    add(EntityKind::activity, a.id, json::to_value(a));
  }
  return out;
}

struct Workspace {
  // Destroyed after the client below it, whose data path lies in this directory.
  TempDir dir;
  std::shared_ptr<VuskClient> client;
};

// One client over the seeded cache, signed in as the first member; nothing answers requests.
Workspace& workspace() {
  // A local static is set up once, on the first call. The benchmarks make that call ahead of their
  // loops, which keeps the seeding of 157,105 changes out of the times.
  static Workspace w = [] {
    Workspace out;
    out.client = offline_client(out.dir.file("data"));
    seed_cache(*out.client, kWorkspace, workspace_changes(), kBatch, session_of(user_id(0)));
    return out;
  }();
  return w;
}

// An error throws, and with no handler here the run stops rather than time a read that failed.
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
  // A rate in tasks, though the World is loaded from a cache that holds more kinds than that;
  // compare the times, not the rates, with BM_Projects, which counts projects.
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

void BM_Projects(benchmark::State& state) {
  auto& client = *workspace().client;
  for (auto _ : state) {
    auto all = client.projects(kWorkspace.str());
    must(all);
    // The list has to hold all 200 projects, those the signed-in user is not a member of included.
    if (all->size() != kProjects) throw std::runtime_error("not every project");
  }
  state.SetItemsProcessed(state.iterations() * kProjects);
}
BENCHMARK(BM_Projects)->Unit(benchmark::kMillisecond);

void BM_ProjectOfOne(benchmark::State& state) {
  auto& client = *workspace().client;
  // The heaviest project, with 20,150 tasks, so this is the costly case of reading one project.
  const std::string project = project_id(0).str();
  for (auto _ : state) {
    auto one = client.project(kWorkspace.str(), project);
    must(one);
    // Two separate checks: must() throws if the read failed, this line if it succeeded but found
    // no project.
    if (!*one) throw std::runtime_error("no project");
  }
}
BENCHMARK(BM_ProjectOfOne)->Unit(benchmark::kMillisecond);

void BM_ProjectActivityOfTheBusyProject(benchmark::State& state) {
  auto& client = *workspace().client;
  const std::string project = project_id(0).str();
  for (auto _ : state) {
    auto feed = client.projectActivity(kWorkspace.str(), project, 200);
    must(feed);
    // The project has far more entries than the limit, so a shorter feed means that entries were
    // lost.
    if (feed->size() != 200) throw std::runtime_error("not 200 entries");
  }
  // Counts the 20,000 entries the project has, not the 200 returned, so the rate stands beside
  // that of the raw read of the same entries below.
  state.SetItemsProcessed(state.iterations() * kBusy);
}
BENCHMARK(BM_ProjectActivityOfTheBusyProject)->Unit(benchmark::kMillisecond);

// The busy project's entries through their index alone, and every entry of the workspace: the
// raw reads the feed stands on and the one it avoids.
void BM_ReadBusyProjectActivitiesRaw(benchmark::State& state) {
  auto& client = *workspace().client;
  const std::string project = project_id(0).str();
  for (auto _ : state) {
    auto rows = inner_of(client)->lock_store()->project_activities(kWorkspace.str(), project);
    must(rows);
    // An exact match: one entry of another project, or one missing, stops the run.
    if (rows->size() != kBusy) throw std::runtime_error("not every entry");
  }
  state.SetItemsProcessed(state.iterations() * kBusy);
}
BENCHMARK(BM_ReadBusyProjectActivitiesRaw)->Unit(benchmark::kMillisecond);

// Reads five times as many rows as the busy project has, which is what a feed without the index
// would have to go through.
void BM_ReadAllActivitiesRaw(benchmark::State& state) {
  auto& client = *workspace().client;
  for (auto _ : state) {
    auto rows = inner_of(client)->lock_store()->all<Activity>(kWorkspace.str());
    must(rows);
  }
  state.SetItemsProcessed(state.iterations() * kActivities);
}
BENCHMARK(BM_ReadAllActivitiesRaw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

BENCHMARK_MAIN();

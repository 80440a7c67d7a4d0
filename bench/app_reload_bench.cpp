// The session core over a large workspace: 50,000 cached objects (30,000 messages, 2,000 members,
// 10,000 tasks, 3,000 pages, 2,500 events and 2,500 inbox rows). A full reload (what every change
// cost while each ran one), once with a channel open and once with a project of 500 tasks open;
// the refresh a live change runs, told the kinds it held (a message in the open channel with a
// thread open, a task of the open project); a switch into the workspace; and each cache read
// alone. Before each round one object changes, so no read finds the cache as the last one left
// it.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/model/SessionCore.h"
#include "app/shell/AppStates.h"
#include "bench/bench_support.h"
#include "bench/reload_mix.h"
#include "bench/seeded_cache.h"
#include "core/admin.h"
#include "core/channels.h"
#include "core/chat.h"
#include "core/docs.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/inbox.h"
#include "core/issues.h"
#include "core/lib.h"
#include "core/people.h"
#include "core/projects.h"
#include "core/sidebar.h"
#include "core/theme.h"
#include "protocol/entity_types.h"

namespace vusk {
namespace {

using bench::apply_next;
using bench::offline_client;
using bench::seed_cache;
using bench::session_of;

// A second workspace of the person's, nearly empty: where a switch comes from.
const Uuid kSmall = numbered(2, 1);

std::vector<Change> small_workspace() {
  Workspace w;
  w.id = kSmall;
  w.name = "Small";
  w.slug = "small";
  Member me;
  me.id = numbered(1, 12);
  me.workspace_id = kSmall;
  me.user_id = kMe;
  me.name = "Me";
  me.role = Role::owner;
  me.time_zone = "UTC";
  return {{1, EntityKind::workspace, w.id, ChangeOp::upsert, json::to_value(w)},
          {2, EntityKind::member, me.id, ChangeOp::upsert, json::to_value(me)}};
}

struct Fixture {
  TempDir dir;
  std::shared_ptr<VuskClient> client;
  std::unique_ptr<app::SessionCore> model;
  std::unique_ptr<shell::AppStates> states;  // the running app's, so a reload does their work too
};

Fixture& fixture() {
  static Fixture f = [] {
    Fixture out;
    out.client = offline_client(out.dir.file("data"));
    seed_cache(*out.client, kWorkspace, workspace_changes(), kBatch, session_of(kMe));
    app::AppEnv env;
    env.prefs = std::make_shared<app::Prefs>(QString::fromStdString(out.dir.file("Vusk.conf")));
    env.info.dataRoot = out.dir.path();
    auto client = out.client;
    env.makeClient = [client](const std::string&, const std::string&) {
      return Result<std::shared_ptr<VuskClient>>(client);
    };
    env.systemDark = [] { return false; };
    env.today = [] { return QDate(2026, 3, 14); };
    seed_cache(*out.client, kSmall, small_workspace(), kBatch, session_of(kMe));
    out.model = std::make_unique<app::SessionCore>(std::move(env));
    out.states = std::make_unique<shell::AppStates>(*out.model);
    out.model->select(kWorkspace.str());
    out.states = std::make_unique<shell::AppStates>(*out.model);
    out.client->stopLive();
    return out;
  }();
  return f;
}

// Edits one message of the given channel as a change from the server would, so a reload never
// finds the cache as the last one left it.
void changeMessage(int channel, int round) {
  int index = 0;
  if (channel == 0) {
    index = (round * 13) % kOpenChannelMessages;
  } else {
    constexpr int kOthers = kChannels - 1;
    const int first =
        kOpenChannelMessages +
        ((channel - 1 - kOpenChannelMessages % kOthers) % kOthers + kOthers) % kOthers;
    index = first + kOthers * (round % ((kMessages - kOpenChannelMessages) / kOthers));
  }
  if (channel_of_message(index) != channel) throw std::runtime_error("the message is elsewhere");
  Message m = mix_message(index);
  m.body = fmt::format("Edited, round {}.", round);
  m.edited_at = DateTime::from_unix_seconds(1'800'000'000 + round);
  apply_next(*fixture().client, kWorkspace, EntityKind::message, m.id, json::to_value(m));
}

// Which channel's message changes before a reload: each in turn, or always the open one.
enum class Touch { eachChannel, openChannel };

void reloadWith(benchmark::State& state, const app::Destination& open, Touch touch) {
  auto& m = *fixture().model;
  m.setSelection(open);
  if (m.selection() != open) throw std::runtime_error("the destination did not stay");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    changeMessage(touch == Touch::openChannel ? 0 : round % kChannels, round / kChannels);
    ++round;
    state.ResumeTiming();
    m.reload();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReloadChannelOpen(benchmark::State& state) {
  reloadWith(state, app::Destination::channel(channel_id(0).str()), Touch::eachChannel);
}
BENCHMARK(BM_ReloadChannelOpen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReloadProjectOpen(benchmark::State& state) {
  reloadWith(state, app::Destination::project(project_id(0).str()), Touch::eachChannel);
}
BENCHMARK(BM_ReloadProjectOpen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The worst case of the above: the change is always in the open channel, the largest.
void BM_ReloadOpenChannelChanged(benchmark::State& state) {
  reloadWith(state, app::Destination::channel(channel_id(0).str()), Touch::openChannel);
}
BENCHMARK(BM_ReloadOpenChannelChanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What one live change costs on the main thread until the model is current: the refresh the
// bridge runs with the change's kinds, after `change` wrote the round's object.
void liveChange(benchmark::State& state, const std::function<void(int round)>& change,
                const ChangedKinds& kinds) {
  auto& m = *fixture().model;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    change(round++);
    state.ResumeTiming();
    m.refresh(kinds);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LiveMessageInOpenChannel(benchmark::State& state) {
  auto& m = *fixture().model;
  auto& pane = *fixture().states->chat.mainChat();
  m.setSelection(app::Destination::channel(channel_id(0).str()));
  pane.setThreadParentId(numbered(8, 11).str());
  if (pane.thread().empty()) throw std::runtime_error("no thread open");
  liveChange(state, [](int round) { changeMessage(0, round); }, {EntityKind::message});
  pane.setThreadParentId(std::nullopt);
}
BENCHMARK(BM_LiveMessageInOpenChannel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Renames a task of project 0 as a change from the server would.
void renameTask(int round) {
  Issue t = mix_task((round % (kTasks / kProjects)) * kProjects);
  t.title = fmt::format("Renamed, round {}.", round);
  apply_next(*fixture().client, kWorkspace, EntityKind::issue, t.id, json::to_value(t));
}

void BM_LiveTaskInOpenProject(benchmark::State& state) {
  auto& m = *fixture().model;
  m.setSelection(app::Destination::project(project_id(0).str()));
  if (!fixture().states->projects.projectInfo()) throw std::runtime_error("no project open");
  liveChange(state, renameTask, {EntityKind::issue});
}
BENCHMARK(BM_LiveTaskInOpenProject)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// From the small workspace into the large one, which opens on its home channel.
void BM_SwitchIntoWorkspace(benchmark::State& state) {
  auto& m = *fixture().model;
  for (auto _ : state) {
    state.PauseTiming();
    m.select(kSmall.str());
    fixture().client->stopLive();
    state.ResumeTiming();
    m.select(kWorkspace.str());
    state.PauseTiming();
    fixture().client->stopLive();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwitchIntoWorkspace)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Each cache read of the reload alone, in the reload's order, after a message changed.
void registerSteps() {
  const std::string ws = kWorkspace.str();
  const std::string ch = channel_id(0).str();
  const std::string project = project_id(0).str();
  const std::string thread = numbered(8, 11).str();
  using Step = std::function<void(const VuskClient&)>;
  const std::vector<std::pair<std::string, Step>> steps{
      {"sidebar", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.sidebar(ws)); }},
      {"docsTree", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.docsTree(ws)); }},
      {"workspaceTheme",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.workspaceTheme(ws)); }},
      {"members", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.members(ws)); }},
      {"notifyPrefs", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.notifyPrefs(ws)); }},
      {"meetingReminders",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.meetingReminders(ws)); }},
      {"isAdmin", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.isAdmin(ws)); }},
      {"workspaceSettings",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.workspaceSettings(ws)); }},
      {"messages200",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.messages(ws, ch, 200)); }},
      {"channelInfo",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.channelInfo(ws, ch)); }},
      {"pinned", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.pinned(ws, ch)); }},
      {"thread", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.thread(ws, thread)); }},
      {"project", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.project(ws, project)); }},
      {"projectActivity",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.projectActivity(ws, project, 200)); }},
      {"projectIssues",
       [=](const VuskClient& c) {
         benchmark::DoNotOptimize(c.projectIssues(ws, project, IssueFilter::all));
       }},
      {"workflowStates",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.workflowStates(ws)); }},
      {"labels", [=](const VuskClient& c) { benchmark::DoNotOptimize(c.labels(ws)); }},
      {"projectChoices",
       [=](const VuskClient& c) { benchmark::DoNotOptimize(c.projectChoices(ws)); }},
  };
  for (const auto& [name, step] : steps) {
    benchmark::RegisterBenchmark(("BM_Step/" + name).c_str(), [step](benchmark::State& state) {
      const auto& client = *fixture().client;
      int round = 0;
      for (auto _ : state) {
        state.PauseTiming();
        changeMessage(round % kChannels, round / kChannels);
        ++round;
        state.ResumeTiming();
        step(client);
      }
    })->Unit(benchmark::kMicrosecond);
  }
}

// Each state's share of one live change: its refresh alone (only when the change's kinds meet what
// it reads, as the model runs it), in the scene of the change: a message in the open channel with
// a thread open, or a task of the open project. What the model itself reads is the whole refresh
// above less these.
struct Scene {
  std::string name;
  app::Destination open;
  ChangedKinds kinds;
  std::function<void(int round)> change;
};

void registerShares() {
  const std::vector<Scene> scenes{
      {"message",
       app::Destination::channel(channel_id(0).str()),
       {EntityKind::message},
       [](int round) { changeMessage(0, round); }},
      {"task", app::Destination::project(project_id(0).str()), {EntityKind::issue}, renameTask},
  };
  const std::vector<std::pair<const char*, app::StateKey>> keys{
#define VUSK_SHARE_KEY(name) {#name, app::StateKey::name},
      VUSK_FEATURE_STATES(VUSK_SHARE_KEY)
#undef VUSK_SHARE_KEY
  };
  for (const Scene& scene : scenes)
    for (const auto& [name, key] : keys) {
      const std::string title = "BM_StateShare/" + scene.name + "/" + name;
      benchmark::RegisterBenchmark(title.c_str(),
                                   [scene, key](benchmark::State& state) {
                                     auto& m = *fixture().model;
                                     app::FeatureState* feature = m.stateAt(key);
                                     if (!feature) {
                                       state.SkipWithError("no such state in the app");
                                       return;
                                     }
                                     m.setSelection(scene.open);
                                     auto& pane = *fixture().states->chat.mainChat();
                                     if (scene.open.is(app::Destination::Kind::channel))
                                       pane.setThreadParentId(numbered(8, 11).str());
                                     const bool runs = scene.kinds.meets(feature->reads());
                                     int round = 0;
                                     for (auto _ : state) {
                                       state.PauseTiming();
                                       scene.change(round++);
                                       state.ResumeTiming();
                                       if (runs)
                                         feature->refresh(*fixture().client, kWorkspace.str(),
                                                          m.selection());
                                     }
                                     pane.setThreadParentId(std::nullopt);
                                     state.SetLabel(runs ? "refreshes" : "not told");
                                   })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(100);  // each round's change costs more than most shares: time a fixed few
    }
}

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vusk::registerSteps();
  vusk::registerShares();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

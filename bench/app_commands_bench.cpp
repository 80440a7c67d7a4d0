// The commands at a big workspace's size (1,000 projects, 2,000 channels, 5,000 pages, a back
// stack of 100): every menu row's title and enabled state after one change of the model; and
// under an X display the shortcuts sheet opening, a key typed in its search, and fifty openings.
// The command menu over 10,000 cached tasks, 1,000 projects, 2,000 channels, 500 conversations,
// 5,000 members, 5,000 pages and 40 labels: its sections per key typed (queries that find each
// kind of row, and one that finds nothing), the people and assignee lists, and under an X
// display its opening, a key to its frame, and fifty openings.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QQuickItem>
#include <string>
#include <vector>

#include "app/commands/CommandMenuLogic.h"
#include "app/commands/CommandsState.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "bench/bench_support.h"
#include "bench/frame_scene.h"
#include "bench/seeded_cache.h"
#include "core/docs.h"
#include "core/issues.h"
#include "core/sidebar.h"
#include "protocol/entity_types.h"
#include "tests/app/model/records.h"

namespace vusk {
namespace {

constexpr int kProjects = 1000;
constexpr int kChannels = 2000;
constexpr int kPages = 5000;

// The workspace on the scene's model: the sidebar, the page tree, a page open in the docs space
// and a back stack of pages, channels and projects, the oldest gone.
struct Workspace {
  bench::FrameScene scene;
  std::unique_ptr<shell::AppStates> owned = std::make_unique<shell::AppStates>(scene.core());
  shell::AppStates& states = *owned;
  std::unique_ptr<shell::ShellLogic> menus = std::make_unique<shell::ShellLogic>(&scene.core());
  shell::ShellLogic& shell = *menus;

  Workspace() {
    auto& m = scene.core();
    Sidebar bar;
    for (int i = 0; i < kProjects; ++i)
      bar.projects.push_back(test::nav(fmt::format("p{}", i), fmt::format("Project {}", i)));
    for (int i = 0; i < kChannels; ++i)
      bar.channels.push_back(test::nav(fmt::format("c{}", i), fmt::format("channel-{}", i)));
    m.setSidebar(bar);
    DocsTree docs;
    for (int i = 0; i < kPages; ++i) {
      docs.tree.push_back(test::node(fmt::format("page{}", i), i % 10 == 0 ? 0 : 1, {}));
    }
    states.docs.setDocs(docs);
    std::vector<app::Destination> back;
    for (int i = 0; i < 100; ++i) {
      switch (i % 3) {
        case 0:
          back.push_back(app::Destination::page(fmt::format("gone{}", i)));
          break;
        case 1:
          back.push_back(app::Destination::channel(fmt::format("gone{}", i)));
          break;
        default:
          back.push_back(app::Destination::page(fmt::format("page{}", kPages - i)));
      }
    }
    m.setSelection(app::Destination::page("page4999"));
    m.setBackStack(back);
  }
};

// One change the menus follow (the shortcuts sheet opening or closing), then every row read as the
// menu bar reads it.
void BM_RowsAfterAChange(benchmark::State& state) {
  Workspace w;
  bool open = false;
  for (auto _ : state) {
    open = !open;
    w.states.commands.setShortcutsOpen(open);
    benchmark::DoNotOptimize(w.shell.commandList());
  }
  state.counters["rows"] = static_cast<double>(w.shell.commandList().size());
}
BENCHMARK(BM_RowsAfterAChange)->Unit(benchmark::kMicrosecond);

bool windowless() { return qEnvironmentVariableIsEmpty("DISPLAY"); }

// A loader's content made anew each round and timed to its first frame.
void timeOpenings(benchmark::State& state, bench::FrameScene& scene, QQuickItem* slot) {
  bench::FrameTimes times;
  for (auto _ : state) {
    slot->setProperty("active", false);
    scene.waitForFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double spent = times.time([&] {
      slot->setProperty("active", true);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// Each text in turn written to `property` of `target`, timed to its frame.
void timeTyping(benchmark::State& state, bench::FrameScene& scene, QObject* target,
                const char* property, const std::vector<QString>& typed) {
  std::size_t at = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    const QString text = typed[at++ % typed.size()];
    const double spent = times.time([&] {
      target->setProperty(property, text);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// Fifty openings and closings after five; the memory is read after them.
void timeFiftyOpenings(benchmark::State& state, bench::FrameScene& scene, QQuickItem* slot) {
  const auto cycle = [&] {
    slot->setProperty("active", true);
    scene.waitForFrame();
    slot->setProperty("active", false);
    scene.waitForFrame();
    // The app's event loop deletes the closed content; the bench's bare event processing does not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  for (int i = 0; i < 5; ++i) cycle();
  const double before = bench::residentMb();
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) cycle();
  state.counters["grown_mb"] = bench::residentMb() - before;
}

struct SheetScene {
  bench::FrameScene scene;
  SheetScene() {
    scene.showInWindow("Vusk.Commands",
                       R"(Loader { objectName: "slot"; active: false; x: 200; y: 60
                            sourceComponent: Component { ShortcutsSheet {} } })");
  }
  QQuickItem* slot() { return scene.item(QStringLiteral("slot")); }
};

void BM_SheetOpen(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  SheetScene s;
  timeOpenings(state, s.scene, s.slot());
}
BENCHMARK(BM_SheetOpen)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A key at a time: "call", then back to nothing, then "new" and "in a doc".
void BM_SheetKeystroke(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  SheetScene s;
  s.slot()->setProperty("active", true);
  s.scene.waitForFrame();
  std::vector<QString> typed;
  for (const QString& word :
       {QStringLiteral("call"), QStringLiteral("new"), QStringLiteral("in a doc")}) {
    for (qsizetype n = 1; n <= word.size(); ++n) typed.push_back(word.left(n));
    for (qsizetype n = word.size() - 1; n >= 0; --n) typed.push_back(word.left(n));
  }
  timeTyping(state, s.scene, s.scene.item(QStringLiteral("search")), "text", typed);
}
BENCHMARK(BM_SheetKeystroke)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_SheetFiftyOpenings(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  SheetScene s;
  timeFiftyOpenings(state, s.scene, s.slot());
}
BENCHMARK(BM_SheetFiftyOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------------------------------------
// The command menu

constexpr int kMenuTasks = 10'000;
constexpr int kMenuProjects = 1'000;
constexpr int kMenuChannels = 2'000;
constexpr int kMenuDirect = 500;
constexpr int kMenuMembers = 5'000;
constexpr int kMenuPages = 5'000;
constexpr int kMenuLabels = 40;

const Uuid kMenuWorkspace = bench::numbered(1, 1);

// The tasks, their projects, labels and statuses in a cache; the rest straight into the model.
struct MenuWorkspace {
  bench::TempDir dir;
  bench::FrameScene scene;
  std::unique_ptr<shell::AppStates> owned = std::make_unique<shell::AppStates>(scene.core());
  shell::AppStates& states = *owned;

  MenuWorkspace() {
    auto client = bench::offline_client(dir.file("data"));
    bench::Changes changes;
    vusk::Workspace ws;
    ws.id = kMenuWorkspace;
    ws.name = "Big";
    ws.slug = "big";
    changes.add(ws);
    for (int i = 0; i < 7; ++i) {
      WorkflowState st;
      st.id = bench::numbered(std::uint64_t(i), 2);
      st.workspace_id = kMenuWorkspace;
      st.name = fmt::format("Status {}", i);
      st.color = "#5e6ad2";
      st.position = i;
      changes.add(st);
    }
    for (int i = 0; i < kMenuLabels; ++i)
      changes.add(Label{bench::numbered(std::uint64_t(i), 3), kMenuWorkspace,
                        fmt::format("Label {}", i), "#eb5757", ""});
    for (int i = 0; i < kMenuProjects; ++i) {
      Project p;
      p.id = bench::numbered(std::uint64_t(i), 4);
      p.workspace_id = kMenuWorkspace;
      p.name = fmt::format("Project {}", i);
      p.key = fmt::format("P{}", i);
      p.color = "#00f";
      changes.add(p);
    }
    for (int i = 0; i < kMenuTasks; ++i) {
      Issue t;
      t.id = bench::numbered(std::uint64_t(i), 6);
      t.workspace_id = kMenuWorkspace;
      t.number = i + 1;
      t.title = fmt::format("Task number {} with a title of usual length", i);
      t.state_id = bench::numbered(std::uint64_t(i % 7), 2);
      t.label_ids = {bench::numbered(std::uint64_t(i % kMenuLabels), 3)};
      t.project_id = bench::numbered(std::uint64_t(i % kMenuProjects), 4);
      t.sort_order = i;
      changes.add(t);
    }
    bench::seed_cache(*client, kMenuWorkspace, changes.all(), 1000,
                      bench::session_of(bench::numbered(0, 5)));
    client->stopLive();
    auto& m = scene.core();
    m.setWorkspaceId(kMenuWorkspace.str());
    m.setClient(client);

    Sidebar bar;
    for (int i = 0; i < kMenuProjects; ++i)
      bar.projects.push_back(test::nav(fmt::format("p{}", i), fmt::format("Project {}", i)));
    for (int i = 0; i < kMenuChannels; ++i)
      bar.channels.push_back(test::nav(fmt::format("c{}", i), fmt::format("channel-{}", i)));
    for (int i = 0; i < kMenuDirect; ++i) {
      bar.direct.push_back(test::nav(fmt::format("d{}", i), fmt::format("Person {}", i + 1)));
      bar.direct.back().online = i % 2 == 0;
    }
    m.setSidebar(bar);
    m.setMembers(bench::numberedMembers(kMenuMembers));
    DocsTree docs;
    for (int i = 0; i < kMenuPages; ++i)
      docs.tree.push_back(test::node(fmt::format("page{}", i), i % 10 == 0 ? 0 : 1, {}));
    states.docs.setDocs(docs);
  }
};

// Each query typed a key at a time, each prefix once: a project, a task, a channel, a direct
// message, a person, a doc, an action, a jump and nothing.
std::vector<QString> typedPrefixes() {
  std::vector<QString> out;
  for (const char* word : {"Project 512", "Task number 7421", "channel-1999", "Person 42",
                           "Person 4321", "page4242", "theme", "Go to", "zzqx"}) {
    const QString w = QString::fromLatin1(word);
    for (qsizetype n = 1; n <= w.size(); ++n) out.push_back(w.left(n));
  }
  return out;
}

void BM_MenuSections(benchmark::State& state) {
  MenuWorkspace w;
  commands::CommandMenuLogic menu(&w.scene.core());
  if (menu.issues().size() != std::size_t(kMenuTasks))
    return state.SkipWithError("the tasks were not read");
  const auto typed = typedPrefixes();
  std::size_t at = 0;
  std::vector<double> times;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    menu.setQuery(typed[at++ % typed.size()]);
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::ranges::sort(times);
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_MenuSections)->Iterations(int(5 * 60))->Unit(benchmark::kMillisecond);

// The sections of the people list of a group message (0) and of a task's assignee list (1), 5,000
// members each.
void BM_MenuPeopleLists(benchmark::State& state) {
  MenuWorkspace w;
  commands::CommandMenuLogic menu(&w.scene.core());
  commands::CommandItem list;
  list.run =
      commands::RunList{state.range(0) == 0 ? commands::peopleList()
                                            : commands::assigneeList(menu, menu.issues().front())};
  menu.run(list);
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto shown = menu.sections();
    rows = shown.front().items.size();
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MenuPeopleLists)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

// One opening without a window: the tasks read, their rows made, the first sections shown.
void BM_MenuState(benchmark::State& state) {
  MenuWorkspace w;
  for (auto _ : state) {
    commands::CommandMenuLogic menu(&w.scene.core());
    benchmark::DoNotOptimize(menu.flat().size());
  }
}
BENCHMARK(BM_MenuState)->Iterations(20)->Unit(benchmark::kMillisecond);

// The tasks read from the cache alone, as an opening reads them.
void BM_MenuAllIssues(benchmark::State& state) {
  MenuWorkspace w;
  for (auto _ : state) benchmark::DoNotOptimize(w.states.commands.allIssues().size());
}
BENCHMARK(BM_MenuAllIssues)->Iterations(20)->Unit(benchmark::kMillisecond);

struct MenuScene {
  MenuWorkspace w;
  MenuScene() {
    w.scene.showInWindow("Vusk.Commands",
                         R"(Loader { objectName: "slot"; active: false; x: 380; y: 60
                            sourceComponent: Component { CommandMenuView {} } })");
  }
  QQuickItem* slot() { return w.scene.item(QStringLiteral("slot")); }
};

void BM_MenuOpen(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  MenuScene s;
  timeOpenings(state, s.w.scene, s.slot());
}
BENCHMARK(BM_MenuOpen)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_MenuKeyToFrame(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  MenuScene s;
  s.slot()->setProperty("active", true);
  s.w.scene.waitForFrame();
  auto* menu = s.w.scene.item(QStringLiteral("commandMenu"));
  timeTyping(state, s.w.scene, menu->property("state_").value<QObject*>(), "query",
             typedPrefixes());
}
BENCHMARK(BM_MenuKeyToFrame)->UseManualTime()->Iterations(2 * 60)->Unit(benchmark::kMillisecond);

void BM_MenuFiftyOpenings(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  MenuScene s;
  timeFiftyOpenings(state, s.w.scene, s.slot());
}
BENCHMARK(BM_MenuFiftyOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }

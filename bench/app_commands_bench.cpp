// The commands at a big workspace's size (1,000 projects, 2,000 channels, 5,000 pages, a back
// stack of 100): every menu row's title and enabled state after one change of the model; and
// under an X display the shortcuts sheet opening, a key typed in its search, and fifty openings.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QQuickItem>
#include <string>
#include <vector>

#include "app/commands/CommandsState.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "bench/frame_scene.h"
#include "core/docs.h"
#include "core/sidebar.h"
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
  std::unique_ptr<shell::AppStates> owned = std::make_unique<shell::AppStates>(scene.model());
  shell::AppStates& states = *owned;
  std::unique_ptr<shell::ShellState> menus = std::make_unique<shell::ShellState>(&scene.model());
  shell::ShellState& shell = *menus;

  Workspace() {
    auto& m = scene.model();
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
  bench::FrameTimes times;
  for (auto _ : state) {
    s.slot()->setProperty("active", false);
    s.scene.waitForFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double spent = times.time([&] {
      s.slot()->setProperty("active", true);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_SheetOpen)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A key at a time: "call", then back to nothing, then "new" and "in a doc".
void BM_SheetKeystroke(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  SheetScene s;
  s.slot()->setProperty("active", true);
  s.scene.waitForFrame();
  auto* search = s.scene.item(QStringLiteral("search"));
  std::vector<QString> typed;
  for (const QString word :
       {QStringLiteral("call"), QStringLiteral("new"), QStringLiteral("in a doc")}) {
    for (qsizetype n = 1; n <= word.size(); ++n) typed.push_back(word.left(n));
    for (qsizetype n = word.size() - 1; n >= 0; --n) typed.push_back(word.left(n));
  }
  std::size_t at = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    const QString text = typed[at++ % typed.size()];
    const double spent = times.time([&] {
      search->setProperty("text", text);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_SheetKeystroke)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Fifty openings and closings after a first one; the memory is read after them.
void BM_SheetFiftyOpenings(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  SheetScene s;
  const auto cycle = [&] {
    s.slot()->setProperty("active", true);
    s.scene.waitForFrame();
    s.slot()->setProperty("active", false);
    s.scene.waitForFrame();
    // The app's event loop deletes the closed sheet; the bench's bare event processing does not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  for (int i = 0; i < 5; ++i) cycle();
  const double before = bench::residentMb();
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) cycle();
  state.counters["grown_mb"] = bench::residentMb() - before;
}
BENCHMARK(BM_SheetFiftyOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }

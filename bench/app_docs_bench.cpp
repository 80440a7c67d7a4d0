// A big docs tree in the docs sidebar and the trash, software-rendered under an X display (Xvfb):
// 2,000 nodes ten deep, 300 open folders, 200 favourites and 500 pages in the trash. The three
// sections' rows, the sidebar's reload after a rename (and the rows it announces), the docs
// space's first frame, a folder's toggle to its frame, and the tree and the trash scrolled.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QQuickItem>
#include <set>
#include <string>
#include <vector>

#include "app/docs/DocsSidebarLogic.h"
#include "app/docs/DocsState.h"
#include "app/plugins.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

// Depth-first, as the core gives it: each node followed by its subtree, up to ten deep; a third
// of the nodes are folders. The personal pages are the first 200, then a project's home with 100
// pages under it, then the workspace's tree.
struct BigTree {
  DocsTree docs;
  std::set<std::string> open;
};

std::vector<DocNode> walk(const std::string& prefix, int count, std::uint32_t seed,
                          std::optional<std::string> projectHome = {}) {
  std::vector<DocNode> out;
  std::vector<std::size_t> stack;  // the open chain of folders, by position in `out`
  std::uint32_t r = seed;
  auto next = [&r] { return r = r * 1664525u + 1013904223u; };
  for (int i = 0; i < count; ++i) {
    // Climb out at random, then put the node under the folder at the top of the chain.
    while (!stack.empty() && next() % 4 == 0) stack.pop_back();
    if (i > 0 && stack.empty() && projectHome) stack.push_back(0);
    DocNode n;
    n.id = prefix + std::to_string(i);
    n.title = "Page " + std::to_string(i) + " of the " + prefix + " tree";
    n.depth = std::uint32_t(stack.size());
    n.folder = n.depth < 9 && (i % 3 == 0) && !(projectHome && i == 0);
    if (!stack.empty()) {
      n.parent = out[stack.back()].id;
      out[stack.back()].hasChildren = true;
    }
    if (i == 0 && projectHome) n.projectId = projectHome;
    out.push_back(std::move(n));
    if (out.back().folder || (projectHome && i == 0)) stack.push_back(out.size() - 1);
  }
  return out;
}

BigTree bigTree() {
  BigTree t;
  t.docs.personal = walk("mine", 200, 7);
  t.docs.tree = walk("home", 100, 11, std::string("p1"));
  auto shared = walk("ws", 1700, 13);
  t.docs.tree.insert(t.docs.tree.end(), shared.begin(), shared.end());
  for (const auto* list : {&t.docs.personal, &t.docs.tree})
    for (const auto& n : *list)
      if (n.folder && n.hasChildren && t.open.size() < 300) t.open.insert(n.id);
  for (const auto& n : t.docs.tree)
    if (!n.folder && t.docs.favorites.size() < 200) {
      DocNode f = n;
      f.depth = 0;
      f.parent.reset();
      t.docs.favorites.push_back(std::move(f));
    }
  for (int i = 0; i < 500; ++i) {
    DocNode n;
    n.id = "gone" + std::to_string(i);
    n.title = "Trashed page " + std::to_string(i);
    n.folder = i % 5 == 0;
    t.docs.trash.push_back(std::move(n));
  }
  return t;
}

void BM_SectionRows(benchmark::State& state) {
  const BigTree t = bigTree();
  const auto selection = app::Destination::page(t.docs.favorites[50].id);
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto s = docs::docsSections(t.docs, t.open, selection);
    rows = s.favorites.size() + s.personal.size() + s.workspace.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * std::int64_t(rows));
}
BENCHMARK(BM_SectionRows)->Unit(benchmark::kMillisecond);

struct DocsScene {
  bench::FrameScene scene;
  docs::DocsState& docs = scene.keep(std::make_unique<docs::DocsState>(scene.core()));
  BigTree tree = bigTree();

  DocsScene() {
    docs.setDocs(tree.docs);
    docs.setOpenFolders(tree.open);
  }
  void show(const char* body) {
    const std::string qml = std::string(R"(import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Docs
Window {
    width: 1100; height: 900; color: Env.theme.window
    )") + body + "\n}\n";
    scene.show(qml.c_str());
  }
};

// The sidebar's reload after one title changed: the rows it announces, and its time.
void BM_RenameReload(benchmark::State& state) {
  DocsScene s;
  docs::DocsSidebarLogic sidebar;
  sidebar.setApp(&s.scene.core());
  int changed = 0;
  QObject::connect(
      sidebar.rows(), &QAbstractItemModel::dataChanged,
      [&](const QModelIndex& a, const QModelIndex& b) { changed += b.row() - a.row() + 1; });
  // A kept row announces a change only once a view read it: every row is read, as a view would.
  for (int i = 0; i < sidebar.rows()->rowCount(); ++i)
    (void)sidebar.rows()->data(sidebar.rows()->index(i, 0), app::KeyedList::FirstRole);
  // The workspace tree's first node, shown at the top.
  auto renamed = s.tree.docs;
  renamed.tree[100].title = "Renamed";
  bool flip = false;
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    changed = 0;
    const auto& next = (flip = !flip) ? renamed : s.tree.docs;
    state.ResumeTiming();
    s.docs.setDocs(next);
    rows = changed;
  }
  state.counters["rows_announced"] = rows;
  state.counters["rows"] = sidebar.rows()->rowCount();
}
BENCHMARK(BM_RenameReload)->Unit(benchmark::kMillisecond);

// The docs space opened: the sidebar made and its first frame on the screen.
void BM_SpaceOpen(benchmark::State& state) {
  DocsScene s;
  s.show(R"(Loader { objectName: "slot"; width: 280; height: parent.height; active: false
              sourceComponent: Component { DocsSidebar {} } })");
  auto* slot = s.scene.item(QStringLiteral("slot"));
  bench::FrameTimes times;
  for (auto _ : state) {
    slot->setProperty("active", false);
    s.scene.waitForFrame();
    const double spent = times.time([&] {
      slot->setProperty("active", true);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_SpaceOpen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// An open folder near the top with a subtree under it, closed and opened again, to its frame.
void BM_FolderToggle(benchmark::State& state) {
  DocsScene s;
  s.show(R"(DocsSidebar { objectName: "sidebar"; width: 280; height: parent.height })");
  std::string folder;
  for (const auto& n : s.tree.docs.tree)
    if (n.depth == 0 && s.tree.open.contains(n.id)) {
      folder = n.id;
      break;
    }
  bench::FrameTimes times;
  for (auto _ : state) {
    const double spent = times.time([&] {
      s.docs.toggleFolder(folder);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_FolderToggle)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_TreeScroll(benchmark::State& state) {
  DocsScene s;
  s.show(R"(DocsSidebar { width: 280; height: parent.height })");
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("docsList")));
}
BENCHMARK(BM_TreeScroll)->Arg(24)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TrashScroll(benchmark::State& state) {
  DocsScene s;
  s.show(R"(DocsTrashView { anchors.fill: parent })");
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("trashList")));
}
BENCHMARK(BM_TrashScroll)->Arg(24)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }

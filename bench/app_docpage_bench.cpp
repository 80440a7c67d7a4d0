// The doc page's data for the editor and its panes, at a big workspace's size: the editor's
// catalogue of 500 people, 2,000 pages, 5,000 tasks, 300 projects and 300 channels with its JSON,
// and the editor host's update over it (nothing sent when nothing changed, one catalogue per
// changed entry);
// the comments panel's threads (200 of 5 comments) in the editor's order; and the history's day
// groups and rows over 300 versions.

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <string>
#include <vector>

#include "app/docs/DocCommentsRules.h"
#include "app/docs/DocHistory.h"
#include "app/docs/DocPageLogic.h"
#include "app/docs/DocsState.h"
#include "app/docs/EditorBridge.h"
#include "app/kit/Days.h"
#include "app/richtext/RichTextState.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

std::vector<richtext::RefItem> bigCatalog() {
  using refs::RefKind;
  std::vector<richtext::RefItem> out;
  const auto add = [&](RefKind kind, int n, const char* what) {
    for (int i = 0; i < n; ++i) {
      richtext::RefItem item;
      item.kind = kind;
      item.id = QString("%1-%2").arg(what).arg(i);
      item.label = QString("%1 number %2").arg(what).arg(i);
      item.sub = i % 3 == 0 ? QString() : QString("Folder %1").arg(i % 40);
      if (kind == RefKind::task) {
        item.ident = QString("ENG-%1").arg(i);
        item.state =
            WorkflowStateRecord{"s", "In progress", StateKindRecord::started, "#F2C94C", 0.5};
      }
      if (kind == RefKind::person || kind == RefKind::project) item.color = QString("#5B7FE0");
      item.isPrivate = kind == RefKind::channel && i % 4 == 0;
      out.push_back(std::move(item));
    }
  };
  add(RefKind::person, 500, "person");
  add(RefKind::page, 2000, "page");
  add(RefKind::task, 5000, "task");
  add(RefKind::project, 300, "project");
  add(RefKind::channel, 300, "channel");
  return out;
}

// Every reload builds the catalogue anew and hands it over as JSON.
void BM_EditorCatalog(benchmark::State& state) {
  bench::FrameScene scene;
  auto& rich = scene.keep(std::make_unique<richtext::RichTextState>(scene.model()));
  auto& docs = scene.keep(std::make_unique<docs::DocsState>(scene.model()));
  const auto items = bigCatalog();
  rich.setCatalogSource([&] { return items; });
  std::size_t bytes = 0;
  for (auto _ : state) {
    const QByteArray json = QJsonDocument(docs.editorCatalogJson()).toJson(QJsonDocument::Compact);
    bytes = std::size_t(json.size());
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["entries"] = double(items.size());
  state.counters["json_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_EditorCatalog)->Unit(benchmark::kMillisecond);

// The maps alone, without the JSON.
void BM_EditorCatalogMaps(benchmark::State& state) {
  bench::FrameScene scene;
  auto& rich = scene.keep(std::make_unique<richtext::RichTextState>(scene.model()));
  auto& docs = scene.keep(std::make_unique<docs::DocsState>(scene.model()));
  const auto items = bigCatalog();
  rich.setCatalogSource([&] { return items; });
  for (auto _ : state) benchmark::DoNotOptimize(docs.editorCatalog());
}
BENCHMARK(BM_EditorCatalogMaps)->Unit(benchmark::kMillisecond);

// The panel's listing on each reload: the visible threads in the editor's order (a tenth
// unknown to it, a fifth resolved), the replies' authors and the summary line.
void BM_PanelThreads(benchmark::State& state) {
  std::vector<CommentThread> threads;
  std::vector<std::string> order;
  for (int t = 0; t < 200; ++t) {
    CommentThread thread;
    thread.id = "thread-" + std::to_string(t);
    thread.quote = "A quoted passage of the page, number " + std::to_string(t);
    thread.resolved = t % 5 == 0;
    for (int c = 0; c < 5; ++c)
      thread.comments.push_back({thread.id + "-" + std::to_string(c), "user-" + std::to_string(c),
                                 "Person " + std::to_string(c), "A comment's words", t * 10 + c});
    threads.push_back(std::move(thread));
    if (t % 10 != 0) order.push_back("thread-" + std::to_string((t * 7) % 200));
  }
  std::size_t shown = 0;
  for (auto _ : state) {
    const auto visible = docs::visibleThreads(threads, order, false, std::string("thread-5"));
    shown = visible.size();
    for (const auto& t : visible) {
      benchmark::DoNotOptimize(docs::replyAuthors(t));
      benchmark::DoNotOptimize(docs::repliesText(t));
    }
  }
  state.counters["threads"] = double(shown);
}
BENCHMARK(BM_PanelThreads)->Unit(benchmark::kMillisecond);

// The history's list: 300 versions over a year, grouped by day, each row's stamp and authors.
void BM_HistoryRows(benchmark::State& state) {
  const kit::Days days(QTimeZone("Europe/Berlin"),
                       [] { return QDateTime::fromSecsSinceEpoch(1'780'000'000); });
  std::vector<PageVersion> versions;
  for (int i = 0; i < 300; ++i)
    versions.push_back({"v" + std::to_string(i),
                        1'780'000'000 - i * 100'000,
                        1'780'000'000 - i * 100'000 + 60,
                        {"a", "b"},
                        {"Ada", "Grace"},
                        ""});
  std::size_t groups = 0;
  for (auto _ : state) {
    const auto grouped = docs::dayGroups(versions, days);
    groups = grouped.size();
    for (const auto& [label, list] : grouped)
      for (const auto& v : list) {
        benchmark::DoNotOptimize(docs::stamp(v.updatedAt, days));
        benchmark::DoNotOptimize(docs::authorLine(v, false));
      }
  }
  state.counters["groups"] = double(groups);
}
BENCHMARK(BM_HistoryRows)->Unit(benchmark::kMillisecond);

// The editor host of one page, loaded and ready, without a web view; it counts its scripts.
struct EditorHost {
  bench::FrameScene scene;
  richtext::RichTextState& rich =
      scene.keep(std::make_unique<richtext::RichTextState>(scene.model()));
  docs::DocsState& docs = scene.keep(std::make_unique<docs::DocsState>(scene.model()));
  std::vector<richtext::RefItem> items = bigCatalog();
  docs::DocPageLogic logic{scene.model(), "page-1"};
  int evaluated = 0;
  docs::EditorBridge bridge;

  EditorHost() {
    rich.setCatalogSource([this] { return items; });
    bridge.setApp(&scene.model());
    bridge.setPageId("page-1");
    bridge.setLogic(&logic);
    QObject::connect(&bridge, &docs::EditorBridge::evaluate,
                     [this](const QString&, bool) { ++evaluated; });
    bridge.attach();
    bridge.loadFinished();
    bridge.update();
    bridge.receive(QVariantMap{{"type", "ready"}});
    evaluated = 0;
  }
};

// An update with nothing changed (a theme, a command or the resolved switch moved it): every
// state compared, none sent.
void BM_UnchangedUpdate(benchmark::State& state) {
  EditorHost h;
  for (auto _ : state) h.bridge.update();
  state.counters["entries"] = double(h.items.size());
  state.counters["evaluated"] = double(h.evaluated);
}
BENCHMARK(BM_UnchangedUpdate)->Unit(benchmark::kMillisecond);

// A reload that changed nothing the page shows: the catalogue read again and compared, none sent.
void BM_UnchangedReloadUpdate(benchmark::State& state) {
  EditorHost h;
  for (auto _ : state) {
    h.scene.model().setReloads(h.scene.model().reloads() + 1);
    h.bridge.update();
  }
  state.counters["evaluated"] = double(h.evaluated);
}
BENCHMARK(BM_UnchangedReloadUpdate)->Unit(benchmark::kMillisecond);

// One entry renamed per reload: the catalogue goes once each time, nothing else.
void BM_ChangedEntryUpdate(benchmark::State& state) {
  EditorHost h;
  int n = 0;
  for (auto _ : state) {
    h.items[std::size_t(n) % h.items.size()].label = QString("renamed %1").arg(++n);
    h.scene.model().setReloads(h.scene.model().reloads() + 1);
    h.bridge.update();
  }
  state.counters["evaluated_per_update"] = double(h.evaluated) / double(n);
}
BENCHMARK(BM_ChangedEntryUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }

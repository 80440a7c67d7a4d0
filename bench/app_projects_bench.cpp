// The project page's rules at a big project's size: the activity roll-up and its day sections over
// 200 lines, the activity rows built from them, the docs tab's rows over 2,000 nodes ten deep, and
// the about text's paragraphs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <set>
#include <string>
#include <vector>

#include "app/docs/ProjectDocRows.h"
#include "app/kit/Days.h"
#include "app/projects/ProjectPage.h"
#include "app/projects/ProjectRules.h"

namespace vusk {
namespace {

const kit::Days& days() {
  static const QTimeZone zone("Europe/Berlin");
  static const kit::Days d(
      zone, [] { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), zone); },
      QLocale(QLocale::English, QLocale::UnitedStates));
  return d;
}

// 200 lines over three days by eight people, of every kind, moves to four statuses.
std::vector<ActivityRecord> lines() {
  std::vector<ActivityRecord> out;
  const std::int64_t noon = days().now().toSecsSinceEpoch();
  for (int i = 0; i < 200; ++i) {
    ActivityRecord r;
    r.id = "a" + std::to_string(1000 - i);
    r.kind = ActivityKindRecord(1 + i % 5);
    r.actorName = "Person " + std::to_string(i % 8);
    r.issueId = "i" + std::to_string(i);
    r.issueRef = "BIG-" + std::to_string(i);
    r.issueTitle = "Task number " + std::to_string(i);
    if (r.kind == ActivityKindRecord::moved) r.stateId = "s" + std::to_string(i % 4);
    if (r.kind == ActivityKindRecord::assigned && i % 3) r.assigneeName = "Person 2";
    r.createdAt = noon - i * 1300;
    out.push_back(std::move(r));
  }
  return out;
}

void BM_RollUpAndDays200(benchmark::State& state) {
  const auto ls = lines();
  std::size_t groups = 0, sections = 0;
  for (auto _ : state) {
    const auto g = projects::activity::rollUp(ls, days());
    const auto d = projects::activity::sections(g, days());
    groups = g.size();
    sections = d.size();
    benchmark::DoNotOptimize(d.data());
  }
  state.counters["groups"] = double(groups);
  state.counters["days"] = double(sections);
  state.SetItemsProcessed(state.iterations() * std::int64_t(ls.size()));
}
BENCHMARK(BM_RollUpAndDays200)->Unit(benchmark::kMicrosecond);

void BM_ActivityRows200(benchmark::State& state) {
  const auto ls = lines();
  std::vector<WorkflowStateRecord> states;
  for (int i = 0; i < 4; ++i)
    states.push_back({"s" + std::to_string(i), "Status " + std::to_string(i),
                      StateKindRecord::started, "#5e6ad2", 0.5});
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto built = projects::ActivityFeed::build(ls, states, 1000, {}, days());
    rows = built.size();
    benchmark::DoNotOptimize(built.data());
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * std::int64_t(ls.size()));
}
BENCHMARK(BM_ActivityRows200)->Unit(benchmark::kMicrosecond);

// The home, then chains ten deep: every fifth node a folder with children, half of them open.
std::vector<DocNode> tree(std::set<std::string>& open) {
  std::vector<DocNode> out;
  DocNode home;
  home.id = "home";
  home.depth = 0;
  home.hasChildren = true;
  out.push_back(home);
  std::vector<std::string> chain{"home"};
  for (int i = 1; i < 2000; ++i) {
    const std::size_t depth = 1 + std::size_t(i % 10);
    chain.resize(depth);
    DocNode n;
    n.id = "n" + std::to_string(i);
    n.title = "Page " + std::to_string(i);
    n.depth = std::uint32_t(depth);
    n.parent = chain.back();
    n.folder = i % 5 == 0;
    n.hasChildren = depth < 10;
    if (n.hasChildren && i % 2) open.insert(n.id);
    chain.push_back(n.id);
    out.push_back(std::move(n));
  }
  return out;
}

void BM_DocRows2000Depth10(benchmark::State& state) {
  std::set<std::string> open;
  const auto nodes = tree(open);
  std::size_t shown = 0;
  for (auto _ : state) {
    const auto rows = docs::projectDocRows(nodes, open, std::string("n7"));
    shown = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["nodes"] = double(nodes.size());
  state.counters["rows"] = double(shown);
  state.SetItemsProcessed(state.iterations() * std::int64_t(nodes.size()));
}
BENCHMARK(BM_DocRows2000Depth10)->Unit(benchmark::kMicrosecond);

void BM_AboutLayout(benchmark::State& state) {
  QString text;
  for (int i = 0; i < 20; ++i)
    text += QStringLiteral(
                "Goal: ship part %1\nWhy: the tables are wrong\n\nA plain paragraph of "
                "some length that explains the part in prose.\n\n")
                .arg(i);
  for (auto _ : state) {
    const auto ps = projects::about::layout(text);
    for (const auto& p : ps) benchmark::DoNotOptimize(projects::about::html(p, "#000000"));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()) * 2);
}
BENCHMARK(BM_AboutLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

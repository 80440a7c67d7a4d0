// Rich text at a workspace's size (2,000 people, 3,000 pages, 10,000 tasks): cutting a body into
// pieces, a body of many brackets, ranking the catalogue per keystroke, and the editor's work per
// keystroke on a long text with many references.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>

#include "app/richtext/ChipEditor.h"
#include "app/richtext/Text16.h"
#include "protocol/refs.h"

using namespace vusk;
using namespace vusk::richtext;
using refs::RefKind;

namespace {

// Times the text parser and the chip editor on made-up data that is the same in every run. The
// helpers build names, ids and one list of references; each benchmark prepares its input before
// its loop, so only parsing or editing is timed. The parser benchmarks call refs::pieces directly,
// while the editor ones drive a ChipEditor through setDisplay and then read results() or markup()
// back.
QString idOf(int kind, int n) {
  return QString("0190b8a4-7c2e-7d3a-9f41-%1%2")
      .arg(kind, 2, 10, QChar('0'))
      .arg(n, 10, 10, QChar('0'));
}

// First and last names pair up again every 80 entries, so the number at the end is what keeps each
// name unique: 0 gives "Ann Lee 0" and 80 gives "Ann Lee 80".
std::vector<QString> peopleNames() {
  static const char* first[] = {"Ann", "Bob", "Cleo", "Dev", "Eli",
                                "Fay", "Gus", "Hal",  "Ida", "Jo"};
  static const char* last[] = {"Lee", "Moss", "Nash", "Ortiz", "Price", "Quinn", "Ruiz", "Shaw"};
  std::vector<QString> out;
  for (int i = 0; i < 2000; ++i)
    out.push_back(QString("%1 %2 %3").arg(first[i % 10]).arg(last[(i / 10) % 8]).arg(i));
  return out;
}

// The order matters to BM_EditorKeystroke, which finds tasks by position: people fill 0 to 1999,
// pages 2000 to 4999 and tasks 5000 to 14999.
std::vector<RefItem> catalogue() {
  std::vector<RefItem> out;
  for (const QString& name : peopleNames()) {
    RefItem p;
    p.kind = RefKind::person;
    p.id = idOf(0, static_cast<int>(out.size()));
    p.label = name;
    out.push_back(p);
  }
  for (int i = 0; i < 3000; ++i) {
    RefItem p;
    p.kind = RefKind::page;
    p.id = idOf(1, i);
    p.label = QString("Meeting notes week %1").arg(i);
    p.sub = QString("Folder %1").arg(i % 40);
    out.push_back(p);
  }
  for (int i = 0; i < 10000; ++i) {
    RefItem t;
    t.kind = RefKind::task;
    t.id = idOf(2, i);
    t.label = QString("Fix the login flow on screen %1").arg(i);
    t.ident = QString("WEB-%1").arg(i);
    t.sub = "Web";
    out.push_back(t);
  }
  return out;
}

void BM_Pieces300(benchmark::State& state) {
  auto names = peopleNames();
  // Longest first puts a name ahead of any shorter one it begins with, such as "Ann Lee 800"
  // before "Ann Lee 80".
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  std::vector<std::u16string> list;
  for (const QString& n : names) list.emplace_back(u16(n));
  const refs::MentionNames prepared(list);
  const QString page = "[Roadmap](vusk://page/" + idOf(1, 7) + ")";
  const QString task = "[WEB-12 Fix it](vusk://task/" + idOf(2, 12) + ")";
  QString body = "Morning @Ann Lee 0 and @Bob Moss 1, please look at " + page +
                 " before we ship; the task " + task + " is still open. ";
  while (body.size() < 300) body += "More words to read here. ";
  // Both links end within the first 217 characters, so the cut falls in the filler and leaves them
  // whole.
  body.truncate(300);
  for (auto _ : state) benchmark::DoNotOptimize(refs::pieces(u16(body), prepared));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * body.size() * 2);
}
BENCHMARK(BM_Pieces300)->Unit(benchmark::kMicrosecond);

void BM_ManyBrackets(benchmark::State& state) {
  // No bracket is ever closed. A parser that searched to the end from each one would take about 5
  // billion steps, so quadratic work would show here at once.
  const std::u16string text(100000, u'[');
  const refs::MentionNames names(std::vector<std::u16string>{u"Ann"});
  for (auto _ : state) benchmark::DoNotOptimize(refs::pieces(text, names));
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ManyBrackets)->Unit(benchmark::kMillisecond);

void BM_ResultsPerKeystroke(benchmark::State& state) {
  ChipEditor e;
  e.setCatalog(catalogue());
  const QStringList typed{"@f", "@fi", "@fix", "@fix ", "@fix l", "@fix lo", "@fix log"};
  int k = 0;
  for (auto _ : state) {
    // The query differs from the previous round's each time, so an answer kept from that round
    // would not fit.
    e.setDisplay(typed[k++ % typed.size()]);
    benchmark::DoNotOptimize(e.results());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResultsPerKeystroke)->Unit(benchmark::kMillisecond);

void BM_EditorKeystroke(benchmark::State& state) {
  std::vector<RefItem> items = catalogue();
  ChipEditor e;
  QString markup;
  for (int i = 0; i < 50; ++i) {
    // Skips the 2,000 people and 3,000 pages, so i = 0 picks task WEB-0. The editor itself is
    // never given the catalogue here.
    const RefItem& t = items[2000 + 3000 + static_cast<std::size_t>(i)];
    markup += "Words before the chip " + QString::number(i) + " [" + t.ident + " " + t.label +
              "](vusk://task/" + t.id + ") and after. ";
    while (markup.size() < (i + 1) * 100) markup += "x";
  }
  e.load(markup);
  while (e.display().size() < 5000) e.setDisplay(e.display() + "y");
  const QString base = e.display();
  int k = 0;
  for (auto _ : state) {
    // A letter typed in the middle, then the markup read as a send would.
    QString next = base;
    next.insert(2500, QChar('a' + (k++ % 26)));
    e.setDisplay(next);
    benchmark::DoNotOptimize(e.markup());
    // Takes the letter out again so that the text doesn't grow from round to round. This is a
    // second edit, hence two items per iteration below.
    e.setDisplay(base);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

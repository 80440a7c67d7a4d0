// A big project's tasks in the list and on the board, software-rendered at 1400x900 under an X
// display (Xvfb): the row model's diff after one move of 20,000 tasks, the list's first frame after
// the groups are set, a column of 1,000 cards and the board scrolled, a drag held over three
// columns and fifty cards, and the list's rows, painted and as the items they replaced, made and
// scrolled.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>
#include <string>
#include <utility>
#include <vector>

#include "app/model/QmlValue.h"
#include "app/model/TaskGadgets.h"
#include "app/plugins.h"
#include "app/tasks/IssueDetailRules.h"
#include "app/tasks/IssueListModel.h"
#include "app/tasks/TasksState.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

std::vector<WorkflowStateRecord> statuses() {
  std::vector<WorkflowStateRecord> out;
  const StateKindRecord kinds[] = {StateKindRecord::backlog,   StateKindRecord::unstarted,
                                   StateKindRecord::unstarted, StateKindRecord::started,
                                   StateKindRecord::started,   StateKindRecord::completed,
                                   StateKindRecord::canceled};
  for (int i = 0; i < 7; ++i)
    out.push_back(
        {"s" + std::to_string(i), "Status " + std::to_string(i), kinds[i], "#5e6ad2", 0.5});
  return out;
}

// `total` tasks over seven statuses, `first` of them in the first.
std::vector<IssueGroup> groups(int total, int first) {
  const auto states = statuses();
  std::vector<IssueGroup> out;
  for (const auto& s : states) out.push_back({s, {}});
  for (int i = 0; i < total; ++i) {
    const std::size_t g = i < first ? 0 : 1 + std::size_t(i - first) % 6;
    IssueRecord t;
    t.id = "t" + std::to_string(i);
    t.identifier = "BIG-" + std::to_string(i + 1);
    t.title = "Task number " + std::to_string(i) + " with a title of some length";
    t.state = states[g];
    t.priority = PriorityRecord(1 + i % 5);
    if (i % 3) t.size = SizeRecord(1 + i % 3);
    if (i % 4 == 0) t.dueDate = "2026-04-0" + std::to_string(1 + i % 9);
    if (i % 2) t.assigneeName = "Person " + std::to_string(i % 40);
    for (int l = 0; l < i % 4; ++l)
      t.labels.push_back({"l" + std::to_string(l), "Label " + std::to_string(l), "#0F766E"});
    out[g].issues.push_back(std::move(t));
  }
  return out;
}

void BM_ListDiffAfterOneMove(benchmark::State& state) {
  tasks::IssueListModel rows;
  auto base = groups(20'000, 2'000);
  rows.show(base);
  auto moved = base;
  auto t = moved[1].issues[10];
  moved[1].issues.erase(moved[1].issues.begin() + 10);
  t.state = moved[2].state;
  t.pending = true;
  moved[2].issues.insert(moved[2].issues.begin(), t);
  int changed = 0;
  QObject::connect(
      &rows, &QAbstractItemModel::dataChanged,
      [&](const QModelIndex& a, const QModelIndex& b) { changed += b.row() - a.row() + 1; });
  bool flip = false;
  for (auto _ : state) {
    // The copy stands for the state's own groups, which the list reads in place; making them and
    // dropping the ones before is the state's store, not the list's diff.
    state.PauseTiming();
    auto next = (flip = !flip) ? moved : base;
    changed = 0;
    state.ResumeTiming();
    auto before = rows.show(std::move(next));
    state.PauseTiming();
    before = {};
    state.ResumeTiming();
  }
  state.counters["rows"] = rows.count();
  state.counters["rows_changed"] = changed;
  state.SetItemsProcessed(state.iterations() * rows.count());
}
BENCHMARK(BM_ListDiffAfterOneMove)->Unit(benchmark::kMillisecond);

struct TaskScene {
  bench::FrameScene scene;
  tasks::TasksState& tasks = scene.keep(std::make_unique<tasks::TasksState>(scene.core()));

  void show(const std::string& body) { scene.showInWindow("Vusk.Tasks", body); }
};

void BM_ListFirstFrame(benchmark::State& state) {
  TaskScene s;
  s.show(R"(IssueList { objectName: "list"; anchors.fill: parent })");
  const auto big = groups(20'000, 3'000);
  bench::FrameTimes times;
  for (auto _ : state) {
    s.tasks.setIssueGroups({});
    s.scene.waitForFrame();
    const double spent = times.time([&] {
      s.tasks.setIssueGroups(big);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_ListFirstFrame)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

using bench::findItem;

// The items under `root` whose names start with `prefix`.
int itemsNamed(QQuickItem* root, const QString& prefix) {
  int n = root->objectName().startsWith(prefix) ? 1 : 0;
  for (QQuickItem* child : root->childItems()) n += itemsNamed(child, prefix);
  return n;
}

QQuickItem* cardsOf(bench::FrameScene& scene, const char* stateId) {
  auto* board = scene.item(QStringLiteral("board"));
  auto* column = findItem(board, QStringLiteral("column.") + QString::fromLatin1(stateId));
  auto* list = column ? findItem(column, QStringLiteral("cards")) : nullptr;
  if (!list) qFatal("no cards");
  return list;
}

void BM_BoardColumnScroll(benchmark::State& state) {
  TaskScene s;
  s.tasks.setWorkflowStates(statuses());
  s.tasks.setIssueGroups(groups(2'000, 1'000));
  s.show(R"(IssueBoard { objectName: "board"; anchors.fill: parent })");
  bench::scrollFrames(state, s.scene, cardsOf(s.scene, "s0"));
}
BENCHMARK(BM_BoardColumnScroll)
    ->Arg(24)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

void BM_BoardSideways(benchmark::State& state) {
  TaskScene s;
  s.tasks.setWorkflowStates(statuses());
  s.tasks.setIssueGroups(groups(2'000, 1'000));
  s.show(R"(IssueBoard { objectName: "boardView"; anchors.fill: parent })");
  // The board's own scroller, inside the view.
  auto* flick = findItem(s.scene.item(QStringLiteral("boardView")), QStringLiteral("board"));
  if (!flick) qFatal("no board scroller");
  const double range = flick->property("contentWidth").toDouble() - flick->width();
  double x = 0, direction = 1;
  bench::FrameTimes times;
  for (auto _ : state) {
    x += direction * 16;
    if (x > range || x < 0) {
      direction = -direction;
      x = std::clamp(x, 0.0, range);
    }
    const double spent = times.time([&] {
      flick->setProperty("contentX", x);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["board_px"] = range;
}
BENCHMARK(BM_BoardSideways)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// The drag card carried over three columns and fifty cards, one step a frame; the cards built
// before and after tell whether the drag made any.
void BM_BoardDrag(benchmark::State& state) {
  TaskScene s;
  s.tasks.setWorkflowStates(statuses());
  s.tasks.setIssueGroups(groups(2'000, 1'000));
  s.show(R"(IssueBoard { objectName: "boardView"; anchors.fill: parent })");
  auto* view = s.scene.item(QStringLiteral("boardView"));
  auto* preview = findItem(view->window()->contentItem(), QStringLiteral("dragPreview"));
  if (!preview) qFatal("no drag card");
  const auto cardCount = [&] { return itemsNamed(view, QStringLiteral("card.")); };
  const int before = cardCount();
  const QVariant issue = app::toQml(s.tasks.issueGroups()[0].issues[0]);
  QMetaObject::invokeMethod(preview, "start", Q_ARG(QVariant, issue),
                            Q_ARG(QVariant, QVariant(QPointF(100, 150))));
  s.scene.waitForFrame();
  // Three columns across (about 880 points) and down past fifty cards, back and forth.
  int step = 0;
  bench::FrameTimes times;
  std::vector<double> frames;
  for (auto _ : state) {
    const double t = (step++ % 200) / 199.0;
    const double u = t < 0.5 ? t * 2 : 2 - t * 2;
    const QPointF at(100 + 880 * u, 150 + 700 * u);
    const double spent = times.time([&] {
      QMetaObject::invokeMethod(preview, "follow", Q_ARG(QVariant, QVariant(at)));
      return s.scene.waitForFrame();
    });
    frames.push_back(spent);
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["p95_ms"] = bench::percentile(frames, 0.95);
  state.counters["cards_built_during"] = cardCount() - before;
  preview->setProperty("dragging", false);
}
BENCHMARK(BM_BoardDrag)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

// The task screen: a task with 30 sub-tasks, and an activity of 500 history entries and 50
// threads of three replies, one thread after every ten entries.
IssueDetail bigDetail() {
  const auto states = statuses();
  IssueDetail d;
  d.issue.id = "t0";
  d.issue.identifier = "BIG-1";
  d.issue.title = "A task with a long history";
  d.issue.description =
      "Words with a [BIG-2 Other](vusk://task/0190f000-0000-7000-8002-000000000002).";
  d.issue.state = states[3];
  d.issue.project = {"p1", "Big", "#c2410c"};
  d.issue.creatorName = "Person 1";
  d.issue.subIssueCount = 30;
  d.issue.subIssuesClosed = 10;
  for (int i = 0; i < 30; ++i) {
    IssueRecord sub;
    sub.id = "s" + std::to_string(i);
    sub.identifier = "BIG-" + std::to_string(100 + i);
    sub.title = "Sub-task " + std::to_string(i);
    sub.state = states[std::size_t(i % 7)];
    sub.parentId = "t0";
    d.subIssues.push_back(std::move(sub));
  }
  return d;
}

TaskActivity bigActivity(int events, int every) {
  TaskActivity a;
  for (int i = 0; i < events; ++i) {
    TaskEvent e;
    e.id = "e" + std::to_string(i);
    e.kind = TaskEventKind(i % 3);
    e.actorName = "Person " + std::to_string(i % 20);
    e.at = 1'773'000'000 + i * 60;
    e.stateId = "s" + std::to_string(i % 7);
    e.fromStateId = "s" + std::to_string((i + 1) % 7);
    a.events.push_back(std::move(e));
    if (every > 0 && i % every == every - 1) {
      TaskEvent c;
      c.id = "c" + std::to_string(i);
      c.kind = TaskEventKind::comment;
      c.actorName = "Person 2";
      c.at = e.at + 1;
      TaskThread t;
      t.comment = {.id = "c" + std::to_string(i), .authorName = "Person 2", .body = "A question"};
      for (int r = 0; r < 3; ++r)
        t.replies.push_back({.id = "r" + std::to_string(i) + "-" + std::to_string(r),
                             .authorName = "Person 3",
                             .body = "An answer"});
      c.thread = std::move(t);
      a.events.push_back(std::move(c));
    }
  }
  return a;
}

// Opening the task: the model gets the task and its activity, and the pane makes a new screen.
void BM_TaskScreenFirstFrame(benchmark::State& state) {
  TaskScene s;
  s.tasks.setWorkflowStates(statuses());
  s.show(R"(Loader {
        objectName: "pane"; anchors.fill: parent; active: false
        sourceComponent: IssueDetailView { screenId: "t0" }
    })");
  auto* pane = s.scene.item(QStringLiteral("pane"));
  const auto detail = bigDetail();
  // 0: the task without any activity, to tell the section's share.
  const auto activity = bigActivity(int(state.range(0)), 10);
  bench::FrameTimes times;
  double setMs = 0;
  // Read as the first frame is swapped in: what it showed, and the time it took; the frame wait
  // may go on to run the steps queued behind that frame.
  int firstRows = 0;
  int firstActivity = 0;
  std::vector<double> swapped;
  QElapsedTimer sinceSet;
  bool first = false;
  QObject::connect(pane->window(), &QQuickWindow::frameSwapped, pane, [&] {
    if (!std::exchange(first, false)) return;
    swapped.push_back(double(sinceSet.nsecsElapsed()) / 1e6);
    firstRows = itemsNamed(pane, QStringLiteral("sub."));
    firstActivity = itemsNamed(pane, QStringLiteral("activity"));
  });
  for (auto _ : state) {
    pane->setProperty("active", false);
    // The screen left goes for good, as it does between two turns of the app's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.tasks.setIssueDetail(std::nullopt);
    s.tasks.setTaskActivity(std::nullopt);
    s.scene.waitForFrame();
    const double spent = times.time([&] {
      QElapsedTimer set;
      set.start();
      sinceSet.start();
      first = true;
      s.tasks.setTaskActivity(activity);
      s.tasks.setIssueDetail(detail);
      setMs += double(set.nsecsElapsed()) / 1e6;
      pane->setProperty("active", true);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["swapped_median_ms"] = bench::percentile(swapped, 0.5);
  // Sub-task rows in the first frame; the rest follow a few a frame.
  state.counters["sub_rows_first"] = firstRows;
  // The activity section's items in the first frame: none while the sub-tasks to come fill the
  // screen below their heading.
  state.counters["activity_first"] = firstActivity;
  // The model's own share: storing the task and its activity.
  state.counters["store_ms"] = setMs / double(state.iterations());
  state.counters["events"] = double(activity.events.size());
}
BENCHMARK(BM_TaskScreenFirstFrame)
    ->Arg(500)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);

void BM_ActivityItems(benchmark::State& state) {
  const auto activity = bigActivity(5'000, int(state.range(0)));
  std::size_t items = 0;
  for (auto _ : state) {
    auto built = tasks::activityItems(activity.events, false, {});
    items = built.size();
    benchmark::DoNotOptimize(built);
  }
  state.counters["events"] = double(activity.events.size());
  state.counters["items"] = double(items);
  state.SetItemsProcessed(state.iterations() * std::int64_t(activity.events.size()));
}
BENCHMARK(BM_ActivityItems)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// Typing into the description: each key is one frame; the stored task is not read again and
// nothing is saved while the editor keeps the focus.
void BM_DescriptionTyping(benchmark::State& state) {
  TaskScene s;
  s.tasks.setWorkflowStates(statuses());
  s.tasks.setIssueDetail(bigDetail());
  s.tasks.setTaskActivity(bigActivity(500, 10));
  s.show(R"(IssueDetailView { objectName: "detail"; screenId: "t0"; anchors.fill: parent })");
  auto* field = findItem(s.scene.item(QStringLiteral("detail")), QStringLiteral("area"));
  if (!field) qFatal("no description field");
  field->forceActiveFocus();
  s.scene.waitForFrame();
  int reloads = 0;
  QObject::connect(&s.tasks, &tasks::TasksState::issueDetailChanged, [&] { ++reloads; });
  QObject::connect(&s.tasks, &tasks::TasksState::taskActivityChanged, [&] { ++reloads; });
  bench::FrameTimes times;
  int typed = 0;
  for (auto _ : state) {
    const double spent = times.time([&] {
      for (int i = 0; i < 100; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(field->window(), &press);
        QCoreApplication::sendEvent(field->window(), &release);
        ++typed;
      }
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["keys"] = typed;
  state.counters["reloads"] = reloads;
  state.counters["focused"] = field->hasActiveFocus();
}
BENCHMARK(BM_DescriptionTyping)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The list's task rows as the painted item the list draws (0) and as the items it replaced (1),
// the reference the painted one has to beat: 2,000 rows (about 30 on the screen) made to their
// first frame, then scrolled a few rows a frame, both with the list's reused delegates.
const char kRowDelegates[2][3200] = {
    R"(Item {
        required property int index
        width: rows.width
        height: face.implicitHeight
        IssueRowItem {
            id: face
            anchors.fill: parent
            issue: rows.issues[index % rows.issues.length]
            layoutScale: LayoutScale.value
            textScale: Env.textScale
            fontWeight: Env.fontWeight
            theme: Env.theme
            ink: Env.foreground
            background: Env.theme.window
            focusRing: false
        }
    })",
    R"(Item {
        id: row
        required property int index
        readonly property var issue: rows.issues[index % rows.issues.length]
        readonly property var sizes: IssueKit.listSizes(LayoutScale.value)
        width: rows.width
        height: Math.max(sizes.rowHeight, content.implicitHeight)
        Env.fontSize: 13
        Rectangle {
            anchors.fill: parent
            color: hover.hovered ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)
                                 : "transparent"
        }
        Row {
            id: content
            x: row.sizes.rowPadding
            width: row.width - 2 * row.sizes.rowPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: row.sizes.rowSpacing
            PriorityIcon { anchors.verticalCenter: parent.verticalCenter; priority: row.issue.priority; color: Env.theme.muted; size: 14 }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(row.sizes.keyWidth, implicitWidth)
                text: row.issue.identifier; size: 12; color: Env.theme.muted
            }
            StatusIcon { anchors.verticalCenter: parent.verticalCenter; status: row.issue.state; size: 14 }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, content.width - x - trailing.width
                                                         - Kit.r(12) - content.spacing))
                text: row.issue.title; maximumLineCount: 1; elide: Text.ElideRight
            }
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: row.sizes.rowPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: row.sizes.rowSpacing
            Repeater {
                model: row.issue.labels.slice(0, 3)
                LabelChip { required property var modelData; anchors.verticalCenter: parent.verticalCenter; label: modelData }
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: row.issue.size !== undefined && row.issue.size !== null
                visible: active
                sourceComponent: SizeBadge { sizeCase: row.issue.size != null ? row.issue.size : 1 }
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: row.issue.dueDate !== undefined && row.issue.dueDate !== null
                visible: active
                sourceComponent: DueChip { due: row.issue.dueDate != null ? row.issue.dueDate : ""; overdue: row.issue.overdue; size: 11 }
            }
            AssigneeAvatar { anchors.verticalCenter: parent.verticalCenter; name: row.issue.assigneeName; size: 20 }
        }
        HoverHandler { id: hover }
    })"};

bool windowed() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

struct RowsScene {
  TaskScene s;
  explicit RowsScene(int kind) {
    s.show(std::string(R"(ListView {
        id: rows; objectName: "rows"; anchors.fill: parent; reuseItems: true; model: 0
        property var issues: []
        delegate: )") +
           kRowDelegates[kind] + "\n    }");
    QVariantList issues;
    for (const auto& g : groups(200, 30))
      for (const auto& t : g.issues) issues.push_back(app::toQml(t));
    list()->setProperty("issues", issues);
  }
  [[nodiscard]] QQuickItem* list() const { return s.scene.item(QStringLiteral("rows")); }
};

void BM_RowsMade(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  RowsScene rows(int(state.range(0)));
  bench::rowsMadeFrames(state, rows.s.scene, rows.list(), 2000);
}
BENCHMARK(BM_RowsMade)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_RowsScroll(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  RowsScene rows(int(state.range(1)));
  state.SetLabel(bench::rendererName(rows.list()));
  rows.list()->setProperty("model", 2000);
  rows.s.scene.waitForFrame();
  bench::scrollFrames(
      state, [&] { return rows.s.scene.waitForFrame(); }, rows.list());
}
BENCHMARK(BM_RowsScroll)
    ->ArgNames({"step", "qml"})
    ->Args({120, 0})
    ->Args({120, 1})
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }

// The comment kit, software-rendered: a thread of one root comment and 300 replies opening (from
// making the view to its first frame on the screen), and a list of 500 comment rows and 500
// history rows scrolled frame by frame while the pointer stands over it, so each step hovers the
// row that moves under it. The bodies mention people and reference pages and tasks. Needs an X
// display (see bench/frame_scene.h).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QTimeZone>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/Days.h"
#include "app/model/SessionCore.h"
#include "app/richtext/Comments.h"
#include "app/richtext/RichTextState.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

constexpr int kMembers = 50;
constexpr int kPages = 100;
constexpr int kTasks = 200;
const QDateTime kNow(QDate(2026, 1, 14), QTime(15, 5), QTimeZone::utc());

std::string pageId(int i) { return fmt::format("0190b8a4-0000-7000-8000-{:012}", i); }
std::string taskId(int i) { return fmt::format("0190b8a5-0000-7000-8000-{:012}", i); }

std::vector<MemberRecord> members() { return bench::numberedMembers(kMembers); }

std::vector<richtext::RefItem> catalog() {
  std::vector<richtext::RefItem> out;
  for (int i = 0; i < kMembers; ++i) {
    richtext::RefItem p;
    p.kind = refs::RefKind::person;
    p.id = QString::fromStdString(fmt::format("u{}", i));
    p.label = QString::fromStdString(fmt::format("Person {}", i));
    out.push_back(std::move(p));
  }
  for (int i = 0; i < kPages; ++i) {
    richtext::RefItem p;
    p.kind = refs::RefKind::page;
    p.id = QString::fromStdString(pageId(i));
    p.label = QString::fromStdString(fmt::format("Page {}", i));
    out.push_back(std::move(p));
  }
  for (int i = 0; i < kTasks; ++i) {
    richtext::RefItem t;
    t.kind = refs::RefKind::task;
    t.id = QString::fromStdString(taskId(i));
    t.ident = QString::fromStdString(fmt::format("ABC-{}", i));
    t.label = QString::fromStdString(fmt::format("Task number {}", i));
    out.push_back(std::move(t));
  }
  return out;
}

// A comment of 40 to 200 characters mentioning a person and referencing a page and a task.
richtext::ThreadComment comment(int i) {
  static const char* const kWords[] = {"the",  "release", "notes",  "need", "another",
                                       "pass", "before",  "Friday", "and",  "we"};
  std::string text;
  const std::size_t length = 40 + static_cast<std::size_t>((i * 37) % 160);
  for (int w = 0; text.size() < length; ++w) {
    if (!text.empty()) text += ' ';
    text += kWords[(i * 7 + w * 3) % 10];
  }
  text = fmt::format("@Person {} {} [Page {}](vusk://page/{}) and [ABC-{} Task](vusk://task/{})",
                     1 + i % (kMembers - 1), text, i % kPages, pageId(i % kPages), i % kTasks,
                     taskId(i % kTasks));
  richtext::ThreadComment c;
  c.id = QString::fromStdString(fmt::format("c{}", i));
  c.authorId = QString::fromStdString(fmt::format("u{}", i % kMembers));
  c.authorName = QString::fromStdString(fmt::format("Person {}", i % kMembers));
  c.body = QString::fromStdString(text);
  c.at = kNow.toSecsSinceEpoch() - 60 * (1000 - i);
  c.edited = i % 7 == 0;
  c.mine = i % 5 == 0;
  return c;
}

QVariantList comments(int from, int count) {
  QVariantList out;
  for (int i = from; i < from + count; ++i) out << QVariant::fromValue(comment(i));
  return out;
}

void prepare(bench::FrameScene& scene) {
  kit::Days::pinShared(kNow);
  scene.core().setMembers(members());
  auto& richtext = scene.keep(std::make_unique<richtext::RichTextState>(scene.core()));
  const std::vector<richtext::RefItem> items = catalog();
  richtext.setCatalogSource([items] { return items; });
}

const char kThreadScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
Window {
    width: 1000; height: 1000
    color: Env.theme.window
    Item { objectName: "host"; anchors.fill: parent }
}
)";

const char kThread[] = R"(
import QtQuick
import Vusk.RichText
CommentThreadView {
    width: 640
    replyLine: true
    actions: CommentKit.actions(function(c) { return "" }, function(c, m) { return false },
                                function(c) {})
    root: threadRoot
    replies: threadReplies
}
)";

// From making the view to its first frame, the thread's reply list filled when it is made.
void BM_ThreadOpen(benchmark::State& state) {
  bench::FrameScene scene;
  prepare(scene);
  scene.engine().rootContext()->setContextProperty(QStringLiteral("threadRoot"),
                                                   QVariant::fromValue(comment(0)));
  scene.engine().rootContext()->setContextProperty(QStringLiteral("threadReplies"),
                                                   comments(1, int(state.range(0))));
  scene.show(kThreadScene);
  QQuickItem* host = scene.item(QStringLiteral("host"));
  QQmlComponent component(&scene.engine());
  component.setData(kThread, QUrl(QStringLiteral("qrc:/bench/Thread.qml")));
  bench::FrameTimes times;
  for (auto _ : state) {
    std::unique_ptr<QQuickItem> view;
    const double spent = times.time([&] {
      view.reset(qobject_cast<QQuickItem*>(component.create()));
      if (!view) qFatal("%s", qPrintable(component.errorString()));
      view->setParentItem(host);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
    view.reset();
    scene.waitForFrame();
  }
  times.report(state);
}
BENCHMARK(BM_ThreadOpen)->Arg(300)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

const char kFeedScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
import Vusk.RichText
Window {
    width: 1000; height: 1000
    color: Env.theme.window
    readonly property var actions: CommentKit.actions(function(c) { return "" },
        function(c, m) { return false }, function(c) {})
    ListView {
        objectName: "list"
        x: 40
        width: 640
        height: parent.height
        model: feed
        delegate: Loader {
            required property int index
            required property var modelData
            width: ListView.view.width
            sourceComponent: index % 2 === 0 ? commentEntry : historyEntry
        }
    }
    Component {
        id: commentEntry
        CommentRow {
            comment: parent.modelData
            size: 24
            actions: window.actions
            reply: function() {}
        }
    }
    Component {
        id: historyEntry
        HistoryRow {
            at: parent.modelData.at
            time: parent.index % 4 === 1 ? CommentKit.Inline : CommentKit.Trailing
            expanded: parent.index % 8 === 3 ? true : undefined
            icon: Component { Avatar { name: "Person 3"; size: 16 } }
            content: Component {
                Row {
                    spacing: Kit.r(4)
                    HistoryName { name: "Person 3" }
                    VText { text: "moved it to" }
                    HistoryStatus { state: ({ name: "In Progress", kind: 2, color: "#F2C94C", progress: 0.5 }) }
                }
            }
        }
    }
    id: window
}
)";

// One step of state.range(0) pixels, with the pointer moved by one pixel over the list at each.
void BM_FeedScrollHover(benchmark::State& state) {
  bench::FrameScene scene;
  prepare(scene);
  scene.engine().rootContext()->setContextProperty(QStringLiteral("feed"), comments(0, 1000));
  scene.show(kFeedScene);
  QQuickItem* list = scene.item(QStringLiteral("list"));
  auto* window = list->window();
  const auto range = [list] { return list->property("contentHeight").toDouble() - list->height(); };
  const double step = static_cast<double>(state.range(0));
  double y = 0;
  double direction = 1;
  int wiggle = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    const double limit = range();
    y += direction * step;
    if (y > limit || y < 0) {
      direction = -direction;
      y = std::clamp(y, 0.0, limit);
    }
    const double spent = times.time([&] {
      list->setProperty("contentY", y);
      const QPointF at(300 + (wiggle++ % 2), 500);
      QMouseEvent move(QEvent::MouseMove, at, at, window->mapToGlobal(at), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(window, &move);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["list_px"] = range();
}
BENCHMARK(BM_FeedScrollHover)
    ->Arg(12)
    ->Arg(40)
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }

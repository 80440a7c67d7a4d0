// A software-rendered scroll of 1,000 rich-text bodies in a list, a third of them with chips
// (mentions and references to pages and tasks), the rest plain, frame by frame. Each iteration
// moves the list by one step and waits for that frame to reach the screen; the counters give the
// median and the 90th percentile of the frame times in milliseconds, wall and thread CPU. Then
// the open row's message bodies, as the painted item the detail draws and as the rich text items
// it replaced, made to their first frame and scrolled.
// Needs an X display (see bench/frame_scene.h).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QQmlContext>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/model/SessionCore.h"
#include "app/richtext/RichTextState.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

constexpr int kBodies = 1000;
constexpr int kMembers = 200;
constexpr int kPages = 300;
constexpr int kTasks = 1000;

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
    WorkflowStateRecord s;
    s.name = "In Progress";
    s.kind = StateKindRecord::started;
    s.color = "#F2C94C";
    s.progress = 0.5;
    t.state = s;
    out.push_back(std::move(t));
  }
  return out;
}

// Bodies of 60 to 300 characters; every third one mentions a person and links a page or a task.
QStringList bodies() {
  static const char* const kWords[] = {"the",    "release", "notes",   "need",  "another",
                                       "pass",   "before",  "Friday",  "and",   "we",
                                       "should", "check",   "numbers", "again", "with",
                                       "design", "team",    "today",   "later", "please"};
  QStringList out;
  for (int i = 0; i < kBodies; ++i) {
    std::string text;
    const std::size_t length = 60 + static_cast<std::size_t>((i * 37) % 240);
    for (int w = 0; text.size() < length; ++w) {
      if (!text.empty()) text += ' ';
      text += kWords[(i * 7 + w * 3) % 20];
    }
    if (i % 3 == 0) {
      text =
          fmt::format("@Person {} {} [Page {}](vusk://page/{}) and [ABC-{} Task](vusk://task/{})",
                      1 + i % (kMembers - 1), text, i % kPages, pageId(i % kPages), i % kTasks,
                      taskId(i % kTasks));
    }
    out << QString::fromStdString(text);
  }
  return out;
}

// The members and the catalogue the chips read, and the bodies as `bodies`.
void seed(bench::FrameScene& scene) {
  scene.core().setMembers(members());
  auto& richtext = scene.keep(std::make_unique<richtext::RichTextState>(scene.core()));
  richtext.setCatalogSource([items = catalog()] { return items; });
  scene.engine().rootContext()->setContextProperty(QStringLiteral("bodies"), bodies());
}

const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
import Vusk.RichText
Window {
    width: 1000; height: 1000
    color: Env.theme.window
    ListView {
        objectName: "list"
        anchors.fill: parent
        model: bodies
        delegate: Item {
            required property string modelData
            width: ListView.view.width
            height: text.height + Kit.r(16)
            RichText {
                id: text
                x: Kit.r(16)
                y: Kit.r(8)
                width: parent.width - Kit.r(32)
                text: modelData
            }
        }
    }
}
)";

// One step of the given number of pixels per frame, down the list and back up.
void BM_RichTextScroll(benchmark::State& state) {
  bench::FrameScene scene;
  seed(scene);
  scene.show(kScene);
  bench::scrollFrames(state, scene, scene.item(QStringLiteral("list")));
}
BENCHMARK(BM_RichTextScroll)
    ->Arg(12)
    ->Arg(40)
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

// The bodies as the painted item the open row's detail draws (0) and as the rich text items it
// replaced (1), the reference the painted one has to beat: 100 of the bodies above stacked in a
// detail's width at the detail's size, made to their first frame, then scrolled a few lines a
// frame.
const char kBodyDelegates[2][700] = {
    R"(RichTextItem {
        required property int index
        width: column.width
        height: implicitHeight
        source: RichTextState
        size: 13
        lineHeight: 20
        text: bodies[index % bodies.length]
    })",
    R"(RichText {
        required property int index
        width: column.width
        size: 13
        lineHeight: 20
        selectable: false
        text: bodies[index % bodies.length]
    })"};

constexpr int kStacked = 100;

struct BodiesScene {
  bench::FrameScene scene;

  explicit BodiesScene(int kind) {
    seed(scene);
    scene.show((std::string(R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
import Vusk.RichText
Window {
    width: 1000; height: 1000
    color: Env.theme.window
    Flickable {
        objectName: "bodies"
        width: 680; height: parent.height
        contentHeight: column.height
        Column {
            id: column
            width: parent.width
            spacing: Kit.r(8)
            Repeater { objectName: "repeater"; model: 0; delegate: )") +
                kBodyDelegates[kind] + "\n    }\n    }\n    }\n}\n")
                   .c_str());
  }
  [[nodiscard]] QQuickItem* repeater() const { return scene.item(QStringLiteral("repeater")); }
};

void BM_BodiesMade(benchmark::State& state) {
  BodiesScene s(static_cast<int>(state.range(0)));
  bench::rowsMadeFrames(state, s.scene, s.repeater(), kStacked);
}
BENCHMARK(BM_BodiesMade)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_BodiesScroll(benchmark::State& state) {
  BodiesScene s(static_cast<int>(state.range(1)));
  state.SetLabel(bench::rendererName(s.repeater()));
  s.repeater()->setProperty("model", kStacked);
  s.scene.waitForFrame();
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("bodies")));
}
BENCHMARK(BM_BodiesScroll)
    ->ArgNames({"step", "qml"})
    ->Args({40, 0})
    ->Args({40, 1})
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }

// A software-rendered scroll of 1,000 rich-text bodies in a list, a third of them with chips
// (mentions and references to pages and tasks), the rest plain, frame by frame. Each iteration
// moves the list by one step and waits for that frame to reach the screen; the counters give the
// median and the 90th percentile of the frame times in milliseconds, wall and thread CPU.
//
// Needs an X display: run it under Xvfb, for example
//   xvfb-run -s '-screen 0 1600x1000x24' build/dev/bench/app_richtext_scroll_bench

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <time.h>

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/model/AppModel.h"
#include "app/richtext/RichTextState.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "bench/bench_support.h"

namespace vusk {
namespace {

constexpr int kBodies = 1000;
constexpr int kMembers = 200;
constexpr int kPages = 300;
constexpr int kTasks = 1000;

std::string pageId(int i) { return fmt::format("0190b8a4-0000-7000-8000-{:012}", i); }
std::string taskId(int i) { return fmt::format("0190b8a5-0000-7000-8000-{:012}", i); }

std::vector<MemberRecord> members() {
  std::vector<MemberRecord> out;
  for (int i = 0; i < kMembers; ++i) {
    MemberRecord m;
    m.userId = fmt::format("u{}", i);
    m.name = fmt::format("Person {}", i);
    m.isMe = i == 0;
    out.push_back(std::move(m));
  }
  return out;
}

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

double thread_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

class Scene {
 public:
  Scene() {
    app::AppEnv env;
    env.prefs = std::make_shared<app::Prefs>(QString::fromStdString(dir_.file("Vusk.conf")));
    env.info.dataRoot = dir_.path();
    env.makeClient = [](const std::string&, const std::string&) {
      return Result<std::shared_ptr<VuskClient>>(std::unexpected(CoreError::Storage{"none"}));
    };
    env.systemDark = [] { return false; };
    env.today = [] { return QDate(2026, 3, 14); };
    model_ = std::make_unique<app::AppModel>(std::move(env));
    app::AppModel::install(model_.get());
    SessionInfo session;
    session.userId = "u0";
    session.workspaces = {{"w1", "Big"}};
    model_->setSession(session);
    model_->setWorkspaceId("w1");
    model_->setMembers(members());
    state_ = std::make_unique<richtext::RichTextState>(*model_);
    const std::vector<richtext::RefItem> items = catalog();
    state_->setCatalogSource([items] { return items; });

    app::addModuleImportPath(engine_);
    engine_.rootContext()->setContextProperty(QStringLiteral("bodies"), bodies());
    QQmlComponent component(&engine_);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/RichTextScroll.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!window_) qFatal("%s", qPrintable(component.errorString()));
    QObject::connect(window_.get(), &QQuickWindow::frameSwapped, [this] { swapped_ = true; });
    window_->show();
    list_ = window_->findChild<QQuickItem*>(QStringLiteral("list"));
    if (!list_) qFatal("no list in the scene");
    waitForFrame();
  }
  ~Scene() {
    window_.reset();
    state_.reset();
    app::AppModel::install(nullptr);
  }

  [[nodiscard]] double range() const {
    return list_->property("contentHeight").toDouble() - list_->height();
  }
  void scrollTo(double y) { list_->setProperty("contentY", y); }
  // Runs events until the next frame is on the screen; false when none came within a second.
  bool waitForFrame() {
    swapped_ = false;
    QElapsedTimer waited;
    waited.start();
    while (!swapped_ && waited.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return swapped_;
  }

 private:
  bench::TempDir dir_;
  std::unique_ptr<app::AppModel> model_;
  std::unique_ptr<richtext::RichTextState> state_;
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* list_ = nullptr;
  bool swapped_ = false;
};

// One step of the given number of pixels per frame, down the list and back up. The list's height
// is an estimate until every delegate was made, so the range is read again at each turn.
void BM_RichTextScroll(benchmark::State& state) {
  Scene scene;
  const double step = static_cast<double>(state.range(0));
  double y = 0;
  double direction = 1;
  std::vector<double> wall;
  std::vector<double> cpu;
  int missed = 0;
  for (auto _ : state) {
    const double range = scene.range();
    y += direction * step;
    if (y > range || y < 0) {
      direction = -direction;
      y = std::clamp(y, 0.0, range);
    }
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = thread_ms();
    scene.scrollTo(y);
    if (!scene.waitForFrame()) ++missed;
    const double spent = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    cpu.push_back(thread_ms() - cpu0);
    wall.push_back(spent);
    state.SetIterationTime(spent / 1e3);
  }
  state.counters["median_ms"] = percentile(wall, 0.5);
  state.counters["p90_ms"] = percentile(wall, 0.9);
  state.counters["max_ms"] = percentile(wall, 1.0);
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
  state.counters["cpu_p90_ms"] = percentile(cpu, 0.9);
  state.counters["list_px"] = scene.range();
  state.counters["missed"] = missed;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RichTextScroll)
    ->Arg(12)
    ->Arg(40)
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  // Software frames on the X display; an update is drawn at once rather than after the idle wait.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// A software-rendered scroll of the chat space's list, frame by frame, over a workspace of 500
// channels (100 of them conversations), 300 projects (30 favourites) and 200 members. Each
// iteration moves the list by one step and waits for that frame to reach the screen; the counters
// give the median and the 90th percentile of the frame times in milliseconds, wall and thread CPU.
//
// Needs an X display: run it under Xvfb, for example
//   xvfb-run -s '-screen 0 1600x1000x24' build/dev/bench/app_sidebar_scroll_bench

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <time.h>

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/model/AppModel.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "bench/bench_support.h"
#include "core/chat.h"
#include "core/sidebar.h"

namespace vusk {
namespace {

constexpr int kChannels = 500;
constexpr int kConversations = 100;  // of the channels
constexpr int kProjects = 300;
constexpr int kFavorites = 30;
constexpr int kMembers = 200;

NavItem nav(std::string id, std::string title) {
  NavItem n;
  n.id = std::move(id);
  n.title = std::move(title);
  return n;
}

// What the core's read gives for the bench's workspace: every tenth channel muted, every fifth
// private, half of them with unread messages and some with mentions.
Sidebar bench_sidebar() {
  Sidebar s;
  s.workspaceName = "Big";
  for (int i = 0; i < kChannels; ++i) {
    const bool direct = i >= kChannels - kConversations;
    NavItem n = nav(fmt::format("c{}", i), direct ? fmt::format("Person {}", 1 + i % (kMembers - 1))
                                                  : fmt::format("channel-{}", i));
    n.muted = i % 10 == 0;
    if (i % 2 == 0) n.unread = 10;
    if (i % 2 == 0 && i % 7 == 3) n.mentions = 2;
    if (direct) {
      n.online = i % 3 == 0;
      if (i % 7 == 0) n.statusEmoji = ":palm_tree:";
      s.direct.push_back(std::move(n));
    } else {
      n.private_ = i % 5 == 0;
      s.channels.push_back(std::move(n));
    }
  }
  for (int i = 0; i < kProjects; ++i) {
    NavItem p = nav(fmt::format("p{}", i), fmt::format("Project {}", i));
    p.color = "#5e6ad2";
    if (i % (kProjects / kFavorites) == 0) s.favorites.push_back(p);
    s.projects.push_back(std::move(p));
  }
  for (const NavItem& n : s.channels) s.badge += n.mentions;
  for (const NavItem& n : s.direct)
    if (!n.muted) s.badge += n.unread;
  return s;
}

std::vector<MemberRecord> bench_members() {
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

const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
import Vusk.Sidebar
Window {
    width: 1000; height: 1000
    color: Env.theme.window
    Row {
        SpaceRail { width: TextSize.round(68 * Math.min(LayoutScale.value, 1.3)); height: 1000 }
        SidebarView { width: Kit.r(244); height: 1000 }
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
    model_->setMembers(bench_members());
    model_->setSidebar(bench_sidebar());
    model_->setSpace(app::AppSpace::chat);
    model_->setLiveStatus(LiveStatus::live);

    app::addModuleImportPath(engine_);
    QQmlComponent component(&engine_);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/ScrollScene.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!window_) qFatal("%s", qPrintable(component.errorString()));
    QObject::connect(window_.get(), &QQuickWindow::frameSwapped, [this] { swapped_ = true; });
    window_->show();
    list_ = window_->findChild<QQuickItem*>(QStringLiteral("entries"));
    if (!list_) qFatal("no list in the sidebar");
    waitForFrame();
  }
  ~Scene() {
    window_.reset();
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
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* list_ = nullptr;
  bool swapped_ = false;
};

// One step of the given number of pixels per frame, down the whole list and back up.
void BM_ChatSpaceScroll(benchmark::State& state) {
  Scene scene;
  const double step = static_cast<double>(state.range(0));
  const double range = scene.range();
  double y = 0;
  double direction = 1;
  std::vector<double> wall;
  std::vector<double> cpu;
  int missed = 0;
  for (auto _ : state) {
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
  state.counters["list_px"] = range;
  state.counters["missed"] = missed;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatSpaceScroll)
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

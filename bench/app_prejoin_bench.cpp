// The pre-join window: the microphone level of one 1024-frame block (and its allocations), and
// under an X display (Xvfb) the window's first frame on the scripted camera, the frames while the
// meter moves at about 47 readings a second, twenty quick camera, blur and device flips with
// the tracks they leave running, and the preview's painted figure and corners beside the Qt Quick
// Shapes that would draw them, with either renderer:
//   QT_QUICK_BACKEND=software xvfb-run -a -s '-screen 0 1600x1000x24'
//   build/rel/bench/app_prejoin_bench QT_QUICK_BACKEND=rhi LIBGL_ALWAYS_SOFTWARE=1 xvfb-run ...
//   (OpenGL on Mesa's rasterizer)

#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/calls/PrejoinMediaLogic.h"
#include "app/calls/PrejoinWindow.h"
#include "app/platform/media/LevelTap.h"
#include "app/plugins.h"
#include "bench/frame_scene.h"
#include "tests/support/media/FakeEngine.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vusk {
namespace {

using calls::PrejoinMediaLogic;

PrejoinMediaLogic::Devices benchDevices() {
  PrejoinMediaLogic::Devices d;
  d.cameras = [] { return QList<media::CameraDevice>{}; };
  d.defaultCamera = [] { return media::CameraDevice(); };
  d.inputs = [] {
    return std::vector<media::AudioDevice>{{"Desk microphone", "a"}, {"Headset", "b"}};
  };
  d.outputs = [] { return std::vector<media::AudioDevice>{{"Room speakers", "c"}}; };
  d.currentInput = [] { return media::AudioDevice{}; };
  d.currentOutput = [] { return media::AudioDevice{}; };
  d.systemMicName = [] { return QString(); };
  d.setInput = [](const media::AudioDevice&) {};
  d.setOutput = [](const media::AudioDevice&) {};
  d.meter = {};
  return d;
}

struct Unchanged final : media::VideoProcessor {
  QImage process(const QImage& frame) override { return frame; }
};

bool settleUntil(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  return done();
}

void BM_LevelOfABlock(benchmark::State& state) {
  float sink = 0;
  media::LevelTap tap(1, [&](float raw) { sink += raw; });
  std::vector<float> block(media::LevelTap::kFrames);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = float(i % 64) / 640.0f;
  const auto* bytes = reinterpret_cast<const char*>(block.data());
  const auto size = qsizetype(block.size() * sizeof(float));
  const long before = allocations.load();
  for (auto _ : state) {
    tap.feed(bytes, size);
    benchmark::DoNotOptimize(sink);
  }
  state.counters["allocations"] = double(allocations.load() - before);
  state.SetItemsProcessed(state.iterations() * media::LevelTap::kFrames);
}
BENCHMARK(BM_LevelOfABlock);

struct PrejoinScene {
  bench::FrameScene scene;
  std::shared_ptr<media::FakeEngine> engine = std::make_shared<media::FakeEngine>();
  PrejoinScene() {
    calls::PrejoinWindow::attach(&scene.engine(), nullptr, [this] {
      return std::make_unique<PrejoinMediaLogic>(engine, benchDevices(),
                                                 [] { return std::make_shared<Unchanged>(); });
    });
  }
  ~PrejoinScene() {
    calls::PrejoinWindow::detach();
    settleUntil([] { return false; }, 1100);  // the retired windows go
  }
  static calls::MeetingTarget target(int n) {
    calls::MeetingTarget t;
    t.eventId = "event-" + std::to_string(n);
    t.startsAt = 1773531000;
    t.endsAt = t.startsAt + 1800;
    t.title = "Punch card review";
    t.channelId = "c1";
    t.channelName = "#general";
    t.projectId = "p1";
    t.projectName = "Analytical Engine";
    t.projectColor = "#3E63DD";
    t.guests = 5;
    return t;
  }
};

void BM_OpenToFirstFrame(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return state.SkipWithError("needs an X display");
  PrejoinScene s;
  std::vector<double> times;
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    calls::PrejoinWindow::show(s.scene.core(), PrejoinScene::target(++n));
    QQuickWindow* w = calls::PrejoinWindow::window();
    bool swapped = false;
    if (w) QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] { swapped = true; });
    settleUntil([&] { return swapped; });
    times.push_back(double(t.nsecsElapsed()) / 1e6);
    state.SetIterationTime(times.back() / 1e3);
    calls::PrejoinWindow::close();
  }
  state.counters["median_ms"] = bench::percentile(times, 0.5);
  state.counters["max_ms"] = bench::percentile(times, 1.0);
}
BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MeterFrames(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return state.SkipWithError("needs an X display");
  PrejoinScene s;
  calls::PrejoinWindow::show(s.scene.core(), PrejoinScene::target(1));
  QQuickWindow* w = calls::PrejoinWindow::window();
  PrejoinMediaLogic* st = calls::PrejoinWindow::logic()->media();
  bool swapped = false;
  QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] { swapped = true; });
  settleUntil([&] { return st->previewShown(); });
  bench::FrameTimes frames;
  int i = 0;
  for (auto _ : state) {
    // About 47 readings a second: one each 21 ms, loud and quiet in turns.
    settleUntil([] { return false; }, 21);
    swapped = false;
    const double spent = frames.time([&] {
      st->applyLevel((++i % 6) < 3 ? 0.9f : 0.05f);
      return settleUntil([&] { return swapped; }, 200);
    });
    state.SetIterationTime(spent / 1e3);
  }
  frames.report(state);
  calls::PrejoinWindow::close();
}
BENCHMARK(BM_MeterFrames)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_QuickFlips(benchmark::State& state) {
  auto engine = std::make_shared<media::FakeEngine>();
  double running = 0, alive = 0;
  for (auto _ : state) {
    std::vector<std::weak_ptr<media::LocalVideoTrack>> seen;
    {
      PrejoinMediaLogic st(engine, benchDevices(), [] { return std::make_shared<Unchanged>(); });
      QObject::connect(&st, &PrejoinMediaLogic::previewChanged, &st, [&] {
        if (st.preview()) seen.push_back(st.preview());
      });
      st.begin();
      for (int k = 0; k < 20; ++k) {
        switch (k % 4) {
          case 0:
            st.flipCamera();
            break;
          case 1:
            st.flipBlur();
            break;
          case 2:
            st.pickMic(k % 2);
            break;
          default:
            st.flipCamera();
            break;
        }
      }
      settleUntil([&] { return st.previewShown(); });
      settleUntil([] { return false; }, 50);
      running = 0;
      for (const auto& t : seen)
        if (auto held = t.lock();
            held && static_cast<media::FakeVideoTrack*>(held.get())->running())
          ++running;
      st.end();
    }
    settleUntil(
        [&] { return std::ranges::all_of(seen, [](const auto& t) { return t.expired(); }); }, 500);
    alive = double(std::ranges::count_if(seen, [](const auto& t) { return !t.expired(); }));
  }
  state.counters["running_after_flips"] = running;
  state.counters["tracks_alive_after_end"] = alive;
}
BENCHMARK(BM_QuickFlips)->Iterations(5)->Unit(benchmark::kMillisecond);

// The preview's figure and corners as the painted items the view draws (0) and as Qt Quick
// Shapes drawing the same paths (1), the reference the painted ones have to beat: 48 previews
// (a figure of 220 x 230 under rounded corners of 12 on a 320 x 300 stage) made to their first
// frame, then recoloured once a frame, which redraws every figure and corner.
const char kPreviewDelegates[2][2600] = {
    R"(Rectangle {
        required property int index
        x: (index % 8) * 330; y: Math.floor(index / 8) * 310; width: 320; height: 300
        color: "#1A2540"
        PrejoinFigureItem {
            width: 220; height: 230
            anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter
            color: previews.ink
        }
        PrejoinCornersItem { anchors.fill: parent; radius: 12; color: previews.paper }
    })",
    R"(Rectangle {
        required property int index
        x: (index % 8) * 330; y: Math.floor(index / 8) * 310; width: 320; height: 300
        color: "#1A2540"
        Shape {
            width: 220; height: 230
            anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter
            layer.enabled: true; layer.samples: 4
            ShapePath {
                fillColor: previews.ink; strokeColor: "transparent"
                startX: 160; startY: 78
                PathArc { x: 60; y: 78; radiusX: 50; radiusY: 50 }
                PathArc { x: 160; y: 78; radiusX: 50; radiusY: 50 }
                PathMove { x: 20; y: 230 }
                PathCubic { control1X: 20; control1Y: 168; control2X: 60; control2Y: 130; x: 110; y: 130 }
                PathCubic { control1X: 160; control1Y: 130; control2X: 200; control2Y: 168; x: 200; y: 230 }
            }
        }
        Shape {
            anchors.fill: parent
            layer.enabled: true; layer.samples: 4
            ShapePath {
                fillColor: previews.paper; strokeColor: "transparent"; fillRule: ShapePath.OddEvenFill
                startX: 0; startY: 0
                PathLine { x: 320; y: 0 }
                PathLine { x: 320; y: 300 }
                PathLine { x: 0; y: 300 }
                PathLine { x: 0; y: 0 }
                PathMove { x: 12; y: 0 }
                PathLine { x: 308; y: 0 }
                PathArc { x: 320; y: 12; radiusX: 12; radiusY: 12 }
                PathLine { x: 320; y: 288 }
                PathArc { x: 308; y: 300; radiusX: 12; radiusY: 12 }
                PathLine { x: 12; y: 300 }
                PathArc { x: 0; y: 288; radiusX: 12; radiusY: 12 }
                PathLine { x: 0; y: 12 }
                PathArc { x: 12; y: 0; radiusX: 12; radiusY: 12 }
            }
        }
    })"};

class PreviewsScene {
 public:
  explicit PreviewsScene(int kind) {
    const std::string body = std::string(R"(Item {
        id: previews
        objectName: "previews"
        anchors.fill: parent
        property color ink: "#33476F"
        property color paper: "white"
        Repeater { objectName: "repeater"; model: 0; delegate: )") +
                             kPreviewDelegates[kind] + "\n        }\n    }";
    scene_.showInWindow("Vusk.Calls\nimport QtQuick.Shapes", body);
  }
  [[nodiscard]] QQuickItem* item(const char* name) const { return scene_.item(name); }
  bool waitForFrame() { return scene_.waitForFrame(); }
  [[nodiscard]] bench::FrameScene& frame() { return scene_; }

 private:
  bench::FrameScene scene_;
};

void BM_PreviewsMade(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return state.SkipWithError("needs an X display");
  PreviewsScene scene(int(state.range(0)));
  bench::rowsMadeFrames(state, scene.frame(), scene.item("repeater"), 48);
}
BENCHMARK(BM_PreviewsMade)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_PreviewsRecoloured(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return state.SkipWithError("needs an X display");
  PreviewsScene scene(int(state.range(0)));
  state.SetLabel(bench::rendererName(scene.item("previews")));
  scene.item("repeater")->setProperty("model", 48);
  scene.waitForFrame();
  QQuickItem* previews = scene.item("previews");
  bench::FrameTimes times;
  int n = 0;
  for (auto _ : state) {
    const double spent = times.time([&] {
      const bool odd = ++n % 2 != 0;
      previews->setProperty("ink", QColor(odd ? "#3A5080" : "#33476F"));
      previews->setProperty("paper", QColor(odd ? "#FEFEFE" : "#FFFFFF"));
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_PreviewsRecoloured)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }

// The pre-join window: the microphone level of one 1024-frame block (and its allocations), and
// under an X display (Xvfb) the window's first frame on the scripted camera, the frames while the
// meter moves at about 47 readings a second, and twenty quick camera, blur and device flips with
// the tracks they leave running.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/calls/LevelTap.h"
#include "app/calls/PrejoinMediaLogic.h"
#include "app/calls/PrejoinWindow.h"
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
  d.cameras = [] { return QList<QCameraDevice>{}; };
  d.defaultCamera = [] { return QCameraDevice(); };
  d.inputs = [] {
    return std::vector<media::AudioDevice>{{"Desk microphone", "a"}, {"Headset", "b"}};
  };
  d.outputs = [] { return std::vector<media::AudioDevice>{{"Room speakers", "c"}}; };
  d.currentInput = [] { return media::AudioDevice{}; };
  d.currentOutput = [] { return media::AudioDevice{}; };
  d.systemMicName = [] { return QString(); };
  d.setInput = [](const media::AudioDevice&) {};
  d.setOutput = [](const media::AudioDevice&) {};
  d.meterInput = [] { return QAudioDevice(); };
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
  calls::LevelTap tap(1, [&](float raw) { sink += raw; });
  std::vector<float> block(calls::LevelTap::kFrames);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = float(i % 64) / 640.0f;
  const auto* bytes = reinterpret_cast<const char*>(block.data());
  const auto size = qsizetype(block.size() * sizeof(float));
  const long before = allocations.load();
  for (auto _ : state) {
    tap.feed(bytes, size);
    benchmark::DoNotOptimize(sink);
  }
  state.counters["allocations"] = double(allocations.load() - before);
  state.SetItemsProcessed(state.iterations() * calls::LevelTap::kFrames);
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
    calls::PrejoinWindow::show(s.scene.model(), PrejoinScene::target(++n));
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
  calls::PrejoinWindow::show(s.scene.model(), PrejoinScene::target(1));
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

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }

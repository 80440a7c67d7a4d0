// The call window under an X display (Xvfb, software): "#random"'s huddle on a local server with
// 15 others in its room, 9 of them sending 640x360 pictures 30 times a second. The join to the
// window's first frame, the frames while 4 speaking changes a second restyle the rings, and the
// memory over 50 rounds of joining, shrinking to the mini player, showing and leaving.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "bench/frame_scene.h"
#include "bench/live_call.h"

namespace vusk {
namespace {

// The window's first frame after the join, and the frame that shows all sixteen tiles.
void BM_JoinToFirstFrame(benchmark::State& state) {
  LiveCall& l = live();
  std::vector<double> firsts, fulls, firstCpu;
  int missed = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = bench::thread_ms();
    l.join();
    bool swapped = false;
    QMetaObject::Connection frame;
    const bool came = settleOn([&] {
      if (!frame && calls::CallWindow::window())
        frame = QObject::connect(calls::CallWindow::window(), &QQuickWindow::frameSwapped, [&] {
          if (firstCpu.size() < firsts.size() + 1) firstCpu.push_back(bench::thread_ms() - cpu0);
          swapped = true;
        });
      return swapped;
    });
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    const bool all = settleOn([&] { return l.fullyIn(); });
    swapped = false;
    settleOn([&] { return swapped; }, 1000);
    const double fullMs = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(frame);
    state.SetIterationTime(firstMs / 1e3);
    firsts.push_back(firstMs);
    fulls.push_back(fullMs);
    if (!came || !all) ++missed;
    state.counters["cpu_ms"] = bench::thread_ms() - cpu0;
    state.PauseTiming();
    l.leave();
    state.ResumeTiming();
  }
  state.counters["first_frame_median_ms"] = bench::percentile(firsts, 0.5);
  state.counters["first_frame_max_ms"] = bench::percentile(firsts, 1.0);
  state.counters["all_tiles_frame_median_ms"] = bench::percentile(fulls, 0.5);
  // The main thread's own work to the first frame, which the machine's load does not stretch.
  state.counters["first_frame_cpu_median_ms"] = bench::percentile(firstCpu, 0.5);
  state.counters["missed"] = missed;
}
BENCHMARK(BM_JoinToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Each frame's time from its synchronisation to its swap, over three seconds of pictures while
// four speaking changes a second move among the others.
void BM_FramesWhileSpeaking(benchmark::State& state) {
  LiveCall& l = live();
  l.join();
  if (!settleOn([&] { return l.fullyIn() && calls::CallWindow::window(); }))
    qFatal("the call never filled");
  QQuickWindow* window = calls::CallWindow::window();
  std::vector<double> frames, gaps;
  int turn = 0;
  QTimer talk;
  talk.setInterval(250);
  QObject::connect(&talk, &QTimer::timeout, [&] {
    auto room = std::dynamic_pointer_cast<media::SocketRoom>(l.peers()[std::size_t(turn % 6)]);
    const bool on = (turn / 6) % 2 == 0;
    room->thread().post([room, on] { room->setLocalSpeaking(on); });
    ++turn;
  });
  const std::size_t tracks0 = l.engine().remotes();
  // The tiles' badges now: a delegate made again leaves its old badge gone.
  std::vector<QPointer<QQuickItem>> badges;
  const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
    if (item->objectName() == QLatin1String("badge")) badges.emplace_back(item);
    for (QQuickItem* child : item->childItems()) collect(child);
  };
  collect(window->contentItem());
  for (auto _ : state) {
    frames.clear();
    gaps.clear();
    const FrameRecorder recording(window, frames, gaps);
    talk.start();
    settleOn([] { return false; }, 3000);
    talk.stop();
  }
  state.counters["frames"] = double(frames.size());
  state.counters["median_ms"] = bench::percentile(frames, 0.5);
  state.counters["p90_ms"] = bench::percentile(frames, 0.9);
  state.counters["max_ms"] = bench::percentile(frames, 1.0);
  state.counters["over_33ms"] =
      double(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 33; }));
  state.counters["gap_median_ms"] = bench::percentile(gaps, 0.5);
  state.counters["gap_max_ms"] = bench::percentile(gaps, 1.0);
  state.counters["speaking_changes"] = turn;
  // A picture of the window as the frames left it, for a look by eye.
  if (const QString shot = qEnvironmentVariable("VUSK_CALLVIEW_SHOT"); !shot.isEmpty())
    window->grabWindow().save(shot);
  state.counters["new_tracks"] = double(l.engine().remotes() - tracks0);
  state.counters["tiles_remade"] =
      double(std::count_if(badges.begin(), badges.end(), [](const auto& b) { return !b; }));
  state.counters["tiles_watched"] = double(badges.size());
  l.leave();
}
BENCHMARK(BM_FramesWhileSpeaking)->Iterations(1)->Unit(benchmark::kMillisecond);

// The memory after each of 50 rounds of join, shrink, show and leave, against the first round's:
// 50 ms after the leave, while the round's windows wait out their second before they go, and
// once they are gone.
void BM_FiftyRounds(benchmark::State& state) {
  LiveCall& l = live();
  std::vector<double> memory, settled;
  double trimmed = 0;  // after the allocator gave back what it holds free
  qsizetype windows0 = 0;
  for (auto _ : state) {
    memory.clear();
    settled.clear();
    for (int round = 0; round < 50; ++round) {
      const qsizetype before = QGuiApplication::allWindows().size();
      l.join();
      if (!settleOn([&] { return l.fullyIn() && calls::CallWindow::window(); }))
        qFatal("the call never filled");
      calls::CallWindow::shrink();
      settleOn([] { return calls::MiniPlayerWindow::window() != nullptr; });
      settleOn([] { return false; }, 100);
      l.calls().showCallWindow();
      settleOn([] { return calls::CallWindow::window() != nullptr; });
      settleOn([] { return false; }, 100);
      l.leave();
      settleOn([] { return false; }, 50);
      memory.push_back(bench::residentMb());
      if (round == 0) windows0 = QGuiApplication::allWindows().size();
      settleOn([&] { return QGuiApplication::allWindows().size() <= before; }, 3000);
      settled.push_back(bench::residentMb());
    }
    state.counters["windows_round1"] = double(windows0);
    state.counters["windows_round50"] = double(QGuiApplication::allWindows().size());
    state.counters["sessions_left"] = double(l.calls().findChildren<calls::CallSession*>().size());
    QElapsedTimer trimming;
    trimming.start();
    malloc_trim(0);
    state.counters["trim_ms"] = double(trimming.nsecsElapsed()) / 1e6;
    trimmed = bench::residentMb();
  }
  state.counters["round10_mb"] = memory[9];
  state.counters["round25_mb"] = memory[24];
  state.counters["round50_trimmed_mb"] = trimmed;
  state.counters["round1_mb"] = memory.front();
  state.counters["round50_mb"] = memory.back();
  state.counters["growth_mb"] = memory.back() - memory.front();
  state.counters["max_growth_mb"] =
      *std::max_element(memory.begin(), memory.end()) - memory.front();
  state.counters["settled_round1_mb"] = settled.front();
  state.counters["settled_round50_mb"] = settled.back();
  state.counters["settled_growth_mb"] = settled.back() - settled.front();
  state.counters["settled_max_growth_mb"] =
      *std::max_element(settled.begin(), settled.end()) - settled.front();
}
BENCHMARK(BM_FiftyRounds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  return vusk::bench::runBenchmarks(argc, argv, {}, [] { vusk::liveSlot().reset(); });
}

// The media layer's costs: the background blur of one 1280 × 720 frame (the median is the
// figure; every sixth frame also looks for a face); the room's fan-out of one participant's state
// change to the 15 others of a 16-person room; and the memory of 16 rooms whose participants
// toggle their state 10 times a second (VUSK_BENCH_MINUTES long, 10 unless set), minute one
// against the end.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/media/BlurProcessor.h"
#include "app/platform/media/RtcEngine.h"
#include "app/platform/media/SocketRoom.h"
#include "localserver/media.h"
#include "localserver/server.h"

namespace vusk {
namespace {

using namespace std::chrono_literals;

// Times the media classes in one process: the blur and the server's room are called directly,
// while the memory and peer benchmarks run rooms against a local server. Those two keep one order:
// a workspace, a granted token for each participant, connect, a wait until they have joined, the
// measurement, then disconnect and a pause before the server goes. Watch carries the observer's
// times to the benchmark thread under a lock. Figures of interest leave as counters beside the
// library's own time.
QImage benchPicture() {
  QImage image(1280, 720, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The remainders keep each channel within 0 to 255 and give gradients with fine texture
    // instead of a flat picture: at x = 300, y = 2 the pixel is (44, 2, 88), since 600 % 256 = 88.
    for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x * y) % 256);
  }
  return image;
}

// Takes a sample per frame, because the library's time is a mean, which the slower frames with a
// face search would pull up. One processor serves the whole run, so its count of frames carries on
// from one to the next.
void BM_BlurFrame(benchmark::State& state) {
  media::BlurProcessor blur;  // the real face cascade: a sixth of the frames also look
  const QImage frame = benchPicture();
  std::vector<double> each;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(blur.process(frame));
    each.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::ranges::sort(each);
  // With an even number of samples this is the upper of the two middle ones: of 10, index 5, the
  // sixth smallest.
  state.counters["frame_median_ms"] = each[each.size() / 2];
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlurFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
      // The library passes one value per repetition in a const vector, so the sort needs a copy;
      // of five, index 2 is the exact middle.
      std::vector<double> s = v;
      std::ranges::sort(s);
      return s[s.size() / 2];
    });

// Takes the place of a participant's connection: it counts a message and drops its text, so that
// no socket's cost enters the figure.
struct CountingPeer final : local::MediaPeer {
  std::size_t frames = 0;
  void send(std::string) override { ++frames; }
  void close(std::uint16_t) override {}
};

// One state change relayed to a room of 16: what the server's io thread spends on it.
void BM_RoomFanOut(benchmark::State& state) {
  local::MediaRooms rooms({});
  const Uuid ws = Uuid::new_v7(), call = Uuid::new_v7();
  std::vector<std::shared_ptr<CountingPeer>> peers;
  for (int i = 0; i < 16; ++i) {
    auto peer = std::make_shared<CountingPeer>();
    const std::string token = rooms.grant(ws, call, Uuid::new_v7(), fmt::format("P{}", i));
    // A peer joins by sending its token as the first message. The doubled braces are fmt's escape
    // for single ones.
    rooms.received(peer, call, fmt::format(R"({{"token":"{}"}})", token));
    peers.push_back(std::move(peer));
  }
  bool hand = false;
  for (auto _ : state) {
    // Flipped before sending, so each message differs from the last: the first says hand "1" and
    // speaking true, the second an empty hand and speaking false.
    hand = !hand;
    rooms.received(peers[0], call,
                   fmt::format(R"({{"type":"state","attributes":{{"hand":"{}"}},"speaking":{}}})",
                               hand ? "1" : "", hand));
  }
  state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_RoomFanOut)->Unit(benchmark::kMicrosecond);

// Reads the kernel's own figure for this process, so it needs Linux's /proc; without the file or
// the line it gives 0. From "VmRSS:   51200 kB" the first six characters are cut, and stoul skips
// the blanks and stops before the unit, giving 51200.
std::size_t residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6));
  }
  return 0;
}

// Tracks with only a name, so no camera or screen is opened. The callbacks run inside the call
// itself, and a camera turned off is answered with null.
struct NoMedia final : media::RoomMedia {
  void camera(bool on, std::optional<media::CaptureOptions>, media::TrackDone done) override {
    done(on ? std::make_shared<media::NamedTrack>(Uuid::new_v7().str()) : nullptr);
  }
  void screenShare(bool, media::TrackDone done) override { done(nullptr); }
  std::shared_ptr<media::VideoTrack> remoteTrack(const std::string&,
                                                 const std::string& id) override {
    return std::make_shared<media::NamedTrack>(id);
  }
};

// 16 participants in one room through the local server, each flipping hand and camera 10 times a
// second; resident memory at minute one and at the end.
void BM_RoomsMemory(benchmark::State& state) {
  const char* minutesText = std::getenv("VUSK_BENCH_MINUTES");
  // Text that atof cannot read counts as 0 minutes, which skips the toggling loop.
  const double minutes = minutesText ? std::atof(minutesText) : 10.0;
  for (auto _ : state) {
    local::Server server;
    server.set_media_players(false);
    const Uuid ws = server.add_workspace("Bench"), call = Uuid::new_v7();
    media::EngineThread thread;
    std::vector<std::shared_ptr<media::Room>> rooms;
    for (int i = 0; i < 16; ++i) {
      auto room = media::SocketRoom::make(thread, std::make_unique<NoMedia>());
      room->connect(QString::fromStdString(server.media_room_url(call)),
                    server.grant_media(ws, call, Uuid::new_v7(), fmt::format("P{}", i)),
                    [](media::Outcome) {});
      rooms.push_back(std::move(room));
    }
    while (server.media_peers(call) < 16) std::this_thread::sleep_for(10ms);
    const auto start = std::chrono::steady_clock::now();
    std::size_t minuteOne = 0, ticks = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(minutes * 60)) {
      const bool on = ticks++ % 2 == 0;
      for (auto& room : rooms) {
        room->localParticipant()->setAttributes({{"hand", on ? "1" : ""}}, [](media::Outcome) {});
        room->localParticipant()->setCamera(on, std::nullopt, [](media::Outcome) {});
      }
      std::this_thread::sleep_for(100ms);
      // Zero means "not sampled yet", so the first reading at or after 60 seconds stays.
      if (!minuteOne && std::chrono::steady_clock::now() - start >= 60s) minuteOne = residentKiB();
    }
    // A run shorter than a minute has no such reading; both are then taken here, one after the
    // other.
    if (!minuteOne) minuteOne = residentKiB();
    const std::size_t end = residentKiB();
    state.counters["minute_one_KiB"] = static_cast<double>(minuteOne);
    state.counters["end_KiB"] = static_cast<double>(end);
    // Converted before subtracting: the sizes are unsigned, and a smaller end would wrap round to
    // a huge growth.
    state.counters["growth_KiB"] = static_cast<double>(end) - static_cast<double>(minuteOne);
    for (auto& room : rooms) room->disconnect();
    std::this_thread::sleep_for(200ms);
    rooms.clear();
  }
}
BENCHMARK(BM_RoomsMemory)->Iterations(1)->Unit(benchmark::kSecond);

// When the observed peer connections connect and hear audio.
struct Watch final : media::RtcObserver {
  std::mutex mu;
  std::condition_variable cv;
  std::optional<std::chrono::steady_clock::time_point> connected, heardAt;
  void peerConnected(const std::string&) override {
    std::lock_guard lock(mu);
    // Only the first connection counts; later ones leave the time as it is.
    if (!connected) connected = std::chrono::steady_clock::now();
    cv.notify_all();
  }
  void heard(const std::string&, double rms) override {
    // Levels under 0.05 are taken as silence, so packets before the tone do not set the time.
    if (rms < 0.05) return;
    std::lock_guard lock(mu);
    if (!heardAt) heardAt = std::chrono::steady_clock::now();
    cv.notify_all();
  }
  // Checks `done` with the lock held, so it may read the times directly. Returns false if it still
  // does not hold after 20 seconds.
  template <class F>
  bool wait(F done) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, 20s, done);
  }
};

// Two WebRTC peers: from the second one's welcome (when it sends its offer) to its peer
// connection's "connected"; then from its microphone turned on (a tone) to the first one's
// decoder hearing it.
void BM_RtcPeers(benchmark::State& state) {
  qputenv("VUSK_TEST_MEDIA", "1");
  std::vector<double> connects, ears;
  for (auto _ : state) {
    local::Server server;
    server.set_media_players(false);
    const Uuid ws = server.add_workspace("Bench"), call = Uuid::new_v7();
    auto watchA = std::make_shared<Watch>(), watchB = std::make_shared<Watch>();
    media::RtcEngine a, b;
    a.setObserver(watchA);
    b.setObserver(watchB);
    auto roomA = a.makeRoom(), roomB = b.makeRoom();
    std::promise<void> inA;
    roomA->connect(QString::fromStdString(server.media_room_url(call)),
                   server.grant_media(ws, call, Uuid::new_v7(), "A"),
                   [&](media::Outcome) { inA.set_value(); });
    // The first peer has to be in the room before the second one connects, or the second's welcome
    // would not mark the start of an offer to it.
    inA.get_future().wait();
    std::promise<std::chrono::steady_clock::time_point> inB;
    roomB->connect(QString::fromStdString(server.media_room_url(call)),
                   server.grant_media(ws, call, Uuid::new_v7(), "B"),
                   [&](media::Outcome) { inB.set_value(std::chrono::steady_clock::now()); });
    // The callback took this time itself, so the delay in waking this thread is not counted.
    const auto offered = inB.get_future().get();
    if (!watchB->wait([&] { return watchB->connected.has_value(); })) {
      state.SkipWithError("the peers did not connect");
      break;
    }
    connects.push_back(
        std::chrono::duration<double, std::milli>(*watchB->connected - offered).count());
    std::this_thread::sleep_for(300ms);  // the first packets and keyframes settle
    const auto spoke = std::chrono::steady_clock::now();
    roomB->localParticipant()->setMicrophone(true, [](media::Outcome) {});
    if (!watchA->wait([&] { return watchA->heardAt.has_value(); })) {
      state.SkipWithError("the tone was not heard");
      break;
    }
    ears.push_back(std::chrono::duration<double, std::milli>(*watchA->heardAt - spoke).count());
    roomA->disconnect();
    roomB->disconnect();
    std::this_thread::sleep_for(100ms);
  }
  auto median = [](std::vector<double> v) {
    // Empty when the first round broke off, where v[0] would be out of bounds.
    if (v.empty()) return 0.0;
    std::ranges::sort(v);
    return v[v.size() / 2];
  };
  state.counters["offer_to_connected_ms"] = median(connects);
  state.counters["mouth_to_ear_ms"] = median(ears);
}
BENCHMARK(BM_RtcPeers)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

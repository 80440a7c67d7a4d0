// The calls: a refresh of a hundred participants that changes nothing, the offered huddle
// among 200 live calls with a sidebar of 2,000 entries, and the grid's tile size for 100 tiles.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/calls/CallViews.h"
#include "app/calls/CallsState.h"
#include "app/shell/AppStates.h"
#include "bench/frame_scene.h"
#include "core/sidebar.h"
#include "tests/app/model/records.h"

namespace vusk {
namespace {

// A room that is connected and holds a fixed set of participants; it does nothing else.
struct StillParticipant : media::LocalParticipant {
  std::string who;
  explicit StillParticipant(std::string id) : who(std::move(id)) {}
  std::optional<std::string> identity() const override { return who; }
  std::optional<std::string> name() const override { return "Person " + who; }
  bool speaking() const override { return false; }
  std::map<std::string, std::string> attributes() const override { return {{"hand", ""}}; }
  bool microphoneEnabled() const override { return true; }
  bool cameraEnabled() const override { return false; }
  bool screenShareEnabled() const override { return false; }
  std::shared_ptr<media::VideoTrack> cameraTrack() const override { return nullptr; }
  std::shared_ptr<media::VideoTrack> screenShareTrack() const override { return nullptr; }
  void setMicrophone(bool, media::Done done) override { done({}); }
  void setCamera(bool, std::optional<media::CaptureOptions>, media::Done done) override {
    done({});
  }
  void setScreenShare(bool, media::Done done) override { done({}); }
  void setAttributes(std::map<std::string, std::string>, media::Done done) override { done({}); }
  void publishData(QByteArray, std::string, bool, media::Done done) override { done({}); }
};

struct StillRoom : media::Room {
  std::shared_ptr<StillParticipant> me = std::make_shared<StillParticipant>("me");
  std::map<std::string, std::shared_ptr<media::Participant>> others;
  void addDelegate(std::weak_ptr<media::RoomDelegate>) override {}
  void connect(QString, std::string, media::Done done) override { done({}); }
  void disconnect() override {}
  media::ConnectionState connectionState() const override {
    return media::ConnectionState::connected;
  }
  std::shared_ptr<media::LocalParticipant> localParticipant() const override { return me; }
  std::map<std::string, std::shared_ptr<media::Participant>> remoteParticipants() const override {
    return others;
  }
};

struct StillEngine : media::Engine {
  int people = 0;
  std::shared_ptr<media::Room> makeRoom() override {
    auto room = std::make_shared<StillRoom>();
    for (int i = 0; i < people; ++i) {
      const std::string id = fmt::format("u{:03}", i);
      room->others.emplace(id, std::make_shared<StillParticipant>(id));
    }
    return room;
  }
  std::shared_ptr<media::LocalVideoTrack> makeCameraTrack(
      media::CaptureOptions, std::shared_ptr<media::VideoProcessor>) override {
    return nullptr;
  }
};

void BM_RefreshHundredUnchanged(benchmark::State& state) {
  auto engine = std::make_shared<StillEngine>();
  engine->people = 100;
  JoinedCall joined;
  joined.call.id = "call";
  for (int i = 0; i < 100; i += 2)
    joined.call.people.push_back({fmt::format("u{:03}", 99 - i), "Listed", false, 0});
  calls::CallSession session(joined, engine);
  session.refresh();
  session.refresh();
  int told = 0;
  QObject::connect(&session, &calls::CallSession::tilesChanged, [&told] { ++told; });
  for (auto _ : state) session.refresh();
  state.counters["tiles"] = double(session.tiles().size());
  state.counters["notifications"] = double(told);
}
BENCHMARK(BM_RefreshHundredUnchanged)->Unit(benchmark::kMicrosecond);

void BM_HuddleInvite(benchmark::State& state) {
  bench::FrameScene scene;
  shell::AppStates states(scene.model());
  Sidebar bar;
  for (int i = 0; i < 1000; ++i) {
    bar.channels.push_back(test::nav(fmt::format("c{}", i), fmt::format("channel-{}", i)));
    bar.direct.push_back(test::nav(fmt::format("d{}", i), fmt::format("Person {}", i)));
  }
  scene.model().setSidebar(bar);
  std::vector<CallInfo> live;
  for (int i = 0; i < 200; ++i) {
    CallInfo c;
    c.id = fmt::format("call{}", i);
    c.kind = "huddle";
    c.channelId = fmt::format("c{}", i * 5);
    c.startedAt = 1000 + i % 37;
    c.startedById = "someone";
    for (int p = 0; p < 4; ++p) c.people.push_back({fmt::format("p{}", p), "P", false, 0});
    live.push_back(std::move(c));
  }
  states.calls.setLiveCalls(live);
  for (auto _ : state) benchmark::DoNotOptimize(states.calls.huddleInvite());
}
BENCHMARK(BM_HuddleInvite)->Unit(benchmark::kMicrosecond);

void BM_TileSizeHundred(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(calls::CallStage::tileSize(100, {1248, 640}, 10));
}
BENCHMARK(BM_TileSizeHundred)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }

// The calls: a refresh of a hundred participants that changes nothing, the calls' reload over the
// 50,000-object workspace (200 shown messages, 20 of them announcing calls, 40 live calls), the
// offered huddle among 200 live calls with a sidebar of 2,000 entries, and the grid's tile size for
// 100 tiles.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/calls/CallViews.h"
#include "app/calls/CallsState.h"
#include "app/chat/ChatState.h"
#include "app/model/SessionCore.h"
#include "app/shell/AppStates.h"
#include "bench/frame_scene.h"
#include "bench/reload_mix.h"
#include "bench/seeded_cache.h"
#include "core/calls.h"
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
  // The setters run `done` before they return and store nothing, so the getters answer the same
  // afterwards: microphoneEnabled() stays true after setMicrophone(false).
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
  // The delegate is dropped, so the room never tells the session of a change; a bench has to call
  // refresh() itself.
  void addDelegate(std::weak_ptr<media::RoomDelegate>) override {}
  void connect(QString, std::string, media::Done done) override { done({}); }
  void disconnect() override {}
  // Connected from the start, before connect() and after disconnect() too.
  media::ConnectionState connectionState() const override {
    return media::ConnectionState::connected;
  }
  std::shared_ptr<media::LocalParticipant> localParticipant() const override { return me; }
  std::map<std::string, std::shared_ptr<media::Participant>> remoteParticipants() const override {
    return others;
  }
};

struct StillEngine : media::Engine {
  // Set this before makeRoom() runs: a room takes its participants once, when it is made, and a
  // later change reaches only later rooms.
  int people = 0;
  std::shared_ptr<media::Room> makeRoom() override {
    auto room = std::make_shared<StillRoom>();
    for (int i = 0; i < people; ++i) {
      // Padded to three digits so that the map's text order is also number order (u002 before
      // u010), and so that the ids match those a bench lists in its call.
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
  // Lists the fifty odd ids from u099 down to u001: half of the room's people, in the reverse of
  // the room map's order and under another name than the room gives them.
  for (int i = 0; i < 100; i += 2)
    joined.call.people.push_back({fmt::format("u{:03}", 99 - i), "Listed", false, 0});
  calls::CallSession session(joined, engine);
  session.refresh();
  session.refresh();
  // Counted only from here, after two refreshes have settled the tiles, so what the first fill
  // announces stays out; a count above zero means a repeated refresh announced a change.
  int told = 0;
  QObject::connect(&session, &calls::CallSession::tilesChanged, [&told] { ++told; });
  for (auto _ : state) session.refresh();
  state.counters["tiles"] = double(session.tiles().size());
  state.counters["notifications"] = double(told);
}
BENCHMARK(BM_RefreshHundredUnchanged)->Unit(benchmark::kMicrosecond);

// The open channel's newest top-level messages: twenty of the 200 it shows announce a huddle,
// over since; forty huddles of other channels are live.
constexpr int kCallBodies = 20;
constexpr int kLiveCalls = 40;
// Steps back ten messages a call: k = 0 gives 2 below kOpenChannelMessages and k = 19 gives 192
// below, so all twenty fall within the last 200 numbers. A larger kCallBodies would leave that
// range.
int announcing_message(int k) { return kOpenChannelMessages - 2 - 10 * k; }
Uuid call_id(int n) { return numbered(static_cast<std::uint64_t>(n), 15); }

// The k-th call: the first twenty are the open channel's announced huddles, ended; the rest are
// live huddles of other channels, announced by messages not on screen. `extra` more people are in.
Call mix_call(int k, int extra = 0) {
  Call c;
  c.id = call_id(k);
  c.workspace_id = kWorkspace;
  // The remainder plus one runs from 1 to kChannels - 1, so a live call never lands in channel 0,
  // the one the fixture opens.
  c.channel_id = channel_id(k < kCallBodies ? 0 : 1 + k % (kChannels - 1));
  c.started_by = user_id(k % 50);
  c.started_at = DateTime::from_unix_seconds(1'700'100'000 + k);
  // An announced call points at the very message that callsFixture() rewrites; the number and the
  // 11 must stay the same in both places. The live ones count on from kMessages.
  c.message_id = numbered(
      static_cast<std::uint64_t>(k < kCallBodies ? announcing_message(k) : kMessages + k), 11);
  if (k < kCallBodies) c.ended_at = DateTime::from_unix_seconds(1'700'200'000 + k);
  // Consecutive users from k on, wrapping at 50: call 49 has users 49, 0 and 1. The first is the
  // one who started the call.
  for (int p = 0; p < 3 + extra; ++p)
    c.participants.push_back({user_id((k + p) % 50), c.started_at});
  return c;
}

// Members are destroyed from the last to the first, and the order matters: the states refer to the
// model, and the client's data lies in the temporary folder, which must go last.
struct CallsFixture {
  TempDir dir;
  std::shared_ptr<VuskClient> client;
  std::unique_ptr<app::SessionCore> model;
  std::unique_ptr<shell::AppStates> states;
};

std::unique_ptr<CallsFixture>& callsFixtureSlot() {
  static std::unique_ptr<CallsFixture> f;
  return f;
}

// Built at the first use and then shared by both reload benches, so the edits one of them writes
// are still in the cache when the other runs.
CallsFixture& callsFixture() {
  auto& slot = callsFixtureSlot();
  if (slot) return *slot;
  slot = std::make_unique<CallsFixture>();
  CallsFixture& f = *slot;
  std::vector<Change> changes = workspace_changes();
  for (Change& c : changes) {
    if (c.entity != EntityKind::message) continue;
    for (int k = 0; k < kCallBodies; ++k) {
      if (c.id != numbered(static_cast<std::uint64_t>(announcing_message(k)), 11)) continue;
      Message m = mix_message(announcing_message(k));
      m.body = "started a huddle";
      c.data = json::to_value(m);
    }
  }
  for (int k = 0; k < kCallBodies + kLiveCalls; ++k) {
    const Call call = mix_call(k);
    // The sequence goes on from the list's length: with n changes in it the new one gets n + 1, as
    // the size is read before push_back grows the list.
    changes.push_back({static_cast<std::int64_t>(changes.size()) + 1, EntityKind::call, call.id,
                       ChangeOp::upsert, json::to_value(call)});
  }
  f.client = bench::offline_client(f.dir.file("data"));
  bench::seed_cache(*f.client, kWorkspace, changes, kBatch, bench::session_of(kMe));
  app::AppEnv env;
  env.prefs = std::make_shared<app::Prefs>(QString::fromStdString(f.dir.file("Vusk.conf")));
  env.info.dataRoot = f.dir.path();
  auto client = f.client;
  // Hands over the seeded client whatever it is asked for, so the model reads the cache filled
  // above. The lambda holds its own share of the client.
  env.makeClient = [client](const std::string&, const std::string&) {
    return Result<std::shared_ptr<VuskClient>>(client);
  };
  env.systemDark = [] { return false; };
  env.today = [] { return QDate(2026, 3, 14); };
  f.model = std::make_unique<app::SessionCore>(std::move(env));
  f.states = std::make_unique<shell::AppStates>(*f.model);
  f.model->select(kWorkspace.str());
  f.client->stopLive();
  const auto open = app::Destination::channel(channel_id(0).str());
  f.model->setSelection(open);
  if (f.model->selection() != open) throw std::runtime_error("the channel did not open");
  // The first fill happens here, outside any timing.
  f.states->calls.reloadCalls();
  return f;
}

// What changes before each reload: a message of another channel (nothing the calls show), or one
// huddle's people (the live calls change and are told).
enum class CallsTouch { elsewhere, huddlePeople };

void reloadCallsWith(benchmark::State& state, CallsTouch touch) {
  CallsFixture& f = callsFixture();
  calls::CallsState& calls = f.states->calls;
  const std::size_t shown = f.states->chat.mainChat()->messages().size();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (touch == CallsTouch::elsewhere) {
      // Walks 1,000 messages, 13 numbers apart, all past the open channel's. Round 1000 returns to
      // the first, but the body carries the whole round number, so the text still differs.
      Message m = mix_message(kOpenChannelMessages + 1 + (round % 1000) * 13);
      m.body = fmt::format("Edited, round {}.", round);
      bench::apply_next(*f.client, kWorkspace, EntityKind::message, m.id, json::to_value(m));
    } else {
      // Rounds 0 to 39 give calls 20 to 59 four people each, rounds 40 to 79 give them five, then
      // four again. Within a run a call therefore never gets the same people twice in a row, and
      // the extras do not pile up.
      const Call c = mix_call(kCallBodies + round % kLiveCalls, 1 + round / kLiveCalls % 2);
      bench::apply_next(*f.client, kWorkspace, EntityKind::call, c.id, json::to_value(c));
    }
    ++round;
    state.ResumeTiming();
    calls.reloadCalls();
  }
  state.counters["shown_messages"] = double(shown);
  state.counters["cards"] = double(calls.callCards().size());
  state.counters["live_calls"] = double(calls.liveCalls().size());
}

void BM_ReloadCallsQuiet(benchmark::State& state) { reloadCallsWith(state, CallsTouch::elsewhere); }
BENCHMARK(BM_ReloadCallsQuiet)->Unit(benchmark::kMillisecond);

void BM_ReloadCallsHuddleChanged(benchmark::State& state) {
  reloadCallsWith(state, CallsTouch::huddlePeople);
}
BENCHMARK(BM_ReloadCallsHuddleChanged)->Unit(benchmark::kMillisecond);

void BM_HuddleInvite(benchmark::State& state) {
  // Declared before the states, which use its core and so must be destroyed first.
  bench::FrameScene scene;
  shell::AppStates states(scene.core());
  Sidebar bar;
  for (int i = 0; i < 1000; ++i) {
    bar.channels.push_back(test::nav(fmt::format("c{}", i), fmt::format("channel-{}", i)));
    bar.direct.push_back(test::nav(fmt::format("d{}", i), fmt::format("Person {}", i)));
  }
  scene.core().setSidebar(bar);
  std::vector<CallInfo> live;
  for (int i = 0; i < 200; ++i) {
    CallInfo c;
    c.id = fmt::format("call{}", i);
    c.kind = "huddle";
    // Every fifth channel, c0 to c995, so each huddle has its own entry among the sidebar's 1,000
    // channels.
    c.channelId = fmt::format("c{}", i * 5);
    // Start times repeat after 37 calls, so there are ties: calls 36, 73, 110, 147 and 184 share
    // the latest, 1036.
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
  // DoNotOptimize keeps the compiler from dropping a result nobody reads, and the work with it.
  for (auto _ : state) benchmark::DoNotOptimize(calls::CallStage::tileSize(100, {1248, 640}, 10));
}
BENCHMARK(BM_TileSizeHundred)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk

// The callback empties the slot; otherwise the static would keep the client, model and states
// until after main returns. When no reload bench ran, the slot is empty and the reset does
// nothing.
int main(int argc, char** argv) {
  return vusk::bench::runBenchmarks(argc, argv, {}, [] { vusk::callsFixtureSlot().reset(); });
}

// The call window under an X display (Xvfb, software): "#random"'s huddle on a local server with
// 15 others in its room, 9 of them sending 640x360 pictures 30 times a second. The join to the
// window's first frame, the frames while 4 speaking changes a second restyle the rings, and the
// memory over 50 rounds of joining, shrinking to the mini player, showing and leaving.
//
// The scripted engine plays the others; the person's own room hands out remote tracks the bench
// pushes pictures into, as a real engine's decoder would.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/calls/CallSession.h"
#include "app/calls/CallViews.h"
#include "app/calls/CallsState.h"
#include "app/platform/media/SocketRoom.h"
#include "app/platform/media/VideoFrames.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "bench/frame_scene.h"
#include "core/calls.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "tests/support/media/FakeEngine.h"

namespace vusk {
namespace {

constexpr int kOthers = 15;
constexpr int kSending = 9;

// A remote participant's picture as a decoder would hand it over.
class PushedTrack final : public media::FramedLocalTrack {
 public:
  PushedTrack() : FramedLocalTrack(nullptr) {}
  void start(media::Done done) override { done({}); }
  void stop(media::Done done) override { done({}); }
};

class ViewEngine;

class ViewMedia final : public media::RoomMedia {
 public:
  explicit ViewMedia(ViewEngine& engine) : engine_(engine) {}
  void camera(bool on, std::optional<media::CaptureOptions>, media::TrackDone done) override {
    done(on ? std::make_shared<PushedTrack>() : nullptr);
  }
  void screenShare(bool on, media::TrackDone done) override {
    done(on ? std::make_shared<PushedTrack>() : nullptr);
  }
  std::shared_ptr<media::VideoTrack> remoteTrack(const std::string&,
                                                 const std::string& id) override;

 private:
  ViewEngine& engine_;
};

// The person's own engine: every remote track it makes is kept, so the bench can feed it.
class ViewEngine final : public media::Engine {
 public:
  std::shared_ptr<media::Room> makeRoom() override {
    return media::SocketRoom::make(thread_, std::make_unique<ViewMedia>(*this));
  }
  std::shared_ptr<media::LocalVideoTrack> makeCameraTrack(
      media::CaptureOptions, std::shared_ptr<media::VideoProcessor>) override {
    return std::make_shared<PushedTrack>();
  }
  std::shared_ptr<PushedTrack> remote(const std::string& id) {
    std::lock_guard lock(mu_);
    auto& track = remotes_[id];
    if (!track) track = std::make_shared<PushedTrack>();
    return track;
  }
  void pushAll(const QImage& picture) {
    std::vector<std::shared_ptr<PushedTrack>> tracks;
    {
      std::lock_guard lock(mu_);
      for (auto& [id, t] : remotes_) tracks.push_back(t);
    }
    for (auto& t : tracks) t->push(picture);
  }
  std::size_t remotes() const {
    std::lock_guard lock(mu_);
    return remotes_.size();
  }

 private:
  media::EngineThread thread_;
  mutable std::mutex mu_;
  std::map<std::string, std::shared_ptr<PushedTrack>> remotes_;
};

std::shared_ptr<media::VideoTrack> ViewMedia::remoteTrack(const std::string&,
                                                          const std::string& id) {
  return engine_.remote(id);
}

bool settleOn(const std::function<bool()>& done, int ms = 10'000) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  return done();
}

// The demo workspace with Ada signed in and synced, Grace in "#random"'s huddle and 14 more in
// its room; the call windows made in the bench's engine.
class LiveCall {
 public:
  LiveCall() {
    server_.set_media_players(false);
    seed_ = local::seed_demo(server_);
    app::AppEnv env;
    env.prefs = std::make_shared<app::Prefs>(dir_.filePath(QStringLiteral("Vusk.conf")));
    env.info.dataRoot = dir_.path().toStdString();
    env.info.hostedServer = server_.url();
    env.makeClient = [this](const std::string& url, const std::string& folder) {
      return VuskClient::create(url, folder, options());
    };
    env.systemDark = [] { return false; };
    env.today = [] { return QDate::currentDate(); };
    env.prefs->setText("serverURL", server_.url());
    env.prefs->setText("workspace.last", seed_.workspace.str());
    env.prefs->sync();
    {
      auto client = VuskClient::create(server_.url(), folder("Vusk"), options());
      if (!client) qFatal("no client");
      if (!(*client)->signInDev("ada@vusk.test", "Ada Lovelace").wait()) qFatal("no sign-in");
      if (!(*client)->sync(seed_.workspace.str()).wait()) qFatal("no first sync");
    }
    calls::setCallEngine(engine_);
    model_ = std::make_unique<app::AppModel>(std::move(env));
    app::AppModel::install(model_.get());
    states_ = std::make_unique<shell::AppStates>(*model_);
    app::addModuleImportPath(qml_);
    calls::CallWindow::setEngine(&qml_);
    calls::installCallWindows();
    if (!settleOn([this] { return model_->client() && model_->workspaceId(); }))
      qFatal("the model never synced");

    // Grace starts the huddle, so the call stays while Ada comes and goes.
    auto grace = VuskClient::create(server_.url(), folder("Grace"), graceOptions());
    if (!grace) qFatal("no client for Grace");
    grace_ = *grace;
    if (!grace_->signInDev("grace@vusk.test", "Grace Hopper").wait()) qFatal("no sign-in");
    auto joined = grace_->joinHuddle(seed_.workspace.str(), seed_.random.str()).wait();
    if (!joined) qFatal("Grace could not join");
    call_ = *Uuid::parse(joined->call.id);
    enter(QString::fromStdString(joined->url), joined->token);
    for (int i = 1; i < kOthers; ++i) {
      const Uuid user = *Uuid::parse(fmt::format("0190a0e4-7b1c-7016-8000-{:012x}", i));
      enter(QString::fromStdString(server_.media_room_url(call_)),
            server_.grant_media(seed_.workspace, call_, user, fmt::format("Person {}", i)));
    }
    for (int i = 0; i < kSending; ++i) {
      bool done = false;
      peers_[std::size_t(i)]->localParticipant()->setCamera(
          true, media::CaptureOptions{}, [&done](media::Outcome) { done = true; });
      if (!settleOn([&done] { return done; })) qFatal("a camera did not start");
    }
    picture_ = QImage(640, 360, QImage::Format_RGB32);
    picture_.fill(QColor(80, 120, 160));
    sender_.setInterval(33);
    QObject::connect(&sender_, &QTimer::timeout, [this] { engine_->pushAll(picture_); });
    sender_.start();
  }
  ~LiveCall() {
    sender_.stop();
    if (states_->calls.session()) leave();
    for (auto& p : peers_) p->disconnect();
    peers_.clear();
    calls::callWindows() = {};
    calls::CallWindow::setEngine(nullptr);
    states_.reset();
    app::AppModel::install(nullptr);
    model_.reset();
    calls::setCallEngine(nullptr);
  }

  [[nodiscard]] calls::CallsState& calls() { return states_->calls; }
  [[nodiscard]] ViewEngine& engine() { return *engine_; }
  [[nodiscard]] std::deque<std::shared_ptr<media::Room>>& peers() { return peers_; }

  // Joins "#random"'s huddle: true once the window is up and every other shows as a tile.
  void join() { calls().joinHuddle(QString::fromStdString(seed_.random.str())); }
  [[nodiscard]] bool fullyIn() {
    auto* s = calls().session();
    return s && s->connected() && s->tiles().size() == std::size_t(kOthers + 1);
  }
  void leave() {
    calls().leaveCall();
    settleOn([this] { return !calls().session() && !calls::CallWindow::window(); });
  }

 private:
  [[nodiscard]] ClientOptions options() const {
    ClientOptions o;
    o.credentials = credentials_;
    return o;
  }
  [[nodiscard]] ClientOptions graceOptions() const {
    ClientOptions o;
    o.credentials = graceCredentials_;
    return o;
  }
  [[nodiscard]] std::string folder(const char* name) const {
    return dir_.filePath(QString::fromLatin1(name)).toStdString();
  }
  void enter(const QString& url, const std::string& token) {
    auto room = others_->makeRoom();
    bool done = false;
    room->connect(url, token, [&done](media::Outcome) { done = true; });
    if (!settleOn([&done] { return done; })) qFatal("a peer did not connect");
    peers_.push_back(std::move(room));
  }

  QTemporaryDir dir_;
  local::Server server_;
  local::Seed seed_;
  std::shared_ptr<MemoryCredentialStore> credentials_ = std::make_shared<MemoryCredentialStore>();
  std::shared_ptr<MemoryCredentialStore> graceCredentials_ =
      std::make_shared<MemoryCredentialStore>();
  std::shared_ptr<ViewEngine> engine_ = std::make_shared<ViewEngine>();
  std::shared_ptr<media::FakeEngine> others_ = std::make_shared<media::FakeEngine>();
  std::unique_ptr<app::AppModel> model_;
  std::unique_ptr<shell::AppStates> states_;
  QQmlEngine qml_;
  std::shared_ptr<VuskClient> grace_;
  Uuid call_;
  std::deque<std::shared_ptr<media::Room>> peers_;
  QImage picture_;
  QTimer sender_;
};

std::unique_ptr<LiveCall>& liveSlot() {
  static std::unique_ptr<LiveCall> live;
  return live;
}
LiveCall& live() {
  auto& slot = liveSlot();
  if (!slot) slot = std::make_unique<LiveCall>();
  return *slot;
}

// The window's first frame after the join, and the frame that shows all sixteen tiles.
void BM_JoinToFirstFrame(benchmark::State& state) {
  LiveCall& l = live();
  std::vector<double> firsts, fulls;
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
        frame = QObject::connect(calls::CallWindow::window(), &QQuickWindow::frameSwapped,
                                 [&swapped] { swapped = true; });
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
  qint64 lastSwap = -1;
  QElapsedTimer clock;
  clock.start();
  qint64 began = -1;
  auto sync = QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, window, [&] { began = clock.nsecsElapsed(); },
      Qt::DirectConnection);
  auto swap = QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [&] {
        const qint64 now = clock.nsecsElapsed();
        if (began >= 0) frames.push_back(double(now - began) / 1e6);
        if (lastSwap >= 0) gaps.push_back(double(now - lastSwap) / 1e6);
        began = -1;
        lastSwap = now;
      },
      Qt::DirectConnection);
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
    lastSwap = -1;
    talk.start();
    settleOn([] { return false; }, 3000);
    talk.stop();
  }
  QObject::disconnect(sync);
  QObject::disconnect(swap);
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

// The memory after each of 50 rounds of join, shrink, show and leave, against the first round's.
void BM_FiftyRounds(benchmark::State& state) {
  LiveCall& l = live();
  std::vector<double> memory;
  double trimmed = 0;  // after the allocator gave back what it holds free
  qsizetype windows0 = 0;
  for (auto _ : state) {
    memory.clear();
    for (int round = 0; round < 50; ++round) {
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
    }
    state.counters["windows_round1"] = double(windows0);
    state.counters["windows_round50"] = double(QGuiApplication::allWindows().size());
    state.counters["sessions_left"] = double(l.calls().findChildren<calls::CallSession*>().size());
    malloc_trim(0);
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
}
BENCHMARK(BM_FiftyRounds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  return vusk::bench::runBenchmarks(argc, argv, {}, [] { vusk::liveSlot().reset(); });
}

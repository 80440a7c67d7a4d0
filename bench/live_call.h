#pragma once
// "#random"'s huddle on a local server with 15 others in its room, 9 of them sending 640x360
// pictures 30 times a second, for the call window's benches (Xvfb). The scripted engine plays the
// others; the person's own room hands out remote tracks the bench pushes pictures into, as a real
// engine's decoder would. Included by one source file of each benchmark.

#include <fmt/format.h>

#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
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
#include "bench/signed_in.h"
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
  while (!done() && waited.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // What the app let go of goes, as between two turns of its event loop: processEvents()
    // alone never deletes what was let go outside an event's delivery (the bench's own calls
    // into the app), and every round would keep the delegates of its windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

// While it lives: each of the window's frames from its synchronisation to its swap, and the time
// between swaps.
class FrameRecorder {
 public:
  FrameRecorder(QQuickWindow* window, std::vector<double>& frames, std::vector<double>& gaps) {
    clock_.start();
    sync_ = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [this] { began_ = clock_.nsecsElapsed(); }, Qt::DirectConnection);
    swap_ = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [this, &frames, &gaps] {
          const qint64 now = clock_.nsecsElapsed();
          if (began_ >= 0) frames.push_back(double(now - began_) / 1e6);
          if (lastSwap_ >= 0) gaps.push_back(double(now - lastSwap_) / 1e6);
          began_ = -1;
          lastSwap_ = now;
        },
        Qt::DirectConnection);
  }
  ~FrameRecorder() {
    QObject::disconnect(sync_);
    QObject::disconnect(swap_);
  }
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

 private:
  QElapsedTimer clock_;
  qint64 began_ = -1, lastSwap_ = -1;
  QMetaObject::Connection sync_, swap_;
};

// The demo workspace with Ada signed in and synced, Grace in "#random"'s huddle and 14 more in
// its room; the call windows made in the bench's engine.
class LiveCall {
 public:
  // `prepare` adds to the server's workspace once the huddle is there, before Ada's first sync.
  explicit LiveCall(const std::function<void(LiveCall&)>& prepare = {}) {
    server_.set_media_players(false);
    seed_ = local::seed_demo(server_);
    // Grace starts the huddle, so the call stays while Ada comes and goes.
    auto grace = VuskClient::create(server_.url(), folder("Grace"), graceOptions());
    if (!grace) qFatal("no client for Grace");
    grace_ = *grace;
    if (!grace_->signInDev("grace@vusk.test", "Grace Hopper").wait()) qFatal("no sign-in");
    const auto joined = grace_->joinHuddle(seed_.workspace.str(), seed_.random.str()).wait();
    if (!joined) qFatal("Grace could not join");
    call_ = *Uuid::parse(joined->call.id);
    if (joined->call.messageId) callMessage_ = *Uuid::parse(*joined->call.messageId);
    graceUrl_ = joined->url;
    graceToken_ = joined->token;
    if (prepare) prepare(*this);
    app::AppEnv env = bench::signedInEnv(dir_, server_.url(), seed_.workspace.str(), folder("Vusk"),
                                         [this] { return options(); });
    calls::setCallEngine(engine_);
    model_ = std::make_unique<app::SessionCore>(std::move(env));
    app::SessionCore::install(model_.get());
    states_ = std::make_unique<shell::AppStates>(*model_);
    app::addModuleImportPath(qml_);
    calls::CallWindow::setEngine(&qml_);
    calls::installCallWindows();
    if (!settleOn([this] { return model_->client() && model_->workspaceId(); }))
      qFatal("the model never synced");

    enter(QString::fromStdString(graceUrl_), graceToken_);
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
    app::SessionCore::install(nullptr);
    model_.reset();
    calls::setCallEngine(nullptr);
  }

  [[nodiscard]] calls::CallsState& calls() { return states_->calls; }
  [[nodiscard]] ViewEngine& engine() { return *engine_; }
  [[nodiscard]] std::deque<std::shared_ptr<media::Room>>& peers() { return peers_; }
  [[nodiscard]] local::Server& server() { return server_; }
  [[nodiscard]] app::SessionCore& core() { return *model_; }
  // The engine the call windows are made in, as the app's main window's is.
  [[nodiscard]] QQmlEngine& qml() { return qml_; }
  [[nodiscard]] const local::Seed& seed() const { return seed_; }
  // The message that announced the huddle: its thread is the call's chat.
  [[nodiscard]] const Uuid& callMessage() const { return callMessage_; }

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
  std::unique_ptr<app::SessionCore> model_;
  std::unique_ptr<shell::AppStates> states_;
  QQmlEngine qml_;
  std::shared_ptr<VuskClient> grace_;
  Uuid call_;
  Uuid callMessage_;
  std::string graceUrl_, graceToken_;
  std::deque<std::shared_ptr<media::Room>> peers_;
  QImage picture_;
  QTimer sender_;
};

std::unique_ptr<LiveCall>& liveSlot() {
  static std::unique_ptr<LiveCall> live;
  return live;
}
[[maybe_unused]] LiveCall& live() {
  auto& slot = liveSlot();
  if (!slot) slot = std::make_unique<LiveCall>();
  return *slot;
}

}  // namespace
}  // namespace vusk

/*
 * Plays a media engine whose operations a test can fail or hold. Start and stop of a track, and
 * whatever the room sends through its media object, meet in one gate, which either queues the
 * continuation or posts it to the engine's thread with the outcome. The scripted failures, holds
 * and queues share one mutex. Tracks and the room's media object keep a plain reference to the
 * engine, so it must outlive them.
 */
#include "tests/support/media/FakeEngine.h"

namespace vusk::media {

namespace {

class FakeMedia final : public RoomMedia {
 public:
  explicit FakeMedia(FakeEngine& engine) : engine_(engine) {}
  void gate(Operation op, std::function<void(Outcome)> go) override {
    engine_.gate(op, std::move(go));
  }
  // Does not pass the gate itself: `done` runs before this returns. Turning the camera off leaves
  // the last noted options alone, while turning it on without options clears them.
  void camera(bool on, std::optional<CaptureOptions> options, TrackDone done) override {
    if (!on) return done(nullptr);
    engine_.noteCapture(options);
    done(std::make_shared<FakeVideoTrack>(engine_, nullptr));
  }
  void screenShare(bool on, TrackDone done) override {
    done(on ? std::make_shared<FakeVideoTrack>(engine_, nullptr) : nullptr);
  }
  std::shared_ptr<VideoTrack> remoteTrack(const std::string&, const std::string& id) override {
    return std::make_shared<NamedTrack>(id);
  }

 private:
  FakeEngine& engine_;
};

}  // namespace

FakeVideoTrack::FakeVideoTrack(FakeEngine& engine, std::shared_ptr<VideoProcessor> processor)
    : FramedLocalTrack(std::move(processor)), engine_(engine) {}

void FakeVideoTrack::start(Done done) {
  // The callback holds a bare `this`, so the track must live until it has run, even while held.
  // `running_` changes only on success, and the lock is dropped before `done`, which may therefore
  // call `running()`.
  engine_.gate(Operation::trackStart, [this, done = std::move(done)](Outcome go) {
    if (go) {
      std::lock_guard lock(mu_);
      running_ = true;
    }
    done(std::move(go));
  });
}

void FakeVideoTrack::stop(Done done) {
  engine_.gate(Operation::trackStop, [this, done = std::move(done)](Outcome go) {
    if (go) {
      std::lock_guard lock(mu_);
      running_ = false;
    }
    done(std::move(go));
  });
}

bool FakeVideoTrack::running() const {
  std::lock_guard lock(mu_);
  return running_;
}

FakeEngine::~FakeEngine() = default;

std::shared_ptr<Room> FakeEngine::makeRoom() {
  return SocketRoom::make(thread_, std::make_unique<FakeMedia>(*this));
}

std::shared_ptr<LocalVideoTrack> FakeEngine::makeCameraTrack(
    CaptureOptions options, std::shared_ptr<VideoProcessor> processor) {
  noteCapture(options);
  return std::make_shared<FakeVideoTrack>(*this, std::move(processor));
}

void FakeEngine::fail(Operation op, std::optional<std::string> error) {
  std::lock_guard lock(mu_);
  if (error) {
    failing_[op] = *error;
  } else {
    failing_.erase(op);
  }
}

void FakeEngine::hold(Operation op) {
  std::lock_guard lock(mu_);
  holding_.insert(op);
}

// The hold is lifted before the queue is replayed, or the gate would queue each one again. Replay
// happens outside the lock because the gate takes it too. Failures are looked up anew: hold,
// start, fail, release ends in an error.
void FakeEngine::release(Operation op) {
  std::deque<std::function<void(Outcome)>> go;
  {
    std::lock_guard lock(mu_);
    holding_.erase(op);
    go.swap(waiting_[op]);
  }
  for (auto& f : go) gate(op, std::move(f));
}

std::size_t FakeEngine::held(Operation op) const {
  std::lock_guard lock(mu_);
  auto it = waiting_.find(op);
  return it == waiting_.end() ? 0 : it->second.size();
}

std::optional<CaptureOptions> FakeEngine::lastCapture() const {
  std::lock_guard lock(mu_);
  return lastCapture_;
}

void FakeEngine::noteCapture(std::optional<CaptureOptions> options) {
  std::lock_guard lock(mu_);
  lastCapture_ = options;
}

void FakeEngine::gate(Operation op, std::function<void(Outcome)> go) {
  std::optional<std::string> error;
  {
    std::lock_guard lock(mu_);
    // A hold wins over a failure, so a held operation learns its outcome only on release.
    if (holding_.contains(op)) {
      waiting_[op].push_back(std::move(go));
      return;
    }
    if (auto it = failing_.find(op); it != failing_.end()) error = it->second;
  }
  // The error is copied, so a later `fail()` doesn't alter an outcome already posted.
  thread_.post([go = std::move(go), error] {
    if (error) {
      go(std::unexpected(*error));
    } else {
      go({});
    }
  });
}

}  // namespace vusk::media

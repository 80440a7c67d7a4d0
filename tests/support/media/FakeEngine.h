#pragma once
// A scripted media engine: rooms over the real room socket, with tracks that carry only the
// frames a test pushes. Any operation can be made to fail or to wait until released.

#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "app/platform/media/SocketRoom.h"
#include "app/platform/media/VideoFrames.h"

namespace vusk::media {

class FakeVideoTrack final : public FramedLocalTrack {
 public:
  FakeVideoTrack(class FakeEngine& engine, std::shared_ptr<VideoProcessor> processor);
  void start(Done done) override;
  void stop(Done done) override;
  [[nodiscard]] bool running() const;

 private:
  FakeEngine& engine_;
  mutable std::mutex mu_;
  bool running_ = false;
};

class FakeEngine final : public Engine {
 public:
  FakeEngine() = default;
  ~FakeEngine() override;

  [[nodiscard]] std::shared_ptr<Room> makeRoom() override;
  [[nodiscard]] std::shared_ptr<LocalVideoTrack> makeCameraTrack(
      CaptureOptions options, std::shared_ptr<VideoProcessor> processor) override;

  // From now on the operation fails with `error` (none: it works again).
  void fail(Operation op, std::optional<std::string> error);
  // From now on the operation waits; release() lets every waiting one go on and ends the hold.
  void hold(Operation op);
  void release(Operation op);
  [[nodiscard]] std::size_t held(Operation op) const;
  // The capture options of the last camera turned on.
  [[nodiscard]] std::optional<CaptureOptions> lastCapture() const;

  // On any thread; `go` runs on the engine's thread.
  void gate(Operation op, std::function<void(Outcome)> go);
  void noteCapture(std::optional<CaptureOptions> options);
  [[nodiscard]] const EngineThread& thread() const { return thread_; }

 private:
  EngineThread thread_;
  mutable std::mutex mu_;
  std::map<Operation, std::string> failing_;
  std::set<Operation> holding_;
  std::map<Operation, std::deque<std::function<void(Outcome)>>> waiting_;
  std::optional<CaptureOptions> lastCapture_;
};

}  // namespace vusk::media

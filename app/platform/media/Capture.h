#pragma once
// Where the frames of a local video track come from: the camera (through Qt's capture session),
// the screen (grabbed twice a second), or, with VUSK_TEST_MEDIA=1, a moving test picture. A
// captured track runs its processor on a thread of its own, never the main one, and hands each
// processed frame to its sinks and to whatever sends it.

#include <QImage>
#include <QSize>
#include <QVideoFrame>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/platform/media/SocketRoom.h"
#include "app/platform/media/VideoFrames.h"

namespace vusk::media {

// Whether the engines use their test sources (VUSK_TEST_MEDIA=1).
[[nodiscard]] bool testMedia();

// The failures of the real sources.
inline constexpr std::string_view kNoCamera = "No camera was found.";
inline constexpr std::string_view kCameraFailed = "The camera couldn't start.";
inline constexpr std::string_view kNoMicrophone = "No microphone was found.";
inline constexpr std::string_view kMicrophoneFailed = "The microphone couldn't start.";
inline constexpr std::string_view kNoScreen = "Screen sharing isn't available here.";

// One captured picture: a video frame (made an image on the track's thread) or an image.
struct Captured {
  QVideoFrame video;
  QImage image;
};

class FrameSource {
 public:
  using Sink = std::function<void(Captured)>;
  virtual ~FrameSource() = default;
  // Frames go to `sink` from any thread until stop(); `done` (on any thread) once the source runs
  // or with why it can't.
  virtual void start(Sink sink, Done done) = 0;
  // No frame reaches the sink once this returns.
  virtual void stop() = 0;
};

// The camera of the options (none: the system's default), at the format nearest their size and
// rate; the test picture under VUSK_TEST_MEDIA.
[[nodiscard]] std::unique_ptr<FrameSource> cameraSource(CaptureOptions options);
// The whole screen at 2 frames a second; fails where the platform can't grab it (Wayland).
[[nodiscard]] std::unique_ptr<FrameSource> screenSource();

// A format a camera offers, as the nearest one is chosen from them.
struct CameraFormat {
  QSize size;
  float minFps = 0, maxFps = 0;
};
// The index of the format nearest the wanted size, then rate; none for no formats.
[[nodiscard]] std::optional<std::size_t> nearestFormat(const std::vector<CameraFormat>& formats,
                                                       const CaptureOptions& wanted);

class CapturedTrack final : public FramedLocalTrack,
                            public std::enable_shared_from_this<CapturedTrack> {
 public:
  // Completions run on `thread`, which outlives the track. Made shared: a start that ends after
  // the track is gone finds it gone.
  CapturedTrack(const EngineThread& thread, std::unique_ptr<FrameSource> source,
                std::shared_ptr<VideoProcessor> processor);
  ~CapturedTrack() override;
  void start(Done done) override;
  void stop(Done done) override;
  // Where each processed frame goes besides the sinks (the encoder); on the track's thread.
  void setOutput(std::function<void(const QImage&)> output);

 private:
  void offer(Captured frame);
  void work();
  void halt();

  const EngineThread& thread_;
  std::unique_ptr<FrameSource> source_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool running_ = false;
  bool quit_ = false;
  std::optional<Captured> pending_;  // the newest frame not yet processed; older ones are dropped
  std::function<void(const QImage&)> output_;
  std::thread worker_;
};

}  // namespace vusk::media

#pragma once
// What every video track does with a frame: pass it through the track's processor, keep it as
// the latest, and hand it to each attached sink on the sink's own thread.

#include <QImage>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>
#include <mutex>
#include <vector>

#include "app/platform/media/Media.h"

namespace vusk::media {

// A frame a sink can show, copied from an image (made RGB32 first).
[[nodiscard]] QVideoFrame videoFrameOf(const QImage& image);

class FrameFanout {
 public:
  void setProcessor(std::shared_ptr<VideoProcessor> processor);
  [[nodiscard]] std::shared_ptr<VideoProcessor> processor() const;
  // A sink that is not a QVideoSink is not attached.
  void attach(QObject* sink);
  void detach(const QObject* sink);
  // Called on a capture thread; returns the frame as processed.
  QImage deliver(const QImage& frame);
  [[nodiscard]] QImage latest() const;

 private:
  mutable std::mutex mu_;
  std::shared_ptr<VideoProcessor> processor_;
  std::vector<QPointer<QVideoSink>> sinks_;
  QImage latest_;
};

// A local track whose frames pass through a FrameFanout; an engine adds how it starts and stops.
class FramedLocalTrack : public LocalVideoTrack {
 public:
  explicit FramedLocalTrack(std::shared_ptr<VideoProcessor> processor);
  [[nodiscard]] std::optional<std::string> id() const override { return id_; }
  void attach(QObject* sink) override { frames_.attach(sink); }
  void detach(QObject* sink) override { frames_.detach(sink); }
  void setProcessor(std::shared_ptr<VideoProcessor> p) override {
    frames_.setProcessor(std::move(p));
  }
  [[nodiscard]] std::shared_ptr<VideoProcessor> processor() const override {
    return frames_.processor();
  }
  // A captured frame: processed, kept and shown; returns it as processed.
  QImage push(const QImage& frame) { return frames_.deliver(frame); }
  [[nodiscard]] QImage latest() const { return frames_.latest(); }

 private:
  std::string id_;
  FrameFanout frames_;
};

}  // namespace vusk::media

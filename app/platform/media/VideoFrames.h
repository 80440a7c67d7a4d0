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
  void attach(QVideoSink* sink);
  void detach(QVideoSink* sink);
  // Called on a capture thread; returns the frame as processed.
  QImage deliver(const QImage& frame);
  [[nodiscard]] QImage latest() const;

 private:
  mutable std::mutex mu_;
  std::shared_ptr<VideoProcessor> processor_;
  std::vector<QPointer<QVideoSink>> sinks_;
  QImage latest_;
};

}  // namespace vusk::media

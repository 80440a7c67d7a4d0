/*
 * Turns images into video frames and fans each delivered image out to the attached sinks. An image
 * runs through the current processor, is stored as the latest, and is then posted to the sinks.
 * One mutex guards the processor, the sinks and the latest image, and it is not held while an
 * image is processed or converted.
 */
#include "app/platform/media/VideoFrames.h"

#include <QUuid>
#include <algorithm>
#include <cstring>

namespace vusk::media {

QVideoFrame videoFrameOf(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QVideoFrame frame(QVideoFrameFormat(rgb.size(), QVideoFrameFormat::Format_BGRX8888));
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  // The two line lengths may differ through padding. If a 3-pixel row takes 12 bytes and the
  // frame's lines are 16 apart, 12 bytes are copied and row 2 starts at byte 32.
  const int rowBytes = std::min<int>(frame.bytesPerLine(0), static_cast<int>(rgb.bytesPerLine()));
  for (int y = 0; y < rgb.height(); ++y) {
    std::memcpy(frame.bits(0) + static_cast<std::ptrdiff_t>(y) * frame.bytesPerLine(0),
                rgb.constScanLine(y), static_cast<std::size_t>(rowBytes));
  }
  frame.unmap();
  return frame;
}

void FrameFanout::setProcessor(std::shared_ptr<VideoProcessor> processor) {
  std::lock_guard lock(mu_);
  processor_ = std::move(processor);
}

std::shared_ptr<VideoProcessor> FrameFanout::processor() const {
  std::lock_guard lock(mu_);
  return processor_;
}

void FrameFanout::attach(QObject* object) {
  auto* sink = qobject_cast<QVideoSink*>(object);
  if (sink == nullptr) return;
  std::lock_guard lock(mu_);
  std::erase_if(sinks_, [](const auto& s) { return s.isNull(); });
  if (std::ranges::none_of(sinks_, [&](const auto& s) { return s.data() == sink; }))
    sinks_.emplace_back(sink);
}

void FrameFanout::detach(const QObject* sink) {
  std::lock_guard lock(mu_);
  std::erase_if(sinks_, [&](const auto& s) { return s.isNull() || s.data() == sink; });
}

QImage FrameFanout::deliver(const QImage& frame) {
  // This own reference keeps the processor alive if setProcessor() replaces it in the middle of a
  // frame.
  std::shared_ptr<VideoProcessor> processor = this->processor();
  QImage shown = processor ? processor->process(frame) : frame;
  std::vector<QPointer<QVideoSink>> sinks;
  {
    std::lock_guard lock(mu_);
    latest_ = shown;
    sinks = sinks_;
  }
  if (sinks.empty()) return shown;
  const QVideoFrame video = videoFrameOf(shown);
  for (const QPointer<QVideoSink>& sink : sinks) {
    if (!sink) continue;
    // The sink may be destroyed between posting and running, so the call checks its QPointer
    // again. A sink detached meanwhile can still get this frame.
    QMetaObject::invokeMethod(
        sink.data(),
        [sink, video] {
          if (sink) sink->setVideoFrame(video);
        },
        Qt::QueuedConnection);
  }
  return shown;
}

FramedLocalTrack::FramedLocalTrack(std::shared_ptr<VideoProcessor> processor)
    : id_(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()) {
  frames_.setProcessor(std::move(processor));
}

QImage FrameFanout::latest() const {
  std::lock_guard lock(mu_);
  return latest_;
}

}  // namespace vusk::media

#include "app/calls/TrackSink.h"

#include <QVideoFrame>

namespace vusk::calls {

TrackSink::~TrackSink() {
  if (bound_ && sink_) bound_->detach(sink_);
}

void TrackSink::setTrack(const QVariant& track) {
  const TrackRef next = track.canConvert<TrackRef>() ? track.value<TrackRef>() : nullptr;
  track_ = track;
  rebind(next, sink_);
  emit trackChanged();
}

void TrackSink::setVideoSink(QVideoSink* sink) {
  if (sink == sink_) return;
  rebind(bound_, sink);
  emit videoSinkChanged();
}

void TrackSink::rebind(const TrackRef& track, QVideoSink* sink) {
  if (track == bound_ && sink == sink_) return;
  if (bound_ && sink_) bound_->detach(sink_);
  // The old picture goes with its track.
  if (sink_ && track != bound_) sink_->setVideoFrame({});
  bound_ = track;
  sink_ = sink;
  if (bound_ && sink_) bound_->attach(sink_);
}

}  // namespace vusk::calls

/*
 * Both setters go through rebind(), which lets the old track go of the old sink before it attaches
 * the new pair.
 */
#include "app/calls/TrackSink.h"

#include "app/platform/media/SystemMedia.h"

namespace vusk::calls {

TrackSink::~TrackSink() {
  if (bound_ && sink_) bound_->detach(sink_);
}

void TrackSink::setTrack(const QVariant& track) {
  // Null for a variant of another type, which unbinds the current track.
  const TrackRef next = track.canConvert<TrackRef>() ? track.value<TrackRef>() : nullptr;
  track_ = track;
  rebind(next, sink_);
  emit trackChanged();
}

void TrackSink::setVideoSink(QObject* sink) {
  if (sink == sink_) return;
  rebind(bound_, sink);
  emit videoSinkChanged();
}

void TrackSink::rebind(const TrackRef& track, QObject* sink) {
  if (track == bound_ && sink == sink_) return;
  // Must run before the members change, as they still name the old pair.
  if (bound_ && sink_) bound_->detach(sink_);
  // The old picture goes with its track.
  if (sink_ && track != bound_) media::systemMedia().clearPicture(sink_);
  bound_ = track;
  sink_ = sink;
  if (bound_ && sink_) bound_->attach(sink_);
}

}  // namespace vusk::calls

#pragma once
// Joins a video track to a view's sink: the sink shows the track's frames while both are set,
// and a track replaced or dropped lets go of the sink.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVideoSink>
#include <memory>

#include "app/platform/media/Media.h"

namespace vusk::calls {

using TrackRef = std::shared_ptr<media::VideoTrack>;

class TrackSink : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // A TrackRef in a QVariant; anything else shows no track.
  Q_PROPERTY(QVariant track READ track WRITE setTrack NOTIFY trackChanged)
  Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)

 public:
  explicit TrackSink(QObject* parent = nullptr) : QObject(parent) {}
  ~TrackSink() override;

  [[nodiscard]] QVariant track() const { return track_; }
  void setTrack(const QVariant& track);
  [[nodiscard]] QVideoSink* videoSink() const { return sink_; }
  void setVideoSink(QVideoSink* sink);

 signals:
  void trackChanged();
  void videoSinkChanged();

 private:
  void rebind(const TrackRef& track, QVideoSink* sink);

  QVariant track_;
  TrackRef bound_;
  QPointer<QVideoSink> sink_;
};

}  // namespace vusk::calls

Q_DECLARE_METATYPE(vusk::calls::TrackRef)

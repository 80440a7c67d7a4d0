#pragma once
// Joins a video track to a view's sink: the sink shows the track's frames while both are set,
// and a track replaced or dropped lets go of the sink. The sink (a QVideoSink) is held as its
// QObject: the program links no Qt Multimedia (app/platform/media/SystemMedia.h).

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>

#include "app/platform/media/Media.h"

namespace vusk::calls {

using TrackRef = std::shared_ptr<media::VideoTrack>;

class TrackSink : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // A TrackRef in a QVariant; anything else shows no track.
  Q_PROPERTY(QVariant track READ track WRITE setTrack NOTIFY trackChanged)
  Q_PROPERTY(QObject* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)

 public:
  explicit TrackSink(QObject* parent = nullptr) : QObject(parent) {}
  ~TrackSink() override;

  [[nodiscard]] QVariant track() const { return track_; }
  void setTrack(const QVariant& track);
  [[nodiscard]] QObject* videoSink() const { return sink_; }
  void setVideoSink(QObject* sink);

 signals:
  void trackChanged();
  void videoSinkChanged();

 private:
  void rebind(const TrackRef& track, QObject* sink);

  QVariant track_;
  TrackRef bound_;
  QPointer<QObject> sink_;
};

}  // namespace vusk::calls

Q_DECLARE_METATYPE(vusk::calls::TrackRef)

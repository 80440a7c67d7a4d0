/*
 * Lists the system's audio and camera devices through Qt, meters a microphone's level and empties
 * video sinks, all behind one shared object without state. Device queries ask QMediaDevices afresh
 * and hand back name and id pairs; such an id later picks the input for a meter. A meter owns a
 * thread on which its audio source is opened, read and closed, and the bytes read go to a
 * LevelTap. Opening can fail in two ways: at once with a null meter, or later through the failed
 * callback.
 */
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCameraDevice>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <array>

#include "app/platform/media/LevelTap.h"
#include "app/platform/media/SystemMedia.h"

namespace vusk::media {

namespace {

// Both overloads must stand above listed(): Qt's device classes live outside this namespace, so
// the template could not find them by argument lookup.
AudioDevice described(const QAudioDevice& d) { return {d.description(), d.id()}; }
CameraDevice described(const QCameraDevice& d) { return {d.description(), d.id()}; }

template <class Device>
auto listed(const QList<Device>& devices) {
  std::vector<MediaDevice> out;
  out.reserve(static_cast<std::size_t>(devices.size()));
  for (const Device& d : devices) out.push_back(described(d));
  return out;
}

// The meter's input on a thread of its own: its reads never wait for the main thread, and only
// one float per block leaves it.
class MicMeter final : public LevelMeter {
 public:
  // failed is called on the meter's thread, possibly before the caller holds the meter.
  MicMeter(const QAudioDevice& device, const QAudioFormat& format, Level level,
           std::function<void()> failed)
      : worker_(new QObject) {
    // The move comes first, so that the queued call below runs on the new thread and the source is
    // created there.
    worker_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("vusk-mic-meter"));
    thread_.start();
    QMetaObject::invokeMethod(
        worker_,
        [this, device, format, level = std::move(level), failed = std::move(failed)] {
          source_ = std::make_unique<QAudioSource>(device, format);
          tap_ = std::make_unique<LevelTap>(format.channelCount(), level);
          io_ = source_->start();
          if (io_ == nullptr || source_->error() != QAudio::NoError) {
            source_.reset();
            io_ = nullptr;
            failed();
            return;
          }
          QObject::connect(io_, &QIODevice::readyRead, worker_, [this] { read(); });
        },
        Qt::QueuedConnection);
  }
  // Must run on another thread than the meter's, or the blocking call would wait for itself. The
  // source is closed on the thread that made it, the thread is joined, and then the worker can be
  // deleted from here.
  ~MicMeter() override {
    QMetaObject::invokeMethod(
        worker_,
        [this] {
          if (source_) source_->stop();
          source_.reset();
          io_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete worker_;
  }
  MicMeter(const MicMeter&) = delete;
  MicMeter& operator=(const MicMeter&) = delete;

 private:
  // Drains what is buffered at each signal. With stereo floats one chunk holds 2048 frames; more
  // takes further turns until read() gives 0 or an error.
  void read() {
    qint64 n = 0;
    while (io_ != nullptr && (n = io_->read(chunk_.data(), qint64(chunk_.size()))) > 0)
      tap_->feed(chunk_.data(), n);
  }

  QThread thread_;
  QObject* worker_;
  std::unique_ptr<QAudioSource> source_;
  std::unique_ptr<LevelTap> tap_;
  // Owned by source_, so it is nulled wherever the source is reset.
  QIODevice* io_ = nullptr;
  std::array<char, 16384> chunk_{};
};

class QtSystemMedia final : public SystemMedia {
 public:
  [[nodiscard]] std::vector<AudioDevice> audioInputs() const override {
    return listed(QMediaDevices::audioInputs());
  }
  [[nodiscard]] std::vector<AudioDevice> audioOutputs() const override {
    return listed(QMediaDevices::audioOutputs());
  }
  [[nodiscard]] AudioDevice defaultAudioInput() const override {
    return described(QMediaDevices::defaultAudioInput());
  }
  [[nodiscard]] AudioDevice defaultAudioOutput() const override {
    return described(QMediaDevices::defaultAudioOutput());
  }
  [[nodiscard]] std::vector<CameraDevice> cameras() const override {
    return listed(QMediaDevices::videoInputs());
  }
  [[nodiscard]] CameraDevice defaultCamera() const override {
    return described(QMediaDevices::defaultVideoInput());
  }

  // An id that no input has falls back to the default input. The preferred rate and channel count
  // stay; only the sample type is forced to Float.
  [[nodiscard]] std::unique_ptr<LevelMeter> meter(const QByteArray& input, LevelMeter::Level level,
                                                  std::function<void()> failed) const override {
    QAudioDevice device = QMediaDevices::defaultAudioInput();
    for (const QAudioDevice& in : QMediaDevices::audioInputs()) {
      if (in.id() != input) continue;
      device = in;
      break;
    }
    QAudioFormat format = device.preferredFormat();
    if (device.isNull() || !(format.sampleRate() > 0)) return nullptr;
    format.setSampleFormat(QAudioFormat::Float);
    return std::make_unique<MicMeter>(device, format, std::move(level), std::move(failed));
  }

  void clearPicture(QObject* sink) const override {
    if (auto* video = qobject_cast<QVideoSink*>(sink)) video->setVideoFrame({});
  }
};

}  // namespace

}  // namespace vusk::media

// Built on the first call and kept until exit; callers do not own it.
const vusk::media::SystemMedia* vusk_system_media() {
  static const vusk::media::QtSystemMedia media;
  return &media;
}

#pragma once
// What the pre-join window works with before a meeting is joined: a camera preview (its
// background blurred on request), a microphone meter, the cameras, microphones and speakers to
// pick from, and the microphone, camera and blur switches that become the join's choices.
//
// Main thread only, but for the meter's worker. Each preview restart takes a number, and so does
// end(): a track whose start finishes after a newer number is stopped and never shown, and a
// restart starts its track only once every earlier track has stopped, so at most one camera runs
// and none is left running after end().

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/calls/CallSession.h"
#include "app/platform/media/Media.h"
#include "app/platform/media/SystemMedia.h"

namespace vusk::calls {

// The camera chosen at first: the system's default, else the first listed, else none.
template <class Camera>
[[nodiscard]] Camera firstCamera(const QList<Camera>& cameras, const Camera& systemDefault) {
  if (!systemDefault.isNull()) return systemDefault;
  return cameras.isEmpty() ? Camera{} : cameras.first();
}

class PrejoinMediaLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the pre-join window")
  Q_PROPERTY(bool mic READ mic NOTIFY micChanged)
  Q_PROPERTY(bool camera READ camera NOTIFY cameraChanged)
  Q_PROPERTY(bool blur READ blur NOTIFY blurChanged)
  Q_PROPERTY(QVariant preview READ previewRef NOTIFY previewChanged)
  Q_PROPERTY(bool previewShown READ previewShown NOTIFY previewChanged)
  Q_PROPERTY(float level READ level NOTIFY levelChanged)
  Q_PROPERTY(QStringList cameraNames READ cameraNames NOTIFY camerasChanged)
  Q_PROPERTY(QString cameraName READ cameraName NOTIFY chosenCameraChanged)
  Q_PROPERTY(QStringList micNames READ micNames NOTIFY micsChanged)
  Q_PROPERTY(QStringList speakerNames READ speakerNames NOTIFY speakersChanged)
  Q_PROPERTY(QString micName READ micName NOTIFY micNameChanged)
  Q_PROPERTY(QString speakerName READ speakerName NOTIFY speakerNameChanged)

 public:
  // What the state reads of the machine and the process-wide audio choice; tests give their own.
  struct Devices {
    std::function<QList<media::CameraDevice>()> cameras;
    std::function<media::CameraDevice()> defaultCamera;
    std::function<std::vector<media::AudioDevice>()> inputs;
    std::function<std::vector<media::AudioDevice>()> outputs;
    std::function<media::AudioDevice()> currentInput;
    std::function<media::AudioDevice()> currentOutput;
    // The system's default microphone's name; empty when there is none.
    std::function<QString()> systemMicName;
    std::function<void(const media::AudioDevice&)> setInput;
    std::function<void(const media::AudioDevice&)> setOutput;
    // A meter on the current input, as the system knows it; none without a microphone.
    std::function<std::unique_ptr<media::LevelMeter>(media::LevelMeter::Level level,
                                                     std::function<void()> failed)>
        meter;

    [[nodiscard]] static Devices system();
  };
  using BlurMaker = std::function<std::shared_ptr<media::VideoProcessor>()>;

  PrejoinMediaLogic(std::shared_ptr<media::Engine> engine, Devices devices = Devices::system(),
                    BlurMaker makeBlur = {}, QObject* parent = nullptr);
  ~PrejoinMediaLogic() override;

  [[nodiscard]] bool mic() const { return mic_; }
  [[nodiscard]] bool camera() const { return camera_; }
  [[nodiscard]] bool blur() const { return blur_; }
  [[nodiscard]] const std::shared_ptr<media::LocalVideoTrack>& preview() const { return preview_; }
  [[nodiscard]] QVariant previewRef() const;
  [[nodiscard]] bool previewShown() const { return preview_ != nullptr; }
  [[nodiscard]] float level() const { return level_; }
  [[nodiscard]] const QList<media::CameraDevice>& cameras() const { return cameras_; }
  [[nodiscard]] const media::CameraDevice& chosenCamera() const { return chosen_; }
  [[nodiscard]] const std::vector<media::AudioDevice>& mics() const { return mics_; }
  [[nodiscard]] const std::vector<media::AudioDevice>& speakers() const { return speakers_; }
  [[nodiscard]] QStringList cameraNames() const;
  [[nodiscard]] QString cameraName() const;
  [[nodiscard]] QStringList micNames() const;
  [[nodiscard]] QStringList speakerNames() const;
  [[nodiscard]] const QString& micName() const { return micName_; }
  [[nodiscard]] const QString& speakerName() const { return speakerName_; }
  [[nodiscard]] const std::shared_ptr<media::VideoProcessor>& blurProcessor() const {
    return blurProcessor_;
  }
  [[nodiscard]] bool metering() const { return meter_ != nullptr; }

  // The choices a join takes: the switches as they stand and the chosen camera.
  [[nodiscard]] JoinChoices choices() const;

  // Reads the microphones and speakers and the names shown for the current ones.
  void loadAudioDevices();
  // On screen: the meter at once, then the preview, then the audio devices read again.
  Q_INVOKABLE void begin();
  // Off screen, or joining: the meter and the preview stop.
  Q_INVOKABLE void end();
  // Replaces the preview with one that matches the switches and the chosen camera; `done` runs
  // on the main thread once this restart has settled.
  void restartPreview(std::function<void()> done = {});

  // The view's actions: a flip of the camera or blur, and a camera pick, restart the preview.
  Q_INVOKABLE void flipMic();
  Q_INVOKABLE void flipCamera();
  Q_INVOKABLE void flipBlur();
  Q_INVOKABLE void pickCamera(int index);
  Q_INVOKABLE void pickMic(int index);
  Q_INVOKABLE void pickSpeaker(int index);

  // A raw reading from the meter's thread, applied on the main thread while the state lives.
  static void postLevel(QPointer<PrejoinMediaLogic> state, float raw);
  // Moves the level 40 % of the way to the reading; a non-finite reading is dropped.
  void applyLevel(float raw);

 signals:
  void micChanged();
  void cameraChanged();
  void blurChanged();
  void previewChanged();
  void levelChanged();
  void camerasChanged();
  void chosenCameraChanged();
  void micsChanged();
  void speakersChanged();
  void micNameChanged();
  void speakerNameChanged();

 private:
  void setCameraOn(bool on);
  void setPreview(std::shared_ptr<media::LocalVideoTrack> track);
  void startLevel();
  void stopLevel();
  void startPreview(std::uint64_t number, std::function<void()> done);
  void started(const std::shared_ptr<media::LocalVideoTrack>& track, std::uint64_t number, bool ok,
               const std::function<void()>& done);
  // Stops a track, counted until its stop has finished.
  void stopTrack(std::shared_ptr<media::LocalVideoTrack> track);
  void stopped();
  // Runs `next` once no track is stopping any more.
  void afterStops(std::function<void()> next);

  std::shared_ptr<media::Engine> engine_;
  Devices devices_;
  BlurMaker makeBlur_;

  bool mic_ = true;
  bool camera_ = true;
  bool blur_ = false;
  std::shared_ptr<media::LocalVideoTrack> preview_;
  float level_ = 0;
  QList<media::CameraDevice> cameras_;
  media::CameraDevice chosen_;
  std::vector<media::AudioDevice> mics_;
  std::vector<media::AudioDevice> speakers_;
  QString micName_;
  QString speakerName_;
  std::unique_ptr<media::LevelMeter> meter_;
  std::shared_ptr<media::VideoProcessor> blurProcessor_;

  std::uint64_t number_ = 0;
  int stopping_ = 0;
  std::vector<std::function<void()>> afterStops_;
};

}  // namespace vusk::calls

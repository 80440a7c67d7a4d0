/*
 * Keeps the microphone, camera and blur choices made before a join, and runs the camera preview
 * and the level meter beside them. A camera or blur change retires the current track and starts
 * another once the counted stops have reported back. Each restart takes a new number, so a track
 * whose start finishes late is stopped instead of shown. Engine and meter callbacks hop to the
 * main thread with a guarded pointer, so the state changes there and a callback that outlives the
 * object finds null.
 */
#include "app/calls/PrejoinMediaLogic.h"

#include <QCoreApplication>
#include <cmath>

#include "app/calls/TrackSink.h"
#include "app/platform/media/EngineLibrary.h"

namespace vusk::calls {

namespace {

// Runs `f` on the main thread, after the caller returns.
void onMainLater(std::function<void()> f) {
  // Queued even when the caller is already on the main thread, so f never runs inside the engine
  // or meter callback that posted it.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

QStringList namesOf(const std::vector<media::AudioDevice>& devices) {
  QStringList out;
  for (const auto& d : devices) out.push_back(d.name);
  return out;
}

// Drops devices without a name. The indexes given to pickMic and pickSpeaker count in these
// filtered lists, not in the system's.
std::vector<media::AudioDevice> named(std::vector<media::AudioDevice> devices) {
  std::erase_if(devices, [](const media::AudioDevice& d) { return d.name.isEmpty(); });
  return devices;
}

}  // namespace

PrejoinMediaLogic::Devices PrejoinMediaLogic::Devices::system() {
  Devices d;
  d.cameras = [] {
    const auto cameras = media::systemMedia().cameras();
    return QList<media::CameraDevice>(cameras.begin(), cameras.end());
  };
  d.defaultCamera = [] { return media::systemMedia().defaultCamera(); };
  d.inputs = [] { return media::AudioDevices::inputs(); };
  d.outputs = [] { return media::AudioDevices::outputs(); };
  d.currentInput = [] { return media::AudioDevices::currentInput(); };
  d.currentOutput = [] { return media::AudioDevices::currentOutput(); };
  d.systemMicName = [] { return media::systemMedia().defaultAudioInput().name; };
  d.setInput = [](const media::AudioDevice& a) { media::AudioDevices::setCurrentInput(a); };
  d.setOutput = [](const media::AudioDevice& a) { media::AudioDevices::setCurrentOutput(a); };
  d.meter = [](media::LevelMeter::Level level, std::function<void()> failed) {
    // The input's id is read at the moment the meter is made.
    return media::systemMedia().meter(media::AudioDevices::currentInput().id, std::move(level),
                                      std::move(failed));
  };
  return d;
}

PrejoinMediaLogic::PrejoinMediaLogic(std::shared_ptr<media::Engine> engine, Devices devices,
                                     BlurMaker makeBlur, QObject* parent)
    : QObject(parent),
      engine_(std::move(engine)),
      devices_(std::move(devices)),
      makeBlur_(std::move(makeBlur)) {
  if (!makeBlur_) makeBlur_ = media::makeBlur;
  // Read once: a camera plugged in later is not offered.
  cameras_ = devices_.cameras();
  chosen_ = firstCamera(cameras_, devices_.defaultCamera());
  loadAudioDevices();
}

// The stop that end() posts runs after this object is gone. Its lambda owns the track, so the
// camera is still released, while the null guard skips the counting.
PrejoinMediaLogic::~PrejoinMediaLogic() { end(); }

QVariant PrejoinMediaLogic::previewRef() const {
  if (!preview_) return {};
  return QVariant::fromValue(TrackRef(preview_));
}

QStringList PrejoinMediaLogic::cameraNames() const {
  QStringList out;
  for (const auto& c : cameras_) out.push_back(c.name);
  return out;
}

QString PrejoinMediaLogic::cameraName() const {
  return chosen_.isNull() ? QStringLiteral("No camera") : chosen_.name;
}

QStringList PrejoinMediaLogic::micNames() const { return namesOf(mics_); }
QStringList PrejoinMediaLogic::speakerNames() const { return namesOf(speakers_); }

JoinChoices PrejoinMediaLogic::choices() const {
  JoinChoices c{mic_, camera_, blur_, std::nullopt};
  // The chosen device goes along even while the camera is switched off.
  if (!chosen_.isNull()) c.cameraDevice = chosen_.id;
  return c;
}

void PrejoinMediaLogic::loadAudioDevices() {
  auto mics = named(devices_.inputs());
  if (mics != mics_) {
    mics_ = std::move(mics);
    emit micsChanged();
  }
  auto speakers = named(devices_.outputs());
  if (speakers != speakers_) {
    speakers_ = std::move(speakers);
    emit speakersChanged();
  }
  // The name falls back step by step: the current input, then the system's default microphone,
  // then a fixed label, so it is never empty.
  QString micName = devices_.currentInput().name;
  if (micName.isEmpty()) micName = devices_.systemMicName();
  if (micName.isEmpty()) micName = QStringLiteral("Default microphone");
  if (micName != micName_) {
    micName_ = std::move(micName);
    emit micNameChanged();
  }
  QString speakerName = devices_.currentOutput().name;
  if (speakerName.isEmpty()) speakerName = QStringLiteral("Default speaker");
  if (speakerName != speakerName_) {
    speakerName_ = std::move(speakerName);
    emit speakerNameChanged();
  }
}

// The meter starts at once, the preview on a later turn of the event loop. The audio devices are
// read again when the restart is done, which includes a failed start and a camera that is off.
void PrejoinMediaLogic::begin() {
  QPointer<PrejoinMediaLogic> self(this);
  onMainLater([self] {
    if (!self) return;
    self->restartPreview([self] {
      if (self) self->loadAudioDevices();
    });
  });
  startLevel();
}

void PrejoinMediaLogic::end() {
  // Makes a camera start still under way stale, so started() stops its track instead of showing
  // it. This must happen even when there is no preview to retire.
  ++number_;
  stopLevel();
  auto old = std::exchange(preview_, nullptr);
  if (!old) return;
  emit previewChanged();
  // Counted now, so a restart that follows waits for this stop too.
  ++stopping_;
  QPointer<PrejoinMediaLogic> self(this);
  onMainLater([self, old] {
    // The track is held until its stop has finished: an engine finishes on the track itself.
    old->stop([self, old](const media::Outcome&) {
      onMainLater([self] {
        if (self) self->stopped();
      });
    });
  });
}

// Clears the preview before stopping its track, so views let go of it first, then waits for the
// outstanding stops. The number is taken before the wait so that a later restart can overtake this
// one.
void PrejoinMediaLogic::restartPreview(std::function<void()> done) {
  const std::uint64_t number = ++number_;
  if (auto old = std::exchange(preview_, nullptr)) {
    emit previewChanged();
    stopTrack(std::move(old));
  }
  QPointer<PrejoinMediaLogic> self(this);
  afterStops([self, number, done = std::move(done)]() mutable {
    if (self) self->startPreview(number, std::move(done));
  });
}

void PrejoinMediaLogic::startPreview(std::uint64_t number, std::function<void()> done) {
  const auto finish = [&] {
    if (done) done();
  };
  // Of two restarts waiting on the same stop, say 5 and 6, number 5 finds number_ at 6 and only
  // calls done; 6 opens the camera.
  if (number != number_ || !camera_) return finish();
  std::shared_ptr<media::VideoProcessor> processor;
  if (blur_) {
    // Made on first use and kept, so later previews share one processor.
    if (!blurProcessor_) blurProcessor_ = makeBlur_();
    processor = blurProcessor_;
  }
  media::CaptureOptions options;
  if (!chosen_.isNull()) options.device = chosen_.id;
  auto track = engine_ ? engine_->makeCameraTrack(options, std::move(processor)) : nullptr;
  if (!track) {
    // Without an engine or a track the switch goes off, so choices() does not promise a camera
    // that could not be made.
    setCameraOn(false);
    return finish();
  }
  QPointer<PrejoinMediaLogic> self(this);
  track->start([self, track, number, done = std::move(done)](const media::Outcome& outcome) {
    // The outcome is reduced to a flag before the hop, since the reference may not outlive this
    // callback.
    const bool ok = outcome.has_value();
    onMainLater([self, track, number, ok, done] {
      if (self) return self->started(track, number, ok, done);
      // The state went while the camera started: nothing is left running.
      if (ok) track->stop([track](const media::Outcome&) {});
    });
  });
}

void PrejoinMediaLogic::started(const std::shared_ptr<media::LocalVideoTrack>& track,
                                std::uint64_t number, bool ok, const std::function<void()>& done) {
  if (!ok) {
    // Only the newest restart speaks for the switch.
    if (number == number_) setCameraOn(false);
  } else if (number != number_ || !camera_) {
    // The camera did start, but a newer restart or end() overtook it, so it has to be stopped, and
    // counted like any other stop.
    stopTrack(track);
  } else {
    setPreview(track);
  }
  if (done) done();
}

void PrejoinMediaLogic::stopTrack(std::shared_ptr<media::LocalVideoTrack> track) {
  // Raised before the stop is asked for, and lowered again by stopped(); restarts wait in
  // afterStops_ in between. The callback holds the track until its stop has finished.
  ++stopping_;
  QPointer<PrejoinMediaLogic> self(this);
  track->stop([self, track](const media::Outcome&) {
    onMainLater([self] {
      if (self) self->stopped();
    });
  });
}

void PrejoinMediaLogic::stopped() {
  if (--stopping_ > 0) return;
  // The list is emptied before it is run, so a waiting call that queues another one adds to a
  // fresh list, not to the one being walked.
  auto next = std::exchange(afterStops_, {});
  for (auto& f : next) f();
}

void PrejoinMediaLogic::afterStops(std::function<void()> next) {
  if (stopping_ == 0) return next();
  afterStops_.push_back(std::move(next));
}

// Changes only the switch and its signal; the preview is left to the caller.
void PrejoinMediaLogic::setCameraOn(bool on) {
  if (camera_ == on) return;
  camera_ = on;
  emit cameraChanged();
}

void PrejoinMediaLogic::setPreview(std::shared_ptr<media::LocalVideoTrack> track) {
  if (track == preview_) return;
  preview_ = std::move(track);
  emit previewChanged();
}

void PrejoinMediaLogic::flipMic() {
  mic_ = !mic_;
  emit micChanged();
}

void PrejoinMediaLogic::flipCamera() {
  setCameraOn(!camera_);
  // Serves both directions: switching off retires the track, and startPreview() then returns early
  // because camera_ is false.
  restartPreview();
}

void PrejoinMediaLogic::flipBlur() {
  blur_ = !blur_;
  emit blurChanged();
  restartPreview();
}

void PrejoinMediaLogic::pickCamera(int index) {
  if (index < 0 || index >= cameras_.size()) return;
  if (cameras_[index] != chosen_) {
    chosen_ = cameras_[index];
    emit chosenCameraChanged();
  }
  // The same camera picked again restarts all the same.
  restartPreview();
}

void PrejoinMediaLogic::pickMic(int index) {
  if (index < 0 || std::size_t(index) >= mics_.size()) return;
  const auto device = mics_[std::size_t(index)];
  // Set even when the shown name stays the same, since two devices can share a name.
  devices_.setInput(device);
  if (device.name != micName_) {
    micName_ = device.name;
    emit micNameChanged();
  }
}

void PrejoinMediaLogic::pickSpeaker(int index) {
  if (index < 0 || std::size_t(index) >= speakers_.size()) return;
  const auto device = speakers_[std::size_t(index)];
  devices_.setOutput(device);
  if (device.name != speakerName_) {
    speakerName_ = device.name;
    emit speakerNameChanged();
  }
}

void PrejoinMediaLogic::startLevel() {
  if (!devices_.meter) return;
  QPointer<PrejoinMediaLogic> self(this);
  meter_ = devices_.meter([self](float raw) { postLevel(self, raw); },
                          [self] {
                            // Dropping the meter is posted, so it is not destroyed from within its
                            // own failure callback.
                            onMainLater([self] {
                              if (self) self->stopLevel();
                            });
                          });
}

void PrejoinMediaLogic::stopLevel() { meter_.reset(); }

void PrejoinMediaLogic::postLevel(QPointer<PrejoinMediaLogic> state, float raw) {
  onMainLater([state, raw] {
    if (state) state->applyLevel(raw);
  });
}

void PrejoinMediaLogic::applyLevel(float raw) {
  // A NaN or infinity would stay in level_ through every later blend.
  if (!std::isfinite(raw)) return;
  // Smooths the meter by moving 40% of the way to each reading: from 0, two readings of 1 give 0.4
  // and then 0.64.
  const float next = raw * 0.4f + level_ * 0.6f;
  if (next == level_) return;
  level_ = next;
  emit levelChanged();
}

}  // namespace vusk::calls

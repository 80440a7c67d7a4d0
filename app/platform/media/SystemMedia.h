#pragma once
// What the calls read of the machine's media through Qt Multimedia: its microphones, speakers and
// cameras, a microphone's loudness, and a video sink's picture. Qt Multimedia and the sound
// system's libraries under it (PulseAudio, libsndfile and theirs) are a dozen libraries that a
// start would otherwise map and relocate, and only a call, a pre-join preview or a device picker
// needs them: they live in libvusk_system_media.so, which the program loads on the first such
// need. Where it cannot be loaded, there are no devices and no meter.

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

#include "app/platform/media/Media.h"

class QObject;

namespace vusk::media {

// Listens to a microphone while it lives.
class LevelMeter {
 public:
  // A raw level from 0 to 1 (LevelTap), on the meter's own thread.
  using Level = std::function<void(float raw)>;
  virtual ~LevelMeter() = default;
};

class SystemMedia {
 public:
  virtual ~SystemMedia() = default;
  [[nodiscard]] virtual std::vector<AudioDevice> audioInputs() const = 0;
  [[nodiscard]] virtual std::vector<AudioDevice> audioOutputs() const = 0;
  // None where the system has none.
  [[nodiscard]] virtual AudioDevice defaultAudioInput() const = 0;
  [[nodiscard]] virtual AudioDevice defaultAudioOutput() const = 0;
  [[nodiscard]] virtual std::vector<CameraDevice> cameras() const = 0;
  [[nodiscard]] virtual CameraDevice defaultCamera() const = 0;
  // A meter on the microphone of id `input` (the system's default where none has that id); none
  // where there is no microphone or it offers no format. `failed` runs on the meter's thread when
  // the microphone cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<LevelMeter> meter(const QByteArray& input,
                                                          LevelMeter::Level level,
                                                          std::function<void()> failed) const = 0;
  // Makes a QVideoSink show nothing; anything else is left alone.
  virtual void clearPicture(QObject* sink) const = 0;
};

inline constexpr char kSystemMediaLibrary[] = "libvusk_system_media.so";
inline constexpr char kSystemMediaEntry[] = "vusk_system_media";

// The process's, loaded on the first call; where the library cannot be loaded (logged once), one
// with no devices.
[[nodiscard]] const SystemMedia& systemMedia();

}  // namespace vusk::media

// The library's entry point.
extern "C" const vusk::media::SystemMedia* vusk_system_media();

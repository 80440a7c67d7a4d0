#pragma once
// The call engine and the background blur stand on GStreamer (with its WebRTC, ICE and TLS
// libraries) and OpenCV, a third of what the program would otherwise load before its first
// frame. They live in libvusk_media_engine.so, which the program does not link: it is loaded when
// a call or a pre-join preview first needs it, through its one entry point. Where it cannot be
// loaded, a call's connect fails as one to a room no engine serves, and there is no blur.

#include <QString>
#include <memory>

#include "app/platform/media/Media.h"

namespace vusk::media {

// What the library offers.
class EngineLibrary {
 public:
  virtual ~EngineLibrary() = default;
  // None where the engine cannot run here (GStreamer lacks an element it needs).
  [[nodiscard]] virtual std::shared_ptr<Engine> makeEngine(ChosenDevices devices) const = 0;
  [[nodiscard]] virtual std::shared_ptr<VideoProcessor> makeBlur() const = 0;
};

inline constexpr char kEngineLibrary[] = "libvusk_media_engine.so";
inline constexpr char kEngineEntry[] = "vusk_media_engine";

// The library of that name, loaded; null with why in `error`.
[[nodiscard]] const EngineLibrary* loadEngineLibrary(const char* name, QString& error);
// The process's library, loaded on the first call (a failure is logged once).
[[nodiscard]] const EngineLibrary* engineLibrary();

// The library's engine, reading the devices AudioDevices holds chosen; without a library or
// where its engine cannot run, one whose rooms never connect.
[[nodiscard]] std::shared_ptr<Engine> engineFrom(const EngineLibrary* library);
// A new background blur; none without the library.
[[nodiscard]] std::shared_ptr<VideoProcessor> makeBlur();

}  // namespace vusk::media

// The library's entry point.
extern "C" const vusk::media::EngineLibrary* vusk_media_engine();

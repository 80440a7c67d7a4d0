#pragma once
// What the person chose before joining a call: microphone, camera, background blur and the
// camera to use (none lets the media layer take the system's default).

#include <QCameraDevice>
#include <optional>

namespace vusk::calls {

struct JoinChoices {
  bool mic = true;
  bool camera = false;
  bool blur = false;
  std::optional<QCameraDevice> cameraDevice;

  friend bool operator==(const JoinChoices&, const JoinChoices&) = default;
};

}  // namespace vusk::calls

/*
 * Reports the audio devices and which of them are current. Lists and defaults are asked of
 * systemMedia() on each call; a device set here is kept for the whole process, under one mutex,
 * and goes before the default.
 */
#include <mutex>

#include "app/platform/media/Media.h"
#include "app/platform/media/SystemMedia.h"

namespace vusk::media {

namespace {

std::mutex chosenMutex;
std::optional<AudioDevice> chosenInput, chosenOutput;

}  // namespace

std::vector<AudioDevice> AudioDevices::inputs() { return systemMedia().audioInputs(); }

std::vector<AudioDevice> AudioDevices::outputs() { return systemMedia().audioOutputs(); }

AudioDevice AudioDevices::currentInput() {
  {
    // The lock ends with this block, so systemMedia() is called without it.
    std::lock_guard lock(chosenMutex);
    if (chosenInput) return *chosenInput;
  }
  return systemMedia().defaultAudioInput();
}

AudioDevice AudioDevices::currentOutput() {
  {
    std::lock_guard lock(chosenMutex);
    if (chosenOutput) return *chosenOutput;
  }
  return systemMedia().defaultAudioOutput();
}

void AudioDevices::setCurrentInput(const AudioDevice& device) {
  std::lock_guard lock(chosenMutex);
  chosenInput = device;
}

void AudioDevices::setCurrentOutput(const AudioDevice& device) {
  std::lock_guard lock(chosenMutex);
  chosenOutput = device;
}

}  // namespace vusk::media

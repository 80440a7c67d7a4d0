#include <QAudioDevice>
#include <QMediaDevices>
#include <mutex>

#include "app/platform/media/Media.h"

namespace vusk::media {

namespace {

std::mutex chosenMutex;
std::optional<AudioDevice> chosenInput, chosenOutput;

AudioDevice described(const QAudioDevice& d) { return {d.description(), d.id()}; }

std::vector<AudioDevice> listed(const QList<QAudioDevice>& devices) {
  std::vector<AudioDevice> out;
  out.reserve(static_cast<std::size_t>(devices.size()));
  for (const QAudioDevice& d : devices) out.push_back(described(d));
  return out;
}

}  // namespace

std::vector<AudioDevice> AudioDevices::inputs() { return listed(QMediaDevices::audioInputs()); }

std::vector<AudioDevice> AudioDevices::outputs() { return listed(QMediaDevices::audioOutputs()); }

AudioDevice AudioDevices::currentInput() {
  {
    std::lock_guard lock(chosenMutex);
    if (chosenInput) return *chosenInput;
  }
  return described(QMediaDevices::defaultAudioInput());
}

AudioDevice AudioDevices::currentOutput() {
  {
    std::lock_guard lock(chosenMutex);
    if (chosenOutput) return *chosenOutput;
  }
  return described(QMediaDevices::defaultAudioOutput());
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

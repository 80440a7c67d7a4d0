#include "app/platform/media/SystemMedia.h"

#include <QString>

#include "app/platform/LoadedLibrary.h"

namespace vusk::media {

namespace {

class NoSystemMedia final : public SystemMedia {
 public:
  [[nodiscard]] std::vector<AudioDevice> audioInputs() const override { return {}; }
  [[nodiscard]] std::vector<AudioDevice> audioOutputs() const override { return {}; }
  [[nodiscard]] AudioDevice defaultAudioInput() const override { return {}; }
  [[nodiscard]] AudioDevice defaultAudioOutput() const override { return {}; }
  [[nodiscard]] std::vector<CameraDevice> cameras() const override { return {}; }
  [[nodiscard]] CameraDevice defaultCamera() const override { return {}; }
  // Returns no meter and doesn't call the failure callback, so callers have to test the pointer.
  [[nodiscard]] std::unique_ptr<LevelMeter> meter(const QByteArray&, LevelMeter::Level,
                                                  std::function<void()>) const override {
    return nullptr;
  }
  void clearPicture(QObject*) const override {}
};

}  // namespace

const SystemMedia& systemMedia() {
  // Initialised once, even with several threads calling, so a failed load is remembered and not
  // tried again.
  static const SystemMedia* const media = [] {
    using Entry = const SystemMedia* (*)();
    QString error;
    auto entry = reinterpret_cast<Entry>(
        app::platform::ownLibraryEntry(kSystemMediaLibrary, kSystemMediaEntry, error));
    // A missing entry point and one that returns null both lead to the fallback.
    if (const SystemMedia* loaded = entry ? entry() : nullptr) return loaded;
    qWarning("media: the system media library could not be loaded: %s", qPrintable(error));
    // Static, so the returned reference stays valid after the lambda ends.
    static const NoSystemMedia none;
    return static_cast<const SystemMedia*>(&none);
  }();
  return *media;
}

}  // namespace vusk::media

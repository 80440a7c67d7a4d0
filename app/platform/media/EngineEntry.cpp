// The engine library's one entry point (EngineLibrary.h): what the program reaches of it.

#include "app/platform/media/BlurProcessor.h"
#include "app/platform/media/EngineLibrary.h"
#include "app/platform/media/RtcEngine.h"

namespace vusk::media {

namespace {

class Offer final : public EngineLibrary {
 public:
  [[nodiscard]] std::shared_ptr<Engine> makeEngine(ChosenDevices devices) const override {
    if (!RtcEngine::available()) return nullptr;
    return std::make_shared<RtcEngine>(devices);
  }
  [[nodiscard]] std::shared_ptr<VideoProcessor> makeBlur() const override {
    return std::make_shared<BlurProcessor>();
  }
};

}  // namespace

}  // namespace vusk::media

extern "C" const vusk::media::EngineLibrary* vusk_media_engine() {
  static const vusk::media::Offer offer;
  return &offer;
}

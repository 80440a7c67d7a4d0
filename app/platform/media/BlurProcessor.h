#pragma once
// Background blur for a camera picture: the person (a head-and-shoulders figure placed over the
// face found in the picture) stays sharp, the rest is blurred, the edge between them feathered.
// Faces are looked for on a small copy every few frames; between looks, and for a second after a
// face is lost, the figure stays where it was; then it stands centred on the bottom edge.

#include <QImage>
#include <QRect>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "app/platform/media/Media.h"

namespace vusk::media {

class BlurProcessor final : public VideoProcessor {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Given the small grey copy (kDetectWidth × kDetectHeight), the face's box in it, if any.
  using Detector = std::function<std::optional<QRect>(const QImage& small)>;

  static constexpr int kDetectWidth = 320;
  static constexpr int kDetectHeight = 180;
  static constexpr int kDetectEvery = 6;  // frames
  static constexpr int kFeather = 24;     // pixels of the full picture
  static constexpr auto kHold = std::chrono::seconds(1);

  // The defaults: the steady clock and the frontal-face cascade.
  explicit BlurProcessor(Detector detector = {}, Clock clock = {});
  ~BlurProcessor() override;

  // Thread-safe: several tracks may share one processor.
  QImage process(const QImage& frame) override;

  // Where the face is taken to be in a picture of that size: the last one found while it holds,
  // else none (the figure stands centred).
  [[nodiscard]] std::optional<QRect> faceBox(QSize picture) const;

  // The figure's frame for a face box in a picture: the head's ellipse over the face.
  [[nodiscard]] static QRectF figureFrame(QRectF face);
  // The centred figure's frame in a picture of that size.
  [[nodiscard]] static QRectF centredFrame(QSize picture);

 private:
  struct Impl;
  mutable std::mutex mu_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vusk::media

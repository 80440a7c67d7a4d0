#pragma once
// The microphone meter's reading: the loudness of each block of 1024 frames as a raw level from
// 0 to 1 (12 times the root mean square of channel 0, capped at 1), computed on the audio thread
// without allocating, and handed to a callback.

#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace vusk::media {

class LevelTap {
 public:
  static constexpr qsizetype kFrames = 1024;
  using Callback = std::function<void(float raw)>;

  // Channel 0 of `frames` interleaved frames of `stride` samples each; none without samples.
  [[nodiscard]] static std::optional<float> raw(const float* samples, qsizetype frames, int stride);

  LevelTap(int channels, Callback callback);
  // Bytes of 32-bit float samples as the input hands them over, in pieces of any size: one
  // reading per whole block.
  void feed(const char* bytes, qsizetype size);

 private:
  int channels_;
  Callback callback_;
  std::vector<float> block_;
  qsizetype filledBytes_ = 0;
};

}  // namespace vusk::media

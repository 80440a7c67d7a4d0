/*
 * Gathers audio bytes into one block allocated up front and turns each full block into a loudness
 * reading. A partial block waits in filledBytes_ for the next feed, so calls to feed must not
 * overlap.
 */
#include "app/platform/media/LevelTap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vusk::media {

std::optional<float> LevelTap::raw(const float* samples, qsizetype frames, int stride) {
  if (samples == nullptr) return std::nullopt;
  if (frames <= 0) return 0.0f;
  double sum = 0;
  const qsizetype step = std::max(stride, 1);
  for (qsizetype i = 0; i < frames; ++i) {
    const double s = samples[i * step];
    sum += s * s;
  }
  // A steady amplitude of 0.05 reads 0.6; from about 0.083 up the result is capped at 1.
  const auto level = static_cast<float>(12.0 * std::sqrt(sum / double(frames)));
  // A non-finite reading passes through as it is; the state drops it.
  return std::isfinite(level) ? std::min(level, 1.0f) : level;
}

LevelTap::LevelTap(int channels, Callback callback)
    : channels_(std::max(channels, 1)),
      callback_(std::move(callback)),
      block_(static_cast<std::size_t>(kFrames * channels_)) {}

void LevelTap::feed(const char* bytes, qsizetype size) {
  const auto blockBytes = static_cast<qsizetype>(block_.size() * sizeof(float));
  auto* into = reinterpret_cast<char*>(block_.data());
  while (size > 0) {
    const qsizetype n = std::min(size, blockBytes - filledBytes_);
    std::memcpy(into + filledBytes_, bytes, static_cast<std::size_t>(n));
    filledBytes_ += n;
    bytes += n;
    size -= n;
    if (filledBytes_ == blockBytes) {
      filledBytes_ = 0;
      // The dereference holds because channels_ is at least 1, so block_ is never empty and raw
      // gets a non-null pointer.
      if (callback_) callback_(*raw(block_.data(), kFrames, channels_));
    }
  }
}

}  // namespace vusk::media

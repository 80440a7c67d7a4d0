#pragma once
// Where anchors put an item of `size` centred in `room`, for painted faces that stand in for
// rows of items: the centre of an odd whole length is taken half a pixel further, so that centred
// items of whole lengths land on whole pixels.

namespace vusk::kit {

[[nodiscard]] inline double centreOf(double length) {
  return static_cast<int>(length) % 2 != 0 ? (length + 1) / 2 : length / 2;
}
[[nodiscard]] inline double centredIn(double room, double size) {
  return centreOf(room) - centreOf(size);
}

}  // namespace vusk::kit

/*
 * Defines the reply to an image upload, a single id, and describes it so the json entry points can
 * handle it.
 */
#pragma once
// Image uploads.

#include <string_view>

#include "protocol/record.h"
#include "protocol/uuid.h"

namespace vusk {

// POST /v1/images
struct ImageResponse {
  Uuid id{};

  bool operator==(const ImageResponse&) const = default;
};

template <>
struct json::Describe<ImageResponse> {
  using R = ImageResponse;
  static constexpr std::string_view name = "ImageResponse";
  static constexpr auto fields = FieldList{Field{"id", &R::id}};
};

}  // namespace vusk

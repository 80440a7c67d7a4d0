// libvusk_heif.so: the HEIF decoder, apart from the program because libheif brings its codecs
// (x265, de265, dav1d, aom) with it. Loaded with the first HEIF file read (HeifReader.cpp).

#include <libheif/heif.h>

#include <memory>

#include "app/kit/HeifReader.h"

extern "C" bool vusk_heif_read(const char* path, qint64 maxPixels, QImage* out) {
  std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                      heif_context_free);
  if (!context) return false;
  if (heif_context_read_from_file(context.get(), path, nullptr).code != heif_error_Ok) return false;
  heif_image_handle* rawHandle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
    return false;
  std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
      rawHandle, heif_image_handle_release);
  const qint64 width = heif_image_handle_get_width(handle.get());
  const qint64 height = heif_image_handle_get_height(handle.get());
  if (width <= 0 || height <= 0 || width * height > maxPixels) return false;

  heif_image* rawImage = nullptr;
  if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                        nullptr)
          .code != heif_error_Ok)
    return false;
  std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
  int stride = 0;
  const uint8_t* pixels =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // The decoded size, which the file's rotation may have swapped.
  const int outWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int outHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (!pixels || outWidth <= 0 || outHeight <= 0) return false;
  // The plane belongs to the decoded image: copy it before that is released.
  *out = QImage(pixels, outWidth, outHeight, stride, QImage::Format_RGBA8888).copy();
  return true;
}

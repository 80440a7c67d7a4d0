#include "app/kit/HeifReader.h"

#include <libheif/heif.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <memory>

namespace vusk::kit {

bool looksLikeHeif(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(64);
  if (head.size() < 12 || head.mid(4, 4) != "ftyp") return false;
  static constexpr std::array<const char*, 8> kBrands = {"heic", "heix", "heim", "heis",
                                                         "hevc", "hevx", "mif1", "msf1"};
  // The major brand, then the compatible brands after the minor version.
  const qsizetype boxEnd = std::min<qsizetype>(head.size(), qFromBigEndian<quint32>(head.data()));
  for (qsizetype at = 8; at + 4 <= boxEnd; at += at == 8 ? 8 : 4) {
    const QByteArray brand = head.mid(at, 4);
    for (const char* known : kBrands)
      if (brand == known) return true;
  }
  return false;
}

std::optional<QImage> readHeif(const QString& path, qint64 maxPixels) {
  std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                      heif_context_free);
  if (!context) return std::nullopt;
  const QByteArray file = QFile::encodeName(path);
  if (heif_context_read_from_file(context.get(), file.constData(), nullptr).code != heif_error_Ok)
    return std::nullopt;
  heif_image_handle* rawHandle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
    return std::nullopt;
  std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
      rawHandle, heif_image_handle_release);
  const qint64 width = heif_image_handle_get_width(handle.get());
  const qint64 height = heif_image_handle_get_height(handle.get());
  if (width <= 0 || height <= 0 || width * height > maxPixels) return std::nullopt;

  heif_image* rawImage = nullptr;
  if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                        nullptr)
          .code != heif_error_Ok)
    return std::nullopt;
  std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
  int stride = 0;
  const uint8_t* pixels =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // The decoded size, which the file's rotation may have swapped.
  const int outWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int outHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (!pixels || outWidth <= 0 || outHeight <= 0) return std::nullopt;
  // The plane belongs to the decoded image: copy it before that is released.
  return QImage(pixels, outWidth, outHeight, stride, QImage::Format_RGBA8888).copy();
}

}  // namespace vusk::kit

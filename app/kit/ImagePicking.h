#pragma once
// Pictures from disk or from the network, decoded within a pixel limit and squared: the
// workspace icon and the profile photo are sent as a centred square PNG.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <optional>

namespace vusk::kit {

// Pixels a picture may decode to; larger ones are refused before decoding.
inline constexpr qint64 kPicturePixels = 50'000'000;

// The file's picture, turned as it says (HEIF/HEIC through libheif), or nothing.
[[nodiscard]] std::optional<QImage> readPicture(const QString& path,
                                                qint64 maxPixels = kPicturePixels);
// The same for bytes already in memory (PNG, JPEG, GIF, WebP, TIFF).
[[nodiscard]] std::optional<QImage> decodePicture(const QByteArray& bytes,
                                                  qint64 maxPixels = kPicturePixels);

struct SquaredPicture {
  QImage image;
  QByteArray png;
};
// The centred square (its origin in whole pixels) redrawn at side x side, with its PNG bytes.
[[nodiscard]] std::optional<SquaredPicture> squarePicture(const QImage& picture, int side);
// Reads and squares a file away from the main thread; awaited, it resumes on the caller's thread.
[[nodiscard]] QFuture<std::optional<SquaredPicture>> pickPicture(const QString& path,
                                                                 int side = 256);
// A picture as a data: URL, for an Image of QML.
[[nodiscard]] QString pictureUrl(const QImage& image);

}  // namespace vusk::kit

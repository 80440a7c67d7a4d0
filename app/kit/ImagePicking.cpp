/*
 * Decodes pictures under a pixel limit and turns them into squares with their PNG bytes. A path
 * whose file looks like HEIF goes to readHeif; other files and in-memory bytes meet in readWithin,
 * which checks the claimed size before reading. pickPicture runs reading and squaring as one job
 * on a worker thread, and an empty optional from either step becomes its result.
 */
#include "app/kit/ImagePicking.h"

#include <qcoro/qcorofuture.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "app/kit/HeifReader.h"

namespace vusk::kit {

namespace {

std::optional<QImage> readWithin(QImageReader& reader, qint64 maxPixels) {
  // Turning by the stored orientation may swap width and height, which leaves their product, and
  // so the check below, unchanged.
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // One factor is widened first so the product is taken in 64 bits. A format that reports no size
  // goes on to the read.
  if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) return std::nullopt;
  // A file may lie about its size; the allocation limit holds whatever it claims.
  reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

}  // namespace

std::optional<QImage> readPicture(const QString& path, qint64 maxPixels) {
  if (looksLikeHeif(path)) return readHeif(path, maxPixels);
  QImageReader reader(path);
  return readWithin(reader, maxPixels);
}

std::optional<QImage> decodePicture(const QByteArray& bytes, qint64 maxPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  return readWithin(reader, maxPixels);
}

std::optional<SquaredPicture> squarePicture(const QImage& picture, int side) {
  if (picture.isNull() || side <= 0) return std::nullopt;
  const int w = picture.width();
  const int h = picture.height();
  const int m = std::min(w, h);
  // The odd pixel stays on the right or bottom: 101 x 60 gives m = 60 and x = 41 / 2 = 20, so
  // columns 20 to 79 are kept.
  const QImage cropped = picture.copy((w - m) / 2, (h - m) / 2, m, m);
  if (cropped.isNull()) return std::nullopt;
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return std::nullopt;
  out.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is encoded and moved out.
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, side, side), cropped);
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
  QImageWriter writer(&buffer, "png");
  if (!writer.write(out)) return std::nullopt;
  return SquaredPicture{std::move(out), std::move(png)};
}

QFuture<std::optional<SquaredPicture>> pickPicture(const QString& path, int side) {
  // A plain future rather than a coroutine of its own: a task frame that only awaited this one
  // freed its path twice under GCC 12.
  return QtConcurrent::run([path, side] {
    const auto picture = readPicture(path);
    return picture ? squarePicture(*picture, side) : std::nullopt;
  });
}

QString pictureUrl(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "png")) return {};
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

}  // namespace vusk::kit

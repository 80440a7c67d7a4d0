#pragma once
// The session core keeps decoded pictures (workspace icons, avatars, photos) by image id, so a list
// of many rows decodes each once. What it keeps is bounded by decoded bytes: a workspace of
// thousands of people walked through would otherwise hold every face it ever showed. A picture
// dropped is read again from the core's files, not downloaded, the next time it is asked for.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <utility>

namespace vusk::app {

// Some hundreds of avatars and icons at the sizes they are uploaded in.
inline constexpr qsizetype kImageCacheBytes = qsizetype(48) << 20;

// The picture in `bytes`: a PNG, JPEG, GIF or WebP by the format its first bytes name, read by that
// format's reader alone (a reader left to guess loads each of Qt's image plugins to ask it); any
// other is guessed as Qt guesses. Null where it cannot be read.
[[nodiscard]] QImage decodedImage(const QByteArray& bytes);

// Keeps `image` under `id`, dropping other pictures while the whole would pass `bound`; a picture
// larger than the bound on its own is not kept.
inline void keepImage(QHash<QString, QImage>& cache, const QString& id, const QImage& image,
                      qsizetype bound = kImageCacheBytes) {
  cache.remove(id);
  const qsizetype size = image.sizeInBytes();
  if (size > bound) return;
  qsizetype held = 0;
  for (const QImage& kept : std::as_const(cache)) held += kept.sizeInBytes();
  // The hash's order has nothing to do with use, which makes the pictures dropped a fair draw.
  for (auto it = cache.begin(); it != cache.end() && held + size > bound;) {
    held -= it->sizeInBytes();
    it = cache.erase(it);
  }
  cache.insert(id, image);
}

}  // namespace vusk::app

#include "app/services/ImageCache.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <string_view>

namespace vusk::app {

namespace {

struct Signature {
  qsizetype at;
  std::string_view bytes;
  const char* format;
};

// WebP's is its RIFF form's kind; "RIFF" before it is checked apart.
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n", "png"},
    {0, "\xff\xd8\xff", "jpeg"},
    {0, "GIF87a", "gif"},
    {0, "GIF89a", "gif"},
    {8, "WEBP", "webp"},
};

const char* formatOf(const QByteArray& bytes) {
  const std::string_view all(bytes.constData(), std::size_t(bytes.size()));
  for (const Signature& s : kSignatures) {
    if (all.substr(std::min(all.size(), std::size_t(s.at))).starts_with(s.bytes) &&
        (s.at == 0 || all.starts_with("RIFF")))
      return s.format;
  }
  return nullptr;
}

}  // namespace

QImage decodedImage(const QByteArray& bytes) {
  const char* format = formatOf(bytes);
  if (format == nullptr) return QImage::fromData(bytes);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Named, the format is not guessed: only its own plugin is asked (PNG needs none).
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace vusk::app

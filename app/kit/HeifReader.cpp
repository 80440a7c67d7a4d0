/*
 * Tells a HEIF file by its first bytes and decodes one through a separately loaded library;
 * readHeif() does not call looksLikeHeif(), so a caller can use either alone.
 */
#include "app/kit/HeifReader.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>

#include "app/platform/LoadedLibrary.h"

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
  // The step of 8 passes over the minor version at offset 12: a 24-byte box is read at 8, 16 and
  // 20. Brands past the 64 bytes read are not seen.
  for (qsizetype at = 8; at + 4 <= boxEnd; at += at == 8 ? 8 : 4) {
    const QByteArray brand = head.mid(at, 4);
    for (const char* known : kBrands)
      if (brand == known) return true;
  }
  return false;
}

std::optional<QImage> readHeif(const QString& path, qint64 maxPixels) {
  using Entry = decltype(&vusk_heif_read);
  // Loading is tried once per run; after a failure each later call returns nothing without another
  // try or warning.
  static const Entry read = [] {
    QString error;
    auto entry = reinterpret_cast<Entry>(
        app::platform::ownLibraryEntry(kHeifLibrary, "vusk_heif_read", error));
    if (!entry) qWarning("kit: the HEIF decoder could not be loaded: %s", qPrintable(error));
    return entry;
  }();
  QImage image;
  if (!read || !read(QFile::encodeName(path).constData(), maxPixels, &image)) return std::nullopt;
  return image;
}

}  // namespace vusk::kit

#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace vusk::kit {

// Photos from phones often come as HEIF/HEIC, which Qt's image plugins here do not read.
// True when the file starts with an ISO media "ftyp" box naming a HEIF brand.
bool looksLikeHeif(const QString& path);

// The primary image, with the file's rotation and mirroring applied, or nothing when the file
// cannot be decoded or holds more than maxPixels (checked before anything is decoded).
std::optional<QImage> readHeif(const QString& path, qint64 maxPixels);

}  // namespace vusk::kit

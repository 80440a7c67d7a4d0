#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace vusk::kit {

// Photos from phones often come as HEIF/HEIC, which Qt's image plugins here do not read.
// True when the file starts with an ISO media "ftyp" box naming a HEIF brand.
bool looksLikeHeif(const QString& path);

// The primary image, with the file's rotation and mirroring applied, or nothing when the file
// cannot be decoded or holds more than maxPixels (checked before anything is decoded). The
// decoder is a library of its own (libheif brings four codecs with it), loaded with the first
// HEIF file read; without it no HEIF file can be decoded.
std::optional<QImage> readHeif(const QString& path, qint64 maxPixels);

inline constexpr char kHeifLibrary[] = "libvusk_heif.so";

}  // namespace vusk::kit

// The decoder library's entry point: the file's primary image into `out`, as readHeif says.
extern "C" bool vusk_heif_read(const char* path, qint64 maxPixels, QImage* out);

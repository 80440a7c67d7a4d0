#pragma once
// A text as a QR code picture: black modules on white, each module a block of pixels.

#include <QImage>
#include <QString>
#include <optional>

namespace vusk::setup::QRCode {

// Pixels per module side.
inline constexpr int kModulePixels = 8;

// The code of the text's UTF-8 bytes at correction level M, with no quiet zone (the tile brings
// its own white margin); none when no code can be made of it.
[[nodiscard]] std::optional<QImage> image(const QString& text);

}  // namespace vusk::setup::QRCode

/*
 * Encodes a text with libqrencode and paints the module grid into an 8-bit greyscale image, giving
 * none when the text is empty or the library makes no code.
 */
#include "app/setup/QRCode.h"

#include <qrencode.h>

#include <memory>

namespace vusk::setup::QRCode {

std::optional<QImage> image(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (bytes.isEmpty()) return std::nullopt;
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code || code->width <= 0) return std::nullopt;
  const int modules = code->width;
  QImage out(modules * kModulePixels, modules * kModulePixels, QImage::Format_Grayscale8);
  out.fill(255);
  for (int y = 0; y < modules; ++y) {
    for (int x = 0; x < modules; ++x) {
      // The lowest bit of each module byte says dark.
      if ((code->data[y * modules + x] & 1) == 0) continue;
      for (int py = 0; py < kModulePixels; ++py) {
        // Module (3, 2) covers columns 24 to 31 of rows 16 to 23; scanLine is asked for each row
        // because Qt pads image lines to four bytes.
        uchar* line = out.scanLine(y * kModulePixels + py) + x * kModulePixels;
        std::fill(line, line + kModulePixels, uchar(0));
      }
    }
  }
  return out;
}

}  // namespace vusk::setup::QRCode

#pragma once
// "image://vusk/{id}": uploaded images (workspace icons, photos) through the session core's image
// cache, loaded without blocking the views. "image://vusk/{id}?corner={f}" gives the picture cut
// to the requested size with its corners rounded by f of its shorter side: Qt Quick clips to the
// bounding box only, and the software renderer has no masks, so a photo in a rounded tile comes
// rounded from here.

#include <QImage>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QSize>

namespace vusk::app {

class SessionCore;

// `image` filling `size` (the centre kept), its corners rounded by `corner` of the shorter side and
// transparent outside; `size` invalid keeps the image's own. Without a corner it is only scaled.
[[nodiscard]] QImage providedImage(const QImage& image, const QSize& size, double corner);

class ImageProvider : public QQuickAsyncImageProvider {
 public:
  explicit ImageProvider(SessionCore* model) : model_(model) {}
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

  // The provider's name in image URLs.
  static constexpr const char* kName = "vusk";

 private:
  QPointer<SessionCore> model_;
};

}  // namespace vusk::app

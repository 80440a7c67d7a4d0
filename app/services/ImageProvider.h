#pragma once
// "image://vusk/{id}": uploaded images (workspace icons, photos) through the app model's image
// cache, loaded without blocking the views.

#include <QPointer>
#include <QQuickAsyncImageProvider>

namespace vusk::app {

class AppModel;

class ImageProvider : public QQuickAsyncImageProvider {
 public:
  explicit ImageProvider(AppModel* model) : model_(model) {}
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

  // The provider's name in image URLs.
  static constexpr const char* kName = "vusk";

 private:
  QPointer<AppModel> model_;
};

}  // namespace vusk::app

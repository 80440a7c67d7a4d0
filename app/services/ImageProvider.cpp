#include "app/services/ImageProvider.h"

#include <QMetaObject>
#include <QQuickTextureFactory>

#include "app/model/AppModel.h"

namespace vusk::app {

namespace {

// Finished exactly once; the engine deletes it only after that.
class LoadingImage : public QQuickImageResponse {
 public:
  QQuickTextureFactory* textureFactory() const override {
    return QQuickTextureFactory::textureFactoryForImage(image_);
  }
  void finish(QImage image, const QSize& requested) {
    if (requested.isValid() && !image.isNull())
      image = image.scaled(requested, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    image_ = std::move(image);
    Q_EMIT finished();
  }

 private:
  QImage image_;
};

QCoro::Task<> load(QPointer<AppModel> model, std::string id, LoadingImage* response,
                   QSize requested) {
  std::optional<QImage> image;
  if (model) {
    auto pending = model->image(std::move(id));
    image = co_await pending;
  }
  response->finish(image.value_or(QImage()), requested);
}

}  // namespace

QQuickImageResponse* ImageProvider::requestImageResponse(const QString& id,
                                                         const QSize& requestedSize) {
  auto* response = new LoadingImage;
  QPointer<AppModel> model = model_;
  // The app model lives on the main thread; the engine may ask from another.
  QObject* context = model ? static_cast<QObject*>(model.data()) : nullptr;
  if (!context) {
    QMetaObject::invokeMethod(
        response, [response, requestedSize] { response->finish(QImage(), requestedSize); },
        Qt::QueuedConnection);
    return response;
  }
  QMetaObject::invokeMethod(
      context,
      [model, id = id.toStdString(), response, requestedSize] {
        (void)load(model, id, response, requestedSize);
      },
      Qt::QueuedConnection);
  return response;
}

}  // namespace vusk::app

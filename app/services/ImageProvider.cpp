/*
 * Answers Qt Quick's image requests with pictures from the session core. Each request gets its
 * response object at once. The id and corner are split from the request text, and a queued call on
 * the session core's thread starts a coroutine that waits for the picture. The picture is then
 * scaled and, if asked, rounded before the response reports that it has finished.
 */
#include "app/services/ImageProvider.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QQuickTextureFactory>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

#include "app/model/SessionCore.h"

namespace vusk::app {

namespace {

// Finished exactly once; the engine deletes it only after that.
class LoadingImage : public QQuickImageResponse {
 public:
  QQuickTextureFactory* textureFactory() const override {
    return QQuickTextureFactory::textureFactoryForImage(image_);
  }
  void finish(const QImage& image, const QSize& requested, double corner) {
    image_ = providedImage(image, requested, corner);
    Q_EMIT finished();
  }

 private:
  QImage image_;
};

// The arguments are taken by value so they live in the coroutine's frame while it waits. The
// picture can arrive long after the caller has returned.
QCoro::Task<> load(QPointer<SessionCore> model, std::string id, LoadingImage* response,
                   QSize requested, double corner) {
  std::optional<QImage> image;
  if (model) {
    auto pending = model->image(std::move(id));
    image = co_await pending;
  }
  // Reached with or without a session or a picture, because the engine waits for the finished
  // signal. A missing picture becomes a null image.
  response->finish(image.value_or(QImage()), requested, corner);
}

// The corner a request asks for: a fraction of the shorter side up to a half; 0 for none.
double cornerOf(const QString& query) {
  // A missing or unreadable number and "nan" give 0, while "0.8" is held to 0.5.
  bool ok = false;
  const double f = QUrlQuery(query).queryItemValue(QStringLiteral("corner")).toDouble(&ok);
  return ok && std::isfinite(f) ? std::clamp(f, 0.0, 0.5) : 0.0;
}

}  // namespace

QImage providedImage(const QImage& image, const QSize& size, double corner) {
  if (image.isNull()) return image;
  const QSize target = size.isValid() && !size.isEmpty() ? size : image.size();
  QImage scaled =
      size.isValid() && !size.isEmpty()
          ? image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
          : image;
  // Without a corner the expanded picture is returned uncropped: 400x200 asked for at 100x100
  // comes back as 200x100. With one, it is drawn at x = -50 and the canvas cuts both sides.
  if (corner <= 0) return scaled;
  QImage out(target, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double r = corner * std::min(target.width(), target.height());
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(target)), r, r);
  painter.setClipPath(path);
  // The centre of the picture, as a cropping fill shows it.
  painter.drawImage(
      QPointF((target.width() - scaled.width()) / 2.0, (target.height() - scaled.height()) / 2.0),
      scaled);
  painter.end();
  return out;
}

QQuickImageResponse* ImageProvider::requestImageResponse(const QString& id,
                                                         const QSize& requestedSize) {
  auto* response = new LoadingImage;
  QPointer<SessionCore> model = model_;
  const qsizetype mark = id.indexOf(u'?');
  const QString imageId = mark < 0 ? id : id.left(mark);
  const double corner = mark < 0 ? 0.0 : cornerOf(id.mid(mark + 1));
  // The session core lives on the main thread; the engine may ask from another.
  QObject* context = model ? static_cast<QObject*>(model.data()) : nullptr;
  // With no session the empty answer is still queued, so finished is emitted only after the engine
  // has received the response and can listen for it.
  if (!context) {
    QMetaObject::invokeMethod(
        response, [response, requestedSize] { response->finish(QImage(), requestedSize, 0); },
        Qt::QueuedConnection);
    return response;
  }
  QMetaObject::invokeMethod(
      context,
      [model, id = imageId.toStdString(), response, requestedSize, corner] {
        (void)load(model, id, response, requestedSize, corner);
      },
      Qt::QueuedConnection);
  return response;
}

}  // namespace vusk::app

#include "app/docs/EditorScheme.h"

#include <qcoro/qcorotask.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/lib.h"
#include "protocol/uuid.h"

namespace vusk::docs::editor_scheme {

namespace {

constexpr char kScheme[] = "vusk-editor";
constexpr char kHost[] = "editor";
bool registered_ = false;

void reply(QWebEngineUrlRequestJob* job, QByteArray bytes, const QByteArray& mime) {
  auto* buffer = new QBuffer(job);
  buffer->setData(std::move(bytes));
  job->reply(mime, buffer);
}

QByteArray mimeOf(const QString& name, const QByteArray& bytes) {
  return QMimeDatabase().mimeTypeForFileNameAndData(name, bytes).name().toUtf8();
}

class Handler : public QWebEngineUrlSchemeHandler {
 public:
  Handler(QObject* parent, std::function<app::SessionCore*()> model)
      : QWebEngineUrlSchemeHandler(parent), model_(std::move(model)) {}

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String(kHost) || job->requestMethod() != "GET") {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    const QString path = url.path();
    if (path == QLatin1String("/qwebchannel.js")) {
      serveResource(job, QStringLiteral(":/qtwebchannel/qwebchannel.js"));
      return;
    }
    if (path.startsWith(QLatin1String("/files/"))) {
      const auto id = Uuid::parse(app::str(path.mid(7)));
      auto* model = model_();
      if (!id || !model || !model->client()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
      }
      (void)serveFile(job, model->client(), id->str());
      return;
    }
    // Names of the page's folder only: one component, letters, digits, '-', '_' and '.'.
    static const QRegularExpression name(QStringLiteral("^/[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    if (!name.match(path).hasMatch()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    serveResource(job, QStringLiteral(":/Vusk/Docs/Editor") + path);
  }

 private:
  std::function<app::SessionCore*()> model_;

  static void serveResource(QWebEngineUrlRequestJob* job, const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    const QByteArray bytes = file.readAll();
    reply(job, bytes, mimeOf(resource, bytes));
  }

  // The job goes when the page stops wanting it; the answer then has no one to go to.
  static QCoro::Task<> serveFile(QPointer<QWebEngineUrlRequestJob> job,
                                 std::shared_ptr<VuskClient> client, std::string id) {
    auto pending = app::onMain(client->filePath(id, "image"));
    const auto path = co_await pending;
    if (!job) co_return;
    if (!path) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      co_return;
    }
    QFile file(app::qs(*path));
    if (!file.open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      co_return;
    }
    const QByteArray bytes = file.readAll();
    const QByteArray mime = QMimeDatabase().mimeTypeForData(bytes).name().toUtf8();
    reply(job, bytes, mime);
  }
};

}  // namespace

void registerScheme() {
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
  QWebEngineUrlScheme::registerScheme(scheme);
  registered_ = true;
}

bool registered() { return registered_; }

QUrl pageUrl() {
  return QUrl(
      QStringLiteral("%1://%2/editor.html").arg(QLatin1String(kScheme), QLatin1String(kHost)));
}

QQuickWebEngineProfile* makeProfile(QObject* parent, std::function<app::SessionCore*()> model) {
  auto* made = new QQuickWebEngineProfile(parent);
  made->setOffTheRecord(true);
  made->installUrlSchemeHandler(kScheme, new Handler(made, std::move(model)));
  return made;
}

}  // namespace vusk::docs::editor_scheme

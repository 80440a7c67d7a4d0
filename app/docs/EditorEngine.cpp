#include "app/docs/EditorEngine.h"

#include <malloc.h>
#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QQuickWindow>
#include <utility>

#include "app/docs/EditorLog.h"
#include "app/model/EditorWeb.h"
#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/platform/LoadedLibrary.h"
#include "core/lib.h"
#include "protocol/uuid.h"

namespace vusk::docs {

namespace {

bool prepared_ = false;

// The answer goes to a request the page may have stopped wanting; the library checks that.
QCoro::Task<> readImage(QPointer<app::SessionCore> model, QString id,
                        std::function<void(const QString&)> answer) {
  const auto parsed = Uuid::parse(app::str(id));
  if (!parsed || !model || !model->client()) {
    answer({});
    co_return;
  }
  auto pending = app::onMain(model->client()->filePath(parsed->str(), "image"));
  const auto path = co_await pending;
  answer(path ? app::qs(*path) : QString());
}

// The engine's library stays loaded once it was (it cannot be unloaded), and the pages of it that
// its run touched, about 60 MB, would stay in this process's resident memory with no page open.
void giveBackEnginePages() {
  app::platform::giveBackLibraryPages({QByteArrayLiteral("libQt6WebEngine")});
}

}  // namespace

void EditorEngine::prepare() {
  prepared_ = true;
  // Without its sandbox (as root, where the sandbox cannot start) the engine needs no zygote,
  // whose processes would otherwise stay for the rest of the run once a page was opened: page
  // processes are then started on their own, and none is left while no page is open.
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const bool unsandboxed =
      qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || flags.contains("--no-sandbox");
  if (unsandboxed && !flags.contains("--no-zygote"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-zygote").trimmed());
  // Under the software renderer neither the window nor the engine draws with OpenGL (the engine
  // composes its pages in software then), so the system's GL (about 50 MB of Mesa) is never
  // loaded: the X11 platform is told to have none.
  const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
  if ((backend == "software" || qgetenv("QMLSCENE_DEVICE") == "softwarecontext") &&
      !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
    qputenv("QT_XCB_GL_INTEGRATION", "none");
  // What the engine's library asks of a program before its application object, done here so
  // that the program need not link it: OpenGL contexts shared with the engine's (the application
  // object makes the shared one) and, unless the software renderer is chosen, OpenGL for the
  // scene. The library loaded later then finds both and starts as if it had been there.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  const auto api = QQuickWindow::graphicsApi();
  if (api != QSGRendererInterface::Software && api != QSGRendererInterface::OpenGLRhi)
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}

bool EditorEngine::prepared() { return prepared_; }

QUrl EditorEngine::viewUrl() {
  static const QUrl url = [] {
    if (!prepared_) return QUrl();
    QString error;
    // Its QML types and resources stay registered once loaded.
    if (!app::platform::loadOwnLibrary(EditorEngine::kLibrary, error)) {
      editor_log::write(QStringLiteral("the editor's library could not be loaded: ") + error);
      return QUrl();
    }
    return QUrl(QStringLiteral("qrc:/Vusk/Editor/EditorView.qml"));
  }();
  return url;
}

EditorEngine& EditorEngine::shared() {
  static QPointer<EditorEngine> engine;
  if (!engine) engine = new EditorEngine(QCoreApplication::instance());
  return *engine;
}

EditorEngine::EditorEngine(QObject* parent) : QObject(parent) {
  idle_.setSingleShot(true);
  idle_.setInterval(kIdleRelease);
  connect(&idle_, &QTimer::timeout, this, &EditorEngine::stop);
  codeRest_.setSingleShot(true);
  codeRest_.setInterval(kCodeRest);
  connect(&codeRest_, &QTimer::timeout, this, &giveBackEnginePages);
}

EditorEngine::Hold EditorEngine::hold() {
  ++holders_;
  idle_.stop();
  codeRest_.stop();
  return Hold(this);
}

void EditorEngine::letGo() {
  if (--holders_ > 0 || !profile_) return;
  idle_.start();
  codeRest_.start();
}

QObject* EditorEngine::profile(const app::EditorWebMaker& maker) {
  if (!profile_) {
    profile_ = maker.makeProfile(this, [this](const QString& id, auto answer) {
      (void)readImage(model_, id, std::move(answer));
    });
    emit runningChanged();
  }
  return profile_;
}

void EditorEngine::useModel(app::SessionCore* model) { model_ = model; }

void EditorEngine::stop() {
  if (holders_ > 0 || !profile_) return;
  // The heap keeps what is freed for the app's own reuse (main sets it so); what the engine held
  // goes back to the system, once, when its profile is gone, with the pages of its library.
  connect(profile_, &QObject::destroyed, this, [] {
    malloc_trim(0);
    giveBackEnginePages();
  });
  // Later, not now: the last view's web contents may still be on their way out.
  profile_->deleteLater();
  profile_ = nullptr;
  emit runningChanged();
}

}  // namespace vusk::docs

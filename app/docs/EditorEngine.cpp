#include "app/docs/EditorEngine.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <malloc.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

#include "app/docs/EditorScheme.h"
#include "app/model/SessionCore.h"

namespace vusk::docs {

void EditorEngine::prepare() {
  editor_scheme::registerScheme();
  // Without its sandbox (as root, where the sandbox cannot start) the engine needs no zygote,
  // whose processes would otherwise stay for the rest of the run once a page was opened: page
  // processes are then started on their own, and none is left while no page is open.
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const bool unsandboxed =
      qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || flags.contains("--no-sandbox");
  if (unsandboxed && !flags.contains("--no-zygote"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-zygote").trimmed());
  // The engine's library makes an OpenGL context with the application object, which loads the
  // system's GL (about 50 MB of Mesa). Under the software renderer neither the window nor the
  // engine draws with it (the engine composes its pages in software then): the X11 platform is
  // told to have no GL, and the context is never made.
  const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
  if ((backend == "software" || qgetenv("QMLSCENE_DEVICE") == "softwarecontext") &&
      !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
    qputenv("QT_XCB_GL_INTEGRATION", "none");
  QtWebEngineQuick::initialize();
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
}

EditorEngine::Hold EditorEngine::hold() {
  ++holders_;
  idle_.stop();
  return Hold(this);
}

void EditorEngine::letGo() {
  if (--holders_ == 0 && profile_) idle_.start();
}

QQuickWebEngineProfile* EditorEngine::profile(app::SessionCore* model) {
  model_ = model;
  if (!profile_) {
    profile_ = editor_scheme::makeProfile(this, [this] { return model_.data(); });
    emit runningChanged();
  }
  return profile_;
}

void EditorEngine::stop() {
  if (holders_ > 0 || !profile_) return;
  // The heap keeps what is freed for the app's own reuse (main sets it so); what the engine held
  // goes back to the system, once, when its profile is gone.
  connect(profile_, &QObject::destroyed, this, [] { malloc_trim(0); });
  // Later, not now: the last view's web contents may still be on their way out.
  profile_->deleteLater();
  profile_ = nullptr;
  emit runningChanged();
}

}  // namespace vusk::docs

#include "app/services/VuskApp.h"

#include <QtGui/qguiapplication_platform.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPlatformSurfaceEvent>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTranslator>
#include <QUrl>
#include <cerrno>
#include <csignal>

#include "app/kit/FileFolders.h"

namespace vusk::app {

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
int terminatePipe[2] = {-1, -1};

std::function<void()>& terminateHandler() {
  static std::function<void()> handler;
  return handler;
}

void onTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!::write(terminatePipe[1], &byte, 1);
  errno = saved;
}

void watchTerminatePipe() {
  auto* notifier =
      new QSocketNotifier(terminatePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char bytes[16];
    while (::read(terminatePipe[0], bytes, sizeof bytes) > 0) {
    }
    notifier->setEnabled(false);
    if (auto& quit = terminateHandler()) quit();
  });
}

// Until a window's first frame is drawn, X11 shows whatever its area held (black under a
// compositor): Qt makes its windows with no background. The window's colour as the X server's
// background fills it from the moment it maps, and again wherever a resize uncovers it.
class NativeBackground : public QObject {
 public:
  explicit NativeBackground(QQuickWindow* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    connect(window, &QQuickWindow::colorChanged, this, &NativeBackground::apply);
    apply();
  }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated)
      apply();
    return false;
  }

  void apply() {
    // The offscreen platform answers as an X11 application too, without a connection.
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || window_->handle() == nullptr)
      return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    // A window with an alpha channel has a 32-bit visual, whose pixels carry the alpha too.
    const QRgb rgb = window_->color().rgb();
    const uint32_t pixel = window_->format().alphaBufferSize() > 0 ? rgb : rgb & 0xffffffu;
    xcb_change_window_attributes(x11->connection(), static_cast<xcb_window_t>(window_->winId()),
                                 XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(x11->connection());
  }

  QQuickWindow* window_;
};

}  // namespace

void addModuleImportPath(QQmlEngine& engine) {
  // The modules sit at qrc:/<URI as path>/ (RESOURCE_PREFIX /). Qt 6.4 does not search the
  // resources for imports by default (qrc:/qt/qml only comes with 6.5).
  engine.addImportPath(QStringLiteral("qrc:/"));
  kit::FileFolders::useOwnFileRows(engine);
}

MainEngine::MainEngine(QObject* parent) : QQmlEngine(parent) {
  connect(this, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
          Qt::QueuedConnection);
  connect(this, &QQmlEngine::exit, QCoreApplication::instance(), &QCoreApplication::exit,
          Qt::QueuedConnection);
  auto* qtTexts = new QTranslator(this);
  if (qtTexts->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTexts);
}

MainEngine::~MainEngine() { window_.reset(); }

QQuickWindow* loadMainWindow(MainEngine& engine) {
  if (engine.window_) return engine.window_.get();
  addModuleImportPath(engine);
  QQmlComponent main(&engine, QUrl(QStringLiteral("qrc:/Vusk/Main.qml")));
  std::unique_ptr<QObject> made(main.create());
  if (!made) {
    qWarning().noquote() << "the main window could not be made:" << main.errorString();
    return nullptr;
  }
  auto* window = qobject_cast<QQuickWindow*>(made.get());
  if (!window) return nullptr;
  made.release();
  engine.window_.reset(window);
  new NativeBackground(window);
  return window;
}

void quitOnTerminate(std::function<void()> quit) {
  terminateHandler() = std::move(quit);
  if (terminatePipe[0] >= 0) return;
  if (::pipe2(terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  // One-shot: should the shutdown hang, the next SIGTERM is not caught and ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  ::sigaction(SIGTERM, &action, nullptr);
  // Runs in the application object's constructor; a signal that came earlier waits in the pipe.
  qAddPreRoutine(watchTerminatePipe);
}

}  // namespace vusk::app

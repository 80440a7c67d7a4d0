#include "app/shell/Program.h"

#include <malloc.h>
#include <sys/resource.h>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "app/calls/CallViews.h"
#include "app/calls/PrejoinWindow.h"
#include "app/kit/CaretRest.h"
#include "app/kit/ToolTips.h"
#include "app/model/SessionCore.h"
#include "app/platform/DesktopShell.h"
#include "app/platform/LoadedLibrary.h"
#include "app/services/ImageProvider.h"
#include "app/services/Updates.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/BuildInfo.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/MainView.h"
#include "app/shell/Startup.h"
#include "core/memory.h"

namespace vusk::shell {

namespace {

std::vector<QRect> screenAreas() {
  std::vector<QRect> out;
  for (auto* screen : QGuiApplication::screens()) out.push_back(screen->availableGeometry());
  return out;
}

// The link arguments of a start: everything but options and the profile name.
QStringList linkArguments(int argc, char** argv) {
  QStringList out;
  bool skipNext = false;
  bool profileSeen = false;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (skipNext) {
      skipNext = false;
      continue;
    }
    if (!profileSeen && arg == QStringLiteral("--profile")) {
      profileSeen = true;
      skipNext = true;
      continue;
    }
    if (arg.startsWith(QStringLiteral("vusk:"))) out.append(arg);
  }
  return out;
}

// The resident memory in KiB (Linux), for the start-up benchmark; 0 when unknown.
long residentKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  std::fclose(status);
  return kib;
}

// The CPU time the process has used, every thread's, in ms: unlike the wall time it holds still
// on a busy machine, for the start-up benchmark.
long cpuMs() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000L + t.tv_usec / 1000L; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What the window holds at its first frame, for the start-up benchmark: its objects (attached
// ones included), its items, the hidden ones, and its objects by type (the environments attached
// to them among those).
struct TreeCount {
  long objects = 0, items = 0, hidden = 0;
  QHash<QByteArray, int> byType;  // a QML type's objects under its name, without Qt's suffix
};

// An item's children by item and by object differ (a view's delegates may have no object parent).
void countTree(const QObject* object, TreeCount& count, QSet<const QObject*>& seen) {
  if (seen.contains(object)) return;
  seen.insert(object);
  ++count.objects;
  QByteArray type = object->metaObject()->className();
  if (const int cut = type.indexOf("_QML"); cut > 0) type.truncate(cut);
  ++count.byType[type];
  for (const QObject* child : object->children()) countTree(child, count, seen);
  if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
    ++count.items;
    if (!item->isVisible()) ++count.hidden;
    for (const QQuickItem* child : item->childItems()) countTree(child, count, seen);
  }
}

// Under Wayland a client cannot place its window: only the size comes back.
void applyFrame(QWindow& window, const QRect& frame) {
  if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
    window.resize(frame.size());
  else
    window.setGeometry(frame);
}

// A call window's frame kept under its key: restored (or centred) now, saved as it moves.
void keepCallFrame(const std::shared_ptr<app::Prefs>& prefs, QQuickWindow& window,
                   const std::string& key, bool centre) {
  auto saver = std::make_shared<FrameSaver>(prefs, key);
  if (auto frame = saver->restore(screenAreas())) {
    applyFrame(window, *frame);
  } else if (QScreen* screen = QGuiApplication::primaryScreen(); screen && centre) {
    QRect frame(QPoint(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    applyFrame(window, frame);
  }
  saver->restored();
  auto save = [w = &window, saver] {
    saver->save(w->geometry(), w->visibility() == QWindow::FullScreen);
  };
  for (auto signal :
       {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
    QObject::connect(&window, signal, &window, save);
}

}  // namespace

void keepHeapWhileBusy() {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

void boundPictureAtlas() {
  if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH")) qputenv("QSG_ATLAS_WIDTH", "1024");
  if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) qputenv("QSG_ATLAS_HEIGHT", "512");
}

void releaseHeapAtRest(QQuickWindow& window, const app::SessionCore& model) {
  // Long enough that a screen's loading, which draws as its parts arrive, is over; short enough
  // that the memory a screen left goes back soon after it stands.
  constexpr int kRestMs = 700;
  auto* rest = new QTimer(&window);
  rest->setSingleShot(true);
  rest->setInterval(kRestMs);
  QObject::connect(rest, &QTimer::timeout, rest, [&model, &window] {
    malloc_trim(0);
    // The cache file's pages the start and the screens read stay mapped, and resident, until
    // the cache lets go of them.
    if (const auto& client = model.client()) release_cache_memory(*client);
    // Drivers that compile the scene's shaders themselves (Mesa's, and its software rasterizer
    // most of all) run their compiler, about 50 MB of code, only while a screen needs a shader
    // it has not made yet: at rest none is being made.
    if (window.rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL)
      app::platform::giveBackLibraryPages({QByteArrayLiteral("libLLVM")});
  });
  // Emitted on the render thread where there is one: queued to the timer's.
  QObject::connect(&window, &QQuickWindow::frameSwapped, rest, qOverload<>(&QTimer::start));
}

int runProgram(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  // Read before the application object, which takes arguments such as "-reverse" for itself.
  const auto profile = profileFromArgv(argc, argv);
  const auto links = linkArguments(argc, argv);

  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Vusk"));
  QGuiApplication::setOrganizationName(QStringLiteral("Vusk"));
  QGuiApplication::setDesktopFileName(QStringLiteral("vusk"));
  QGuiApplication::setApplicationVersion(BuildInfo().version());
  // The updater exists only when the build names a feed; the menu offers it then.
  auto& updates = app::Updates::shared();

  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  const QString socket = InstanceGate::socketName(profile, runtime);
  if (InstanceGate::handOver(socket, links)) return 0;
  InstanceGate gate;
  gate.listen(socket);

  // The desktop bus connects in the background (slow where the bus must be started first) while
  // the QML engine is made; the session core's first use of the bus then finds it connected.
  std::thread busWarmUp([] { (void)QDBusConnection::sessionBus(); });
  // The model is made after the engine but outlives it: the views bind to the model to the end.
  std::optional<app::SessionCore> modelSlot;
  // The features' states go after the engine and before the model; each is made on its first
  // need, so the first frame waits only for what it shows.
  std::optional<StateRecipes> statesSlot;
  app::MainEngine engine;
  busWarmUp.join();

  auto env = app::AppEnv::standard(QGuiApplication::arguments());
  env.info.profile = profile;
  env.holdLive = true;  // until the first frame, below
  const auto prefs = env.prefs;
  auto& model = modelSlot.emplace(std::move(env));
  app::SessionCore::install(&model);
  statesSlot.emplace(model).makeFrameStates();
  app::platform::connectDesktop(model);
  const qint64 modelReady = sinceStart.elapsed();

  // Every link of the app goes to the model; every feature's screens take their rows.
  linkHandler() = [&model](const QString& text) { model.handle(text.toStdString()); };
  registerFeatureScreens();

  LinkQueue linkQueue;
  for (const auto& link : links) linkQueue.push(link);

  Windows windows;
  QObject::connect(&model, &app::SessionCore::workspaceIdChanged, &windows,
                   [&] { windows.workspaceChanged(model.workspaceId()); });

  commandHooks().quit = [] { QGuiApplication::quit(); };
  commandHooks().checkForUpdates = [&updates] { updates.checkForUpdates(); };
  setUpdatesOffered(updates.available());

  engine.addImageProvider(QString::fromLatin1(app::ImageProvider::kName),
                          new app::ImageProvider(&model));
  kit::hideToolTipsOnPress(engine);
  new kit::CaretRest(&engine);
  auto* window = app::loadMainWindow(engine);
  if (!window) return 1;
  const qint64 qmlReady = sinceStart.elapsed();
  window->setTitle(mainWindowTitle(profile));
  releaseHeapAtRest(*window, model);
  windows.setMain(window);
  calls::CallWindow::setEngine(&engine);
  calls::CallWindow::setFrameKeeper([prefs](QQuickWindow& w, const std::string& key, bool centre) {
    keepCallFrame(prefs, w, key, centre);
  });
  calls::installCallWindows();
  calls::callWindows().showMain = [window] {
    window->show();
    window->raise();
    window->requestActivate();
  };
  const auto chatWindows = QObject::connect(
      &model, &app::SessionCore::chatWindowRequested, window, [&](const std::string& channelId) {
        windows.openChat(channelId, [&](const std::string& id) {
          return makeChatWindow(engine, *model.state<chat::ChatState>(), id);
        });
      });

  // The previews' camera tracks come from the engine the calls use.
  calls::PrejoinWindow::attach(&engine, window, [] {
    return std::make_unique<calls::PrejoinMediaLogic>(calls::callEngine());
  });

  FrameSaver saver(prefs, mainFrameKey(profile));
  if (auto frame = saver.restore(screenAreas())) applyFrame(*window, *frame);
  auto save = [&] { saver.save(window->geometry(), window->visibility() == QWindow::FullScreen); };
  QObject::connect(window, &QWindow::xChanged, window, save);
  QObject::connect(window, &QWindow::yChanged, window, save);
  QObject::connect(window, &QWindow::widthChanged, window, save);
  QObject::connect(window, &QWindow::heightChanged, window, save);
  QObject::connect(&app, &QGuiApplication::aboutToQuit, window, [&] {
    save();
    prefs->sync();
  });

  QObject::connect(&gate, &InstanceGate::handedOver, window, [&](const QStringList& texts) {
    window->show();
    window->raise();
    window->requestActivate();
    for (const auto& text : texts) linkQueue.push(text);
  });

  const bool benchFirstFrame = qEnvironmentVariableIsSet("VUSK_BENCH_FIRST_FRAME");
  auto firstFrame = std::make_shared<QMetaObject::Connection>();
  *firstFrame = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&, firstFrame] {
    // A threaded render loop emits on its own thread: the second frame's call may be queued
    // before the first one runs and disconnects.
    if (!*firstFrame) return;
    QObject::disconnect(*firstFrame);
    *firstFrame = {};
    window->requestActivate();
    linkQueue.attach([](const QString& text) {
      if (auto& handle = linkHandler()) handle(text);
    });
    QTimer::singleShot(300, window, [&] {
      if (auto frame = saver.restore(screenAreas())) applyFrame(*window, *frame);
      saver.restored();
    });
    if (benchFirstFrame) {
      std::printf(
          "model %lld ms, qml %lld ms, first frame %lld ms, resident %ld KiB, cpu %ld ms, "
          "root %s\n",
          static_cast<long long>(modelReady), static_cast<long long>(qmlReady),
          static_cast<long long>(sinceStart.elapsed()), residentKiB(), cpuMs(),
          rowName(rootScreen({model.session().has_value(), model.pendingJoinCode(), model.route(),
                              model.setup(), model.workspaceId()})
                      .row)
              .data());
      std::fflush(stdout);
      if (qEnvironmentVariableIsSet("VUSK_BENCH_COUNT")) {
        TreeCount count;
        QSet<const QObject*> seen;
        countTree(window, count, seen);
        countTree(window->contentItem(), count, seen);
        for (auto it = count.byType.cbegin(); it != count.byType.cend(); ++it)
          std::fprintf(stderr, "type %6d %s\n", it.value(), it.key().constData());
        std::fprintf(stderr, "objects %ld, items %ld, hidden items %ld, envs %d\n", count.objects,
                     count.items, count.hidden, count.byType.value("vusk::kit::Env"));
      }
      QTimer::singleShot(0, &app, &QGuiApplication::quit);
    }
    // Last: a core thread woken by the connection's start would otherwise run its keyring read
    // before the rest of this frame's work, and before the frame is reported.
    model.releaseLive();
  });
  // A window that is never drawn (no screen shows it) still goes live.
  QTimer::singleShot(2000, &model, [&model] { model.releaseLive(); });
  window->show();
  const int code = QGuiApplication::exec();
  QObject::disconnect(chatWindows);  // it holds this function's windows and engine
  calls::PrejoinWindow::detach();
  if (auto& retire = calls::callWindows().retireCall) retire();
  calls::callWindows() = {};
  return code;
}

std::function<void(const QString&)>& linkHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}

}  // namespace vusk::shell

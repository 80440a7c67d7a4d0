// The app's start: `vusk` on a profile whose cache holds 50,000 objects, under a private Xvfb,
// until the main view's first frame, drawn by the software renderer or by OpenGL on Mesa's
// software rasterizer (what a desktop without a fast GPU draws with). Each run is a fresh process
// on a desktop session of the bench's own: a bus and an unlocked keyring holding the profile's
// token, as a signed-in person's desktop holds it. The time is taken here from the start of the
// process to the app's line, so it holds the loading of the libraries before main too; the app
// prints its own times from main (model made, QML loaded, first frame) and its resident memory.
// VUSK_BENCH_WRAP (below) starts it under a profiler, VUSK_BENCH_APP names another build of it.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/reload_mix.h"
#include "bench/seeded_cache.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/lib.h"

namespace vusk {
namespace {

using bench::offline_client;
using bench::seed_cache;
using bench::session_of;

constexpr const char* kProfile = "bench";

// A home of its own: data, settings and the instance socket under one scratch folder.
struct Home {
  TempDir dir;
  Home() {
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(config());
    std::filesystem::create_directories(runtime());
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
  }
  std::string data() const { return dir.file("data"); }
  std::string config() const { return dir.file("config"); }
  std::string runtime() const { return dir.file("runtime"); }
  std::string folder() const { return data() + "/Vusk-" + kProfile; }
};

// A program the bench keeps running for its whole life, ended with it.
class Daemon {
 public:
  Daemon(const QString& program, const QStringList& arguments,
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setProcessEnvironment(env);
    process_.start();
    if (!process_.waitForStarted(5000))
      throw std::runtime_error(program.toStdString() + " did not start");
  }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  ~Daemon() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(1000);
  }
  // The first line it prints, such as the display or the bus it serves.
  [[nodiscard]] QString firstLine() {
    QByteArray out;
    while (!out.contains('\n')) {
      if (!process_.waitForReadyRead(10000))
        throw std::runtime_error(process_.program().toStdString() + " printed nothing");
      out += process_.readAllStandardOutput();
    }
    return QString::fromLatin1(out.left(out.indexOf('\n')).trimmed());
  }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

// The desktop session: a session bus and, on it, the keyring unlocked at login. Without one the
// app would start a bus of its own through X11 (and a keyring on it), which then outlived the
// run and, holding no token, made the app sign the profile out after its first start.
class DesktopSession {
 public:
  explicit DesktopSession(const Home& home)
      : bus_(QStringLiteral("dbus-daemon"),
             {QStringLiteral("--session"), QStringLiteral("--nofork"),
              QStringLiteral("--print-address=1")}),
        address_(bus_.firstLine()),
        keyring_(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                  QStringLiteral("--components=secrets")},
                 environment(home, address_)) {
    // The login password, on its input: it unlocks (at first creates) the login keyring.
    keyring_.process().write("bench\n");
    keyring_.process().waitForBytesWritten(5000);
    keyring_.process().closeWriteChannel();
    // libsecret in this process reads the address at its first call.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLatin1());
    for (int tries = 0;; ++tries) {
      if (keyringAnswers()) break;
      if (tries == 100) throw std::runtime_error("the keyring did not start");
      QThread::msleep(50);
    }
  }
  [[nodiscard]] const QString& address() const { return address_; }

 private:
  Daemon bus_;
  QString address_;
  Daemon keyring_;

  static QProcessEnvironment environment(const Home& home, const QString& address) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.data()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.runtime()));
    return env;
  }
  static bool keyringAnswers() {
    QProcess ask;
    ask.start(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
         QStringLiteral("string:org.freedesktop.secrets")});
    return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
  }
};

// The profile's cache, as the app finds it: the workspace and a saved session naming it.
void fillProfile(const Home& home) {
  const std::string folder = home.folder();
  std::filesystem::create_directories(folder);
  SessionResponse session = session_of(kMe);
  Workspace w;
  w.id = kWorkspace;
  w.name = "Big";
  w.slug = "big";
  session.workspaces.push_back(w);
  seed_cache(*offline_client(folder), kWorkspace, workspace_changes(), kBatch, session);
  // The token the person signed in with, where the app looks for it.
  if (!SecretServiceStore().write(credential_folder(folder), "bench-token"))
    throw std::runtime_error("the keyring took no token");
  // The app's server: a closed loopback port, so its live connection fails at once.
  const std::string conf = home.config() + "/Vusk/Vusk.conf";
  std::filesystem::create_directories(home.config() + "/Vusk");
  std::FILE* f = std::fopen(conf.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("no settings file");
  std::fputs("[General]\nserverURL=http://127.0.0.1:9\n", f);
  std::fclose(f);
}

// A private X server (with GLX, which Mesa serves); -displayfd picks a free display and tells it.
class Xvfb {
 public:
  Xvfb()
      : server_(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")}),
        display_(QStringLiteral(":") + server_.firstLine()) {}
  [[nodiscard]] const QString& display() const { return display_; }

 private:
  Daemon server_;
  QString display_;
};

enum class Renderer { software, opengl };

struct Start {
  double exec = 0;  // from the start of the process to the first frame
  double model = 0, qml = 0, frame = 0, residentMiB = 0;  // the app's own, from main
  double cpu = 0;  // the app's CPU time to the first frame, every thread's and before main too
  std::string root;
};

Start startApp(const Home& home, const QString& display, const QString& bus, Renderer renderer) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  if (renderer == Renderer::software) {
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  } else {
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  }
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.data()));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.config()));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.runtime()));
  env.insert(QStringLiteral("VUSK_BENCH_FIRST_FRAME"), QStringLiteral("1"));
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer sinceExec;
  sinceExec.start();
  // VUSK_BENCH_WRAP runs the app under a profiler, such as "perf record -g -o start.data --"
  // or "heaptrack -o start".
  QStringList command = QProcess::splitCommand(qEnvironmentVariable("VUSK_BENCH_WRAP"));
  // A profiler such as valgrind slows the start down fiftyfold.
  const int patienceMs = command.isEmpty() ? 30'000 : 600'000;
  // VUSK_BENCH_APP times another build of the app on this bench's workspace, such as an older
  // one side by side with this one.
  const QString path = qEnvironmentVariable("VUSK_BENCH_APP", QStringLiteral(VUSK_APP_PATH));
  command << path << QStringLiteral("--profile") << QString::fromLatin1(kProfile);
  app.start(command.takeFirst(), command);
  // The app prints its line at the first frame; it quits after that.
  QByteArray printed;
  qint64 exec = -1;
  while (exec < 0 && app.waitForReadyRead(patienceMs)) {
    printed += app.readAllStandardOutput();
    if (printed.contains('\n')) exec = sinceExec.elapsed();
  }
  if (exec < 0 || !app.waitForFinished(patienceMs)) {
    app.kill();
    app.waitForFinished();
    throw std::runtime_error(
        fmt::format("vusk did not reach its first frame in {} s", patienceMs / 1000));
  }
  const QString out = QString::fromUtf8(printed + app.readAllStandardOutput());
  // An app older than its CPU figure prints none.
  static const QRegularExpression line(QStringLiteral(
      R"(model (\d+) ms, qml (\d+) ms, first frame (\d+) ms, resident (\d+) KiB(?:, cpu (\d+) ms)?, root (\w+))"));
  const auto match = line.match(out);
  if (!match.hasMatch()) throw std::runtime_error("vusk printed no times: " + out.toStdString());
  return {static_cast<double>(exec),
          match.captured(1).toDouble(),
          match.captured(2).toDouble(),
          match.captured(3).toDouble(),
          match.captured(4).toDouble() / 1024.0,
          match.captured(5).toDouble(),
          match.captured(6).toStdString()};
}

// One profile, display and desktop session for every run: each start finds the cache the last
// one left, as a person's second start does.
struct Desk {
  Home home;
  DesktopSession session{home};
  Xvfb xvfb;
  Desk() { fillProfile(home); }
};

void BM_StartToMainViewFirstFrame(benchmark::State& state) {
  static const Desk desk;
  const auto renderer = static_cast<Renderer>(state.range(0));
  state.SetLabel(renderer == Renderer::software ? "software" : "opengl-llvmpipe");
  Start last;
  for (auto _ : state) {
    last = startApp(desk.home, desk.xvfb.display(), desk.session.address(), renderer);
    if (last.root != "main") {
      state.SkipWithError(("the first frame showed " + last.root + ", not the main view").c_str());
      return;
    }
    state.SetIterationTime(last.exec / 1000.0);
    // Each start's own figures, for comparing builds by more than the median on a noisy machine.
    std::fprintf(stderr, "start exec %.0f ms, cpu %.0f ms, resident %.1f MiB\n", last.exec,
                 last.cpu, last.residentMiB);
  }
  // The shares of the time from main: the model and the features' states made, the QML loaded
  // and its objects made, then the first frame drawn; what comes before main is the loader's.
  state.counters["exec_to_first_frame_ms"] = last.exec;
  state.counters["before_main_ms"] = last.exec - last.frame;
  state.counters["model_ms"] = last.model;
  state.counters["qml_ms"] = last.qml - last.model;
  state.counters["draw_ms"] = last.frame - last.qml;
  state.counters["resident_MiB"] = last.residentMiB;
  // On a busy machine the wall times move with the load; the CPU time holds still.
  state.counters["cpu_ms"] = last.cpu;
}
BENCHMARK(BM_StartToMainViewFirstFrame)
    ->ArgName("renderer")
    ->Arg(static_cast<int>(Renderer::software))
    ->Arg(static_cast<int>(Renderer::opengl))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

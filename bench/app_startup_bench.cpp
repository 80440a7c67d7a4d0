// The app's start: `vusk` on a profile whose cache holds 50,000 objects, under a private Xvfb
// with software rendering, until the main view's first frame. Each run is a fresh process. The
// time is taken here from the start of the process to the app's line, so it holds the loading of
// the libraries before main too; the app prints its own times from main (model made, QML loaded,
// first frame) and its resident memory then.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/reload_mix.h"
#include "bench/seeded_cache.h"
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
  std::string data() const { return dir.file("data"); }
  std::string config() const { return dir.file("config"); }
  std::string runtime() const { return dir.file("runtime"); }
};

// The profile's cache, as the app finds it: the workspace and a saved session naming it.
void fillProfile(const Home& home) {
  std::filesystem::create_directories(home.config());
  std::filesystem::create_directories(home.runtime());
  std::filesystem::permissions(home.runtime(), std::filesystem::perms::owner_all);
  const std::string folder = home.data() + "/Vusk-" + kProfile;
  std::filesystem::create_directories(folder);
  SessionResponse session = session_of(kMe);
  Workspace w;
  w.id = kWorkspace;
  w.name = "Big";
  w.slug = "big";
  session.workspaces.push_back(w);
  seed_cache(*offline_client(folder), kWorkspace, workspace_changes(), kBatch, session);
  // The app's server: a closed loopback port, so its live connection fails at once.
  const std::string conf = home.config() + "/Vusk/Vusk.conf";
  std::filesystem::create_directories(home.config() + "/Vusk");
  std::FILE* f = std::fopen(conf.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("no settings file");
  std::fputs("[General]\nserverURL=http://127.0.0.1:9\n", f);
  std::fclose(f);
}

// A private X server; -displayfd picks a free display and tells it.
class Xvfb {
 public:
  Xvfb() {
    process_.setProgram(QStringLiteral("Xvfb"));
    process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    process_.start();
    if (!process_.waitForStarted(5000)) throw std::runtime_error("Xvfb did not start");
    QByteArray number;
    while (!number.contains('\n')) {
      if (!process_.waitForReadyRead(10000)) throw std::runtime_error("Xvfb named no display");
      number += process_.readAllStandardOutput();
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  }
  ~Xvfb() {
    process_.terminate();
    process_.waitForFinished(3000);
  }
  [[nodiscard]] const QString& display() const { return display_; }

 private:
  QProcess process_;
  QString display_;
};

struct Start {
  double exec = 0;  // from the start of the process to the first frame
  double model = 0, qml = 0, frame = 0, residentMiB = 0;  // the app's own, from main
  std::string root;
};

Start startApp(const Home& home, const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.data()));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.config()));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.runtime()));
  env.insert(QStringLiteral("VUSK_BENCH_FIRST_FRAME"), QStringLiteral("1"));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer sinceExec;
  sinceExec.start();
  app.start(QStringLiteral(VUSK_APP_PATH),
            {QStringLiteral("--profile"), QString::fromLatin1(kProfile)});
  // The app prints its line at the first frame; it quits after that.
  QByteArray printed;
  qint64 exec = -1;
  while (exec < 0 && app.waitForReadyRead(30000)) {
    printed += app.readAllStandardOutput();
    if (printed.contains('\n')) exec = sinceExec.elapsed();
  }
  if (exec < 0 || !app.waitForFinished(30000)) {
    app.kill();
    app.waitForFinished();
    throw std::runtime_error("vusk did not reach its first frame in 30 s");
  }
  const QString out = QString::fromUtf8(printed + app.readAllStandardOutput());
  static const QRegularExpression line(QStringLiteral(
      R"(model (\d+) ms, qml (\d+) ms, first frame (\d+) ms, resident (\d+) KiB, root (\w+))"));
  const auto match = line.match(out);
  if (!match.hasMatch()) throw std::runtime_error("vusk printed no times: " + out.toStdString());
  return {static_cast<double>(exec),
          match.captured(1).toDouble(),
          match.captured(2).toDouble(),
          match.captured(3).toDouble(),
          match.captured(4).toDouble() / 1024.0,
          match.captured(5).toStdString()};
}

void BM_StartToMainViewFirstFrame(benchmark::State& state) {
  static const Home home = [] {
    Home h;
    fillProfile(h);
    return h;
  }();
  static const Xvfb xvfb;
  Start last;
  for (auto _ : state) {
    last = startApp(home, xvfb.display());
    if (last.root != "main") {
      state.SkipWithError(("the first frame showed " + last.root + ", not the main view").c_str());
      return;
    }
    state.SetIterationTime(last.exec / 1000.0);
  }
  state.counters["exec_to_first_frame_ms"] = last.exec;
  state.counters["model_ms"] = last.model;
  state.counters["qml_ms"] = last.qml;
  state.counters["first_frame_ms"] = last.frame;
  state.counters["resident_MiB"] = last.residentMiB;
}
BENCHMARK(BM_StartToMainViewFirstFrame)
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

// The setup steps: the time-zone menu's content, a step change and a key in a name field to
// their frames, squaring a large photo off the main thread, keys and a paste among many address
// chips, a QR code, and each creator's step open to its first frame.
// Run under Xvfb: xvfb-run -s '-screen 0 1600x1000x24' build/rel/bench/app_setup_bench

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include "app/kit/ImagePicking.h"
#include "app/setup/CreatingSteps.h"
#include "app/setup/QRCode.h"
#include "app/setup/TimeZones.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

bool windowless() { return qEnvironmentVariableIsEmpty("DISPLAY"); }

void BM_ZoneMenu(benchmark::State& state) {
  std::size_t zones = 0;
  for (auto _ : state) {
    const QVariantList menu = setup::zoneMenu();
    zones = 0;
    for (const QVariant& region : menu) zones += region.toMap().value("zones").toList().size();
    benchmark::DoNotOptimize(menu);
  }
  state.counters["zones"] = double(zones);
  state.counters["regions"] = double(setup::zoneRegions().size());
}
BENCHMARK(BM_ZoneMenu)->Unit(benchmark::kMillisecond);

// The joining flow between its two steps, each a new view.
void BM_StepChange(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  bench::FrameScene scene;
  scene.showInWindow("Vusk.Setup", R"(SetupFlow { anchors.fill: parent; workspaceId: "w1";
                                      creating: false; firstStep: 1 })");
  auto* flow = scene.item(QStringLiteral("setupFlow"))->property("flow").value<QObject*>();
  bench::FrameTimes times;
  int step = 1;
  for (auto _ : state) {
    step = step == 1 ? 2 : 1;
    const double spent = times.time([&] {
      flow->setProperty("step", step);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_StepChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Letters typed into the focused field, each to its frame, and back to empty every 20.
void timeKeys(benchmark::State& state, bench::FrameScene& scene, QQuickItem* field) {
  field->forceActiveFocus();
  QQuickWindow* window = field->window();
  bench::FrameTimes times;
  int typed = 0;
  for (auto _ : state) {
    const bool erase = ++typed % 21 == 0;
    const double spent = times.time([&] {
      if (erase) {
        field->setProperty("text", QString());
      } else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
      }
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// The display name keeps following the full name as it is typed.
void BM_FullNameKey(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  bench::FrameScene scene;
  scene.showInWindow("Vusk.Setup", R"(ProfileStep { width: 440 })");
  timeKeys(state, scene, scene.item(QStringLiteral("fullName")));
}
BENCHMARK(BM_FullNameKey)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// A 6000 x 4000 JPEG squared at 256: the time to the answer, the longest the main thread went
// without running its events meanwhile, and the memory held after it.
void BM_SquareLargePhoto(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.jpg"));
  {
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    image.save(path, "jpg", 85);
  }
  double longestGap = 0;
  double before = 0;
  double after = 0;
  for (auto _ : state) {
    before = bench::residentMb();
    QElapsedTimer clock;
    clock.start();
    double last = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const double now = double(clock.nsecsElapsed()) / 1e6;
      longestGap = std::max(longestGap, now - last);
      last = now;
    });
    ticker.start();
    QElapsedTimer timer;
    timer.start();
    const auto future = kit::pickPicture(path, 256);
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const auto squared = future.result();
    const bool ok = squared && squared->image.width() == 256;
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    ticker.stop();
    if (!ok) state.SkipWithError("not squared");
    after = bench::residentMb();
  }
  state.counters["main_gap_max_ms"] = longestGap;
  state.counters["rss_growth_mb"] = after - before;
}
BENCHMARK(BM_SquareLargePhoto)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Addresses "person{from}@example.com" on, joined by ", ".
QString addresses(int from, int count) {
  QStringList out;
  for (int i = from; i < from + count; ++i) out << QStringLiteral("person%1@example.com").arg(i);
  return out.join(QStringLiteral(", "));
}

setup::InviteStepLogic* inviteState(bench::FrameScene& scene) {
  return scene.item(QStringLiteral("inviteStep"))
      ->property("state")
      .value<setup::InviteStepLogic*>();
}

// A key in the address field with 200 chips above it, to its frame.
void BM_AddressKey200Chips(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  bench::FrameScene scene;
  scene.showInWindow("Vusk.Setup", R"(InviteStep { objectName: "inviteStep"; width: 440 })");
  auto* invite = inviteState(scene);
  invite->setDraft(addresses(0, 200) + QStringLiteral(","));
  scene.waitForFrame();
  state.counters["chips"] = double(invite->emails().size());
  timeKeys(state, scene, scene.item(QStringLiteral("addressField")));
}
BENCHMARK(BM_AddressKey200Chips)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// 500 addresses pasted into the empty field: committed into chips and laid out, to the frame.
// Each paste is of addresses not seen before (range 1: the same ones each time).
void BM_Paste500Addresses(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  bench::FrameScene scene;
  scene.showInWindow("Vusk.Setup", R"(InviteStep { objectName: "inviteStep"; width: 440 })");
  auto* invite = inviteState(scene);
  auto* field = scene.item(QStringLiteral("addressField"));
  const bool same = state.range(0) == 1;
  state.SetLabel(same ? "same addresses" : "new addresses");
  int pastes = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    const QString pasted = addresses(same ? 0 : 500 * pastes++, 500);
    for (const QString& e : invite->emails()) invite->remove(e);
    scene.waitForFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double spent = times.time([&] {
      field->setProperty("text", pasted);
      return scene.waitForFrame();
    });
    if (invite->emails().size() != 500) state.SkipWithError("not committed");
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_Paste500Addresses)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_QrImage(benchmark::State& state) {
  // 60 characters, as a device link reads.
  const QString link = QStringLiteral("vusk://device-link/") + QString(41, QLatin1Char('7'));
  int side = 0;
  for (auto _ : state) {
    const auto image = setup::QRCode::image(link);
    side = image ? image->width() : 0;
    benchmark::DoNotOptimize(image);
  }
  state.counters["pixels_side"] = double(side);
}
BENCHMARK(BM_QrImage)->Unit(benchmark::kMillisecond);

// Each creator's step made in a loader and drawn: the time to its first frame.
void BM_StepOpen(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  static const char* const steps[] = {"WorkspaceStep", "InviteStep", "StarterStep", "PhoneStep"};
  const char* step = steps[state.range(0)];
  state.SetLabel(step);
  bench::FrameScene scene;
  const std::string body = std::string(R"(Loader { objectName: "slot"; width: 440; active: false
      sourceComponent: Component { )") +
                           step + " { width: 440 } } }";
  scene.showInWindow("Vusk.Setup", body);
  auto* slot = scene.item(QStringLiteral("slot"));
  bench::FrameTimes times;
  for (auto _ : state) {
    slot->setProperty("active", false);
    scene.waitForFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double spent = times.time([&] {
      slot->setProperty("active", true);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_StepOpen)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }

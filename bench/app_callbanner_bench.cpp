// The huddle banner's move under an X display (Xvfb, software): the main window on a busy
// "#random" (2,000 messages in runs of three, a third with reactions, a tenth with a file, half of
// those pictures) while "#general"'s huddle is offered and then ends. Each frame's time from its
// synchronisation to its swap over the banner's 0.25 s slide in and its slide out.

#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/FeatureScreens.h"
#include "bench/frame_scene.h"
#include "bench/live_call.h"
#include "localserver/seed.h"

namespace vusk {
namespace {

constexpr int kMessages = 2'000;

void addMessages(LiveCall& l) {
  local::SeedWriter w(l.server(), l.seed(), 0x8f11);
  const Uuid people[] = {l.seed().ada, l.seed().grace, l.seed().alan};
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing"};
  for (int i = 0; i < kMessages; ++i)
    w.put("message", [&](json::Value& m) {
      const int by = (i / 3) % 3;
      m["channel_id"] = l.seed().random.str();
      m["author_id"] = people[by].str();
      m["author_name"] = names[by];
      m["body"] = fmt::format("Message number {} with a little text to carry, like most do.", i);
      m["created_at"] = w.ago(kMessages - i);
      if (i % 3 == 0) {
        json::Value thumbs, party;
        thumbs["emoji"] = "👍";
        thumbs["user_ids"] = json::Value::empty_array();
        thumbs["user_ids"].push_back(people[(by + 1) % 3].str());
        thumbs["user_ids"].push_back(people[(by + 2) % 3].str());
        party["emoji"] = "🎉";
        party["user_ids"] = json::Value::empty_array();
        party["user_ids"].push_back(people[(by + 1) % 3].str());
        m["reactions"] = json::Value::empty_array();
        m["reactions"].push_back(std::move(thumbs));
        m["reactions"].push_back(std::move(party));
      }
      if (i % 10 == 0) {
        const bool picture = i % 20 == 0;
        json::Value file;
        file["id"] = w.next_id().str();
        file["name"] = picture ? fmt::format("photo-{}.jpg", i) : fmt::format("notes-{}.pdf", i);
        file["mime"] = picture ? "image/jpeg" : "application/pdf";
        file["size"] = picture ? 6'000'000 : 120'000;
        m["attachments"] = json::Value::empty_array();
        m["attachments"].push_back(std::move(file));
      }
    });
}

const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Shell

Window {
    width: 1280; height: 800
    color: Env.theme.window
    Env.theme: SessionCore.theme
    Env.foreground: Env.theme.text
    MainView { anchors.fill: parent }
}
)";

struct BannerScene {
  LiveCall live{addMessages};
  std::unique_ptr<QQuickWindow> window;
  std::vector<CallInfo> calls;  // the live calls with "#general"'s huddle
  QQuickItem* banner = nullptr;
};

std::unique_ptr<BannerScene>& sceneSlot() {
  static std::unique_ptr<BannerScene> scene;
  return scene;
}

QQuickItem* itemNamed(QQuickItem* root, const char* name) {
  QQuickItem* found = bench::findItem(root, QString::fromLatin1(name));
  if (!found) qFatal("no %s in the main window", name);
  return found;
}

// The main window on "#random", its newest messages drawn and "#general"'s huddle offered.
BannerScene& bannerScene() {
  auto& slot = sceneSlot();
  if (slot) return *slot;
  slot = std::make_unique<BannerScene>();
  BannerScene& s = *slot;
  LiveCall& l = s.live;
  shell::registerFeatureScreens();
  l.core().setSelection(app::Destination::channel(l.seed().random.str()));
  QQmlComponent component(&l.qml());
  component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/BannerScene.qml")));
  s.window.reset(qobject_cast<QQuickWindow*>(component.create()));
  if (!s.window) qFatal("%s", qPrintable(component.errorString()));
  s.window->show();
  s.banner = itemNamed(s.window->contentItem(), "huddleBanner");
  if (!settleOn([&] {
        QQuickItem* list = bench::findItem(s.window->contentItem(), QStringLiteral("messageList"));
        return list && list->property("count").toInt() > 0 &&
               s.banner->property("item").isValid() &&
               s.banner->property("opacity").toDouble() >= 1.0;
      })) {
    QQuickItem* list = bench::findItem(s.window->contentItem(), QStringLiteral("messageList"));
    qFatal("the channel or the banner never showed: %d rows, banner %s at opacity %.2f, %zu calls",
           list ? list->property("count").toInt() : -1,
           s.banner->property("item").isValid() ? "made" : "not made",
           s.banner->property("opacity").toDouble(), l.calls().liveCalls().size());
  }
  s.calls = l.calls().liveCalls();
  return s;
}

// One slide of the banner: its frames from the change until it rests, at most a second.
void slide(BannerScene& s, bool in, std::vector<double>& frames, std::vector<double>& gaps) {
  const FrameRecorder recording(s.window.get(), frames, gaps);
  s.live.calls().setLiveCalls(in ? s.calls : std::vector<CallInfo>{});
  const double rest = in ? 1.0 : 0.0;
  settleOn([&] { return s.banner->property("opacity").toDouble() == rest; }, 1000);
  // The frame after the last step, so the slide's end is drawn too.
  settleOn([] { return false; }, 50);
}

void BM_BannerMove(benchmark::State& state) {
  BannerScene& s = bannerScene();
  std::vector<double> frames, gaps;
  int slides = 0;
  for (auto _ : state) {
    slide(s, false, frames, gaps);
    slide(s, true, frames, gaps);
    slides += 2;
  }
  state.counters["slides"] = slides;
  state.counters["frames"] = double(frames.size());
  state.counters["frames_per_slide"] = double(frames.size()) / slides;
  state.counters["median_ms"] = bench::percentile(frames, 0.5);
  state.counters["p90_ms"] = bench::percentile(frames, 0.9);
  state.counters["max_ms"] = bench::percentile(frames, 1.0);
  state.counters["gap_median_ms"] = bench::percentile(gaps, 0.5);
  state.counters["gap_max_ms"] = bench::percentile(gaps, 1.0);
  // A picture of the window with the banner in, for a look by eye.
  if (const QString shot = qEnvironmentVariable("VUSK_CALLBANNER_SHOT"); !shot.isEmpty())
    s.window->grabWindow().save(shot);
}
BENCHMARK(BM_BannerMove)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  return vusk::bench::runBenchmarks(argc, argv, {}, [] { vusk::sceneSlot().reset(); });
}

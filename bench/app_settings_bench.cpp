// The settings area over a workspace of 2,000 members, under an X display (Xvfb): a sidebar row's
// click to its page's first frame with the heap the area takes and keeps, a check box of the
// notification table to its frame, and a profile field's keystroke (which makes no core call);
// then the Appearance page's first frame, a theme card's pick and a text-size step to their
// frames, and a keystroke's work in the brand-colour editor.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <QQuickItem>

#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/settings/ProfileForm.h"
#include "app/settings/SettingsFaces.h"
#include "app/settings/SettingsState.h"
#include "app/settings/ThemePick.h"
#include "bench/frame_scene.h"
#include "core/chat.h"
#include "core/people.h"

namespace vusk {
namespace {

constexpr int kMembers = 2'000;

// The bytes malloc has handed out and not taken back, in MiB.
double heapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

std::vector<MemberRecord> members() {
  auto out = bench::numberedMembers(kMembers);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].fullName = fmt::format("Given{} Family{}", i % 97, i);
    out[i].email = fmt::format("person{}@vusk.test", i);
  }
  return out;
}

NotifyPrefsRecord prefs() {
  NotifyPrefsRecord p;
  for (const char* key : {"dm", "mention", "thread", "assigned", "task_comment", "task_status",
                          "doc_comment", "doc_shared", "invite", "starting"})
    p.rows.push_back({key, true, false, false});
  p.quietSchedule = "nights";
  p.digest = "off";
  return p;
}

// Views taken down wait for the event loop and the script engine's collector; the bench has
// neither running between its frames.
void collect(bench::FrameScene& scene) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  scene.engine().collectGarbage();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The area open on the profile, each of the three pages shown once; `addedMb` is the heap that
// showing them took.
struct Scene {
  bench::FrameScene scene;
  settings::SettingsState* state = nullptr;
  double addedMb = 0;
  Scene() {
    scene.model().setMembers(members());
    scene.model().setNotifyPrefs(prefs());
    scene.model().setIsAdmin(true);
    state = &scene.keep(std::make_unique<settings::SettingsState>(scene.model()));
    scene.model().setSettingsPage(app::SettingsPage::profile);
    const double before = heapMb();
    show();
    for (auto page : {app::SettingsPage::notifications, app::SettingsPage::account,
                      app::SettingsPage::profile}) {
      scene.model().setSettingsPage(page);
      scene.waitForFrame();
    }
    collect(scene);
    addedMb = heapMb() - before;
  }
  void show() {
    scene.showInWindow("Vusk.Settings",
                       "Row { anchors.fill: parent; Env.theme: AppModel.theme\n"
                       "  SettingsSidebar { width: 244; height: parent.height }\n"
                       "  SettingsDetail { width: parent.width - 244; height: parent.height } }");
  }
};

void BM_RowClickToFirstFrame(benchmark::State& state) {
  Scene s;
  const double before = heapMb();
  bench::FrameTimes times;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const double spent = times.time([&] {
      s.scene.model().setSettingsPage(flip ? app::SettingsPage::notifications
                                           : app::SettingsPage::profile);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  collect(s.scene);
  state.counters["added_mb"] = s.addedMb;
  // What the switches kept: a page's view and state go with it.
  state.counters["grown_mb"] = heapMb() - before;
}

void BM_CheckBoxToFrame(benchmark::State& state) {
  Scene s;
  s.scene.model().setSettingsPage(app::SettingsPage::notifications);
  s.scene.waitForFrame();
  bench::FrameTimes times;
  bool on = false;
  for (auto _ : state) {
    on = !on;
    const double spent = times.time([&] {
      auto next = *s.scene.model().notifyPrefs();
      next.rows[2].phone = on;
      s.state->saveNotifyPrefs(std::move(next));
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

void BM_ProfileKeystroke(benchmark::State& state) {
  bench::FrameScene scene;
  scene.model().setMembers(members());
  settings::ProfileForm form;
  form.setApp(&scene.model());
  int i = 0;
  for (auto _ : state) form.setName(QStringLiteral("Person 0 ") + QString::number(++i % 50));
  state.SetItemsProcessed(state.iterations());
}

// The Appearance page's first frame after its row is clicked (from the profile and back).
void BM_AppearanceFirstFrame(benchmark::State& state) {
  Scene s;
  bench::FrameTimes times;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const double spent = times.time([&] {
      s.scene.model().setSettingsPage(flip ? app::SettingsPage::appearance
                                           : app::SettingsPage::profile);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// A theme card's pick to the frame of the window drawn in the new theme.
void BM_CardPickToFrame(benchmark::State& state) {
  Scene s;
  s.scene.model().setSettingsPage(app::SettingsPage::appearance);
  s.scene.waitForFrame();
  settings::ThemeFace face;
  face.setApp(&s.scene.model());
  const auto presets = kit::Theme::presets();
  bench::FrameTimes times;
  std::size_t i = 0;
  for (auto _ : state) {
    const QString code = presets[++i % 2 + 1].code();
    const double spent = times.time([&] {
      face.use(code);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  face.useWorkspace();
}

// A step of the text size to the next frame of the Appearance page.
void BM_TextSizeStep(benchmark::State& state) {
  Scene s;
  s.scene.model().setSettingsPage(app::SettingsPage::appearance);
  s.scene.waitForFrame();
  bench::FrameTimes times;
  bool up = false;
  for (auto _ : state) {
    up = !up;
    const double spent = times.time([&] {
      s.scene.model().setTextScale(up ? 1.15 : 1.0);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  s.scene.model().setTextScale(1.0);
}

// What a keystroke in the brand editor works out: both colours checked, the code and its theme.
void BM_BrandKeystroke(benchmark::State& state) {
  const QString base = kit::Theme::standard().code();
  const QString accents[] = {"#3E63D", "#3E63DD", "3e63dd", "#3E63DE"};
  std::size_t i = 0;
  for (auto _ : state) {
    const QString& accent = accents[++i % 4];
    benchmark::DoNotOptimize(settings::BrandColors::valid(accent));
    const auto code = settings::BrandColors::code(base, "#1E3A5F", accent);
    benchmark::DoNotOptimize(settings::BrandColors::preview(code));
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace
}  // namespace vusk

BENCHMARK(vusk::BM_RowClickToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(vusk::BM_CheckBoxToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(vusk::BM_ProfileKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(vusk::BM_AppearanceFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(vusk::BM_CardPickToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(vusk::BM_TextSizeStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(vusk::BM_BrandKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }

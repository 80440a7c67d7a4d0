// The settings area over a workspace of 2,000 members, under an X display (Xvfb): a sidebar row's
// click to its page's first frame with the heap the area takes and keeps, a check box of the
// notification table to its frame, and a profile field's keystroke (which makes no core call);
// then the Appearance page's first frame, a theme card's pick and a text-size step to their
// frames, and a keystroke's work in the brand-colour editor. The statuses page with 200 statuses
// (40 a group) and 1,000 labels: its first frame, a drop to its frame, one label's change and the
// page scrolled; the General and Security pages' first frames, a name keystroke's work and the
// transfer's filter over 2,000 members.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <QQuickItem>

#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/settings/ProfileForm.h"
#include "app/settings/SettingsArea.h"
#include "app/settings/SettingsState.h"
#include "app/settings/StatusesPage.h"
#include "app/settings/ThemeLogic.h"
#include "app/settings/WorkspacePages.h"
#include "bench/frame_scene.h"
#include "core/channels.h"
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
    scene.core().setMembers(members());
    scene.core().setNotifyPrefs(prefs());
    scene.core().setIsAdmin(true);
    state = &scene.keep(std::make_unique<settings::SettingsState>(scene.core()));
    scene.core().setSettingsPage(app::SettingsPage::profile);
    const double before = heapMb();
    show();
    for (auto page : {app::SettingsPage::notifications, app::SettingsPage::account,
                      app::SettingsPage::profile}) {
      scene.core().setSettingsPage(page);
      scene.waitForFrame();
    }
    collect(scene);
    addedMb = heapMb() - before;
  }
  void show() {
    scene.showInWindow("Vusk.Settings",
                       "Row { anchors.fill: parent; Env.theme: SessionCore.theme\n"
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
      s.scene.core().setSettingsPage(flip ? app::SettingsPage::notifications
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
  s.scene.core().setSettingsPage(app::SettingsPage::notifications);
  s.scene.waitForFrame();
  bench::FrameTimes times;
  bool on = false;
  for (auto _ : state) {
    on = !on;
    const double spent = times.time([&] {
      auto next = *s.scene.core().notifyPrefs();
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
  scene.core().setMembers(members());
  settings::ProfileForm form;
  form.setApp(&scene.core());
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
      s.scene.core().setSettingsPage(flip ? app::SettingsPage::appearance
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
  s.scene.core().setSettingsPage(app::SettingsPage::appearance);
  s.scene.waitForFrame();
  settings::ThemeLogic face;
  face.setApp(&s.scene.core());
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
  s.scene.core().setSettingsPage(app::SettingsPage::appearance);
  s.scene.waitForFrame();
  bench::FrameTimes times;
  bool up = false;
  for (auto _ : state) {
    up = !up;
    const double spent = times.time([&] {
      s.scene.core().setTextScale(up ? 1.15 : 1.0);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  s.scene.core().setTextScale(1.0);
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

std::vector<StatusSettingRecord> manyStatuses() {
  std::vector<StatusSettingRecord> out;
  const StateKindRecord kinds[] = {StateKindRecord::backlog, StateKindRecord::unstarted,
                                   StateKindRecord::started, StateKindRecord::completed,
                                   StateKindRecord::canceled};
  for (int i = 0; i < 200; ++i)
    out.push_back({.id = fmt::format("s{}", i),
                   .name = fmt::format("Status {}", i),
                   .kind = kinds[i / 40],
                   .color = "#D9822B",
                   .progress = 0.5,
                   .description = i % 3 == 0 ? "Waiting on someone" : "",
                   .position = double(i + 1),
                   .tasks = i,
                   .isDefault = i == 40});
  return out;
}

std::vector<LabelSettingRecord> manyLabels() {
  std::vector<LabelSettingRecord> out;
  for (int i = 0; i < 1000; ++i)
    out.push_back({.id = fmt::format("l{}", i),
                   .name = fmt::format("Label {}", i),
                   .color = "#3E63DD",
                   .description = i % 2 ? "Something" : "",
                   .tasks = i % 13});
  return out;
}

// The page as the settings area shows it: the detail's list, its header the page's title and its
// rows the bands, statuses and labels.
struct StatusesScene {
  bench::FrameScene scene;
  StatusesScene() {
    scene.core().setIsAdmin(true);
    scene.keep(std::make_unique<settings::SettingsState>(scene.core()));
    scene.core().setSettingsPage(app::SettingsPage::statuses);
    scene.showInWindow("Vusk.Settings",
                       "Loader { id: loader; objectName: \"pageLoader\"; anchors.fill: parent\n"
                       "  Env.theme: SessionCore.theme\n"
                       "  sourceComponent: SettingsDetail { anchors.fill: parent } }");
  }
  // The detail's list and the page in its header, found through the item tree.
  QQuickItem* find(const char* name) {
    auto* found = bench::findItem(scene.item("pageLoader"), QString::fromLatin1(name));
    if (!found) qFatal("no %s in the scene", name);
    return found;
  }
  settings::StatusesPage& page() {
    return *find("statusesSettings")->property("page").value<settings::StatusesPage*>();
  }
  QQuickItem* list() { return find("settingsList.statuses"); }
};

// The page made anew and filled: its first frame.
void BM_StatusesFirstFrame(benchmark::State& state) {
  StatusesScene s;
  const auto statuses = manyStatuses();
  const auto labels = manyLabels();
  auto* loader = s.scene.item("pageLoader");
  bench::FrameTimes times;
  for (auto _ : state) {
    loader->setProperty("active", false);
    s.scene.waitForFrame();
    collect(s.scene);
    const double spent = times.time([&] {
      loader->setProperty("active", true);
      s.page().show(statuses, labels);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// A status dropped onto its neighbour (and back) to the frame that shows it moved, the rows on
// screen (a drop is made where one sees).
void BM_StatusDropToFrame(benchmark::State& state) {
  StatusesScene s;
  s.page().show(manyStatuses(), manyLabels());
  s.scene.waitForFrame();
  // The list's row of "s41": a band, the backlog's 40, the next band and "s40" above it.
  QMetaObject::invokeMethod(s.list(), "positionViewAtIndex", Q_ARG(int, 43), Q_ARG(int, 1));
  s.scene.waitForFrame();
  bench::FrameTimes times;
  bool down = false;
  for (auto _ : state) {
    down = !down;
    const double spent = times.time([&] {
      if (down)
        s.page().move("s41", "s42");
      else
        s.page().move("s41", "s40");
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// One label's name changed in a fresh read of both lists: the work of the read (one row redrawn).
void BM_LabelChangeRead(benchmark::State& state) {
  StatusesScene s;
  const auto statuses = manyStatuses();
  auto labels = manyLabels();
  s.page().show(statuses, labels);
  s.scene.waitForFrame();
  int i = 0;
  for (auto _ : state) {
    labels[500].name = fmt::format("Label {}", ++i);
    s.page().show(statuses, labels);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StatusesScroll(benchmark::State& state) {
  StatusesScene s;
  s.page().show(manyStatuses(), manyLabels());
  s.scene.waitForFrame();
  bench::scrollFrames(
      state, [&] { return s.scene.waitForFrame(); }, s.list());
}

// The General or Security page's first frame after its row is clicked (from the profile).
void BM_WorkspacePageFirstFrame(benchmark::State& state) {
  Scene s;
  WorkspaceSettingsRecord record{.id = "w1",
                                 .name = "Analytical Engines",
                                 .slug = "engines",
                                 .myRole = "owner",
                                 .people = kMembers};
  s.state->setWorkspaceSettings(record);
  const auto page = state.range(0) == 0 ? app::SettingsPage::general : app::SettingsPage::security;
  bench::FrameTimes times;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const double spent = times.time([&] {
      s.scene.core().setSettingsPage(flip ? page : app::SettingsPage::profile);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// A keystroke in the workspace's name: the form's work, no core call (the rename waits).
void BM_WorkspaceNameKeystroke(benchmark::State& state) {
  bench::FrameScene scene;
  auto& settings = scene.keep(std::make_unique<settings::SettingsState>(scene.core()));
  settings.setWorkspaceSettings(WorkspaceSettingsRecord{.id = "w1", .name = "Engines"});
  settings::GeneralForm form;
  form.setApp(&scene.core());
  int i = 0;
  for (auto _ : state) form.setName(QStringLiteral("Engines ") + QString::number(++i % 50));
  state.SetItemsProcessed(state.iterations());
}

// The transfer's admins picked from 2,000 members, a tenth of them admins.
void BM_TransferFilter(benchmark::State& state) {
  std::vector<MemberAdminRecord> all;
  for (int i = 0; i < kMembers; ++i)
    all.push_back({.userId = fmt::format("u{}", i),
                   .name = fmt::format("Given{} Family{}", i % 97, i),
                   .role = i % 10 == 0 ? InviteRole::admin : InviteRole::member,
                   .owner = i == 0,
                   .isMe = i == 0});
  for (auto _ : state) benchmark::DoNotOptimize(settings::TransferRules::candidates(all));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace
}  // namespace vusk

BENCHMARK(vusk::BM_StatusesFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(vusk::BM_StatusDropToFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(vusk::BM_LabelChangeRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(vusk::BM_StatusesScroll)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);
BENCHMARK(vusk::BM_WorkspacePageFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(vusk::BM_WorkspaceNameKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(vusk::BM_TransferFilter)->Unit(benchmark::kMicrosecond);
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

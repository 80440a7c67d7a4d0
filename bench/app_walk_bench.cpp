// A walk through the app as a returning person makes it: the main window starts on a cached
// workspace of 50,000 objects (offline: its server is a closed port), then shows each space and
// one screen of each. After every step it reports the resident memory of the process and of its
// children (the web engine's processes), their proportional sizes summed (shared pages counted
// once) and the frames drawn while the window rests; the doc page also reports when its editor
// is ready. At the end the web engine is let go, and the walk reports what that gave back.
//
// Under an X display, with either renderer:
//   QT_QUICK_BACKEND=software xvfb-run -a -s '-screen 0 1600x1000x24'
//   build/rel/bench/app_walk_bench LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1600x1000x24'
//   build/rel/bench/app_walk_bench
// (the second draws with OpenGL on Mesa's software rasterizer).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/docs/EditorBridge.h"
#include "app/docs/EditorEngine.h"
#include "app/kit/CaretRest.h"
#include "app/plugins.h"
#include "app/services/AppEnv.h"
#include "app/services/ImageProvider.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/MainView.h"
#include "app/shell/Program.h"
#include "bench/reload_mix.h"
#include "bench/seeded_cache.h"

namespace vusk {
namespace {

using app::Destination;

// The field of one of process `pid`'s files under /proc, counted in kB there, in MiB; 0 once the
// process is gone.
double procMiB(const QString& pid, const char* file, const QByteArray& field) {
  QFile status(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(file)));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(field.size()).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// The resident memory of process `pid`, or the share of it that `field` of its status names
// (RssAnon: the heap and other private memory; RssFile: mapped files, libraries and the cache's
// file among them).
double residentMiB(const QString& pid, const QByteArray& field = "VmRSS:") {
  return procMiB(pid, "status", field);
}

// Its proportional set size: each page shared with other processes counted as that share of it,
// so the sum over processes that map the same libraries counts their pages once.
double proportionalMiB(const QString& pid) { return procMiB(pid, "smaps_rollup", "Pss:"); }

// Every process below `pid`.
QStringList descendants(const QString& pid) {
  QStringList out;
  for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs)) {
    QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid, task));
    if (!children.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& child : children.readAll().split(' ')) {
      if (child.trimmed().isEmpty()) continue;
      const QString id = QString::fromLatin1(child.trimmed());
      out << id << descendants(id);
    }
  }
  return out;
}

// With VUSK_WALK_SMAPS naming a folder, the memory maps of the app and of each child after a step
// are copied there as STEP-PID.smaps, to see by mapping what a step brought.
void keepMaps(const std::string& step, const QString& self) {
  const QString folder = qEnvironmentVariable("VUSK_WALK_SMAPS");
  if (folder.isEmpty()) return;
  for (const QString& pid : QStringList{self} + descendants(self)) {
    QFile maps(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile copy(QStringLiteral("%1/%2-%3.smaps").arg(folder, QString::fromStdString(step), pid));
    if (maps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
      copy.write(maps.readAll());
  }
}

// What the app and its children (the web engine's processes) hold: each one's resident memory
// summed, and the proportional sizes summed, in MiB.
struct Held {
  double appRss = 0;
  double childrenRss = 0;
  double pss = 0;  // the app's and its children's
  int children = 0;
};
Held heldBy(const QString& pid) {
  Held held;
  held.appRss = residentMiB(pid);
  held.pss = proportionalMiB(pid);
  for (const QString& child : descendants(pid)) {
    held.childrenRss += residentMiB(child);
    held.pss += proportionalMiB(child);
    ++held.children;
  }
  return held;
}

// Messages in the third channel that mention the person, one an hour in the hours before now, as
// the changes after the mix's `mix_size`: the mix's own objects are all older than the inbox
// looks back, so these are the items the inbox shows. Only the walk adds them; the benchmarks
// that share the mix read it as it is.
std::vector<Change> recentMentions(std::size_t mix_size) {
  constexpr int kMentions = 5;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  std::vector<Change> out;
  for (int i = 0; i < kMentions; ++i) {
    Message m = mix_message(kMessages + i);
    m.channel_id = channel_id(2);
    m.author_id = user_id(1 + i);
    m.author_name = fmt::format("Person {}", 1 + i);
    m.parent_id.reset();
    m.pinned_by.reset();
    m.pinned_at.reset();
    m.mentions = {kMe};
    m.body = fmt::format("@Person 0 could you look at this, number {}?", i);
    m.created_at = DateTime::from_unix_seconds(now - 3'600 * (kMentions - i));
    out.push_back({static_cast<std::int64_t>(mix_size + out.size()) + 1, EntityKind::message, m.id,
                   ChangeOp::upsert, json::to_value(m)});
  }
  return out;
}

// The profile as the app finds it: the workspace cached, the person's session saved, their
// token in the credential store and the workspace remembered.
struct Profile {
  QTemporaryDir dir;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
  std::string folder = dir.filePath(QStringLiteral("Vusk")).toStdString();

  Profile() {
    SessionResponse session = bench::session_of(kMe);
    Workspace w;
    w.id = kWorkspace;
    w.name = "Big";
    w.slug = "big";
    session.workspaces.push_back(w);
    session.token = "walk-token";
    auto client = VuskClient::create("http://127.0.0.1:9", folder, options()).value();
    std::vector<Change> changes = workspace_changes();
    std::ranges::move(recentMentions(changes.size()), std::back_inserter(changes));
    bench::seed_cache(*client, kWorkspace, changes, kBatch, session);
    (void)credentials->write(credential_folder(folder), session.token);
  }
  [[nodiscard]] ClientOptions options() const {
    ClientOptions o;
    o.credentials = credentials;
    return o;
  }
  [[nodiscard]] app::AppEnv env() const {
    app::AppEnv env;
    env.prefs = std::make_shared<app::Prefs>(dir.filePath(QStringLiteral("Vusk.conf")));
    env.info.dataRoot = dir.path().toStdString();
    env.info.hostedServer = "http://127.0.0.1:9";
    env.makeClient = [this](const std::string& url, const std::string&) {
      return VuskClient::create(url, folder, options());
    };
    env.systemDark = [] { return false; };
    env.prefs->setText("serverURL", "http://127.0.0.1:9");
    env.prefs->setText("workspace.last", kWorkspace.str());
    env.prefs->sync();
    return env;
  }
};

// The main window as the program makes it, over the profile's model; each feature's state is made
// on its first need.
class App {
 public:
  explicit App(const Profile& profile) : model_(profile.env()) {
    app::SessionCore::install(&model_);
    states_.emplace(model_).makeFrameStates();
    shell::registerFeatureScreens();
    engine_.emplace();
    engine_->addImageProvider(QString::fromLatin1(app::ImageProvider::kName),
                              new app::ImageProvider(&model_));
    // The program rests a focused field's caret after a while without input; each blink draws
    // the whole window under OpenGL. The walk gives no input, so it rests the caret at once: every
    // rest below is the program's after its caret stopped, and the blinking is measured apart.
    caret_ = new kit::CaretRest(&*engine_, std::chrono::milliseconds(0));
    window_ = app::loadMainWindow(*engine_);
    if (!window_) qFatal("no main window");
    QObject::connect(window_, &QQuickWindow::frameSwapped, [this] { ++frames_; });
    shell::releaseHeapAtRest(*window_, model_);
    window_->resize(1400, 900);
    window_->show();
  }
  ~App() {
    engine_.reset();
    states_.reset();
    app::SessionCore::install(nullptr);
  }
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  [[nodiscard]] app::SessionCore& core() { return model_; }
  [[nodiscard]] QQuickWindow& window() { return *window_; }
  // Blinks the caret for a while, as after a key: the frames and the CPU of a blinking caret.
  void blinkCaret(std::chrono::milliseconds blinkFor) {
    delete caret_;
    caret_ = new kit::CaretRest(&*engine_, blinkFor);
  }

  // Runs the app until what the step started has been read and drawn: no reload for a while
  // and nothing left to make.
  void settle() {
    QElapsedTimer waited;
    waited.start();
    auto seen = model_.reloads();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 500 && waited.elapsed() < 20'000) {
      turn();
      if (model_.reloads() != seen) {
        seen = model_.reloads();
        quiet.restart();
      }
    }
  }
  // Runs the app until `done` holds, for at most 10 s.
  static void until(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10'000) turn();
  }
  // Runs a step and the app until the first frame after it is drawn; the milliseconds it took.
  // A space's first visit makes its states and its screen in that time.
  // With `ready`, also the milliseconds until it holds (at most 30 s).
  std::pair<double, double> untilDrawn(const std::function<void(App&)>& go,
                                       const std::function<bool(App&)>& ready) {
    const int before = frames_;
    QElapsedTimer taken;
    taken.start();
    go(*this);
    while (frames_ == before && taken.elapsed() < 10'000) turn();
    const auto drawn = static_cast<double>(taken.elapsed());
    if (!ready) return {drawn, 0};
    while (!ready(*this) && taken.elapsed() < 30'000) turn();
    return {drawn, static_cast<double>(taken.elapsed())};
  }
  // The frames drawn while nothing is done for `ms`: the app's own event loop runs, so what it
  // spends meanwhile is what it spends at rest.
  int framesAtRest(int ms) {
    frames_ = 0;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return frames_;
  }

 private:
  app::SessionCore model_;
  std::optional<shell::StateRecipes> states_;
  std::optional<app::MainEngine> engine_;
  QQuickWindow* window_ = nullptr;
  kit::CaretRest* caret_ = nullptr;
  int frames_ = 0;

  static void turn() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
};

constexpr int kRestMs = 2000;

// The CPU time all of this process's threads have used, in milliseconds.
double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Step {
  const char* name;
  std::function<void(App&)> go;
  // What the step waits for beyond its first frame, if anything: its "_ready_ms" is the time
  // from the step's start until this holds.
  std::function<bool(App&)> ready = {};
};

// The item named `name` in the tree below `item`, if any.
const QQuickItem* named(const QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (const QQuickItem* child : item->childItems())
    if (const QQuickItem* found = named(child, name)) return found;
  return nullptr;
}

// The page's editor has started in its web view and says it is ready to edit.
bool editorReady(App& app) {
  const QQuickItem* web = named(app.window().contentItem(), QStringLiteral("editorWeb"));
  const auto* bridge = web ? qobject_cast<const docs::EditorBridge*>(
                                 web->parentItem()->property("bridge").value<QObject*>())
                           : nullptr;
  return bridge && bridge->ready();
}

void openPage(App& a) {
  a.core().setSpace(app::AppSpace::docs);
  a.core().setSelection(Destination::page(bench::numbered(1, 12).str()));
}

std::vector<Step> walk() {
  return {
      {"start", [](App&) {}},
      {"channel", [](App& a) { a.core().setSelection(Destination::channel(channel_id(0).str())); }},
      // The spaces without a selection of their own are opened as the rail opens them, which
      // selects their screen: the space alone would leave the last screen in place.
      {"inbox", [](App& a) { a.core().open(app::AppSpace::inbox); }},
      {"inbox_item",
       [](App& a) {
         auto& inbox = *a.core().state<inbox::InboxState>();
         // The inbox reads its items on a worker after its first frame.
         a.until([&inbox] { return !inbox.inboxItems().empty(); });
         if (inbox.inboxItems().empty()) qFatal("the inbox shows no item to open");
         inbox.select(QString::fromStdString(inbox.inboxItems().front().id));
       }},
      {"project",
       [](App& a) {
         a.core().setSpace(app::AppSpace::projects);
         a.core().setSelection(Destination::project(project_id(0).str()));
       }},
      {"task",
       [](App& a) { a.core().setSelection(Destination::issue(bench::numbered(0, 6).str())); }},
      {"page", openPage, editorReady},
      {"calendar_week",
       [](App& a) {
         a.core().open(app::AppSpace::calendar);
         a.core().state<calendar::CalendarState>()->setCalendarMode(app::CalendarMode::week);
       }},
      {"people", [](App& a) { a.core().open(app::AppSpace::people); }},
      {"settings", [](App& a) { a.core().setSettingsPage(app::SettingsPage::profile); }},
  };
}

void BM_WalkEverySpace(benchmark::State& state) {
  static const Profile profile;
  const QString self = QString::number(::getpid());
  for (auto _ : state) {
    App app(profile);
    state.SetLabel(app.window().rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                       ? "software"
                       : "opengl");
    int restFrames = 0;
    for (const Step& step : walk()) {
      const auto [shown, ready] = app.untilDrawn(step.go, step.ready);
      state.counters[std::string(step.name) + "_shown_ms"] = shown;
      if (step.ready) state.counters[std::string(step.name) + "_ready_ms"] = ready;
      app.settle();
      const double cpu0 = cpuMs();
      const int frames = app.framesAtRest(kRestMs);
      // The share of one core the rest took.
      state.counters[std::string(step.name) + "_rest_cpu_pct"] = (cpuMs() - cpu0) / kRestMs * 100;
      restFrames += frames;
      const std::string name = step.name;
      const Held held = heldBy(self);
      state.counters[name + "_MiB"] = held.appRss;
      state.counters[name + "_anon_MiB"] = residentMiB(self, "RssAnon:");
      state.counters[name + "_file_MiB"] = residentMiB(self, "RssFile:");
      state.counters[name + "_children_MiB"] = held.childrenRss;
      state.counters[name + "_pss_MiB"] = held.pss;
      keepMaps(name, self);
      state.counters[name + "_rest_frames"] = frames;
      // A focused field's caret blinks while the person types: those frames are the only ones a
      // rest may show before the caret rests.
      const QQuickItem* focused = app.window().activeFocusItem();
      const bool caret =
          focused && (focused->inherits("QQuickTextEdit") || focused->inherits("QQuickTextInput"));
      state.counters[name + "_caret"] = caret;
      if (caret) {
        app.blinkCaret(std::chrono::milliseconds(kRestMs * 2));
        const double blink0 = cpuMs();
        state.counters[name + "_blink_frames"] = app.framesAtRest(kRestMs);
        state.counters[name + "_blink_cpu_pct"] = (cpuMs() - blink0) / kRestMs * 100;
        app.blinkCaret(std::chrono::milliseconds(0));
        app.settle();
      }
    }
    const Held held = heldBy(self);
    state.counters["end_MiB"] = held.appRss;
    state.counters["end_with_children_MiB"] = held.appRss + held.childrenRss;
    state.counters["end_pss_MiB"] = held.pss;
    state.counters["end_children"] = held.children;
    state.counters["rest_frames"] = restFrames;
    // What the app gives back once the web engine is let go: the release comes sooner than in
    // the program, and the walk waits until the engine's processes have ended.
    auto& editor = docs::EditorEngine::shared();
    state.counters["editor_release_pending"] = editor.idleTimer().isActive();
    state.counters["editor_holders"] = editor.holders();
    editor.setIdleDelay(std::chrono::milliseconds(0));
    QElapsedTimer waited;
    waited.start();
    while ((editor.running() || heldBy(self).children > 0) && waited.elapsed() < 20'000)
      app.framesAtRest(100);
    app.settle();
    app.framesAtRest(kRestMs);
    const Held released = heldBy(self);
    keepMaps("released", self);
    state.counters["released_MiB"] = released.appRss;
    state.counters["released_children_MiB"] = released.childrenRss;
    state.counters["released_pss_MiB"] = released.pss;
    // The page opened again starts the engine anew.
    state.counters["reopened_ready_ms"] = app.untilDrawn(openPage, editorReady).second;
  }
}
BENCHMARK(BM_WalkEverySpace)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  // The web engine is prepared before the application object, as the program prepares it;
  // Chromium refuses its sandbox to root.
  if (::getuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The heap and the picture atlas as the program keeps them, so the memory after each step is
  // the program's.
  vusk::shell::keepHeapWhileBusy();
  vusk::shell::boundPictureAtlas();
  vusk::docs::EditorEngine::prepare();
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The chat views over one big channel: 100,000 messages and 20,000 replies, 2,000 members, a
// third of the messages with reactions, a tenth with files (half of them large pictures) and 50
// pinned. The pane holds the newest 200, but every read walks the channel's index.
// - the pane's load and reload, and the pinned read alone;
// - opening the channel: from setting the pane's messages to the frame that shows the newest row;
// - scrolling the 200 rows, frame by frame, with the resident memory after 20 passes against
//   the first;
// - typing into the composer while its text holds "@": key to frame;
// - what each of three pop-out windows adds to a reload, a pop-out window from the click to its
//   first frame, the header after a members reload, and what a minute's tick announces;
// - a wide channel screen: the objects at its first frame and a thread's first opening.
//
// Needs an X display: run it under Xvfb, for example
//   xvfb-run -s '-screen 0 1600x1000x24' build/dev/bench/app_chat_bench
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <time.h>

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSize>
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/chat/ChannelHeaderLogic.h"
#include "app/chat/ChatPane.h"
#include "app/chat/ChatState.h"
#include "app/kit/MinuteClock.h"
#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "bench/bench_support.h"
#include "bench/frame_scene.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/lib.h"
#include "core/options.h"

namespace vusk {
namespace {

constexpr int kTopLevel = 100'000;
constexpr int kReplies = 20'000;
constexpr int kMembers = 2'000;
constexpr int kPinned = 50;
constexpr int kBatch = 1'000;

using bench::numbered;

const Uuid kWorkspace = numbered(1, 1);
const Uuid kChannel = numbered(1, 2);
Uuid user(int n) { return numbered(static_cast<std::uint64_t>(n % kMembers), 4); }
Uuid message_id(int n) { return numbered(static_cast<std::uint64_t>(n), 3); }

Change upsert(EntityKind kind, const Uuid& id, json::Value data) {
  Change c;
  c.entity = kind;
  c.id = id;
  c.op = ChangeOp::upsert;
  c.data = std::move(data);
  return c;
}

std::vector<Change> all_changes() {
  std::vector<Change> out;
  out.reserve(kMembers + kTopLevel + kReplies + 1);
  Channel channel;
  channel.id = kChannel;
  channel.workspace_id = kWorkspace;
  channel.name = "design";
  for (int i = 0; i < 50; ++i) channel.member_ids.push_back(user(i));
  out.push_back(upsert(EntityKind::channel, kChannel, json::to_value(channel)));
  for (int i = 0; i < kMembers; ++i) {
    Member m;
    m.id = numbered(static_cast<std::uint64_t>(i), 5);
    m.workspace_id = kWorkspace;
    m.user_id = user(i);
    m.name = fmt::format("Person {}", i);
    m.time_zone = "Europe/Berlin";
    out.push_back(upsert(EntityKind::member, m.id, json::to_value(m)));
  }
  auto message = [](int n, std::optional<int> parent, std::int64_t at) {
    Message m;
    m.id = message_id(n);
    m.workspace_id = kWorkspace;
    m.channel_id = kChannel;
    if (parent) m.parent_id = message_id(*parent);
    // Runs of three by one author.
    m.author_id = user(n / 3);
    m.author_name = fmt::format("Person {}", (n / 3) % kMembers);
    m.body = fmt::format("Message number {} with a little text to carry, like most do.", n);
    if (n % 3 == 0) m.reactions = {{"👍", {user(n + 1), user(n + 2)}}, {"🎉", {user(n + 4)}}};
    if (n % 10 == 0) {
      const bool picture = n % 20 == 0;
      m.attachments = {{numbered(static_cast<std::uint64_t>(n), 6),
                        picture ? fmt::format("photo-{}.jpg", n) : fmt::format("notes-{}.pdf", n),
                        picture ? "image/jpeg" : "application/pdf", picture ? 6'000'000 : 120'000}};
    }
    if (!parent && n >= kTopLevel - kPinned * 400 && n % 400 == 0) {
      m.pinned_by = user(1);
      m.pinned_at = DateTime::from_unix_seconds(1'700'200'000);
    }
    m.created_at = DateTime::from_unix_seconds(at);
    return json::to_value(m);
  };
  for (int i = 0; i < kTopLevel; ++i)
    out.push_back(
        upsert(EntityKind::message, message_id(i), message(i, {}, 1'700'000'000 + 20 * i)));
  for (int r = 0; r < kReplies; ++r) {
    const int n = kTopLevel + r;
    out.push_back(upsert(EntityKind::message, message_id(n),
                         message(n, kTopLevel - 1 - r % 100, 1'702'000'000 + r)));
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i].seq = static_cast<std::int64_t>(i) + 1;
  return out;
}

std::shared_ptr<VuskClient> filled(const std::string& folder) {
  ClientOptions options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  auto client = VuskClient::create("http://127.0.0.1:9", folder, options).value();
  const std::vector<Change> changes = all_changes();
  CacheLock store = inner_of(*client)->lock_store();
  for (std::size_t first = 0; first < changes.size(); first += kBatch) {
    const std::size_t n = std::min<std::size_t>(kBatch, changes.size() - first);
    auto applied = store->apply(kWorkspace.str(), static_cast<std::int64_t>(first) + 1,
                                static_cast<std::int64_t>(first + n),
                                std::span<const Change>(changes.data() + first, n));
    if (!applied) throw std::runtime_error(applied.error().text());
  }
  return client;
}

using bench::percentile;
using bench::thread_ms;

double resident_mb() {
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = status.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0);
}

const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Chat

Window {
    width: 1000; height: 900
    color: Env.theme.window
    Env.foreground: Env.theme.text
    MessageList {
        objectName: "list"
        width: parent.width
        anchors.top: parent.top
        anchors.bottom: composer.top
        pane: thePane
    }
    Composer {
        id: composer
        objectName: "composer"
        anchors.bottom: parent.bottom
        width: parent.width
        pane: thePane
        channelId: "design"
        placeholder: "Message #design"
    }
}
)";

class Scene {
 public:
  Scene() {
    app::AppEnv env;
    env.prefs = std::make_shared<app::Prefs>(QString::fromStdString(dir_.file("Vusk.conf")));
    env.info.dataRoot = dir_.path();
    env.makeClient = [](const std::string&, const std::string&) {
      return Result<std::shared_ptr<VuskClient>>(std::unexpected(CoreError::Storage{"none"}));
    };
    env.systemDark = [] { return false; };
    env.today = [] { return QDate(2026, 3, 14); };
    model_ = std::make_unique<app::SessionCore>(std::move(env));
    app::SessionCore::install(model_.get());
    chat_ = std::make_unique<chat::ChatState>(*model_);
    client_ = filled(dir_.file("cache"));
    auto members = client_->members(kWorkspace.str());
    if (members) model_->setMembers(*members);
    pane_ = std::make_unique<chat::ChatPane>(kChannel.str());
    app::addModuleImportPath(engine_);
    engine_.rootContext()->setContextProperty(QStringLiteral("thePane"), pane_.get());
    QQmlComponent component(&engine_);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/ChatScene.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!window_) qFatal("%s", qPrintable(component.errorString()));
    QObject::connect(window_.get(), &QQuickWindow::frameSwapped, [this] { swapped_ = true; });
    window_->show();
    list_ = window_->findChild<QQuickItem*>(QStringLiteral("messageList"));
    if (!list_) qFatal("no list in the scene");
    waitForFrame();
  }
  ~Scene() {
    window_.reset();
    chat_.reset();
    app::SessionCore::install(nullptr);
  }

  [[nodiscard]] const VuskClient& client() const { return *client_; }
  chat::ChatPane& pane() { return *pane_; }
  QQuickItem* list() { return list_; }
  QQuickWindow* window() { return window_.get(); }
  app::SessionCore& core() { return *model_; }
  chat::ChatState& chat() { return *chat_; }
  QQmlEngine& engine() { return engine_; }
  bool waitForFrame() {
    swapped_ = false;
    QElapsedTimer waited;
    waited.start();
    while (!swapped_ && waited.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // What went with the frame goes for good, as between two turns of the app's event loop:
    // processEvents() alone never deletes, and a scroll would keep every part a row dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return swapped_;
  }
  QQuickItem* field() {
    auto* composer = window_->findChild<QQuickItem*>(QStringLiteral("composerField"));
    return composer ? composer->findChild<QQuickItem*>(QStringLiteral("area")) : nullptr;
  }

 private:
  bench::TempDir dir_;
  std::unique_ptr<app::SessionCore> model_;
  std::unique_ptr<chat::ChatState> chat_;
  std::shared_ptr<VuskClient> client_;
  std::unique_ptr<chat::ChatPane> pane_;
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* list_ = nullptr;
  bool swapped_ = false;
};

Scene& scene() {
  static Scene* s = new Scene();
  return *s;
}

void report(benchmark::State& state, const std::vector<double>& wall,
            const std::vector<double>& cpu) {
  state.counters["median_ms"] = percentile(wall, 0.5);
  state.counters["p90_ms"] = percentile(wall, 0.9);
  state.counters["max_ms"] = percentile(wall, 1.0);
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
}

// A reload that finds the same data: the three reads and the equality checks.
void BM_PaneReload(benchmark::State& state) {
  auto& s = scene();
  chat::ChatPane pane(kChannel.str());
  pane.load(s.client(), kWorkspace.str());
  for (auto _ : state) pane.load(s.client(), kWorkspace.str());
  state.counters["messages"] = static_cast<double>(pane.messages().size());
  state.counters["pinned"] = static_cast<double>(pane.pinned().size());
}
BENCHMARK(BM_PaneReload)->Unit(benchmark::kMillisecond);

void BM_PaneFirstLoad(benchmark::State& state) {
  auto& s = scene();
  for (auto _ : state) {
    chat::ChatPane pane(kChannel.str());
    pane.load(s.client(), kWorkspace.str());
    benchmark::DoNotOptimize(pane.messages().size());
  }
}
BENCHMARK(BM_PaneFirstLoad)->Unit(benchmark::kMillisecond);

void BM_Pinned(benchmark::State& state) {
  auto& s = scene();
  std::size_t n = 0;
  for (auto _ : state) {
    auto pinned = s.client().pinned(kWorkspace.str(), kChannel.str());
    n = pinned ? pinned->size() : 0;
    benchmark::DoNotOptimize(pinned);
  }
  state.counters["pinned"] = static_cast<double>(n);
}
BENCHMARK(BM_Pinned)->Unit(benchmark::kMillisecond);

// From the pane's messages being set to the frame showing the newest row.
void BM_Open(benchmark::State& state) {
  auto& s = scene();
  chat::ChatPane loaded(kChannel.str());
  loaded.load(s.client(), kWorkspace.str());
  const auto messages = loaded.messages();
  std::vector<double> wall, cpu, model;
  for (auto _ : state) {
    s.pane().setMessages({});
    s.waitForFrame();
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = thread_ms();
    s.pane().setMessages(messages);
    model.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    s.waitForFrame();
    const double spent = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    wall.push_back(spent);
    cpu.push_back(thread_ms() - cpu0);
    state.SetIterationTime(spent / 1e3);
  }
  report(state, wall, cpu);
  // The part spent before the list lays out: the rows made from the pane's messages.
  state.counters["rows_median_ms"] = percentile(model, 0.5);
}
BENCHMARK(BM_Open)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// Up and down the 200 rows in steps of 40 pixels, 20 passes (one iteration); the resident
// memory after the last pass against the one after the first.
void BM_Scroll(benchmark::State& state) {
  constexpr int kPasses = 20;
  auto& s = scene();
  s.pane().load(s.client(), kWorkspace.str());
  s.waitForFrame();
  QQuickItem* list = s.list();
  std::vector<double> wall, cpu;
  double firstPass = 0, lastPass = 0;
  const auto frameTo = [&](double y) {
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = thread_ms();
    list->setProperty("contentY", y);
    s.waitForFrame();
    wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    cpu.push_back(thread_ms() - cpu0);
  };
  for (auto _ : state) {
    double spent = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
      for (const double direction : {-1.0, 1.0}) {
        // Bounded, should the list's estimate of its height keep moving its ends.
        for (int step = 0; step < 2000; ++step) {
          const double top = list->property("originY").toDouble();
          const double bottom = top + list->property("contentHeight").toDouble() - list->height();
          const double from = list->property("contentY").toDouble();
          const double y = std::clamp(from + direction * 40, top, bottom);
          if (y == from) break;
          frameTo(y);
          spent += wall.back();
        }
      }
      if (pass == 1) firstPass = resident_mb();
      lastPass = resident_mb();
    }
    state.SetIterationTime(spent / 1e3);
  }
  report(state, wall, cpu);
  state.counters["frames"] = static_cast<double>(wall.size());
  state.counters["passes"] = kPasses;
  state.counters["rss_first_pass_mb"] = firstPass;
  state.counters["rss_growth_mb"] = lastPass - firstPass;
}
BENCHMARK(BM_Scroll)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One letter at a time into a text that holds "@", so the away scan runs on every key.
void BM_TypingWithAt(benchmark::State& state) {
  auto& s = scene();
  s.pane().load(s.client(), kWorkspace.str());
  QQuickItem* field = s.field();
  if (!field) {
    state.SkipWithError("no composer field");
    return;
  }
  field->forceActiveFocus();
  const auto type = [&](Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(s.window(), &press);
    QCoreApplication::sendEvent(s.window(), &release);
  };
  type(Qt::Key_At, QStringLiteral("@"));
  type(Qt::Key_Space, QStringLiteral(" "));
  s.waitForFrame();
  std::vector<double> wall, cpu;
  int n = 0;
  for (auto _ : state) {
    const bool erase = ++n % 20 == 0;
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = thread_ms();
    if (erase)
      type(Qt::Key_Backspace, QString());
    else
      type(Qt::Key_A, QStringLiteral("a"));
    s.waitForFrame();
    const double spent = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    wall.push_back(spent);
    cpu.push_back(thread_ms() - cpu0);
    state.SetIterationTime(spent / 1e3);
  }
  report(state, wall, cpu);
}
BENCHMARK(BM_TypingWithAt)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// A reload with three pop-out panes registered against one without: the cost per window.
void BM_PopoutReload(benchmark::State& state) {
  auto& s = scene();
  const auto selection = app::Destination::channel(kChannel.str());
  std::vector<std::unique_ptr<chat::ChatPane>> panes;
  const auto reload = [&] {
    QElapsedTimer timer;
    timer.start();
    s.chat().refresh(s.client(), kWorkspace.str(), selection);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
  };
  reload();
  std::vector<double> bare, with;
  for (auto _ : state) {
    bare.push_back(reload());
    for (int i = 0; i < 3; ++i) {
      panes.push_back(std::make_unique<chat::ChatPane>(kChannel.str()));
      s.chat().attach(panes.back().get());
      s.chat().refresh(s.client(), kWorkspace.str(), selection);  // its first load
    }
    with.push_back(reload());
    for (auto& p : panes) s.chat().detach(p.get());
    panes.clear();
  }
  const double perWindow = (percentile(with, 0.5) - percentile(bare, 0.5)) / 3;
  state.counters["reload_ms"] = percentile(bare, 0.5);
  state.counters["reload_3_windows_ms"] = percentile(with, 0.5);
  state.counters["per_window_ms"] = perWindow;
}
BENCHMARK(BM_PopoutReload)->Iterations(20)->Unit(benchmark::kMillisecond);

// A chat window of `sceneWidth` by `sceneHeight` over the pane `scenePane`, as a pop-out shows it.
const char kChatScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Chat

Window {
    width: sceneWidth; height: sceneHeight
    color: Env.theme.window
    Env.foreground: Env.theme.text
    Env.chatPane: scenePane
    ChatWindow { anchors.fill: parent; channelId: sceneChannel; pane: scenePane }
    ModalHost {}
}
)";

// One timed iteration: its wall time since `timer` started and the thread's CPU since `cpu0`.
void timed(benchmark::State& state, const QElapsedTimer& timer, double cpu0,
           std::vector<double>& wall, std::vector<double>& cpu) {
  const double spent = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  wall.push_back(spent);
  cpu.push_back(thread_ms() - cpu0);
  state.SetIterationTime(spent / 1e3);
}

// The scene above in `context` (which must outlive it), or none with the bench skipped.
std::unique_ptr<QQuickWindow> chatWindow(benchmark::State& state, Scene& s, QQmlContext& context,
                                         chat::ChatPane& pane, QSize size) {
  context.setContextProperty(QStringLiteral("scenePane"), &pane);
  context.setContextProperty(QStringLiteral("sceneChannel"),
                             QString::fromStdString(kChannel.str()));
  context.setContextProperty(QStringLiteral("sceneWidth"), size.width());
  context.setContextProperty(QStringLiteral("sceneHeight"), size.height());
  QQmlComponent component(&s.engine());
  component.setData(kChatScene, QUrl(QStringLiteral("qrc:/bench/ChatScene.qml")));
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create(&context)));
  if (!window) state.SkipWithError(qPrintable(component.errorString()));
  return window;
}

// From the click (the window's making) to its first frame, over a pane its attach loaded.
void BM_PopoutFirstFrame(benchmark::State& state) {
  auto& s = scene();
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = thread_ms();
    chat::ChatPane pane(kChannel.str());
    pane.load(s.client(), kWorkspace.str());
    QQmlContext context(s.engine().rootContext());
    auto window = chatWindow(state, s, context, pane, QSize(560, 720));
    if (!window) return;
    bool swapped = false;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window->show();
    while (!swapped && timer.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    timed(state, timer, cpu0, wall, cpu);
    window.reset();
    QCoreApplication::processEvents();
  }
  report(state, wall, cpu);
}
BENCHMARK(BM_PopoutFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// What a made screen holds: every object from the window's root item down, the items among them
// and the items not shown.
struct Tree {
  QSet<QObject*> seen;
  int items = 0, hidden = 0;
};
void countTree(QObject* object, Tree& tree) {
  if (tree.seen.contains(object)) return;
  tree.seen.insert(object);
  if (auto* item = qobject_cast<QQuickItem*>(object)) {
    ++tree.items;
    if (!item->isVisible()) ++tree.hidden;
    // An item's visual children need not be its QObject children (a list's delegates are not).
    for (QQuickItem* child : item->childItems()) countTree(child, tree);
  }
  for (QObject* child : object->children()) countTree(child, tree);
}

// A channel screen wide enough for the thread beside it: the objects its first frame holds, then
// a thread's first opening, from the call to the frame that shows it.
void BM_ThreadFirstOpen(benchmark::State& state) {
  auto& s = scene();
  const QString root = QString::fromStdString(message_id(kTopLevel - 1).str());
  std::vector<double> wall, cpu;
  Tree atRest;
  for (auto _ : state) {
    chat::ChatPane pane(kChannel.str());
    pane.load(s.client(), kWorkspace.str());
    QQmlContext context(s.engine().rootContext());
    auto window = chatWindow(state, s, context, pane, QSize(1200, 800));
    if (!window) return;
    bool swapped = false;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    const auto waitForFrame = [&] {
      swapped = false;
      QElapsedTimer waited;
      waited.start();
      while (!swapped && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    };
    window->show();
    waitForFrame();
    // The rows settle over the frames after the first.
    for (int i = 0; i < 3; ++i) {
      window->update();
      waitForFrame();
    }
    atRest = {};
    countTree(window->contentItem(), atRest);
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = thread_ms();
    s.chat().openThread(&pane, root);
    waitForFrame();
    timed(state, timer, cpu0, wall, cpu);
    window.reset();
    QCoreApplication::processEvents();
  }
  report(state, wall, cpu);
  state.counters["objects"] = static_cast<double>(atRest.seen.size());
  state.counters["items"] = atRest.items;
  state.counters["hidden_items"] = atRest.hidden;
}
BENCHMARK(BM_ThreadFirstOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// After a members reload (2,000, one status changed): every header value read again.
void BM_HeaderMembersReload(benchmark::State& state) {
  auto& s = scene();
  s.pane().load(s.client(), kWorkspace.str());
  chat::ChannelHeaderLogic header(&s.core(), nullptr);
  header.setPane(&s.pane());
  header.setChannelId(QString::fromStdString(kChannel.str()));
  auto members = s.core().members();
  int n = 0;
  std::vector<double> wall;
  for (auto _ : state) {
    members[static_cast<std::size_t>(n) % members.size()].statusText = std::to_string(n);
    ++n;
    s.core().setMembers(members);  // the model's own part of the reload, not the header's
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(header.mark());
    benchmark::DoNotOptimize(header.other());
    benchmark::DoNotOptimize(header.awayText());
    benchmark::DoNotOptimize(header.statusText());
    benchmark::DoNotOptimize(header.localTime());
    benchmark::DoNotOptimize(header.guests());
    benchmark::DoNotOptimize(header.project());
    benchmark::DoNotOptimize(header.bellSymbol());
    benchmark::DoNotOptimize(header.pinCount());
    benchmark::DoNotOptimize(header.peopleCount());
    benchmark::DoNotOptimize(header.huddleTip());
    wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["median_ms"] = percentile(wall, 0.5);
  state.counters["max_ms"] = percentile(wall, 1.0);
  state.counters["members"] = static_cast<double>(members.size());
}
BENCHMARK(BM_HeaderMembersReload)->Iterations(200)->Unit(benchmark::kMillisecond);

// A minute's tick: the timed texts are announced, the rest of a call logic is not.
void BM_MinuteTick(benchmark::State& state) {
  auto& s = scene();
  chat::CallLogic logic(&s.core(), nullptr);
  int timed = 0, other = 0;
  QObject::connect(&logic, &chat::CallLogic::timedChanged, [&] { ++timed; });
  QObject::connect(&logic, &chat::CallLogic::changed, [&] { ++other; });
  for (auto _ : state) Q_EMIT kit::MinuteClock::shared().ticked();
  state.counters["timed_announced"] = timed;
  state.counters["other_announced"] = other;
}
BENCHMARK(BM_MinuteTick)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }

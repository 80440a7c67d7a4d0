// The session core against the local server: start-up, workspace switches, sign-out, the reload's
// order and its quiet repeat, the feature states' registry, the bridge from other threads, the
// actions QML calls, and the images the model keeps.

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <thread>

#include "app/chat/ChatState.h"
#include "app/model/FeatureState.h"
#include "app/model/LiveBridge.h"
#include "app/plugins.h"
#include "app/services/Notifier.h"
#include "core/chat.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "core/people.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "protocol/entity_types.h"
#include "tests/app/model/live_server.h"
#include "tests/app/model/signal_log.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;

namespace {

// A feature state that writes each call it gets, with what the model shows at that moment.
class LoggingState : public FeatureState {
 public:
  LoggingState(std::string name, StateKey key, ChangedKinds kinds, SessionCore& model,
               std::vector<std::string>& log)
      : FeatureState(model, key), name_(std::move(name)), kinds_(kinds), log_(log) {
    join();
  }
  [[nodiscard]] ChangedKinds reads() const override { return kinds_; }
  void refresh(const VuskClient&, const std::string& ws,
               const std::optional<Destination>& selection) override {
    log_.push_back(name_ + " refresh " + ws + (selection ? " selected" : ""));
  }
  void beforeSignOut() override {
    log_.push_back(name_ + " signOut " + (core().session() ? "signed in" : "signed out"));
  }
  void workspaceSwitched() override {
    log_.push_back(name_ + " switch from " + core().workspaceId().value_or("none"));
  }

 private:
  std::string name_;
  ChangedKinds kinds_;
  std::vector<std::string>& log_;
};

// A state of the registry's recipes, told apart by its class: each writes when it is made, read,
// told, asked and let go.
class MadeState : public FeatureState {
  Q_OBJECT

 public:
  ~MadeState() override { log_.push_back(name() + " gone"); }
  [[nodiscard]] ChangedKinds reads() const override { return ChangedKinds::everything(); }
  void refresh(const VuskClient&, const std::string&, const std::optional<Destination>&) override {
    log_.push_back(name() + " refresh");
  }
  void beforeSignOut() override { log_.push_back(name() + " signOut"); }
  [[nodiscard]] std::optional<std::string> title(const Destination& d) const override {
    if (!d.is(place_)) return std::nullopt;
    return name() + " title";
  }
  bool focus(const Focus& part) override {
    if (part.kind != Focus::Kind::taskComment || key() != StateKey::tasks) return false;
    log_.push_back(name() + " focus");
    return true;
  }

 protected:
  MadeState(SessionCore& model, StateKey key, Destination::Kind place,
            std::vector<std::string>& log)
      : FeatureState(model, key), place_(place), log_(log) {
    log_.push_back(name() + " made");
  }

 private:
  Destination::Kind place_;
  std::vector<std::string>& log_;
};

std::vector<std::string>* madeLog = nullptr;

class DocsLike : public MadeState {
  Q_OBJECT

 public:
  explicit DocsLike(SessionCore& model)
      : MadeState(model, StateKey::docs, Destination::Kind::page, *madeLog) {
    join();
  }
};

class TasksLike : public MadeState {
  Q_OBJECT

 public:
  explicit TasksLike(SessionCore& model)
      : MadeState(model, StateKey::tasks, Destination::Kind::issue, *madeLog) {
    join();
  }
};

// Docs, then tasks: docs shown with their space, tasks asked about a task or its comments.
std::vector<StateRecipe> likeRecipes() {
  auto docs = StateRecipe::of<DocsLike>(StateKey::docs);
  docs.spaces = {AppSpace::docs};
  docs.places = {Destination::Kind::page};
  auto tasks = StateRecipe::of<TasksLike>(StateKey::tasks);
  tasks.places = {Destination::Kind::issue};
  tasks.parts = {Focus::Kind::taskComment};
  return {std::move(docs), std::move(tasks)};
}

}  // namespace

using Need = std::function<void(vusk::app::SessionCore&)>;
Q_DECLARE_METATYPE(Need)

class LiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  void startUpOpensTheLastWorkspaceOnItsHome() {
    auto m = live->start();
    QVERIFY(m->client());
    QVERIFY(m->session());
    QCOMPARE(m->workspaceId(), live->seed.workspace.str());
    QVERIFY(m->inApp());
    QVERIFY(m->home());
    QCOMPARE(m->selection(), m->home());
    QCOMPARE(m->space(), AppSpace::chat);
    QVERIFY(m->me());
    QVERIFY(m->timeZoneSynced());
    QVERIFY(!m->members().empty());
    QVERIFY(m->notifyPrefs());
    // Asking marks the run only where a notification service answers on the bus.
    QCOMPARE(m->notifier()->asked, m->notifier()->isAllowed());
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
  }

  // The app's start holds the live connection until its first frame: the workspace shows from the
  // cache meanwhile, and the connection starts when let go, for the workspace shown then.
  void aHeldStartGoesLiveOnlyWhenLetGo() {
    auto env = live->env();
    env.holdLive = true;
    auto m = std::make_unique<SessionCore>(std::move(env));
    QCOMPARE(m->workspaceId(), live->seed.workspace.str());
    QVERIFY(m->sidebar());
    QTest::qWait(300);
    QCOMPARE(m->liveStatus(), LiveStatus::offline);
    m->releaseLive();
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    // Once only: a second call starts no second connection, which would go through connecting.
    QSignalSpy moved(m.get(), &SessionCore::liveStatusChanged);
    m->releaseLive();
    QTest::qWait(300);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(m->liveStatus(), LiveStatus::live);
  }

  void aSwitchFromChatLeavesNothingOfTheOldWorkspace() {
    auto m = live->start();
    chat::ChatState chat(*m);
    m->setSelection(Destination::channel(live->seed.random.str()));
    m->setSettingsPage(SettingsPage::profile);
    QVERIFY(!m->backStack().empty());
    m->select(live->second.str());
    QCOMPARE(m->workspaceId(), live->second.str());
    // The reset's reload ran for the old workspace; it must not have picked the old home.
    QVERIFY(!m->selection());
    QVERIFY(!m->settingsPage());
    QVERIFY(m->backStack().empty());
    QCOMPARE(m->space(), AppSpace::chat);
    QVERIFY(!chat.mainChat()->channelId());
    QCOMPARE(live->env().prefs->text("workspace.last"), live->second.str());
  }

  void reselectingTheSameWorkspaceKeepsItsPlace() {
    auto m = live->start();
    m->setSelection(Destination::channel(live->seed.random.str()));
    const auto back = m->backStack();
    const auto reloads = m->reloads();
    m->select(live->seed.workspace.str());
    QCOMPARE(m->selection(), Destination::channel(live->seed.random.str()));
    QCOMPARE(m->backStack(), back);
    QVERIFY(m->reloads() > reloads);
  }

  void aFailedSignOutStillSignsOutAndIsFinishedAtTheNextStart() {
    {
      auto m = live->start();
      live->credentials->fail_with("the keyring is locked");
      m->signOut();
      QVERIFY(!m->session());
      QVERIFY(!m->workspaceId());
      QVERIFY(!m->selection());
      QVERIFY(m->errorMessage());
      QVERIFY(QString::fromStdString(*m->errorMessage())
                  .startsWith("VuskCore.CoreError.Storage(message: \""));
    }
    {
      // Still failing: the start does not open anything and says why.
      auto m = live->start();
      QVERIFY(!m->session());
      QVERIFY(m->errorMessage());
    }
    live->credentials->fail_with(std::nullopt);
    {
      auto m = live->start();
      QVERIFY(!m->session());
      QVERIFY(!m->errorMessage());
      QVERIFY(!*live->credentials->read(live->folder()));
      QVERIFY(!live->env().prefs->flag("session.signOutPending"));
    }
  }

  // The people online told anew with no one's presence moved (a connection dropping with nobody
  // online, each retry against a server out of reach) reads nothing again; someone coming online
  // is read, and shows.
  void presenceThatMovesNoOneReadsNothing() {
    auto m = live->start();
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    test::drainEvents();
    const auto online = [&m](const Uuid& person) {
      const auto& members = m->members();
      const auto found = std::ranges::find(members, person.str(), &MemberRecord::userId);
      return found != members.end() && found->online;
    };
    QVERIFY(!online(live->seed.grace));
    LiveBridge bridge(m.get());
    const auto before = m->reloads();
    bridge.onChangeOf(live->seed.workspace.str(), ChangedKinds::presence());
    test::drainEvents();
    QCOMPARE(m->reloads(), before);

    live->server->set_online(live->seed.workspace, live->seed.grace, true);
    QTRY_VERIFY_WITH_TIMEOUT(online(live->seed.grace), 10000);
    QVERIFY(m->reloads() > before);
  }

  // Sockets refused for a server fault are only offline; once the server forgets the session,
  // the next opening is refused and the app goes back to sign-in, saying why, instead of showing
  // saved data as merely offline.
  void aRefusedSessionSignsOutAndAFaultDoesNot() {
    auto m = live->start();
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    const auto ws = live->seed.workspace;
    live->server->refuse_websockets(503);
    live->server->close_sockets(ws);
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::offline, 10000);
    live->server->refuse_websockets(std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    QVERIFY(m->session());
    QVERIFY(!m->errorMessage());

    std::string token;
    for (const auto& r : live->server->requests())
      if (auto bearer = r.header("Authorization"); bearer && bearer->starts_with("Bearer "))
        token = bearer->substr(7);
    QVERIFY(!token.empty());
    live->server->revoke_token(token);
    live->server->close_sockets(ws);
    QTRY_VERIFY_WITH_TIMEOUT(!m->session(), 10000);
    QCOMPARE(m->errorMessage(), std::optional<std::string>("sign in required"));
    QVERIFY(!m->workspaceId());
    QVERIFY(!*live->credentials->read(live->folder()));
  }

  // An offline start with a keyring that gives no token (locked, or emptied): the live task
  // cannot start, and the check that follows must not take that for the server's refusal and
  // wipe the cached workspace.
  void aKeyringWithNoTokenKeepsTheCachedWorkspaceOffline() {
    QVERIFY(live->credentials->remove(live->folder()));
    live->server.reset();
    auto m = live->start();
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::offline, 10000);
    // The check the offline status started, then one more to its end.
    QTest::qWait(200);
    QCoro::waitFor(m->confirmSession());
    QVERIFY(m->session());
    QCOMPARE(m->workspaceId(), live->seed.workspace.str());
    QVERIFY(m->sidebar() && !m->sidebar()->channels.empty());
    QVERIFY(!m->errorMessage());
  }

  void reloadWritesInItsOrder() {
    auto m = live->start();
    chat::ChatState chat(*m);
    m->select(live->second.str());
    test::SignalLog log;
    log.listen(m.get());
    log.listen(chat.mainChat(), "pane.");
    m->select(live->seed.workspace.str());
    // The nested reload of the new home comes after the selection; each write in step order.
    const QStringList order{"workspaceIdChanged",  "reloadsChanged", "sidebarChanged",
                            "selectionChanged",    "reloadsChanged", "membersChanged",
                            "notifyPrefsChanged",  "isAdminChanged", "pane.channelIdChanged",
                            "pane.messagesChanged"};
    qsizetype last = -1;
    for (const auto& name : order) {
      const qsizetype at = log.names.indexOf(name, last + 1);
      QVERIFY2(at > last, qPrintable(name + " in " + log.names.join(' ')));
      last = at;
    }
  }

  void aRepeatedReloadAnnouncesOnlyItsCount() {
    auto m = live->start();
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    chat::ChatState chat(*m);
    test::drainEvents();
    test::SignalLog log;
    log.listen(m.get());
    log.listen(chat.mainChat(), "pane.");
    m->reload();
    QCOMPARE(log.names, QStringList{"reloadsChanged"});
  }

  void theStatesAreRefreshedAndToldInTheirOrder() {
    auto m = live->start();
    m->client()->stopLive();
    test::drainEvents();
    std::vector<std::string> log;
    const std::string first = live->seed.workspace.str();
    const std::string other = live->second.str();
    LoggingState calendar("calendar", StateKey::calendar, {EntityKind::event}, *m, log);
    LoggingState inbox("inbox", StateKey::inbox, {EntityKind::inbox_state, EntityKind::issue}, *m,
                       log);
    QCOMPARE(log, (std::vector<std::string>{"calendar refresh " + first + " selected",
                                            "inbox refresh " + first + " selected"}));

    const auto told = [&log](auto step) {
      log.clear();
      step();
      return log;
    };
    // A change of kinds a state does not read leaves it unread.
    QCOMPARE(told([&] { m->refresh({EntityKind::message}); }), std::vector<std::string>{});
    QCOMPARE(told([&] { m->refresh({EntityKind::event}); }),
             std::vector<std::string>{"calendar refresh " + first + " selected"});
    // Opening the same workspace again is no switch.
    QCOMPARE(told([&] { m->select(first); }).front(), "calendar refresh " + first + " selected");
    // Told while the workspace being left is still current, before anything of the new one.
    const auto switched = told([&] { m->select(other); });
    QVERIFY(switched.size() >= 4);
    QCOMPARE(switched[0], "calendar switch from " + first);
    QCOMPARE(switched[1], "inbox switch from " + first);
    QCOMPARE(switched.back(), "inbox refresh " + other);  // not synced yet: no home to select
    // Told while still signed in; nothing is read once the session is gone.
    m->client()->stopLive();
    QCOMPARE(told([&] { m->signOut(); }),
             (std::vector<std::string>{"calendar signOut signed in", "inbox signOut signed in"}));
    QCOMPARE(told([&] { m->reload(); }), std::vector<std::string>{});
  }

  void aStateIsMadeOnItsFirstNeed_data() {
    QTest::addColumn<Need>("need");
    QTest::addColumn<QString>("made");
    QTest::newRow("its class") << Need([](SessionCore& m) { QVERIFY(m.state<DocsLike>()); })
                               << QStringLiteral("docs");
    QTest::newRow("a base it offers")
        << Need([](SessionCore& m) { QVERIFY(qobject_cast<DocsLike*>(m.state<MadeState>())); })
        << QStringLiteral("docs");
    QTest::newRow("its key") << Need([](SessionCore& m) {
      QVERIFY(qobject_cast<TasksLike*>(m.stateAt(StateKey::tasks)));
    }) << QStringLiteral("tasks");
    QTest::newRow("QML") << Need([](SessionCore&) {
      QJSEngine js;
      QVERIFY(SessionCore::qmlState<TasksLike>(nullptr, &js));
    }) << QStringLiteral("tasks");
    QTest::newRow("its space shown")
        << Need([](SessionCore& m) { m.setSpace(AppSpace::docs); }) << QStringLiteral("docs");
    QTest::newRow("its place asked about")
        << Need([](SessionCore& m) { QVERIFY(m.title(Destination::issue("t1")) == "tasks title"); })
        << QStringLiteral("tasks");
    QTest::newRow("its part taken") << Need([](SessionCore& m) {
      m.focus({Focus::Kind::taskComment, "c1"});
    }) << QStringLiteral("tasks");
  }
  void aStateIsMadeOnItsFirstNeed() {
    QFETCH(Need, need);
    QFETCH(QString, made);
    const std::string name = made.toStdString();
    auto m = live->start();
    m->client()->stopLive();
    test::drainEvents();
    SessionCore::install(m.get());
    std::vector<std::string> log;
    madeLog = &log;
    m->setStateRecipes(likeRecipes());
    m->reload();
    QVERIFY(log.empty());
    need(*m);
    QCOMPARE(log.size() >= 2 ? log[0] + ", " + log[1] : std::string(),
             name + " made, " + name + " refresh");
    // Made once: the next need finds it.
    need(*m);
    QCOMPARE(std::ranges::count(log, name + " made"), 1);
    m->dropStates();
    QCOMPARE(log.back(), name + " gone");
    SessionCore::install(nullptr);
  }

  // Made in any order, the states are read in the recipes' order and go in the reverse one; QML
  // and C++ get the same object; nothing is made once they go.
  void theMadeStatesKeepTheRecipesOrder() {
    auto m = live->start();
    m->client()->stopLive();
    test::drainEvents();
    SessionCore::install(m.get());
    std::vector<std::string> log;
    madeLog = &log;
    m->setStateRecipes(likeRecipes());
    QJSEngine js;
    auto* tasks = SessionCore::qmlState<TasksLike>(nullptr, &js);
    QCOMPARE(m->state<TasksLike>(), tasks);
    auto* docs = m->state<DocsLike>();
    QCOMPARE(SessionCore::qmlState<DocsLike>(nullptr, &js), docs);
    log.clear();
    m->reload();
    QCOMPARE(log, (std::vector<std::string>{"docs refresh", "tasks refresh"}));
    log.clear();
    m->dropStates();
    QCOMPARE(log, (std::vector<std::string>{"tasks gone", "docs gone"}));
    QVERIFY(!m->state<DocsLike>());
    QVERIFY(log.size() == 2);
    SessionCore::install(nullptr);
  }

  // A sign-out and a switch with no state made tell nothing and make nothing; a state made after
  // them reads what is open then.
  void theSessionsStepsNeedNoMadeState() {
    auto m = live->start();
    m->client()->stopLive();
    test::drainEvents();
    std::vector<std::string> log;
    madeLog = &log;
    m->setStateRecipes(likeRecipes());
    m->select(live->second.str());
    QCOMPARE(m->workspaceId(), live->second.str());
    m->signOut();
    QVERIFY(!m->session());
    QVERIFY(log.empty());
    QVERIFY(m->state<DocsLike>());
    QCOMPARE(log, std::vector<std::string>{"docs made"});  // signed out: nothing to read
    m->dropStates();
  }

  void bridgeCallsFromAnyThread() {
    auto m = live->start();
    m->client()->stopLive();
    test::drainEvents();
    LiveBridge bridge(m.get());
    const auto ws = live->seed.workspace.str();
    const auto before = m->reloads();
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) threads.emplace_back([&] { bridge.onChange(ws); });
    threads.emplace_back([&] { bridge.onChange(live->second.str()); });
    for (auto& t : threads) t.join();
    QCOMPARE(m->reloads(), before);  // nothing runs inside the caller
    test::drainEvents();
    QCOMPARE(m->reloads(), before + 3);

    m->setLiveStatus(LiveStatus::offline);
    QSignalSpy status(m.get(), &SessionCore::liveStatusChanged);
    std::thread([&] {
      bridge.onStatus(ws, LiveStatus::connecting);
      bridge.onStatus(ws, LiveStatus::connecting);
    }).join();
    test::drainEvents();
    QCOMPARE(status.count(), 1);

    m->signOut();
    bridge.onStatus(ws, LiveStatus::live);
    test::drainEvents();
    QCOMPARE(m->liveStatus(), LiveStatus::connecting);

    // A call still queued when the model goes is dropped.
    bridge.onChange(ws);
    m.reset();
    test::drainEvents();
  }

  // An image is downloaded once and kept; the empty id asks nothing.
  void imagesAreKept() {
    auto m = live->start();
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    std::optional<std::string> id;
    bool uploaded = false;
    m->uploadImage(png.toStdString()).then([&](std::optional<std::string> v) {
      id = v;
      uploaded = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(uploaded, 10000);
    QVERIFY(id.has_value());

    bool none = false;
    m->image(std::string()).then([&](std::optional<QImage> v) { none = !v; });
    QTRY_VERIFY(none);
    for (int round = 0; round < 2; ++round) {
      std::optional<QImage> got;
      m->image(id).then([&](std::optional<QImage> v) { got = std::move(v); });
      QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 10000);
      QCOMPARE(got->size(), QSize(4, 4));
    }
    QCOMPARE(live->server->requests("GET", "/v1/images/{id}").size(), std::size_t(1));
  }
};

VUSK_QT_TEST(LiveTest)
#include "live_test.moc"

// The app model against the local server: start-up, workspace switches, sign-out, the reload's
// order and its quiet repeat, the feature states' registry, the bridge from other threads, and
// the actions QML calls.

#include <QSignalSpy>
#include <QtTest>
#include <mutex>
#include <thread>

#include "app/chat/ChatState.h"
#include "app/model/FeatureState.h"
#include "app/model/LiveBridge.h"
#include "app/plugins.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "protocol/entity_types.h"
#include "tests/app/model/model_env.h"
#include "tests/support/local_server.h"

using namespace vusk;
using namespace vusk::app;
using namespace std::chrono_literals;

namespace {

// Records the names of the signals of the objects it listens to, in the order they come.
class SignalLog : public QObject {
  Q_OBJECT

 public:
  void listen(QObject* object, const QString& prefix = {}) {
    prefixes_[object] = prefix;
    const QMetaObject* meta = object->metaObject();
    const int slot = metaObject()->indexOfSlot("hit()");
    for (int i = 0; i < meta->methodCount(); ++i) {
      const QMetaMethod m = meta->method(i);
      if (m.methodType() != QMetaMethod::Signal || m.parameterCount() != 0) continue;
      if (m.name() == "destroyed" || m.name() == "objectNameChanged") continue;
      QMetaObject::connect(object, i, this, slot);
    }
  }
  QStringList names;

 public slots:
  void hit() {
    names << prefixes_.value(sender()) +
                 QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
  }

 private:
  QHash<QObject*, QString> prefixes_;
};

// A feature state that writes each call it gets, with what the model shows at that moment.
class LoggingState : public FeatureState {
 public:
  LoggingState(std::string name, StateKey key, ChangedKinds kinds, AppModel& model,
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
    log_.push_back(name_ + " signOut " + (model().session() ? "signed in" : "signed out"));
  }
  void workspaceSwitched() override {
    log_.push_back(name_ + " switch from " + model().workspaceId().value_or("none"));
  }

 private:
  std::string name_;
  ChangedKinds kinds_;
  std::vector<std::string>& log_;
};

}  // namespace

class LiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<test::TempDir> dir;
  local::Seed seed;
  Uuid second;
  std::shared_ptr<MemoryCredentialStore> credentials;

  ClientOptions options() const {
    ClientOptions o;
    o.credentials = credentials;
    o.live.unit = 20ms;
    return o;
  }
  std::string folder() const { return dir->file("Vusk"); }
  AppEnv env() {
    return test::modelEnv(*dir, [this](const std::string& url, const std::string& f) {
      return VuskClient::create(url, f, options());
    });
  }
  std::unique_ptr<AppModel> start() {
    auto m = std::make_unique<AppModel>(env());
    return m;
  }

 private slots:
  void init() {
    server = std::make_unique<local::Server>();
    dir = std::make_unique<test::TempDir>();
    credentials = std::make_shared<MemoryCredentialStore>();
    seed = local::seed_demo(*server);
    second = server->add_workspace("Second");
    server->add_member(second, seed.ada, "member");
    auto prefs = env().prefs;
    prefs->setText("serverURL", server->url());
    prefs->setText("workspace.last", seed.workspace.str());
    prefs->sync();
    auto client = test::make_client(server->url(), folder(), options());
    test::sign_in(*client, "ada@vusk.test", "Ada Lovelace");
    QVERIFY(client->sync(seed.workspace.str()).wait().has_value());
  }
  void cleanup() {
    test::drainEvents();
    server.reset();
    dir.reset();
  }

  void startUpOpensTheLastWorkspaceOnItsHome() {
    auto m = start();
    QVERIFY(m->client());
    QVERIFY(m->session());
    QCOMPARE(m->workspaceId(), seed.workspace.str());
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

  void aSwitchFromChatLeavesNothingOfTheOldWorkspace() {
    auto m = start();
    chat::ChatState chat(*m);
    m->setSelection(Destination::channel(seed.random.str()));
    m->setSettingsPage(SettingsPage::profile);
    QVERIFY(!m->backStack().empty());
    m->select(second.str());
    QCOMPARE(m->workspaceId(), second.str());
    // The reset's reload ran for the old workspace; it must not have picked the old home.
    QVERIFY(!m->selection());
    QVERIFY(!m->settingsPage());
    QVERIFY(m->backStack().empty());
    QCOMPARE(m->space(), AppSpace::chat);
    QVERIFY(!chat.mainChat()->channelId());
    QCOMPARE(env().prefs->text("workspace.last"), second.str());
  }

  void reselectingTheSameWorkspaceKeepsItsPlace() {
    auto m = start();
    m->setSelection(Destination::channel(seed.random.str()));
    const auto back = m->backStack();
    const auto reloads = m->reloads();
    m->select(seed.workspace.str());
    QCOMPARE(m->selection(), Destination::channel(seed.random.str()));
    QCOMPARE(m->backStack(), back);
    QVERIFY(m->reloads() > reloads);
  }

  void aFailedSignOutStillSignsOutAndIsFinishedAtTheNextStart() {
    {
      auto m = start();
      credentials->fail_with("the keyring is locked");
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
      auto m = start();
      QVERIFY(!m->session());
      QVERIFY(m->errorMessage());
    }
    credentials->fail_with(std::nullopt);
    {
      auto m = start();
      QVERIFY(!m->session());
      QVERIFY(!m->errorMessage());
      QVERIFY(!*credentials->read(folder()));
      QVERIFY(!env().prefs->flag("session.signOutPending"));
    }
  }

  void reloadWritesInItsOrder() {
    auto m = start();
    chat::ChatState chat(*m);
    m->select(second.str());
    SignalLog log;
    log.listen(m.get());
    log.listen(chat.mainChat(), "pane.");
    m->select(seed.workspace.str());
    // The nested reload of the new home comes after the selection; each write in step order.
    const QStringList order{"workspaceIdChanged",    "reloadsChanged",      "sidebarChanged",
                            "docsChanged",           "selectionChanged",    "reloadsChanged",
                            "membersChanged",        "notifyPrefsChanged",  "isAdminChanged",
                            "pane.channelIdChanged", "pane.messagesChanged"};
    qsizetype last = -1;
    for (const auto& name : order) {
      const qsizetype at = log.names.indexOf(name, last + 1);
      QVERIFY2(at > last, qPrintable(name + " in " + log.names.join(' ')));
      last = at;
    }
  }

  void aRepeatedReloadAnnouncesOnlyItsCount() {
    auto m = start();
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    chat::ChatState chat(*m);
    test::drainEvents();
    SignalLog log;
    log.listen(m.get());
    log.listen(chat.mainChat(), "pane.");
    m->reload();
    QCOMPARE(log.names, QStringList{"reloadsChanged"});
  }

  // The engine names the kinds of a change; the model, not told of this one, re-reads the docs
  // only when a refresh names a kind they are made from.
  void aRefreshReadsOnlyWhatTheChangedKindsFeed() {
    struct Kinds final : KindsListener {
      std::mutex mutex;
      std::vector<ChangedKinds> told;
      void onChangeOf(const std::string&, const ChangedKinds& kinds) override {
        std::lock_guard lock(mutex);
        told.push_back(kinds);
      }
      void onStatus(const std::string&, LiveStatus) override {}
      void onNotify(const std::string&, const NotificationRecord&) override {}
    };
    auto m = start();
    m->client()->stopLive();
    test::drainEvents();
    auto kinds = std::make_shared<Kinds>();
    m->client()->setListener(kinds);
    const auto pages = m->docPages();
    QVERIFY(!pages.empty());
    const std::string pageId = pages.front().id;
    QVERIFY(m->client()->renamePage(seed.workspace.str(), pageId, "Renamed quietly").wait());
    {
      std::lock_guard lock(kinds->mutex);
      QVERIFY(!kinds->told.empty());
      QVERIFY(kinds->told.front().has(EntityKind::wiki_page));  // the optimistic write
      QVERIFY(!kinds->told.front().has(EntityKind::message));
    }
    const auto before = m->docs();
    m->refresh({EntityKind::message, EntityKind::event});
    QCOMPARE(m->docs(), before);
    m->refresh({EntityKind::wiki_page});
    QVERIFY(m->docs() != before);
    QCOMPARE(m->page(pageId)->title, std::string("Renamed quietly"));
  }

  void theStatesAreRefreshedAndToldInTheirOrder() {
    auto m = start();
    m->client()->stopLive();
    test::drainEvents();
    std::vector<std::string> log;
    const std::string first = seed.workspace.str();
    const std::string other = second.str();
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

  void bridgeCallsFromAnyThread() {
    auto m = start();
    m->client()->stopLive();
    test::drainEvents();
    LiveBridge bridge(m.get());
    const auto ws = seed.workspace.str();
    const auto before = m->reloads();
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) threads.emplace_back([&] { bridge.onChange(ws); });
    threads.emplace_back([&] { bridge.onChange(second.str()); });
    for (auto& t : threads) t.join();
    QCOMPARE(m->reloads(), before);  // nothing runs inside the caller
    test::drainEvents();
    QCOMPARE(m->reloads(), before + 3);

    m->setLiveStatus(LiveStatus::offline);
    QSignalSpy status(m.get(), &AppModel::liveStatusChanged);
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

  void pageActionsPlaceAndOpenNewPages() {
    auto m = start();
    const auto folder = QCoro::waitFor(m->newFolder(std::nullopt, "Specs"));
    QVERIFY(folder);
    QVERIFY(m->selection() != Destination::page(*folder));  // a folder is not opened

    m->newPage(*folder);
    QTRY_VERIFY(m->selection() && m->selection()->is(Destination::Kind::page));
    const std::string inFolder = m->selection()->id;
    QCOMPARE(m->focusTitleOf(), inFolder);
    QVERIFY(m->openFolders().contains(*folder));
    QTRY_VERIFY(m->page(inFolder) && m->page(inFolder)->parent == folder);

    // A folder that is gone leads to the top of the workspace tree, never a personal page.
    m->newPersonalPage();
    QTRY_VERIFY(m->selection() != Destination::page(inFolder));
    const std::string personal = m->selection()->id;
    QTRY_VERIFY(m->isPersonal(personal));
    m->newPage(std::string("gone"));
    QTRY_VERIFY(m->selection() != Destination::page(personal));
    const std::string top = m->selection()->id;
    QTRY_VERIFY(m->page(top));
    QVERIFY(!m->isPersonal(top));
    QVERIFY(!m->page(top)->parent);

    // Moving onto itself does nothing; a top-level personal page moved into a workspace folder
    // leaves the personal pages.
    const auto open = m->openFolders();
    m->movePage(*folder, *folder);
    QCOMPARE(m->openFolders(), open);
    m->movePage(personal, *folder);
    QTRY_VERIFY(!m->isPersonal(personal));
    QTRY_COMPARE(m->page(personal)->parent, folder);

    // Trashing the open page moves the selection to another page first.
    m->setSelection(Destination::page(top));
    m->trashPage(top);
    QVERIFY(m->selection() != Destination::page(top));
    QVERIFY(m->selection() && m->selection()->is(Destination::Kind::page));
    QTRY_VERIFY(!m->page(top));
    QVERIFY(!m->errorMessage());
  }

  void projectAndTaskReload() {
    auto m = start();
    const auto ws = seed.workspace.str();
    const auto project = seed.project.str();
    m->setSelection(Destination::project(project));
    QVERIFY(m->projectInfo());
    QCOMPARE(m->projectInfo()->id, project);
    QVERIFY(!m->issueGroups().empty());
    QVERIFY(!m->workflowStates().empty());
    QCOMPARE(m->lastIssueProject(), project);
    QCOMPARE(env().prefs->text("projects.last." + ws), project);
    QCOMPARE(m->lastProject(), project);

    std::vector<std::string> tasks;
    for (const auto& g : m->issueGroups())
      for (const auto& t : g.issues) tasks.push_back(t.id);
    QVERIFY(tasks.size() >= 2);
    const auto groups = m->issueGroups();
    m->setSelection(Destination::issue(tasks[0]));
    QVERIFY(m->issueDetail());
    QVERIFY(m->taskActivity());
    QCOMPARE(m->issueGroups(), groups);  // the list it was opened from stays
    QCOMPARE(m->projectInfo()->id, project);
    // Another cached task is named after itself, not after the open one.
    const auto other = m->title(Destination::issue(tasks[1]));
    QVERIFY(other != "Task");
    QVERIFY(other != m->title(Destination::issue(tasks[0])));

    m->setSelection(Destination::issue(Uuid::new_v7().str()));  // not on this device
    QCOMPARE(m->selection(), Destination::project(project));

    m->setSelection(Destination::channel(seed.general.str()));
    QVERIFY(!m->projectInfo());
    QVERIFY(m->issueGroups().empty());
    QVERIFY(!m->workflowStates().empty());  // the pickers keep their lists
    m->setSelection(Destination::projects());
    QVERIFY(!m->allProjects().empty());
    m->setSelection(Destination::inbox());
    QVERIFY(m->allProjects().empty());
  }

  void projectActions() {
    auto m = start();
    ProjectInfo nobody;
    nobody.name = "Atlas";
    QVERIFY(!QCoro::waitFor(m->askForUpdate(nobody, std::nullopt)));
    QVERIFY(!m->errorMessage());

    m->setProjectTab(ProjectTab::docs);
    QCoro::waitFor(m->createProject("Zeppelin", std::nullopt, "#ff0000",
                                    [](const VuskClient&, const std::string&, const std::string&) {
                                      return Op<void>([](Callback<void> done) {
                                        done(std::unexpected(CoreError::Invalid{"setup refused"}));
                                      });
                                    }));
    QCOMPARE(m->errorMessage(),
             std::string("VuskCore.CoreError.Invalid(message: \"setup refused\")"));
    QVERIFY(m->selection() && m->selection()->is(Destination::Kind::project));
    QCOMPARE(m->projectTab(), ProjectTab::overview);
    QVERIFY(m->projectInfo());
    QCOMPARE(m->projectInfo()->name, std::string("Zeppelin"));

    // Deleting the open task goes back to its project before the deletion is sent.
    m->setSelection(Destination::project(seed.project.str()));
    std::string open;
    for (const auto& g : m->issueGroups())
      if (!g.issues.empty()) open = g.issues.front().id;
    QVERIFY(!open.empty());
    m->setSelection(Destination::issue(open));
    m->deleteIssue(open);
    QCOMPARE(m->selection(), Destination::project(seed.project.str()));
  }

  // The entry QML calls reads its map; what does not read makes nothing.
  void taskEntriesFromQml() {
    auto m = start();
    const auto project = QString::fromStdString(seed.project.str());
    m->setSelection(Destination::project(seed.project.str()));
    const auto titled = [&](const std::string& title) -> const IssueRecord* {
      for (const auto& g : m->issueGroups())
        for (const auto& t : g.issues)
          if (t.title == title) return &t;
      return nullptr;
    };
    m->createIssue(project, QVariantMap{{"title", "Oil the hinges"}, {"priority", 3}});
    QTRY_VERIFY(titled("Oil the hinges"));
    QCOMPARE(titled("Oil the hinges")->priority, PriorityRecord::high);
    m->createIssue(project, QVariantMap{{"title", "Never made"}, {"priority", "high"}});
    test::drainEvents();
    QVERIFY(!titled("Never made"));
    QVERIFY(!m->errorMessage());
  }
};

QTEST_MAIN(LiveTest)
#include "live_test.moc"

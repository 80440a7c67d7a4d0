// The workspace administration actions against the local server: the owner test, settings,
// rename, export and deletion.

#include <qcoro/qcorotask.h>

#include <QSignalSpy>
#include <QtTest>

#include "app/model/FeatureState.h"
#include "app/platform/ExportArchive.h"
#include "app/settings/SettingsState.h"
#include "app/signin/SignInState.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "core/sidebar.h"
#include "localserver/server.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/signal_log.h"
#include "tests/app/services/zip_reader.h"
#include "tests/support/local_server.h"

using namespace vusk;
using namespace vusk::app;
using namespace std::chrono_literals;

namespace {

// A feature state that notes the workspace current when it is told the workspace is left.
class LeavingState : public FeatureState {
 public:
  explicit LeavingState(SessionCore& model) : FeatureState(model, StateKey::sharing) { join(); }
  [[nodiscard]] ChangedKinds reads() const override { return {}; }
  void refresh(const VuskClient&, const std::string&, const std::optional<Destination>&) override {}
  // Notes the id at the moment of the call, or "none" if the model has already cleared it, which
  // lets the deletion test tell which came first.
  void workspaceSwitched() override { left.push_back(core().workspaceId().value_or("none")); }
  std::vector<std::string> left;
};

}  // namespace

// Drives the workspace settings through a whole model and client against an in-process server.
// init() leaves behind a signed-in owner of Acme with synced data, so a model from start() has its
// workspace settings at once. The tests act through the settings state, then compare the model,
// the requests that reached the server and what the export's two hooks recorded.
class AdminTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<test::TempDir> dir;
  // Shared by the client that signs in during init() and the model's own client, so the model
  // starts already signed in.
  std::shared_ptr<MemoryCredentialStore> credentials;
  Uuid ada, acme;
  // What the export's seams were asked.
  QStringList suggested;
  // Empty stands for a cancelled save dialog. init() resets it to that, so a test that wants a
  // file has to set it first.
  std::optional<QString> destination;
  QStringList revealed;

  // Builds a new AppEnv over the same folder at each call: init() uses one to write preferences,
  // and start() another for the model.
  AppEnv env() {
    return test::modelEnv(*dir, [this](const std::string& url, const std::string& folder) {
      ClientOptions o;
      o.credentials = credentials;
      o.live.unit = 20ms;
      return VuskClient::create(url, folder, o);
    });
  }
  // The model and its workspace settings, with the export's seams set.
  struct Started {
    // Declared first so that it is destroyed last, as the other two are built on a reference to
    // it.
    std::unique_ptr<SessionCore> model;
    std::unique_ptr<settings::SettingsState> settings;
    std::unique_ptr<signin::SignInState> signin;  // the picker's note
    // The arrow reaches the model and the dot reaches the states, so m->reloads() and
    // m.settings->isOwner() start from the same object.
    SessionCore* operator->() const { return model.get(); }
    SessionCore& operator*() const { return *model; }
  };
  Started start() {
    // The model lives on the heap, so the address given to both states stays valid when Started is
    // returned by value.
    Started started{std::make_unique<SessionCore>(env()), nullptr, nullptr};
    started.settings = std::make_unique<settings::SettingsState>(*started.model);
    started.signin = std::make_unique<signin::SignInState>(*started.model);
    auto& s = *started.settings;
    // A coroutine that awaits nothing: it runs to its end within the call, so the answer is ready
    // when the caller awaits it.
    s.chooseExportFile = [this](QString name) -> QCoro::Task<std::optional<QString>> {
      suggested << name;
      // A copy: QCoro moves from what co_return names.
      std::optional<QString> chosen = destination;
      co_return chosen;
    };
    s.revealExport = [this](const QString& file) { revealed << file; };
    return started;
  }
  std::string exportPath() const { return "/v1/workspaces/" + acme.str() + "/export"; }
  // Drops the current workspace's entry from the session, as a stale session would lack it.
  static void forgetEntry(SessionCore& m) {
    // Edits a copy and hands it to setSession. The model needs a session and a current workspace
    // here; the workspace id itself stays set, so only the lookup of its entry comes up empty.
    auto session = *m.session();
    std::erase_if(session.workspaces, [&](const auto& w) { return w.id == *m.workspaceId(); });
    m.setSession(session);
  }

 private slots:
  void init() {
    server = std::make_unique<local::Server>();
    dir = std::make_unique<test::TempDir>();
    credentials = std::make_shared<MemoryCredentialStore>();
    ada = server->add_person("ada@vusk.test", "Ada Lovelace");
    acme = server->add_workspace("Acme");
    server->add_member(acme, ada, "owner");
    auto prefs = env().prefs;
    prefs->setText("serverURL", server->url());
    prefs->setText("workspace.last", acme.str());
    // start() builds its own AppEnv later, so the values have to be written out now for the model
    // to find the server and reopen Acme.
    prefs->sync();
    ClientOptions o;
    o.credentials = credentials;
    auto client = test::make_client(server->url(), dir->file("Vusk"), o);
    test::sign_in(*client, "ada@vusk.test", "Ada Lovelace");
    // Fetches the workspace before any model opens it, which is why tests can read its settings
    // right after start().
    QVERIFY(client->sync(acme.str()).wait().has_value());
    suggested.clear();
    destination.reset();
    revealed.clear();
  }
  void cleanup() {
    // Lets pending events run while the server and the folder they may use still exist.
    test::drainEvents();
    server.reset();
    dir.reset();
  }

  void isOwnerOnlyForTheOwnerRole() {
    auto m = start();
    QVERIFY(m.settings->workspaceSettings());
    QVERIFY(m.settings->isOwner());
    // The match is exact: a capital letter or a trailing space is enough to lose the owner's
    // rights.
    for (const char* role : {"admin", "member", "guest", "Owner", "owner ", ""}) {
      auto settings = *m.settings->workspaceSettings();
      settings.myRole = role;
      m.settings->setWorkspaceSettings(settings);
      QVERIFY2(!m.settings->isOwner(), role);
    }
    m.settings->setWorkspaceSettings(std::nullopt);
    QVERIFY(!m.settings->isOwner());
  }

  void updateWorkspaceSettingsReloadsInEveryCase() {
    auto m = start();
    auto reloads = m->reloads();
    auto changed = m.settings->updateWorkspaceSettings(WorkspaceSettingsPatch{.slug = "acme-hq"});
    QVERIFY(QCoro::waitFor(changed));
    QVERIFY(m->reloads() > reloads);
    QCOMPARE(m.settings->workspaceSettings()->slug, std::string("acme-hq"));
    QVERIFY(!m->errorMessage());

    server->fail_next("POST", "/v1/mutations", 403, R"({"error":"admins only"})");
    reloads = m->reloads();
    auto refused =
        m.settings->updateWorkspaceSettings(WorkspaceSettingsPatch{.signInGoogle = true});
    QVERIFY(!QCoro::waitFor(refused));
    // The reload is expected after a refusal as well, not just after a saved change.
    QVERIFY(m->reloads() > reloads);
    QCOMPARE(m->errorMessage(),
             std::optional<std::string>(
                 R"(VuskCore.CoreError.Server(status: 403, message: "admins only"))"));

    // Without a workspace: false, no error, nothing asked (the reload finds nothing to do).
    m->setErrorMessage(std::nullopt);
    m->setWorkspaceId(std::nullopt);
    // Cleared once the workspace is unset, so that only requests made by the call below are
    // counted.
    server->clear_requests();
    auto nothing = m.settings->updateWorkspaceSettings(WorkspaceSettingsPatch{.slug = "x"});
    QVERIFY(!QCoro::waitFor(nothing));
    QVERIFY(!m->errorMessage());
    QVERIFY(server->requests().empty());
  }

  void renameTakesTheSavedSessionAndAFailureChangesNothing() {
    auto m = start();
    auto reloads = m->reloads();
    auto renamed = m.settings->renameWorkspace("Acme HQ");
    QCoro::waitFor(renamed);
    QCOMPARE(m->workspace()->name, std::string("Acme HQ"));
    QVERIFY(m->reloads() > reloads);

    // The live connection's echo of the rename would reload at any time: stop it first, and let
    // the change notices already on their way land (on a loaded machine they come late).
    m->client()->stopLive();
    // Waits for the reload count to stand still for four rounds of 25 ms in a row, about 100 ms;
    // any reload sets quiet back to 0. The limit of 200 rounds, about 5 seconds, ends the loop if
    // it stays busy.
    for (int quiet = 0, round = 0; quiet < 4 && round < 200; ++round) {
      const auto before = m->reloads();
      QTest::qWait(25);
      quiet = m->reloads() == before ? quiet + 1 : 0;
    }
    server->fail_next("POST", "/v1/mutations", 500, R"({"error":"try later"})");
    const auto session = m->session();
    reloads = m->reloads();
    auto failed = m.settings->renameWorkspace("Acme Co");
    QCoro::waitFor(failed);
    // Compares the whole session, so "Acme Co" may not remain anywhere in it after the failure.
    QCOMPARE(m->session(), session);
    QCOMPARE(m->reloads(), reloads);
    QVERIFY(m->errorMessage());
  }

  void cancellingTheSaveDialogStartsNoDownload() {
    auto m = start();
    server->clear_requests();
    m.settings->exportWorkspace();
    test::drainEvents();
    QCOMPARE(suggested, QStringList{"Acme export.zip"});
    // A download would start asynchronously, so give it time before checking that none was asked
    // for.
    QTest::qWait(100);
    QVERIFY(server->requests("GET", exportPath()).empty());
    QVERIFY(revealed.isEmpty());
    QVERIFY(!m->errorMessage());
  }

  void theExportIsWrittenAndShown() {
    server->route("GET", "/v1/workspaces/{id}/export", local::Auth::token, [](const auto&) {
      local::Response r;
      r.body = R"({"issues":[{"title":"Ship"}],"wiki_pages":[{"title":"Plan"}],"channels":[]})";
      return r;
    });
    auto m = start();
    destination = QString::fromStdString(dir->file("Acme export.zip"));
    m.settings->exportWorkspace();
    QTRY_COMPARE_WITH_TIMEOUT(revealed, QStringList{*destination}, 10000);
    QVERIFY(!m->errorMessage());
    // The server's issues end up in tasks.json and wiki_pages in docs.json, indented by two
    // spaces, while the empty channels list stays "[]". The folder is an entry of its own without
    // bytes.
    const std::map<std::string, std::string> expected{
        {"Acme export/", ""},
        {"Acme export/channels.json", "[]"},
        {"Acme export/docs.json", "[\n  {\n    \"title\": \"Plan\"\n  }\n]"},
        {"Acme export/tasks.json", "[\n  {\n    \"title\": \"Ship\"\n  }\n]"},
    };
    QCOMPARE(test::readZip(destination->toStdString()), expected);

    // A workspace missing from the session is exported as "Workspace".
    forgetEntry(*m);
    // The first export's entry has to go, or the size check below would pass before the second
    // export is done.
    revealed.clear();
    m.settings->exportWorkspace();
    QTRY_COMPARE_WITH_TIMEOUT(revealed.size(), 1, 10000);
    QCOMPARE(suggested.last(), QStringLiteral("Workspace export.zip"));
    // Both exports write to the same path, so finding the new folder name shows that the second
    // replaced the first.
    QVERIFY(test::readZip(destination->toStdString()).contains("Workspace export/tasks.json"));
  }

  void exportFailuresReachTheBanner() {
    auto m = start();
    destination = QString::fromStdString(dir->file("x.zip"));
    server->fail_next("GET", exportPath(), 403, R"({"error":"admins only"})");
    m.settings->exportWorkspace();
    QTRY_VERIFY_WITH_TIMEOUT(m->errorMessage(), 10000);
    QCOMPARE(*m->errorMessage(),
             std::string(R"(VuskCore.CoreError.Server(status: 403, message: "admins only"))"));

    // Without this the next wait would end at once on the previous message.
    m->setErrorMessage(std::nullopt);
    // The folder "missing" does not exist, so this failure comes from writing the file and shows
    // the fixed save message instead of a server error.
    destination = QString::fromStdString(dir->file("missing/x.zip"));
    m.settings->exportWorkspace();
    QTRY_VERIFY_WITH_TIMEOUT(m->errorMessage(), 10000);
    QCOMPARE(*m->errorMessage(), std::string(platform::kSaveFailed));
    QVERIFY(revealed.isEmpty());
  }

  void deletionEndsOnThePickerWithTheNote_data() {
    QTest::addColumn<bool>("inSession");
    QTest::addColumn<QString>("note");
    QTest::newRow("named") << true << "Acme is deleted. You can restore it here for 30 days.";
    QTest::newRow("missing from the session")
        << false << "The workspace is deleted. You can restore it here for 30 days.";
  }
  void deletionEndsOnThePickerWithTheNote() {
    QFETCH(bool, inSession);
    QFETCH(QString, note);
    auto m = start();
    m->setSelection(Destination::inbox());  // a new selection closes the settings
    m->setSettingsPage(SettingsPage::general);
    // The sidebar and the settings must be loaded beforehand, as clearing something already empty
    // would give no change signal for the order below.
    QVERIFY(m->sidebar());
    QVERIFY(m.settings->workspaceSettings());
    // Done before the log starts listening, so that its own session change is not recorded.
    if (!inSession) forgetEntry(*m);
    LeavingState state(*m);
    test::SignalLog order;
    order.listen(m.model.get(), {},
                 {"settingsPageChanged", "sessionChanged", "workspaceIdChanged", "sidebarChanged",
                  "selectionChanged", "routeChanged"});
    order.listen(m.signin.get(), {}, {"pickNoteChanged"});
    order.listen(m.settings.get(), {}, {"workspaceSettingsChanged"});
    auto deleted = m.settings->deleteWorkspace();
    QCoro::waitFor(deleted);
    // The note is set before the workspace id is cleared, and the route changes last, so the
    // picker appears with its note in place.
    QStringList expected{"settingsPageChanged",      "sessionChanged", "pickNoteChanged",
                         "workspaceIdChanged",       "sidebarChanged", "selectionChanged",
                         "workspaceSettingsChanged", "routeChanged"};
    if (!inSession) expected.removeAll("sessionChanged");  // the saved session equals it
    // Nothing else of these comes between the steps; what ran before the answer is skipped.
    const qsizetype first = order.names.indexOf("settingsPageChanged");
    QCOMPARE(order.names.mid(first, expected.size()), expected);
    QCOMPARE(m.signin->pickNote(), std::optional(note.toStdString()));
    QCOMPARE(m->route(), std::optional(OnboardingRoute::pick));
    QVERIFY(!m->workspaceId());
    QVERIFY(!m->errorMessage());
    QVERIFY(std::ranges::none_of(m->session()->workspaces,
                                 [&](const auto& w) { return w.id == acme.str(); }));
    // The server must also see the deleted workspace's live connection close.
    QVERIFY(server->wait_for_sockets(acme, 0, 10s));
    QCOMPARE(state.left, std::vector<std::string>{acme.str()});  // told while it was current
  }

  void aRefusedDeletionKeepsTheWorkspaceAndResumesTheConnection() {
    auto m = start();
    // The connection has to be live before the statuses are recorded, or a "connecting" from the
    // first start could pass for the resumed one.
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    QVERIFY(server->wait_for_sockets(acme, 1, 10s));
    m->setSelection(Destination::inbox());
    m->setSettingsPage(SettingsPage::security);
    const auto selection = m->selection();
    std::vector<LiveStatus> statuses;
    connect(m.model.get(), &SessionCore::liveStatusChanged, this,
            [&] { statuses.push_back(m->liveStatus()); });
    server->fail_next("POST", "/v1/mutations", 403,
                      R"({"error":"delete_workspace: only the owner can do that"})");
    LeavingState state(*m);
    auto refused = m.settings->deleteWorkspace();
    QCoro::waitFor(refused);
    QVERIFY(m->errorMessage());
    // Feature states are told of leaving only when the deletion succeeds, so a refusal must not
    // reach them.
    QVERIFY(state.left.empty());
    QCOMPARE(m->workspaceId(), std::optional(acme.str()));
    QCOMPARE(m->settingsPage(), std::optional(SettingsPage::security));
    QCOMPARE(m->selection(), selection);
    QVERIFY(!m.signin->pickNote());
    QVERIFY(!m->route());
    // The core stopped the connection before asking; the model started it again.
    QTRY_VERIFY_WITH_TIMEOUT(std::ranges::find(statuses, LiveStatus::connecting) != statuses.end(),
                             10000);
    QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
    // Time for a surplus connection to show up: the resumed one must replace the old one, leaving
    // exactly one socket.
    QTest::qWait(100);
    QCOMPARE(server->socket_count(acme), 1u);
  }
};

// Provides this test program's main(), including the application object that the event loop needs.
QTEST_MAIN(AdminTest)
#include "admin_test.moc"

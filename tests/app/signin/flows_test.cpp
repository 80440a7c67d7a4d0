// The sign-in screens, the link routes and the onboarding steps against the local server: code
// and link sign-in with the link rule, the picker's accept and restore, the join screen's
// outcomes, leaving onboarding, and Google with a stand-in browser and token endpoint.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include "app/model/Links.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "app/signin/PickerState.h"
#include "app/signin/SignInFlow.h"
#include "app/signin/SignInState.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/onboarding.h"
#include "core/options.h"
#include "localserver/routes.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"
#include "tests/support/local_server.h"

using namespace vusk;
using namespace vusk::app;
using namespace vusk::signin;
using namespace std::chrono_literals;

namespace {

// Everything Qt logs while it lives.
struct LogCapture {
  // Static because Qt takes a plain function pointer as its message handler, so the lambda can't
  // capture an instance. Two captures alive at once would therefore share one list, and each new
  // one empties it.
  static inline QStringList lines;
  // Put back by the destructor. Until then messages go to the list and are not passed on to this
  // handler.
  QtMessageHandler previous;
  LogCapture() {
    lines.clear();
    previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { lines << m; });
  }
  ~LogCapture() { qInstallMessageHandler(previous); }
};

}  // namespace

// Each test gets a fresh server, directory and credential store from init, and opens the app's
// model with start(). Calling start() again within a test acts as a restart, because the directory
// and the credentials stay. Screens such as SignInFlow and CodeEntry are then built on that model
// and driven by hand.
class FlowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<test::TempDir> dir;
  local::Seed seed;
  // Read when a client is created, so a test can swap the store between two start() calls to play
  // a different keyring.
  std::shared_ptr<MemoryCredentialStore> credentials;
  // The model's time in seconds. Tests move it to age a sign-in start without waiting; init
  // doesn't set it back, so a test that moves it must do so.
  std::int64_t clock = 1'800'000'000;
  QStringList opened;  // addresses handed to the browser
  // Plays the user's browser. While empty, openUrl returns false, as if no browser could be
  // opened.
  std::function<bool(const QUrl&)> browser;

  // The model and its sign-in state.
  struct Started {
    // Declared before signin on purpose: members are destroyed in reverse order, so the sign-in
    // state goes before the model it was built on. Returning Started by move is fine too, as the
    // model keeps its address on the heap.
    std::unique_ptr<SessionCore> model;
    std::unique_ptr<SignInState> signin;
    SessionCore* operator->() const { return model.get(); }
    SessionCore& operator*() const { return *model; }
    [[nodiscard]] SessionCore* get() const { return model.get(); }
  };

  Started start() {
    auto env = test::modelEnv(*dir, [this](const std::string& url, const std::string& f) {
      ClientOptions o;
      o.credentials = credentials;
      return VuskClient::create(url, f, o);
    });
    // Asks for the member at each call, so a change made after start() is seen by the running
    // model.
    env.now = [this] { return clock; };
    env.zoneId = [] { return std::string("Europe/Berlin"); };
    env.openUrl = [this](const QUrl& url) {
      // Recorded before the browser is asked, so the address can be examined whatever the browser
      // answers. Full encoding keeps the query as it was sent.
      opened << url.toString(QUrl::FullyEncoded);
      return browser ? browser(url) : false;
    };
    Started m{std::make_unique<SessionCore>(std::move(env)), nullptr};
    m->setServerURL(server->url());
    m.signin = std::make_unique<SignInState>(*m);
    return m;
  }

  // Signs in through the welcome screen and the code step.
  void signInByCode(SessionCore& m, const QString& email) {
    // A check that fails here returns from this helper alone; the calling test carries on, with
    // the failure recorded.
    SignInFlow flow(&m, nullptr);
    flow.start(email);
    QTRY_COMPARE_WITH_TIMEOUT(flow.screen(), QStringLiteral("code"), 10000);
    // Setting a complete code submits it, so no further call is needed. The entry has to live
    // until the session appears, which is why the wait is inside this helper.
    CodeEntry entry(&m, nullptr);
    entry.setEmail(flow.codeAddress());
    entry.setCode(flow.devCode());
    QTRY_VERIFY_WITH_TIMEOUT(m.session().has_value(), 10000);
  }

 private slots:
  void init() {
    // The development server's own rule for a new address.
    local::Options options;
    // These two options let an address unknown to the server sign in and find an invitation to the
    // seeded workspace, which the newcomer tests depend on.
    options.invite_on_sign_in = true;
    options.join_role = "admin";
    server = std::make_unique<local::Server>(options);
    seed = local::seed_demo(*server);
    dir = std::make_unique<test::TempDir>();
    credentials = std::make_shared<MemoryCredentialStore>();
    // One fixture object serves all tests, so what a test put in opened or browser would otherwise
    // carry over to the next.
    opened.clear();
    browser = {};
  }
  void cleanup() {
    server.reset();
    dir.reset();
  }

  void codeSignInAdmitsANewcomer() {
    auto m = start();
    SignInFlow flow(m.get(), nullptr);
    // Starts loading the server's sign-in options, as showing the welcome screen would.
    flow.appeared();
    QTRY_VERIFY_WITH_TIMEOUT(m.signin->authConfig().has_value(), 10000);
    QVERIFY(m.signin->authConfig()->dev);

    // Outer spaces and capitals are accepted while typing; the code step below shows the address
    // trimmed and in lower case.
    flow.setEmail("  New.Comer@Example.COM ");
    QVERIFY(flow.emailReady());
    flow.start(flow.email());
    // Busy is set within start() itself, before any answer, and it turns emailReady off, so a
    // second start can't be offered meanwhile.
    QCOMPARE(flow.busy(), QStringLiteral("email"));
    QVERIFY(!flow.emailReady());
    QTRY_COMPARE_WITH_TIMEOUT(flow.screen(), QStringLiteral("code"), 10000);
    QCOMPARE(flow.codeAddress(), QStringLiteral("new.comer@example.com"));
    QCOMPARE(flow.devCode().size(), 6);
    QVERIFY(flow.busy().isEmpty());

    CodeEntry entry(m.get(), nullptr);
    entry.setEmail(flow.codeAddress());
    entry.setFocused(true);
    QString wrong = flow.devCode();
    // Guarantees a code that differs yet keeps its six digits: "123456" becomes "223456", and
    // "423456" becomes "123456".
    wrong[0] = wrong[0] == u'1' ? u'2' : u'1';
    entry.setCode(wrong);
    // The sixth digit sends the code by itself, so the entry is busy as soon as setCode returns.
    QVERIFY(entry.busy());
    // A code completed while one is checked is not sent.
    entry.setCode(flow.devCode());
    QTRY_VERIFY_WITH_TIMEOUT(!entry.busy(), 10000);
    // Two complete codes were set but one was sent: the right one arrived during the check and was
    // ignored, which is why there is still no session.
    QCOMPARE(entry.submissions, 1);
    QVERIFY(!entry.errorText().isEmpty());
    QVERIFY(!entry.errorText().contains(wrong));
    // A refused code empties the boxes and returns to the first one, ready for retyping.
    QCOMPARE(entry.code(), QString());
    QCOMPARE(entry.activeBox(), 0);

    // The seventh character is cut off, which leaves the right code. It is sent here, making two
    // submissions with the wrong one before it.
    entry.setCode(flow.devCode() + "9");
    entry.setCode(flow.devCode());  // no change: no second submission
    QTRY_VERIFY_WITH_TIMEOUT(m->session().has_value(), 10000);
    QCOMPARE(entry.submissions, 2);
    QCOMPARE(m->session()->email, std::string("new.comer@example.com"));
  }

  // A new address is in no workspace: the picker offers the seeded one, and accepting it leads
  // into the setup of a joined workspace.
  void aNewcomerPicksTheOfferedWorkspace() {
    auto m = start();
    shell::ShellLogic shell(m.get());
    signInByCode(*m, "newcomer@example.com");
    QVERIFY(m->session()->workspaces.empty());
    QCOMPARE(m->workspaceId(), std::nullopt);
    // Signed in but in no workspace, so the root shows the picker rather than a workspace.
    QCOMPARE(shell.rootRowName(), QStringLiteral("pickRoute"));

    WorkspacePicker picker(m.get(), nullptr);
    picker.load();
    QTRY_VERIFY_WITH_TIMEOUT(picker.loaded(), 10000);
    QCOMPARE(picker.sections().size(), 1);
    const auto section = picker.sections().front().toMap();
    QCOMPARE(section["title"].toString(), QStringLiteral("INVITATIONS"));
    const auto rows = section["rows"].toList();
    QCOMPARE(rows.size(), 1);
    const auto row = rows.front().toMap();
    QCOMPARE(row["name"].toString(), QStringLiteral("Analytical Engines"));
    QCOMPARE(row["action"].toString(), QStringLiteral("Accept"));
    // Compares just the start of the line, as the rest depends on the seeded workspace.
    QVERIFY(row["line"].toString().startsWith(QStringLiteral("Ada invited you · ")));

    picker.act(QString::fromStdString(seed.workspace.str()));
    QTRY_COMPARE_WITH_TIMEOUT(m->workspaceId(), std::optional<std::string>(seed.workspace.str()),
                              10000);
    QCOMPARE(picker.error(), QString());
    QCOMPARE(m->session()->workspaces.size(), std::size_t(1));
    // Accepting enters the workspace but leads through setup first, in its joining form and at
    // step 1.
    QCOMPARE(shell.rootRowName(), QStringLiteral("setup"));
    QCOMPARE(shell.setupWorkspaceId(), QString::fromStdString(seed.workspace.str()));
    QVERIFY(!shell.setupCreating());
    QCOMPARE(shell.setupStep(), 1);
  }

  void aKeyringThatCannotSaveLeavesAWayToANewCode() {
    auto m = start();
    SignInFlow flow(m.get(), nullptr);
    flow.start("ada@example.com");
    QTRY_COMPARE_WITH_TIMEOUT(flow.screen(), QStringLiteral("code"), 10000);
    CodeEntry entry(m.get(), nullptr);
    entry.setEmail(flow.codeAddress());
    // Puts the entry in its resent state, so the check after the failure can show that the state
    // was cleared.
    entry.markResent();
    // Failing writes alone lets the server accept the code and breaks the sign-in at the point
    // where its token is saved. The result must be an error and no session.
    credentials->fail_with("the system keyring is not available",
                           MemoryCredentialStore::Calls::writes);
    entry.setCode(flow.devCode());
    QTRY_VERIFY_WITH_TIMEOUT(!entry.busy(), 10000);
    QVERIFY(!m->session());
    QCOMPARE(entry.errorText(),
             QStringLiteral("local storage failed: the system keyring is not available"));
    // The server took that code, so a new one may be asked for on this screen.
    QVERIFY(!entry.resent());

    // Ends the failure, so the next sign-in can be saved.
    credentials->fail_with(std::nullopt);
    entry.markResent();
    flow.start(flow.codeAddress());
    // Waits for busy to clear and not for the screen: that already reads "code" from the first
    // start, so waiting on it would pass before the new code is there.
    QTRY_VERIFY_WITH_TIMEOUT(flow.busy().isEmpty(), 10000);
    QCOMPARE(flow.screen(), QStringLiteral("code"));
    entry.setCode(flow.devCode());
    QTRY_VERIFY_WITH_TIMEOUT(m->session().has_value(), 10000);
    QCOMPARE(m->errorMessage(), std::nullopt);
  }

  // "sign in required" says that a saved sign-in could not be used, and nothing else says it.
  void signInRequiredOnlyForASavedSignInThatCannotBeUsed() {
    // The welcome screen once it has loaded the server's options.
    const auto welcome = [](Started& m) {
      // The flow is a local and goes away when the lambda returns; the loaded options stay in the
      // sign-in state.
      SignInFlow flow(m.get(), nullptr);
      flow.appeared();
      QTRY_VERIFY_WITH_TIMEOUT(m.signin->authConfig().has_value(), 10000);
    };
    {
      // The block ends this model before the next one starts. Each block is thus a new run of the
      // app over the directory and keyring that the last one left.
      auto m = start();  // a fresh profile
      welcome(m);
      QVERIFY(!m->session());
      QCOMPARE(m->errorMessage(), std::nullopt);
      signInByCode(*m, "ada@vusk.test");
    }
    {
      auto m = start();  // the same keyring: the saved sign-in opens
      QVERIFY(m->session());
      QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
      QCOMPARE(m->errorMessage(), std::nullopt);
    }
    // A keyring that gives no token (another one, or one locked) is no refusal: the saved
    // sign-in and its cache stay, offline, and nothing says to sign in.
    const auto keyring = std::exchange(credentials, std::make_shared<MemoryCredentialStore>());
    {
      // The client made here gets the empty store that was just swapped in, while the directory
      // still holds what the earlier sign-in saved.
      auto m = start();
      QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::offline, 10000);
      // A fixed wait, because the test expects no message to appear and so has no condition to
      // poll.
      QTest::qWait(200);  // the session's check that the offline status starts
      QVERIFY(m->session());
      QCOMPARE(m->errorMessage(), std::nullopt);
    }
    // Brings back the store that holds Ada's token; the empty one was only needed for the block
    // above.
    credentials = keyring;
    {
      // The keyring gives the token again: the same sign-in goes live.
      auto m = start();
      QVERIFY(m->session());
      QTRY_COMPARE_WITH_TIMEOUT(m->liveStatus(), LiveStatus::live, 10000);
      QCOMPARE(m->errorMessage(), std::nullopt);
    }
  }

  // An unreachable or garbled server is named by its address, without the request's path.
  void anUnreachableServerIsNamedByItsAddress() {
    // Answers the start request with a web page instead of JSON, so the connection works but the
    // reply can't be read.
    local::Server garbled;
    garbled.route("POST", "/v1/auth/email/start", local::Auth::none, [](const local::Request&) {
      return local::Response::bytes("<html>not here</html>", "text/html");
    });
    // Covers both ways to fail. Nothing normally listens on port 1, so the first address refuses
    // the connection; the second one answers with the page.
    const std::vector<std::string> addresses{"http://127.0.0.1:1", garbled.url()};
    for (const auto& address : addresses) {
      auto m = start();
      // Replaces the address of the seeded server that start() has set.
      m->setServerURL(address);
      SignInFlow flow(m.get(), nullptr);
      flow.start("ada@vusk.test");
      QTRY_VERIFY_WITH_TIMEOUT(flow.busy().isEmpty(), 10000);
      QCOMPARE(flow.screen(), QStringLiteral("welcome"));
      // The message ends with the bare address, so the request path, "/v1/auth/email/start", must
      // not appear in it.
      QCOMPARE(m->errorMessage(), std::optional("can't reach the server: " + address));
    }
  }

  void signInLinkNeedsAStartFromHere() {
    auto m = start();
    const std::string unasked(
        "That sign-in link wasn't asked for here. Enter your email to get a new one.");
    // No start: refused without a request.
    m->handle("vusk://sign-in?token=123456");
    QCOMPARE(m->errorMessage(), std::optional<std::string>(unasked));

    SignInFlow flow(m.get(), nullptr);
    flow.start("ada@example.com");
    QTRY_COMPARE_WITH_TIMEOUT(flow.screen(), QStringLiteral("code"), 10000);
    // The development code doubles as the token in the link, so no mail has to be read.
    const std::string token = flow.devCode().toStdString();

    // Too old, or for another server: refused.
    clock += 15 * 60 + 1;
    // The same text is expected again, so the message of the first refusal has to go; otherwise
    // the next check would pass on the old one.
    m->setErrorMessage(std::nullopt);
    m->handle("vusk://sign-in?token=" + token);
    QCOMPARE(m->errorMessage(), std::optional<std::string>(unasked));
    // Takes back the 901 seconds, one second past fifteen minutes, so that from here on only the
    // server address is wrong.
    clock -= 15 * 60 + 1;
    m->setServerURL("http://127.0.0.1:1");
    m->handle("vusk://sign-in?token=" + token);
    QCOMPARE(m->errorMessage(), std::optional<std::string>(unasked));
    // Changing the address and returning to it doesn't lose the start: the link below is accepted.
    m->setServerURL(server->url());
    // Every refusal so far was decided by the app itself, without spending the code on the server.
    QVERIFY(server->requests("POST", "/v1/auth/email/verify").empty());

    m->handle("vusk://sign-in?token=" + token);
    QTRY_VERIFY_WITH_TIMEOUT(m->session().has_value(), 10000);
    // The refusal text from the earlier links must be gone once the sign-in succeeds.
    QCOMPARE(m->errorMessage(), std::nullopt);
    QCOMPARE(server->requests("POST", "/v1/auth/email/verify").size(), std::size_t(1));

    // Signed in, and the start is used up: a second link switches nothing.
    m->handle("vusk://sign-in?token=" + token);
    QCOMPARE(m->errorMessage(), std::optional<std::string>(unasked));
    QCOMPARE(server->requests("POST", "/v1/auth/email/verify").size(), std::size_t(1));
  }

  void routes() {
    auto m = start();
    // Has to exist before the first link, because the details of a link beyond the selection are
    // read from these states.
    shell::AppStates states(*m);
    m->handle("vusk://task/t1?comment=c1");
    // Nobody is signed in and the ids are made up: handle just sets state, and does so before it
    // returns, so these checks need no waiting.
    QCOMPARE(m->selection(), std::optional(Destination::issue("t1")));
    QCOMPARE(states.tasks.highlightedComment(), std::optional<std::string>("c1"));
    m->handle("vusk://task/t2");
    // A link without a comment clears the highlight of the link before it.
    QCOMPARE(states.tasks.highlightedComment(), std::nullopt);
    m->handle("vusk://project/p1?comment=c2");
    QCOMPARE(m->selection(), std::optional(Destination::project("p1")));
    // Tasks and projects share one highlight, whereas a page's comment goes to the documents state
    // as a thread to open.
    QCOMPARE(states.tasks.highlightedComment(), std::optional<std::string>("c2"));
    m->handle("vusk://page/g1?comment=k");
    QCOMPARE(m->selection(), std::optional(Destination::page("g1")));
    QCOMPARE(states.docs.pendingDocThread(), std::optional<std::string>("k"));
    m->handle("vusk://page");  // no id: nothing
    QCOMPARE(m->selection(), std::optional(Destination::page("g1")));
    m->handle("vusk://channel/c1?thread=m1");
    QCOMPARE(m->selection(), std::optional(Destination::channel("c1")));
    QCOMPARE(states.chat.mainChat()->threadParentId(), std::optional<std::string>("m1"));
    m->handle("vusk://channel/c2");
    // The open thread belongs to the earlier link, so a plain channel link must close it.
    QCOMPARE(states.chat.mainChat()->threadParentId(), std::nullopt);

    // The last path segment picks the page and its case matters: "a/security" gives security,
    // while "Security" falls back to notifications, like an unknown or absent name.
    const std::vector<std::pair<std::string, SettingsPage>> settings = {
        {"vusk://settings", SettingsPage::notifications},
        {"vusk://settings/", SettingsPage::notifications},
        {"vusk://settings/nope", SettingsPage::notifications},
        {"vusk://settings/a/security", SettingsPage::security},
        {"vusk://settings/Security", SettingsPage::notifications},
    };
    for (const auto& [link, page] : settings) {
      m->handle(link);
      QCOMPARE(m->settingsPage(), std::optional(page));
    }
    m->handle("vusk://event/e1");
    // Following a link to somewhere else also closes the settings left open by the loop.
    QCOMPARE(m->settingsPage(), std::nullopt);
    QCOMPARE(m->selection(), std::optional(Destination::calendar()));
    QCOMPARE(states.calendar.openEventId(), std::optional<std::string>("e1"));
    m->handle("vusk://inbox/");
    QCOMPARE(m->selection(), std::optional(Destination::inbox()));
    // A trailing slash counts as no id, so the inbox opens with nothing selected.
    QCOMPARE(states.inbox.inboxSelected(), std::nullopt);
    m->handle("vusk://inbox/i1");
    QCOMPARE(states.inbox.inboxSelected(), std::optional<std::string>("i1"));
    m->handle("vusk://person/u1");
    QCOMPARE(states.people.profileOpen(), std::optional<std::string>("u1"));
    m->handle("vusk://sign-in");  // no token: nothing
    QCOMPARE(m->errorMessage(), std::nullopt);

    // Eight characters make a code and seven don't. With two "join" parts in the path the last one
    // counts, the query is left out, and the host isn't restricted to one name.
    const std::vector<std::pair<std::string, std::optional<std::string>>> joins = {
        {"https://vusk.app/join/ABCD1234", "ABCD1234"},
        {"https://vusk.app/join/ABCD123", std::nullopt},
        {"https://x.io/join/AAAAAAAA/join/BBBBBBBB?x=1", "BBBBBBBB"},
        {"vusk://join/abcdefgh12", "abcdefgh12"},
    };
    for (const auto& [link, code] : joins) {
      // Clears the previous code, so that one left over can't pass for this link's result. The
      // route is set to pick to show that a good code removes it and a bad one leaves it alone.
      m->setPendingJoinCode(std::nullopt);
      m->setRoute(OnboardingRoute::pick);
      m->handle(link);
      QCOMPARE(m->pendingJoinCode(), code);
      QCOMPARE(m->route(), code ? std::nullopt : std::optional(OnboardingRoute::pick));
    }
  }

  void pickerAcceptsAndRestores() {
    auto m = start();
    signInByCode(*m, "ada@vusk.test");
    const Uuid beta = server->add_workspace("Beta");
    // Writes the invitation straight into the server's store, for the address Ada is signed in
    // with; that match is what makes the picker offer it.
    server->with_store([&](local::Store& store) {
      json::Value invite;
      invite["id"] = Uuid::new_v7().str();
      invite["email"] = "ada@vusk.test";
      invite["role"] = "member";
      invite["invited_by"] = "Grace Hopper";
      store.workspace(beta)->invites.push_back(invite);
    });
    WorkspacePicker picker(m.get(), nullptr);
    picker.zoneId = "UTC";
    picker.load();
    QTRY_VERIFY_WITH_TIMEOUT(picker.loaded(), 10000);
    // Ada is already a member of the seeded workspace, and it isn't listed: the invitation is the
    // one section.
    QCOMPARE(picker.sections().size(), 1);
    const auto section = picker.sections().front().toMap();
    QCOMPARE(section["title"].toString(), QStringLiteral("INVITATIONS"));
    const auto row = section["rows"].toList().front().toMap();
    QCOMPARE(row["action"].toString(), QStringLiteral("Accept"));
    // The inviter "Grace Hopper" is shown by first name, and Beta has no members because nobody
    // was added to it.
    QCOMPARE(row["line"].toString(), QStringLiteral("Grace invited you · 0 members"));

    picker.act(QString::fromStdString(beta.str()));
    // Busy holds the id of the workspace being acted on and is set before act() returns, which is
    // how the next call is turned away.
    QCOMPARE(picker.busy(), QString::fromStdString(beta.str()));
    picker.act(QString::fromStdString(seed.workspace.str()));  // one action at a time
    QTRY_COMPARE_WITH_TIMEOUT(m->workspaceId(), std::optional<std::string>(beta.str()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(picker.busy().isEmpty(), 10000);
    // Neither the accepted invitation nor the ignored second action may use the plain join route.
    QCOMPARE(server->requests("POST", "/v1/workspaces/{id}/join").size(), std::size_t(0));

    // Only an owner restores: Ada owns the seeded workspace.
    const Uuid owned = seed.workspace;
    server->with_store([&](local::Store& store) { store.workspace(owned)->deleted = true; });
    // A new picker, so that the deletion made directly in the store is loaded afresh.
    WorkspacePicker again(m.get(), nullptr);
    again.load();
    QTRY_VERIFY_WITH_TIMEOUT(again.loaded(), 10000);
    const auto deleted = again.sections().front().toMap();
    QCOMPARE(deleted["title"].toString(), QStringLiteral("DELETED"));
    QCOMPARE(deleted["top"].toInt(), 28);
    // The line ends in a date that depends on the time of the run, so its start is all that can be
    // compared.
    QVERIFY(deleted["rows"].toList().front().toMap()["line"].toString().startsWith(
        QStringLiteral("You deleted it · restore until ")));
    m->setSelection(std::nullopt);
    // Planted by hand, so that its removal by the restore can be observed.
    m.signin->setPickNote("That invite to Gamma has expired.");
    again.act(QString::fromStdString(owned.str()));
    QTRY_VERIFY_WITH_TIMEOUT(again.busy().isEmpty(), 10000);
    QCOMPARE(again.error(), QString());
    QCOMPARE(m.signin->pickNote(), std::nullopt);  // a restore clears the note as a join does
    // with_store hands back what the callback returns, so the flag is read from the server and not
    // from the app's own copy.
    QVERIFY(!server->with_store([&](local::Store& s) { return s.workspace(owned)->deleted; }));
    // The model was in Beta until now, so this shows that restoring a workspace also enters it.
    QCOMPARE(m->workspaceId(), std::optional<std::string>(owned.str()));
  }

  void joinOutcomes() {
    auto m = start();
    signInByCode(*m, "ada@vusk.test");
    const Uuid gamma = server->add_workspace("Gamma");
    // The code stays the same through the whole test; switching join_link on and off decides
    // whether it works.
    const QString code = QString::fromStdString(
        server->with_store([&](local::Store& s) { return local::join_code(s, gamma); }));

    // A code that leads nowhere.
    {
      JoinFlow join(m.get(), nullptr);
      join.setCode(QStringLiteral("ffffffffffffffff"));
      join.load();
      QTRY_COMPARE_WITH_TIMEOUT(join.error(), QString::fromUtf8(kBadInvite.data()), 10000);
    }
    // Expired: back to the picker with a note.
    server->with_store([&](local::Store& s) { s.workspace(gamma)->join_link = false; });
    {
      // Stands for having arrived through a join link. The flow must use the pending code up, or
      // the join screen would have a reason to come back.
      m->setPendingJoinCode(code.toStdString());
      JoinFlow join(m.get(), nullptr);
      join.setCode(code);
      join.load();
      QTRY_VERIFY_WITH_TIMEOUT(m.signin->pickNote().has_value(), 10000);
      QCOMPARE(*m.signin->pickNote(),
               std::string("That invite to Gamma has expired. Ask whoever sent "
                           "it for a new invite."));
      QCOMPARE(m->pendingJoinCode(), std::nullopt);
      QCOMPARE(m->route(), std::optional(OnboardingRoute::pick));
      // An expired invitation still gives the workspace's name for the note, but no preview that
      // could be joined.
      QVERIFY(!join.hasPreview());
    }
    server->with_store([&](local::Store& s) { s.workspace(gamma)->join_link = true; });
    {
      m->setPendingJoinCode(code.toStdString());
      JoinFlow join(m.get(), nullptr);
      join.setCode(code);
      join.load();
      // Loading stops at the preview for someone who isn't a member; joining waits for the
      // explicit join().
      QTRY_VERIFY_WITH_TIMEOUT(join.hasPreview(), 10000);
      QCOMPARE(join.previewMap()["name"].toString(), QStringLiteral("Gamma"));
      join.join();
      join.join();  // Return twice: one join
      QTRY_COMPARE_WITH_TIMEOUT(m->workspaceId(), std::optional<std::string>(gamma.str()), 10000);
      // Counts since the start of the test, so it also shows that the two failed loads above
      // posted no join.
      QCOMPARE(server->requests("POST", "/v1/join/{code}").size(), std::size_t(1));
      QCOMPARE(m->pendingJoinCode(), std::nullopt);
    }
    // Already a member: entered at once.
    {
      // Moves away from Gamma first; without this the wait below would be met before load() had
      // done anything.
      m->select(seed.workspace.str());
      m->setPendingJoinCode(code.toStdString());
      JoinFlow join(m.get(), nullptr);
      join.setCode(code);
      join.load();
      // Here load() is enough: join() is never called and no preview is shown.
      QTRY_COMPARE_WITH_TIMEOUT(m->workspaceId(), std::optional<std::string>(gamma.str()), 10000);
      QCOMPARE(m->pendingJoinCode(), std::nullopt);
      QVERIFY(!join.hasPreview());
    }
  }

  void leavingOnboardingReturnsToTheWorkspace() {
    auto m = start();
    signInByCode(*m, "ada@vusk.test");
    // Puts the model in the state a join link leaves behind, with the workspace still there
    // underneath.
    m->setPendingJoinCode("abcdefgh");
    m->cancelOnboarding();
    QCOMPARE(m->pendingJoinCode(), std::nullopt);
    // With neither a pending code nor a route left, onboarding has nothing more to show.
    QCOMPARE(m->route(), std::nullopt);
  }

  void googleThroughTheBrowser() {
    // Installed before the flow begins, so the check at the end covers everything logged on the
    // way.
    LogCapture logs;
    std::string tokenBody;
    // Plays Google's token endpoint on the local server and keeps the body for the checks below.
    // The access token is extra data in the reply; the sign-in goes by id_token.
    server->route("POST", "/token", local::Auth::none, [&](const local::Request& req) {
      tokenBody = req.body;
      json::Value v;
      // The local server accepts a plain address as the identity token, which is why the session
      // ends up with this email.
      v["id_token"] = "gina@example.com";
      v["access_token"] = "dropped";
      return local::Response::json(v);
    });
    auto m = start();
    // Set directly instead of loaded, because google() refuses to start while the options are
    // absent.
    m.signin->setAuthConfig(AuthConfigRecord{false, std::string("123.apps.example"), true});
    QNetworkAccessManager network;
    std::string sentState;
    // The browser comes back to the loopback address with the code, after a stray request.
    browser = [&](const QUrl& url) {
      const Link link = parseLink(url.toString(QUrl::FullyEncoded).toStdString());
      // The state has to come back unchanged with the code; it is how the app matches the answer
      // to its own request.
      sentState = link.value("state").value_or("");
      const std::string redirect = link.value("redirect_uri").value_or("");
      QUrl stray(QString::fromStdString(redirect));
      // Same host and port but another path, as browsers ask for an icon by themselves. It must
      // get a 404 and leave the listener waiting.
      stray.setPath(QStringLiteral("/favicon.ico"));
      auto* first = network.get(QNetworkRequest(stray));
      // Copies redirect because that local is gone by the time the reply finishes; sentState
      // belongs to the test and can be held by reference. Sending the real answer from here makes
      // sure that the stray request came first.
      QObject::connect(first, &QNetworkReply::finished, first, [&, first, redirect] {
        QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        first->deleteLater();
        network.get(QNetworkRequest(
            QUrl(QString::fromStdString(redirect + "?code=C0DE&state=" + sentState))));
      });
      // Returns before either request has been answered: both run later in the event loop, once
      // the flow is waiting for them.
      return true;
    };
    SignInFlow flow(m.get(), nullptr);
    // This address is never fetched, since the browser above merely reads its query; the token
    // endpoint is the one that is really called.
    flow.googleEndpoints.authorize = QUrl(QString::fromStdString(server->url() + "/authorize"));
    flow.googleEndpoints.token = QUrl(QString::fromStdString(server->url() + "/token"));
    flow.google();
    QCOMPARE(flow.busy(), QStringLiteral("google"));
    QTRY_VERIFY_WITH_TIMEOUT(m->session().has_value(), 10000);
    QCOMPARE(m->session()->email, std::string("gina@example.com"));
    QVERIFY(flow.busy().isEmpty());

    QCOMPARE(opened.size(), 1);
    const Link auth = parseLink(opened.front().toStdString());
    std::vector<std::string> names;
    for (const auto& item : auth.query) names.push_back(item.name);
    // Compares names and their order together, so a parameter that is added, lost or moved fails
    // the test.
    QVERIFY(names == (std::vector<std::string>{"client_id", "redirect_uri", "response_type",
                                               "scope", "code_challenge", "code_challenge_method",
                                               "state", "prompt"}));
    QCOMPARE(auth.value("scope"), std::optional<std::string>("openid email profile"));
    // Searching from position 0 makes this a test of the beginning: the result is 0 when the
    // address starts with the loopback prefix. The port follows it and can differ from run to run.
    QCOMPARE(auth.value("redirect_uri")->rfind("http://127.0.0.1:", 0), std::size_t(0));
    // The body is form-encoded like a query, so a dummy scheme in front lets parseLink split it
    // too.
    const Link body = parseLink("x:?" + tokenBody);
    names.clear();
    for (const auto& item : body.query) names.push_back(item.name);
    QVERIFY(names == (std::vector<std::string>{"code", "client_id", "redirect_uri", "grant_type",
                                               "code_verifier"}));
    QCOMPARE(body.value("code"), std::optional<std::string>("C0DE"));
    const std::string verifier = body.value("code_verifier").value_or("");
    // 43 is the shortest verifier that PKCE allows, and the length of 32 bytes in base64url
    // without padding.
    QCOMPARE(verifier.size(), std::size_t(43));
    // Ties the two requests together: the challenge sent through the browser must derive from the
    // verifier sent to the token endpoint.
    QCOMPARE(auth.value("code_challenge"), std::optional(SignInProviders::challenge(verifier)));
    // The code and the verifier together could be exchanged for a token, so neither may reach the
    // log, not even as part of an address.
    for (const QString& line : LogCapture::lines) {
      QVERIFY(!line.contains(QStringLiteral("C0DE")));
      QVERIFY(!line.contains(QString::fromStdString(verifier)));
    }
  }

  void googleEndsWithoutCallback() {
    auto m = start();
    m.signin->setAuthConfig(AuthConfigRecord{false, std::string("id"), true});
    // init left browser empty, so the first attempt below fails when the address can't be opened.
    SignInFlow flow(m.get(), nullptr);
    // No browser at all.
    flow.google();
    QTRY_VERIFY_WITH_TIMEOUT(flow.busy().isEmpty(), 5000);
    QCOMPARE(m->errorMessage(), std::optional<std::string>("Sign in with Google didn't finish."));
    // A browser that never comes back, and Escape.
    browser = [](const QUrl&) { return true; };
    // This browser reports success but never calls the loopback address, so the flow would stay
    // busy until it is cancelled.
    flow.google();
    QCOMPARE(flow.busy(), QStringLiteral("google"));
    flow.cancelGoogle();
    QTRY_VERIFY_WITH_TIMEOUT(flow.busy().isEmpty(), 5000);
    QCOMPARE(m->errorMessage(), std::optional<std::string>("Sign in with Google was canceled."));

    // Options not loaded, or the provider not set up.
    m.signin->setAuthConfig(std::nullopt);
    // With no options the refusal comes within the call, before a browser is involved, so nothing
    // has to be awaited.
    flow.google();
    QCOMPARE(m->errorMessage(),
             std::optional<std::string>(
                 "Sign in with Google isn't set up on this server yet. Use email for now."));
    flow.apple();
    QCOMPARE(m->errorMessage(),
             std::optional<std::string>(
                 "Sign in with Apple isn't set up on this server yet. Use email for now."));
    // Once options are present, the reason changes from the server's setup to this build of the
    // app.
    m.signin->setAuthConfig(AuthConfigRecord{true, std::nullopt, true});
    flow.apple();
    QTRY_VERIFY(flow.busy().isEmpty());
    QCOMPARE(m->errorMessage(),
             std::optional<std::string>("Sign in with Apple isn't available in this build of "
                                        "Vusk. Use Google or email for now."));
  }

  void optionsOfAnOldAddressAreDropped() {
    auto m = start();
    SignInFlow flow(m.get(), nullptr);
    // Shortens the pause between a change of address and the load of its options, so the test
    // needn't wait out the normal one.
    flow.typingPause = 50ms;
    // Holds the one request that appeared() sends to the first server; the second server answers
    // normally.
    server->hang_next("GET", "/v1/auth/config");
    flow.appeared();
    QVERIFY(test::wait_for_hung(*server));
    // The address changes while the first load hangs: its answer must not be stored.
    local::Server other;
    m->setServerURL(other.url());
    QTRY_VERIFY_WITH_TIMEOUT(m.signin->authConfig().has_value(), 10000);
    // Emptied after the new server's options came in, so that anything stored later could come
    // only from the old answer.
    m.signin->setAuthConfig(std::nullopt);
    server->release_hung();
    // A fixed wait again, as success means that nothing happens; it gives the released answer time
    // to arrive and be dropped.
    QTest::qWait(300);
    QCOMPARE(m.signin->authConfig(), std::nullopt);
  }
};

VUSK_QT_TEST_GUILESS(FlowsTest)
#include "flows_test.moc"

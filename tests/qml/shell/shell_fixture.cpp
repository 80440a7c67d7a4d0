// The Qt Quick Test fixture of the shell's views: a session core is installed before the engine
// makes the singletons, and `driver` writes its fields as the app would.
#include <QObject>
#include <QQmlEngine>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <algorithm>

#include "app/model/SessionCore.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/MainView.h"
#include "app/shell/ScreenRegistry.h"
#include "core/chat.h"
#include "core/sidebar.h"
#include "tests/qml/offline_fixture.h"
#include "tests/qml/quick_fixture.h"

// Puts the shell's views into chosen states for QML tests, without a server. ShellFixture
// registers the feature screens, starts the session core, builds AppStates over it, then exposes a
// ShellDriver that borrows both. Session, selection, space, sidebar, members and requests are
// written to the core, while the command menu, task deletion and live calls are written to
// AppStates. Getters read the same two objects back, so a test can see what the views changed, and
// key presses are sent to a window.
class ShellDriver : public QObject {
  Q_OBJECT

 public:
  ShellDriver(vusk::app::SessionCore* model, vusk::shell::AppStates* states)
      : model_(model), states_(states) {}
  Q_INVOKABLE void setDark(bool dark) {
    model_->setAppearance(dark ? vusk::app::Appearance::dark : vusk::app::Appearance::light);
  }
  Q_INVOKABLE void setTextScale(double scale) { model_->setTextScale(scale); }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_SHELL_SHOTS"); }
  // A null window answers false without grabbing; otherwise the answer tells whether the image was
  // written to `path`.
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }
  // An empty text is still passed on as a message; clearError is the call that passes none.
  Q_INVOKABLE void setError(const QString& text) { model_->setErrorMessage(text.toStdString()); }
  Q_INVOKABLE void clearError() { model_->setErrorMessage(std::nullopt); }
  Q_INVOKABLE bool hasError() const { return model_->errorMessage().has_value(); }
  Q_INVOKABLE void signIn(const QString& workspaceId, int setupStep) {
    vusk::SessionInfo session;
    session.userId = "u1";
    session.workspaces.push_back({workspaceId.toStdString(), "Acme"});
    // Zero or less leaves the session without a setup record, which is how a test signs in to a
    // workspace with no setup under way.
    if (setupStep > 0) {
      vusk::SetupRecord setup;
      setup.workspaceId = workspaceId.toStdString();
      // The step is cast to eight bits, so only 1 to 255 come through unchanged; 256 would become
      // 0.
      setup.step = static_cast<std::uint8_t>(setupStep);
      session.setups.push_back(setup);
    }
    // The session goes in before the workspace id, so the id names a workspace the session already
    // lists. signOut undoes the two in the opposite order for the same reason.
    model_->setSession(session);
    model_->setWorkspaceId(workspaceId.toStdString());
  }
  Q_INVOKABLE void closeSettings() { model_->setSettingsPage(std::nullopt); }
  Q_INVOKABLE void openSettings() { model_->setSettingsPage(vusk::app::SettingsPage::profile); }
  Q_INVOKABLE void signOut() {
    model_->setWorkspaceId(std::nullopt);
    model_->setSession(std::nullopt);
  }
  Q_INVOKABLE void selectChannel(const QString& id) {
    model_->setSelection(vusk::app::Destination::channel(id.toStdString()));
  }
  Q_INVOKABLE void selectIssue(const QString& id) {
    model_->setSelection(vusk::app::Destination::issue(id.toStdString()));
  }
  Q_INVOKABLE void selectNothingIn(const QString& space) {
    model_->setSelection(std::nullopt);
    // `space` must be a name fromText knows, because its result is dereferenced without a check.
    model_->setSpace(*vusk::app::fromText<vusk::app::AppSpace>(space.toStdString()));
  }

  // The modals and the huddle banner, as the features and the calls would set them.
  Q_INVOKABLE void registerScreen(const QString& part, const QUrl& url) {
    registerTyped<vusk::shell::Part>(vusk::shell::partNames, part, url);
  }
  Q_INVOKABLE void registerRequestScreen(const QString& kind, const QUrl& url) {
    registerTyped<vusk::shell::RequestKind>(vusk::shell::requestKindNames, kind, url);
  }
  Q_INVOKABLE void registerDetailScreen(const QString& row, const QUrl& url) {
    registerTyped<vusk::shell::DetailRow>(vusk::shell::detailRowNames, row, url);
  }
  Q_INVOKABLE void requestNewChannel() {
    model_->setRequest(vusk::app::AppRequest{vusk::app::AppRequest::NewChannel{}});
  }
  Q_INVOKABLE void requestNewTask(const QString& projectId) {
    model_->setRequest(
        vusk::app::AppRequest{vusk::app::NewIssueContext{projectId.toStdString(), {}}});
  }
  Q_INVOKABLE void clearRequest() { model_->setRequest(std::nullopt); }
  Q_INVOKABLE bool hasRequest() const { return model_->request().has_value(); }
  Q_INVOKABLE void setCommandMenuOpen(bool open) { states_->commands.setCommandMenuOpen(open); }
  Q_INVOKABLE bool commandMenuOpen() const { return states_->commands.commandMenuOpen(); }
  // Only the id and identifier are filled in; the other fields of the record keep their defaults.
  Q_INVOKABLE void confirmDeleting(const QString& id, const QString& identifier) {
    vusk::IssueRecord task;
    task.id = id.toStdString();
    task.identifier = identifier.toStdString();
    states_->tasks.setConfirmingDelete(task);
  }
  Q_INVOKABLE bool confirmingDelete() const {
    return states_->tasks.confirmingDelete().has_value();
  }
  // Deleting the open task moves the selection to this project: how a test sees the delete.
  Q_INVOKABLE void openIssueOf(const QString& issueId, const QString& projectId) {
    model_->setSelection(vusk::app::Destination::issue(issueId.toStdString()));
    states_->tasks.setLastIssueProject(projectId.toStdString());
  }
  // Answers an empty string both when nothing is selected and when the selection has no key.
  Q_INVOKABLE QString selectionKey() const {
    const auto& s = model_->selection();
    return s && s->key() ? QString::fromStdString(*s->key()) : QString();
  }
  Q_INVOKABLE void offerHuddle(const QString& id, const QString& title) {
    // The source reads the first live call from the model each time it is asked, and gives none
    // when there is no calls state or the list is empty. It is installed before setLiveCalls
    // below, so it is in place when the list changes. It stays installed after endHuddles, which
    // takes the offer away by emptying the list.
    vusk::shell::huddleInviteSource() = [](const vusk::app::SessionCore& m) {
      const auto* calls = m.state<vusk::calls::CallsState>();
      return !calls || calls->liveCalls().empty() ? std::nullopt
                                                  : std::optional(calls->liveCalls().front());
    };
    vusk::CallInfo call;
    call.id = id.toStdString();
    call.kind = "huddle";
    call.title = title.toStdString();
    call.startedByName = "Ana";
    call.people = {{"u2", "Ana", false, 0}, {"u3", "Ben", false, 0}};
    states_->calls.setLiveCalls({call});
  }
  Q_INVOKABLE void endHuddles() { states_->calls.setLiveCalls({}); }

  // The commands' world: two channels and a project in the sidebar, a task's loaded detail, and
  // keys typed into a window as the person would (through the application's shortcuts).
  Q_INVOKABLE void fillSidebar() {
    vusk::Sidebar bar;
    for (const char* id : {"c1", "c2"}) {
      vusk::NavItem n;
      n.id = id;
      n.title = id;
      bar.channels.push_back(n);
    }
    vusk::NavItem project;
    project.id = "p1";
    project.title = "One";
    bar.projects.push_back(project);
    // Replaces the whole sidebar: anything not filled in above is left at its default.
    model_->setSidebar(bar);
  }
  Q_INVOKABLE void loadIssue(const QString& id) {
    vusk::IssueDetail detail;
    detail.issue.id = id.toStdString();
    // The identifier is derived from the id, so "7" becomes "ENG-7". The project is the "p1" that
    // fillSidebar adds.
    detail.issue.identifier = "ENG-" + id.toStdString();
    detail.issue.project.id = "p1";
    model_->setSelection(vusk::app::Destination::issue(id.toStdString()));
    states_->tasks.setIssueDetail(detail);
  }
  // `n` more members, named "Person 1" and on, after the signed-in one.
  Q_INVOKABLE void fillMembers(int n) {
    // The list starts with one entry, the viewer, so it ends with n + 1 members; zero or a
    // negative `n` leaves just the viewer.
    std::vector<vusk::MemberRecord> all(1);
    all[0].userId = "me";
    all[0].name = "Me";
    all[0].isMe = true;
    for (int i = 1; i <= n; ++i) {
      vusk::MemberRecord m;
      m.userId = "u" + std::to_string(i);
      // Names count from 101 while ids count from 1: i = 1 gives "u1" and "Person 101". Up to i =
      // 899 the numbers have three digits, so sorting by text keeps them in numeric order.
      m.name = "Person " + std::to_string(100 + i);
      all.push_back(m);
    }
    model_->setMembers(all);
  }
  Q_INVOKABLE void openPeople() {
    // Set before the menu opens, so the flag is already there for whatever reacts to the opening.
    states_->commands.setCommandMenuStartsInPeople(true);
    states_->commands.setCommandMenuOpen(true);
  }
  Q_INVOKABLE bool startsInPeople() const { return states_->commands.commandMenuStartsInPeople(); }
  Q_INVOKABLE bool save(QQuickItemGrabResult* result, const QString& name) {
    const QString dir = qEnvironmentVariable("VUSK_SHOTS");
    // With no VUSK_SHOTS directory this answers true without touching `result`, so a run that
    // wants no pictures still passes.
    return dir.isEmpty() || result->saveToFile(dir + "/" + name + ".png");
  }
  Q_INVOKABLE QString space() const { return QString::fromUtf8(vusk::app::text(model_->space())); }
  Q_INVOKABLE bool shortcutsOpen() const { return states_->commands.shortcutsOpen(); }
  Q_INVOKABLE void setShortcutsOpen(bool open) { states_->commands.setShortcutsOpen(open); }
  Q_INVOKABLE void cancelDeleting() { states_->tasks.setConfirmingDelete(std::nullopt); }
  // Key and modifiers come as plain ints, which is how QML hands over Qt's enum values, and are
  // cast back here. `window` has to be a QWindow for the cast to find it.
  Q_INVOKABLE void keyTo(QObject* window, int key, int modifiers) {
    QTest::keyClick(qobject_cast<QWindow*>(window), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  }
  Q_INVOKABLE void typeTo(QObject* window, const QString& text) {
    // Sends one click per character. toLatin1 gives 0 for a character outside Latin-1, so the text
    // should stay within that set.
    for (const QChar c : text) QTest::keyClick(qobject_cast<QWindow*>(window), c.toLatin1());
  }

 private:
  // Turns a name into its enum key by position: a name at index 2 becomes Key(2). The name tables
  // must therefore keep the order of their enums, with values counting from 0. An unknown name
  // ends the run through qFatal, so a misspelt key in a test cannot go unnoticed.
  template <class Key, class Names>
  static void registerTyped(const Names& names, const QString& name, const QUrl& url) {
    const auto at = std::find(names.begin(), names.end(), name.toStdString());
    if (at == names.end()) qFatal("no screen key %s", qPrintable(name));
    vusk::shell::registerScreen(Key(at - names.begin()), vusk::shell::Feature::shell,
                                url.toString());
  }
  vusk::app::SessionCore* model_;
  vusk::shell::AppStates* states_;
};

struct ShellFixture : vusk::test::OfflineFixture {
  // Order matters: start() provides the model that AppStates and the driver are built on.
  explicit ShellFixture(QQmlEngine* engine) {
    vusk::shell::registerFeatureScreens();
    start(*engine);
    states_ = std::make_unique<vusk::shell::AppStates>(*model);
    driver_ = std::make_unique<ShellDriver>(model.get(), states_.get());
    driver = driver_.get();
  }

 private:
  // Declared before driver_ so that it is destroyed after it, since the driver holds a plain
  // pointer to these states.
  std::unique_ptr<vusk::shell::AppStates> states_;
  std::unique_ptr<ShellDriver> driver_;
};

// The engine must not be null, because the fixture dereferences it while it is being built.
std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<ShellFixture>(engine);
}

#include "shell_fixture.moc"

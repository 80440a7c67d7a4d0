#pragma once
// The session core, confined to the main thread: the client and the session, the workspace
// choice, the selection, the space and the history, the error banner, the theme, the
// preferences, sign-in and onboarding routing, and the registry of the feature states. Its
// stored fields are typed members (app/model/Field.h); each section of operations below is defined
// in its own source (app/model/SessionCore+<Area>.cpp). The header names the records it holds
// without their definitions, so that including it costs the features little.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/model/FeatureState.h"
#include "app/model/Field.h"
#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/Routing.h"
#include "app/services/AppEnv.h"
#include "core/change_kinds.h"
#include "core/op.h"
#include "protocol/coroutine_frames.h"
#include "protocol/sync/session_info.h"

class QQmlEngine;
class QJSEngine;

// The records the model holds or hands out, named only: each source that reads one includes
// its header (core/sidebar.h, core/chat.h, core/people.h, app/kit/Theme.h ...).
namespace vusk {
class VuskClient;
struct Sidebar;
struct NavItem;
struct MemberRecord;
struct NotifyPrefsRecord;
}  // namespace vusk

namespace vusk::kit {
class Theme;
}
Q_MOC_INCLUDE("app/kit/Theme.h")

namespace vusk::app {

struct Link;

class LiveBridge;
class Notifier;

class SessionCore : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using ClientPtr = std::shared_ptr<VuskClient>;
  using OptText = std::optional<std::string>;
  using TextSet = std::set<std::string>;
  using ImageCacheMap = QHash<QString, QImage>;
  using LastInMap = std::map<AppSpace, Destination>;
  using ObjectRef = QPointer<QObject>;
  using NotifierPtr = std::shared_ptr<Notifier>;
  using BridgePtr = std::shared_ptr<LiveBridge>;
  using ThemeValue = kit::Theme;

  // Runs the start-up: fields, preferences, the client, the saved session.
  explicit SessionCore(AppEnv env, QObject* parent = nullptr);
  ~SessionCore() override;

  // QML's singleton is the instance the app or a test installed; QML never owns it.
  static SessionCore* create(QQmlEngine*, QJSEngine*);
  static void install(SessionCore* model);
  // QML's singleton of the feature state S (QML_SINGLETON in S, whose `create` returns this):
  // the state of that type in the installed model's registry, made now from its recipe when it
  // is not made yet; QML never owns it. An engine asks once, at its first read.
  template <class S>
  static S* qmlState(QQmlEngine* engine, QJSEngine* js) {
    SessionCore* model = create(engine, js);
    S* state = model ? model->state<S>() : nullptr;
    keptByCpp(state);
    return state;
  }

  // Client and onboarding routing
  Q_PROPERTY(bool client READ qml_client NOTIFY clientChanged)
  [[nodiscard]] const ClientPtr& client() const { return m_client; }
  // Announced on every assignment, an equal value too.
  void setClient(ClientPtr value) {
    m_client = std::move(value);
    face_client.update(m_client);
    Q_EMIT clientChanged();
  }
  [[nodiscard]] bool qml_client() const { return m_client != nullptr; }
  Q_SIGNAL void clientChanged();

  Q_PROPERTY(QVariant route READ qml_route NOTIFY routeChanged)
  [[nodiscard]] const std::optional<OnboardingRoute>& route() const { return m_route; }
  void setRoute(std::optional<OnboardingRoute> value) {
    std::optional<OnboardingRoute> old;
    const bool changed = app::assign(m_route, std::move(value), face_route, &old);
    if (changed) Q_EMIT routeChanged();
    derivedInputSet(changed, old);
  }
  [[nodiscard]] QVariant qml_route() const { return face_route.qml(m_route); }
  Q_SIGNAL void routeChanged();

  Q_PROPERTY(QString pendingJoinCode READ qml_pendingJoinCode NOTIFY pendingJoinCodeChanged)
  [[nodiscard]] const OptText& pendingJoinCode() const { return m_pendingJoinCode; }
  void setPendingJoinCode(OptText value) {
    OptText old;
    const bool changed =
        app::assign(m_pendingJoinCode, std::move(value), face_pendingJoinCode, &old);
    if (changed) Q_EMIT pendingJoinCodeChanged();
    derivedInputSet(changed, old);
  }
  [[nodiscard]] QString qml_pendingJoinCode() const { return qs(m_pendingJoinCode); }
  Q_SIGNAL void pendingJoinCodeChanged();

  // Session and workspace
  [[nodiscard]] const ImageCacheMap& imageCache() const { return m_imageCache; }
  void setImageCache(ImageCacheMap value) { m_imageCache = std::move(value); }

  Q_PROPERTY(QVariant session READ qml_session NOTIFY sessionChanged)
  [[nodiscard]] const std::optional<SessionInfo>& session() const { return m_session; }
  void setSession(std::optional<SessionInfo> value) {
    std::optional<SessionInfo> old;
    const bool changed = app::assign(m_session, std::move(value), face_session, &old);
    if (changed) Q_EMIT sessionChanged();
    derivedInputSet(changed, old);
  }
  [[nodiscard]] QVariant qml_session() const { return face_session.qml(m_session); }
  Q_SIGNAL void sessionChanged();

  Q_PROPERTY(QString workspaceId READ qml_workspaceId NOTIFY workspaceIdChanged)
  [[nodiscard]] const OptText& workspaceId() const { return m_workspaceId; }
  void setWorkspaceId(OptText value) {
    OptText old;
    const bool changed = app::assign(m_workspaceId, std::move(value), face_workspaceId, &old);
    if (changed) Q_EMIT workspaceIdChanged();
    derivedInputSet(changed, old);
  }
  [[nodiscard]] QString qml_workspaceId() const { return qs(m_workspaceId); }
  Q_SIGNAL void workspaceIdChanged();

  Q_PROPERTY(qint64 reloads READ reloads NOTIFY reloadsChanged)
  [[nodiscard]] std::int64_t reloads() const { return m_reloads; }
  void setReloads(std::int64_t value) {
    if (app::assign(m_reloads, std::move(value), face_reloads)) Q_EMIT reloadsChanged();
  }
  Q_SIGNAL void reloadsChanged();

  // Connection and navigation
  Q_PROPERTY(int liveStatus READ qml_liveStatus NOTIFY liveStatusChanged)
  [[nodiscard]] const vusk::LiveStatus& liveStatus() const { return m_liveStatus; }
  void setLiveStatus(vusk::LiveStatus value) {
    if (app::assign(m_liveStatus, std::move(value), face_liveStatus)) Q_EMIT liveStatusChanged();
  }
  [[nodiscard]] int qml_liveStatus() const { return static_cast<int>(m_liveStatus); }
  Q_SIGNAL void liveStatusChanged();

  Q_PROPERTY(QVariant selection READ qml_selection NOTIFY selectionChanged)
  [[nodiscard]] const std::optional<Destination>& selection() const { return m_selection; }
  void setSelection(std::optional<Destination> value) {
    std::optional<Destination> old;
    const bool changed = app::assign(m_selection, std::move(value), face_selection, &old);
    if (changed) Q_EMIT selectionChanged();
    selectionSet(changed, old);
  }
  [[nodiscard]] QVariant qml_selection() const { return face_selection.qml(m_selection); }
  Q_SIGNAL void selectionChanged();

  Q_PROPERTY(vusk::app::routing::AppSpace space READ space NOTIFY spaceChanged)
  [[nodiscard]] const AppSpace& space() const { return m_space; }
  void setSpace(AppSpace value) {
    if (app::assign(m_space, std::move(value), face_space)) Q_EMIT spaceChanged();
  }
  Q_SIGNAL void spaceChanged();

  Q_PROPERTY(QString errorMessage READ qml_errorMessage NOTIFY errorMessageChanged)
  [[nodiscard]] const OptText& errorMessage() const { return m_errorMessage; }
  void setErrorMessage(OptText value) {
    if (app::assign(m_errorMessage, std::move(value), face_errorMessage))
      Q_EMIT errorMessageChanged();
  }
  [[nodiscard]] QString qml_errorMessage() const { return qs(m_errorMessage); }
  Q_SIGNAL void errorMessageChanged();

  // Settings
  Q_PROPERTY(QVariant settingsPage READ qml_settingsPage NOTIFY settingsPageChanged)
  [[nodiscard]] const std::optional<app::SettingsPage>& settingsPage() const {
    return m_settingsPage;
  }
  void setSettingsPage(std::optional<app::SettingsPage> value) {
    if (app::assign(m_settingsPage, std::move(value), face_settingsPage))
      Q_EMIT settingsPageChanged();
  }
  [[nodiscard]] QVariant qml_settingsPage() const { return face_settingsPage.qml(m_settingsPage); }
  Q_SIGNAL void settingsPageChanged();

  [[nodiscard]] bool timeZoneSynced() const { return m_timeZoneSynced; }
  void setTimeZoneSynced(bool value) { m_timeZoneSynced = value; }

  // Modals and requests
  Q_PROPERTY(QObject* modal READ qml_modal NOTIFY modalChanged)
  [[nodiscard]] const ObjectRef& modal() const { return m_modal; }
  // Announced on every assignment, an equal value too.
  void setModal(ObjectRef value) {
    m_modal = std::move(value);
    face_modal.update(m_modal);
    Q_EMIT modalChanged();
  }
  [[nodiscard]] QObject* qml_modal() const { return m_modal.data(); }
  Q_SIGNAL void modalChanged();

  Q_PROPERTY(QString request READ qml_request NOTIFY requestChanged)
  [[nodiscard]] const std::optional<AppRequest>& request() const { return m_request; }
  // Announced on every assignment, an equal value too.
  void setRequest(std::optional<AppRequest> value) {
    m_request = std::move(value);
    face_request.update(m_request);
    Q_EMIT requestChanged();
  }
  [[nodiscard]] QString qml_request() const { return m_request ? qs(m_request->id()) : QString(); }
  Q_SIGNAL void requestChanged();

  // History
  Q_PROPERTY(vusk::app::KeyedList* backStack READ qml_backStack NOTIFY backStackChanged)
  [[nodiscard]] const std::vector<Destination>& backStack() const { return m_backStack; }
  void setBackStack(std::vector<Destination> value) {
    if (app::assign(m_backStack, std::move(value), face_backStack)) Q_EMIT backStackChanged();
  }
  [[nodiscard]] vusk::app::KeyedList* qml_backStack() const {
    return face_backStack.model(m_backStack);
  }
  Q_SIGNAL void backStackChanged();

  Q_PROPERTY(vusk::app::KeyedList* forwardStack READ qml_forwardStack NOTIFY forwardStackChanged)
  [[nodiscard]] const std::vector<Destination>& forwardStack() const { return m_forwardStack; }
  void setForwardStack(std::vector<Destination> value) {
    if (app::assign(m_forwardStack, std::move(value), face_forwardStack))
      Q_EMIT forwardStackChanged();
  }
  [[nodiscard]] vusk::app::KeyedList* qml_forwardStack() const {
    return face_forwardStack.model(m_forwardStack);
  }
  Q_SIGNAL void forwardStackChanged();

  [[nodiscard]] bool walkingHistory() const { return m_walkingHistory; }
  void setWalkingHistory(bool value) { m_walkingHistory = value; }

  // Preferences, theme and workspace settings
  Q_PROPERTY(QString serverURL READ qml_serverURL NOTIFY serverURLChanged)
  [[nodiscard]] const std::string& serverURL() const { return m_serverURL; }
  void setServerURL(std::string value) {
    std::string old;
    const bool changed = app::assign(m_serverURL, std::move(value), face_serverURL, &old);
    if (changed) Q_EMIT serverURLChanged();
    storeServerURL(changed, old);
  }
  [[nodiscard]] QString qml_serverURL() const { return qs(m_serverURL); }
  Q_SIGNAL void serverURLChanged();

  Q_PROPERTY(QString personalThemeCode READ qml_personalThemeCode NOTIFY personalThemeCodeChanged)
  [[nodiscard]] const OptText& personalThemeCode() const { return m_personalThemeCode; }
  void setPersonalThemeCode(OptText value) {
    OptText old;
    const bool changed =
        app::assign(m_personalThemeCode, std::move(value), face_personalThemeCode, &old);
    if (changed) Q_EMIT personalThemeCodeChanged();
    storePersonalThemeCode(changed, old);
  }
  [[nodiscard]] QString qml_personalThemeCode() const { return qs(m_personalThemeCode); }
  Q_SIGNAL void personalThemeCodeChanged();

  Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
  [[nodiscard]] double textScale() const { return m_textScale; }
  void setTextScale(double value) {
    double old;
    const bool changed = app::assign(m_textScale, std::move(value), face_textScale, &old);
    if (changed) Q_EMIT textScaleChanged();
    storeTextScale(changed, old);
  }
  Q_SIGNAL void textScaleChanged();

  // Made by the constructor, where the notifier's type is known
  [[nodiscard]] const NotifierPtr& notifier() const { return m_notifier; }
  void setNotifier(NotifierPtr value) { m_notifier = std::move(value); }

  Q_PROPERTY(vusk::app::routing::Appearance appearance READ appearance NOTIFY appearanceChanged)
  [[nodiscard]] const app::Appearance& appearance() const { return m_appearance; }
  void setAppearance(app::Appearance value) {
    app::Appearance old;
    const bool changed = app::assign(m_appearance, std::move(value), face_appearance, &old);
    if (changed) Q_EMIT appearanceChanged();
    storeAppearance(changed, old);
  }
  Q_SIGNAL void appearanceChanged();

  Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemDarkChanged)
  [[nodiscard]] bool systemDark() const { return m_systemDark; }
  void setSystemDark(bool value) {
    bool old;
    const bool changed = app::assign(m_systemDark, std::move(value), face_systemDark, &old);
    if (changed) Q_EMIT systemDarkChanged();
    derivedInputSet(changed, old);
  }
  Q_SIGNAL void systemDarkChanged();

  Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY isAdminChanged)
  [[nodiscard]] bool isAdmin() const { return m_isAdmin; }
  void setIsAdmin(bool value) {
    if (app::assign(m_isAdmin, std::move(value), face_isAdmin)) Q_EMIT isAdminChanged();
  }
  Q_SIGNAL void isAdminChanged();

  Q_PROPERTY(QString themeDraft READ qml_themeDraft NOTIFY themeDraftChanged)
  [[nodiscard]] const OptText& themeDraft() const { return m_themeDraft; }
  void setThemeDraft(OptText value) {
    OptText old;
    const bool changed = app::assign(m_themeDraft, std::move(value), face_themeDraft, &old);
    if (changed) Q_EMIT themeDraftChanged();
    derivedInputSet(changed, old);
  }
  [[nodiscard]] QString qml_themeDraft() const { return qs(m_themeDraft); }
  Q_SIGNAL void themeDraftChanged();

  // Records, held by SessionCore.cpp
  Q_PROPERTY(QVariant sidebar READ qml_sidebar NOTIFY sidebarChanged)
  [[nodiscard]] const std::optional<vusk::Sidebar>& sidebar() const;
  void setSidebar(std::optional<vusk::Sidebar> value);
  [[nodiscard]] QVariant qml_sidebar() const;
  Q_SIGNAL void sidebarChanged();

  Q_PROPERTY(vusk::app::KeyedList* members READ qml_members NOTIFY membersChanged)
  [[nodiscard]] const std::vector<MemberRecord>& members() const;
  void setMembers(std::vector<MemberRecord> value);
  [[nodiscard]] vusk::app::KeyedList* qml_members() const;
  Q_SIGNAL void membersChanged();

  Q_PROPERTY(QVariant notifyPrefs READ qml_notifyPrefs NOTIFY notifyPrefsChanged)
  [[nodiscard]] const std::optional<NotifyPrefsRecord>& notifyPrefs() const;
  void setNotifyPrefs(std::optional<NotifyPrefsRecord> value);
  [[nodiscard]] QVariant qml_notifyPrefs() const;
  Q_SIGNAL void notifyPrefsChanged();

  // ---------------------------------------------------------------------------------------------
  // State: derived values (SessionCore.cpp)

  Q_PROPERTY(bool inApp READ inApp NOTIFY inAppChanged)
  Q_PROPERTY(vusk::kit::Theme theme READ theme NOTIFY themeChanged)
  Q_PROPERTY(QString dockBadge READ dockBadge NOTIFY dockBadgeChanged)

  // The signed-in member of `members`.
  [[nodiscard]] std::optional<MemberRecord> me() const;
  // The setup progress of the current workspace.
  [[nodiscard]] std::optional<SetupRecord> setup() const;
  // The session's entry of the current workspace.
  [[nodiscard]] std::optional<WorkspaceInfo> workspace() const;
  // The main window shows the workspace: signed in, a workspace, no onboarding, no join, set up.
  [[nodiscard]] bool inApp() const { return inApp_; }
  // The theme in force: the draft, else the personal theme, else the workspace's; dark as asked.
  [[nodiscard]] const ThemeValue& theme() const;
  // The current workspace's own theme, which the look falls back to without a personal one.
  [[nodiscard]] const ThemeValue& sharedTheme() const { return workspaceTheme(); }
  // Sets the workspace's shared theme (none clears it) and reloads after a success.
  QCoro::Task<> setWorkspaceTheme(OptText code);
  // The dock tile's label: the sidebar badge, empty for none.
  [[nodiscard]] QString dockBadge() const { return dockBadge_; }
  // The stored preferences, shared with the app's services.
  [[nodiscard]] const std::shared_ptr<Prefs>& prefs() const { return env_.prefs; }
  // The default server address, worked out once per process.
  [[nodiscard]] std::string defaultServer() const;
  [[nodiscard]] const std::string& hostedServer() const { return env_.info.hostedServer; }
  // The system appearance changed; its flag is read again.
  Q_INVOKABLE void systemAppearanceChanged();

  // ---------------------------------------------------------------------------------------------
  // Client lifecycle and session (SessionCore+Session.cpp)

  // The client for the current server address, a new one when the address changed.
  Result<ClientPtr> freshClient();
  void open(const SessionInfo& session);
  void select(const std::string& workspaceId);
  void signOut();
  // Starts the live connection that a start holding it put off (AppEnv::holdLive), for the
  // workspace shown now; nothing once done.
  void releaseLive();
  // The live connection went offline: asks the server whether the session still holds, and
  // signs out, saying so, when it was refused.
  QCoro::Task<> confirmSession();

  // ---------------------------------------------------------------------------------------------
  // Reload from the cache (SessionCore+Reload.cpp)

  // Re-reads everything the model shows: after a selection, workspace or session change.
  void reload();
  // Re-reads what the changed kinds of record feed; the live bridge calls it per change.
  void refresh(const ChangedKinds& changed);
  // Adds a feature's state to the registry, in the recipes' order (a state without a recipe
  // after them); the model does not own it. Added to an open workspace, it reads it at once. A
  // state leaves when it goes.
  void addState(FeatureState& state);
  void removeState(FeatureState& state);
  // The recipes of the features' states, in the order they are refreshed and told; the model
  // makes and owns each state on its first need (a request below, its space shown, one of its
  // places or parts asked about). States made from earlier recipes go first.
  void setStateRecipes(std::vector<StateRecipe> recipes);
  // The states made from the recipes go, the last in the recipes' order first; the recipes go
  // before them, so nothing is made while they go.
  void dropStates();
  // The state of the given type (or offering that interface) in the registry, made now from its
  // recipe when there is one; none without.
  template <class S>
  [[nodiscard]] S* state() const {
    if (S* found = madeState<S>()) return found;
    return qobject_cast<S*>(makeState(S::staticMetaObject));
  }
  // The same, only when it is made already: for a step that has nothing to do in a state that
  // was never made (closing what it shows).
  template <class S>
  [[nodiscard]] S* madeState() const {
    for (FeatureState* s : states_)
      if (auto* found = qobject_cast<S*>(s)) return found;
    return nullptr;
  }
  [[nodiscard]] FeatureState* stateAt(StateKey key) const;
  // A part of a place a link or notification names goes to the state that owns it; showing
  // asks whether it is open on screen now.
  void focus(const Focus& part);
  [[nodiscard]] bool showing(const Focus& part) const;
  // Tells every state, in their order, that the current workspace is about to be left: for
  // another, or for none when it is gone.
  void leavingWorkspace();
  // The app's surroundings: preferences, today, the desktop's seams.
  [[nodiscard]] const AppEnv& env() const { return env_; }
  [[nodiscard]] std::optional<NavItem> project(const std::string& id) const;
  static std::string slug(std::string_view text);

  // ---------------------------------------------------------------------------------------------
  // Navigation, spaces and history (SessionCore+Navigation.cpp)

  void open(AppSpace space);
  [[nodiscard]] std::vector<AppSpace> spaces() const;
  [[nodiscard]] bool exists(const Destination& d) const;
  [[nodiscard]] std::optional<Destination> home() const;
  [[nodiscard]] OptText lastProject() const;
  // Where a new task goes by default: the project of what is open (a project, a task, a
  // project's doc), else the last project opened, else the sidebar's first; none without one.
  [[nodiscard]] OptText projectForNewTask() const;
  [[nodiscard]] std::string title(const Destination& d) const;
  [[nodiscard]] std::optional<NavItem> channel(const std::string& id) const;
  [[nodiscard]] std::optional<MemberRecord> member(const std::string& id) const;
  void remember(const std::optional<Destination>& previous);
  [[nodiscard]] std::vector<std::string> recentKeys() const;
  [[nodiscard]] std::vector<Destination> recent() const;
  [[nodiscard]] bool canGoBack() const;
  [[nodiscard]] bool canGoForward() const;
  void goBack();
  void goForward();
  // The current space's sidebar entries in the order the sidebar shows them.
  [[nodiscard]] std::vector<Destination> sidebarOrder() const;
  [[nodiscard]] std::optional<AppSpace> spaceOf(const std::optional<Destination>& d) const;
  // Selects the sidebar entry `delta` places away; no wrap-around.
  Q_INVOKABLE void stepSidebar(int delta);
  // The last destination each space showed.
  [[nodiscard]] const LastInMap& lastInSpaces() const { return m_lastIn; }

  // ---------------------------------------------------------------------------------------------
  // The action frame (below the class)

  // An action's answer: its value (a unit for an operation without one), or nothing when the
  // action failed or the person left its workspace while it ran.
  template <class T>
  using Attempted = std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>>;
  using FailureText = std::string (*)(const CoreError&);
  // Makes a client call with the workspace id put first: what the by-name attempts run.
  template <class R, class Workspace, class... Params, class... Args>
  static auto callMaker(R (VuskClient::*call)(Workspace, Params...) const, Args&&... args) {
    return [call, ... held = std::forward<Args>(args)](const VuskClient& c, const std::string& ws) {
      return (c.*call)(ws, held...);
    };
  }
  template <class Call, class... Args>
  using CallMaker = decltype(callMaker(std::declval<Call>(), std::declval<Args>()...));
  template <class Make>
  using MadeValue = OpValue<std::invoke_result_t<Make&, const VuskClient&, const std::string&>>;

  // Every action awaits its operation here, on the main thread: a failure's text goes to the
  // error banner, and an answer that arrives after the person left the call's workspace (or
  // its server) is dropped unseen.
  template <class T>
  QCoro::Task<Attempted<T>> attempt(Op<T> op, FailureText failure = &SessionCore::describe);
  // The same for an operation made from the client and the current workspace id; without
  // them nothing is made and the answer is nothing.
  template <class Make>
  requires std::is_invocable_v<Make&, const VuskClient&, const std::string&>
      QCoro::Task<Attempted<MadeValue<Make>>> attempt(Make make);
  // The same for one client call by name with its arguments after the workspace id:
  // `attempt(&VuskClient::togglePin, messageId)`. The arguments are copied (or moved) now, as
  // the operation would copy them.
  template <class Call, class... Args>
  requires std::is_member_function_pointer_v<Call>
      QCoro::Task<Attempted<MadeValue<CallMaker<Call, Args...>>>> attempt(Call call,
                                                                          Args&&... args) {
    return attempt(callMaker(call, std::forward<Args>(args)...));
  }

  // Where an action began: the client and the workspace that were current at its start.
  struct Origin {
    std::weak_ptr<VuskClient> client;
    OptText workspace;
  };
  [[nodiscard]] Origin origin() const { return {m_client, m_workspaceId}; }
  // For an action with a follow-up that belongs to where it began (a reply's mark-read, the
  // resolve of an answered request): the operation is made with that client and workspace, and
  // its success is answered even after the person left them, so that the follow-up is sent
  // there too. What lands after they left writes nothing the model shows: a failure is dropped
  // unseen, as the banner would tell it in another workspace.
  template <class T>
  QCoro::Task<Attempted<T>> attemptFrom(Origin from, Op<T> op,
                                        FailureText failure = &SessionCore::describe);
  template <class Make>
  requires std::is_invocable_v<Make&, const VuskClient&, const std::string&>
      QCoro::Task<Attempted<MadeValue<Make>>> attemptFrom(Origin from, Make make);
  template <class Call, class... Args>
  requires std::is_member_function_pointer_v<Call>
      QCoro::Task<Attempted<MadeValue<CallMaker<Call, Args...>>>> attemptFrom(Origin from,
                                                                              Call call,
                                                                              Args&&... args) {
    return attemptFrom(std::move(from), callMaker(call, std::forward<Args>(args)...));
  }

  // One core call with the client and the current workspace id, for the actions that post it.
  using Body = std::function<Op<void>(const VuskClient&, const std::string& workspaceId)>;
  // Posts the attempt of one such call: it starts after the caller returns and ends on its own.
  void fireAndForget(Body body);
  template <class Call, class... Args>
  requires std::is_member_function_pointer_v<Call>
  void fireAndForget(Call call, Args&&... args) {
    fireAndForget(Body(callMaker(call, std::forward<Args>(args)...)));
  }

  // ---------------------------------------------------------------------------------------------
  // The actions QML calls (SessionCore+Qml.cpp): texts as QString, records as gadgets or maps.
  // Those with an outcome give a task QML can `then`; the others post their work and return.

  Q_INVOKABLE void select(const QString& workspaceId) { select(str(workspaceId)); }
  // Takes a Destination gadget or a {kind, id} map; anything else leaves the selection.
  Q_INVOKABLE bool go(const QVariant& destination);
  Q_INVOKABLE void openSpace(int space);
  Q_INVOKABLE void back() { goBack(); }
  Q_INVOKABLE void forward() { goForward(); }

  // ---------------------------------------------------------------------------------------------
  // Failures

  // The text an action shows for a failure: the error's full debug rendering.
  static std::string describe(const CoreError& error);

  // ---------------------------------------------------------------------------------------------

 Q_SIGNALS:
  void inAppChanged();
  void themeChanged();
  void dockBadgeChanged();
  void statesChanged();

 private:
  template <class T>
  void noEffect(bool, const T&) {}
  // Effects of assignment.
  template <class T>
  void derivedInputSet(bool, const T&) {
    refreshDerived();
  }
  void selectionSet(bool changed, const std::optional<Destination>& old);
  void storeServerURL(bool, const std::string&);
  void storePersonalThemeCode(bool, const OptText&);
  void storeTextScale(bool, const double&);
  void storeAppearance(bool, const app::Appearance&);

  // Initial values read from the preferences.
  template <class E>
  E readEnum(std::string_view key, E fallback = static_cast<E>(0)) const {
    const auto stored = env_.prefs->text(key);
    if (!stored) return fallback;
    return fromText<E>(*stored).value_or(fallback);
  }
  [[nodiscard]] std::string readServerURL() const;
  [[nodiscard]] double readTextScale() const;
  static ThemeValue standardTheme();

  void refreshDerived();
  [[nodiscard]] ThemeValue computeTheme() const;
  void setDockBadge(QString badge);

  Result<ClientPtr> makeClient();
  void refreshPass(const ChangedKinds& kinds);
  // True when someone the model shows is online now and was not at their last read, or the other
  // way round.
  [[nodiscard]] bool presenceMoved() const;
  // Tells every state, in their order: the workspace is left, the session ends.
  void tellStates(void (FeatureState::*event)());
  // The other screens' reload hooks; their areas fill them.
  // A reset's reload runs for the workspace being left: it must not move the selection.
  bool resetting_ = false;
  // A session check is on its way; the offline reports meanwhile ask no second one.
  bool confirming_ = false;
  // Until releaseLive(): the workspace whose live connection waits, if any.
  bool liveHeld_ = false;
  std::optional<std::string> heldLive_;
  // A refresh is running; what is asked meanwhile waits in queuedKinds_ for its next pass.
  bool refreshing_ = false;
  ChangedKinds queuedKinds_;
  // The feature states, in the order they are refreshed and told.
  std::vector<FeatureState*> states_;
  // The recipes, and beside each the state made from it (none until its first need). Made from
  // const reads too (a title asked about a page makes the docs' state): the registry is not
  // part of what the model shows.
  mutable std::vector<StateRecipe> recipes_;
  mutable std::vector<std::unique_ptr<FeatureState>> made_;
  mutable std::vector<bool> making_;
  // The states made now join without reading: a reload follows at once and reads them.
  bool joinQuietly_ = false;
  FeatureState* makeState(const QMetaObject& type) const;
  // Makes the states that answer for a place, a space or a part before they are asked.
  void makeFor(const Destination& d) const;
  void makeFor(AppSpace space) const;
  void makeFor(Focus::Kind part) const;
  void makeWhere(const std::function<bool(const StateRecipe&)>& needed) const;
  FeatureState* makeAt(std::size_t index) const;
  [[nodiscard]] std::size_t rankOf(const FeatureState& state) const;
  static void keptByCpp(QObject* object);

  AppEnv env_;  // first: the fields' initial values read it
  [[nodiscard]] const std::string& clientURL() const { return m_clientURL; }
  void setClientURL(std::string value) {
    if (assign(m_clientURL, std::move(value), face_clientURL)) Q_EMIT clientURLChanged();
  }
  Q_SIGNAL void clientURLChanged();

  [[nodiscard]] const LastInMap& lastIn() const { return m_lastIn; }
  void setLastIn(LastInMap value) {
    if (assign(m_lastIn, std::move(value), face_lastIn)) Q_EMIT lastInChanged();
  }
  Q_SIGNAL void lastInChanged();

  [[nodiscard]] const BridgePtr& bridge() const { return m_bridge; }
  void setBridge(BridgePtr value) {
    m_bridge = std::move(value);
    face_bridge.update(m_bridge);
    Q_EMIT bridgeChanged();
  }
  Q_SIGNAL void bridgeChanged();

  [[nodiscard]] const ThemeValue& workspaceTheme() const;
  void setWorkspaceTheme(ThemeValue value);
  Q_SIGNAL void workspaceThemeChanged();

  // The fields, in their fixed order: initial values are read in it while the model is made
  // (preferences included); no effect runs then.
  ClientPtr m_client{};
  [[no_unique_address]] app::QmlValue<ClientPtr> face_client;
  std::string m_clientURL{};
  [[no_unique_address]] app::QmlValue<std::string> face_clientURL;
  std::optional<OnboardingRoute> m_route{};
  [[no_unique_address]] app::QmlValue<std::optional<OnboardingRoute>> face_route;
  OptText m_pendingJoinCode{};
  [[no_unique_address]] app::QmlValue<OptText> face_pendingJoinCode;
  ImageCacheMap m_imageCache{};
  std::optional<SessionInfo> m_session{};
  [[no_unique_address]] app::QmlValue<std::optional<SessionInfo>> face_session;
  OptText m_workspaceId{};
  [[no_unique_address]] app::QmlValue<OptText> face_workspaceId;
  std::int64_t m_reloads = 0;
  [[no_unique_address]] app::QmlValue<std::int64_t> face_reloads;
  vusk::LiveStatus m_liveStatus = vusk::LiveStatus::offline;
  [[no_unique_address]] app::QmlValue<vusk::LiveStatus> face_liveStatus;
  std::optional<Destination> m_selection{};
  [[no_unique_address]] app::QmlValue<std::optional<Destination>> face_selection;
  AppSpace m_space = AppSpace::chat;
  [[no_unique_address]] app::QmlValue<AppSpace> face_space;
  LastInMap m_lastIn{};
  [[no_unique_address]] app::QmlValue<LastInMap> face_lastIn;
  OptText m_errorMessage{};
  [[no_unique_address]] app::QmlValue<OptText> face_errorMessage;
  std::optional<app::SettingsPage> m_settingsPage{};
  [[no_unique_address]] app::QmlValue<std::optional<app::SettingsPage>> face_settingsPage;
  bool m_timeZoneSynced = false;
  ObjectRef m_modal{};
  [[no_unique_address]] app::QmlValue<ObjectRef> face_modal;
  std::optional<AppRequest> m_request{};
  [[no_unique_address]] app::QmlValue<std::optional<AppRequest>> face_request;
  std::vector<Destination> m_backStack{};
  [[no_unique_address]] app::QmlValue<std::vector<Destination>> face_backStack;
  std::vector<Destination> m_forwardStack{};
  [[no_unique_address]] app::QmlValue<std::vector<Destination>> face_forwardStack;
  bool m_walkingHistory = false;
  std::string m_serverURL = readServerURL();
  [[no_unique_address]] app::QmlValue<std::string> face_serverURL;
  OptText m_personalThemeCode = env_.prefs->text("theme.personalCode");
  [[no_unique_address]] app::QmlValue<OptText> face_personalThemeCode;
  double m_textScale = readTextScale();
  [[no_unique_address]] app::QmlValue<double> face_textScale;
  NotifierPtr m_notifier{};
  BridgePtr m_bridge{};
  [[no_unique_address]] app::QmlValue<BridgePtr> face_bridge;
  app::Appearance m_appearance = readEnum<app::Appearance>("appearance");
  [[no_unique_address]] app::QmlValue<app::Appearance> face_appearance;
  bool m_systemDark = env_.systemDark();
  [[no_unique_address]] app::QmlValue<bool> face_systemDark;
  bool m_isAdmin = false;
  [[no_unique_address]] app::QmlValue<bool> face_isAdmin;
  OptText m_themeDraft{};
  [[no_unique_address]] app::QmlValue<OptText> face_themeDraft;
  // The record fields and the theme in force (SessionCore.cpp).
  struct Records;
  std::unique_ptr<Records> records_;
  bool inApp_ = false;
  QString dockBadge_;

  // ---------------------------------------------------------------------------------------------
  // Links (SessionCore+Links.cpp)

 public:
  // Turns one of the app's links into state; never fails. The text is read as written.
  void handle(std::string_view linkText);
  Q_INVOKABLE void handleLink(const QString& text) { handle(str(text)); }
  // "page", "task", "project", "channel" or "person" and an id; any other kind does nothing.
  void openRef(std::string_view kind, const std::string& id);
  // The calls area opens the pre-join window from "event" and "at".
  void openCallLink(const Link& link);
  // Asks for the pop-out chat window of a channel, or for the open one to come up: a window
  // request the program serves (chatWindowRequested).
  Q_INVOKABLE void openChatWindow(const QString& channelId) {
    Q_EMIT chatWindowRequested(str(channelId));
  }
  Q_SIGNAL void chatWindowRequested(const std::string& channelId);
  // The e-mail start the screen just made for the current server; a sign-in link is taken
  // only after one (see handle).
  void noteEmailStart();
  // Hands an address to the person's browser (the environment's seam).
  [[nodiscard]] const UrlOpener& urlOpener() const { return env_.openUrl; }
  // The failure text the sign-in and onboarding steps show.
  static std::string failureText(const CoreError& error);

  // ---------------------------------------------------------------------------------------------
  // Onboarding routing and images (SessionCore+Session.cpp)

  // After joining, accepting, restoring or creating a workspace.
  void entered(const std::string& workspaceId);
  void cancelOnboarding();
  Q_INVOKABLE void enteredWorkspace(const QString& id) { entered(str(id)); }
  Q_INVOKABLE void setJoinCode(const QString& code) { setPendingJoinCode(optStr(code)); }
  // An image by its id, decoded and kept for the model's life; none without one.
  QCoro::Task<std::optional<QImage>> image(OptText imageId);
  // The new image's id, or none (the banner tells why).
  QCoro::Task<OptText> uploadImage(std::string bytes);

  // ---------------------------------------------------------------------------------------------
  // The time zone check of the refresh (SessionCore+Reload.cpp)

  // Sends the device's zone when the person's profile has another one.
  void syncTimeZone();

 private:
  // Marks a sign-out the core could not finish: the next start finishes it first.
  static constexpr std::string_view kSignOutPending = "session.signOutPending";
  QCoro::Task<> signInWithLink(std::string token);
  [[nodiscard]] std::int64_t nowSeconds() const;
  struct EmailStart {
    std::string server;
    std::int64_t at = 0;
  };
  std::optional<EmailStart> emailStart_;
};

namespace detail {

// Whether the model still has the client and the workspace an action began with. Compared by
// owner, so a new client made at the old one's address is still another.
inline bool stillAt(const SessionCore& model, const SessionCore::Origin& from) {
  return !from.client.owner_before(model.client()) && !model.client().owner_before(from.client) &&
         model.workspaceId() == from.workspace;
}

}  // namespace detail

template <class T>
QCoro::Task<SessionCore::Attempted<T>> SessionCore::attempt(Op<T> op, FailureText failure) {
  QPointer<SessionCore> self(this);
  const Origin from = origin();
  auto pending = attemptFrom(from, std::move(op), failure);
  auto answer = co_await pending;
  // An answer that lands after the person left the client or workspace is no longer theirs.
  if (!self || !detail::stillAt(*self, from)) co_return std::nullopt;
  co_return answer;
}

VUSK_COROUTINE_FRAMES_BEGIN
template <class Make>
requires std::is_invocable_v<Make&, const VuskClient&, const std::string&>
    QCoro::Task<SessionCore::Attempted<SessionCore::MadeValue<Make>>> SessionCore::attempt(
        Make make) {
  if (!m_client || !m_workspaceId) co_return std::nullopt;
  auto pending = attempt(std::invoke(make, *m_client, *m_workspaceId));
  auto answer = co_await pending;
  co_return answer;
}
VUSK_COROUTINE_FRAMES_END

template <class T>
QCoro::Task<SessionCore::Attempted<T>> SessionCore::attemptFrom(Origin from, Op<T> op,
                                                                FailureText failure) {
  // Weak: a task still waiting when the program ends is never resumed, and its frame must not keep
  // the client (and with it the open cache) alive past the model.
  QPointer<SessionCore> self(this);
  auto pending = onMain(std::move(op));
  auto result = co_await pending;
  Attempted<T> answer;
  if (!result) {
    if (self && detail::stillAt(*self, from)) self->setErrorMessage(failure(result.error()));
    co_return answer;
  }
  // One named value for every return: GCC 12 loses a coroutine's end when the branches of an
  // if constexpr return different temporaries.
  if constexpr (std::is_void_v<T>)
    answer.emplace();
  else
    answer.emplace(std::move(*result));
  co_return answer;
}

VUSK_COROUTINE_FRAMES_BEGIN
template <class Make>
requires std::is_invocable_v<Make&, const VuskClient&, const std::string&>
    QCoro::Task<SessionCore::Attempted<SessionCore::MadeValue<Make>>> SessionCore::attemptFrom(
        Origin from, Make make) {
  using Value = MadeValue<Make>;
  std::optional<Op<Value>> op;
  // Made before the wait, so that the frame holds the client only weakly while it waits.
  if (const auto client = from.client.lock(); client && from.workspace)
    op.emplace(std::invoke(make, *client, *from.workspace));
  if (!op) co_return std::nullopt;
  auto pending = attemptFrom(std::move(from), std::move(*op));
  auto answer = co_await pending;
  co_return answer;
}
VUSK_COROUTINE_FRAMES_END

}  // namespace vusk::app

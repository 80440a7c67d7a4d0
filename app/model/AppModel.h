#pragma once
// The session core, confined to the main thread: the client and the session, the workspace
// choice, the selection, the space and the history, the error banner, the theme, the
// preferences, sign-in and onboarding routing, and the registry of the feature states. Its
// stored fields come from the tables of app/model/AppModelFields.h; each section of operations
// below is defined in its own source (app/model/AppModel+<Area>.cpp). The header names the
// records it holds without their definitions, so that including it costs the features little.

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

#include "app/model/AppModelFields.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/OnMain.h"
#include "app/model/QmlFace.h"
#include "app/model/Routing.h"
#include "app/services/AppEnv.h"
#include "core/change_kinds.h"
#include "core/op.h"
#include "protocol/coroutine_frames.h"
#include "protocol/sync/session_info.h"

class QQmlEngine;
class QJSEngine;
class QQmlPropertyMap;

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

namespace vusk::app {

struct Link;

class LiveBridge;
class Notifier;

class AppModel : public QObject {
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
  explicit AppModel(AppEnv env, QObject* parent = nullptr);
  ~AppModel() override;

  // QML's singleton is the instance the app or a test installed; QML never owns it.
  static AppModel* create(QQmlEngine*, QJSEngine*);
  static void install(AppModel* model);

  VUSK_APP_MODEL_FIELDS(VUSK_FIELD_PUBLIC)
  VUSK_APP_MODEL_RECORD_FIELDS(VUSK_FIELD_DECLARE_PUBLIC)

  // ---------------------------------------------------------------------------------------------
  // State: derived values (AppModel.cpp)

  Q_PROPERTY(bool inApp READ inApp NOTIFY inAppChanged)
  Q_PROPERTY(QVariant theme READ qmlTheme NOTIFY themeChanged)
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
  [[nodiscard]] QVariant qmlTheme() const;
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
  // Client lifecycle and session (AppModel+Session.cpp)

  // The client for the current server address, a new one when the address changed.
  Result<ClientPtr> freshClient();
  void open(const SessionInfo& session);
  void select(const std::string& workspaceId);
  void signOut();
  // The live connection went offline: asks the server whether the session still holds, and
  // signs out, saying so, when it was refused.
  QCoro::Task<> confirmSession();

  // ---------------------------------------------------------------------------------------------
  // Reload from the cache (AppModel+Reload.cpp)

  // Re-reads everything the model shows: after a selection, workspace or session change.
  void reload();
  // Re-reads what the changed kinds of record feed; the live bridge calls it per change.
  void refresh(const ChangedKinds& changed);
  // Adds a feature's state to the registry, after those already there; the model does not own
  // it. Added to an open workspace, it reads it at once. A state leaves when it goes.
  void addState(FeatureState& state);
  void removeState(FeatureState& state);
  // The state of the given type in the registry, or none.
  template <class S>
  [[nodiscard]] S* state() const {
    for (FeatureState* s : states_)
      if (auto* found = qobject_cast<S*>(s)) return found;
    return nullptr;
  }
  [[nodiscard]] FeatureState* stateAt(StateKey key) const;
  // Every state under its name, for QML: AppModel.states.<name>; the one way to the state of a
  // feature the table of app/model/FeatureState.h does not name.
  Q_PROPERTY(QObject* states READ statesByName CONSTANT)
  [[nodiscard]] QObject* statesByName() const;
  // QML's way to each feature's state: AppModel.inbox, AppModel.chat, ...
#define VUSK_STATE_PROPERTY(name) Q_PROPERTY(QObject* name READ name##State NOTIFY statesChanged)
  VUSK_FEATURE_STATES(VUSK_STATE_PROPERTY)
#undef VUSK_STATE_PROPERTY
#define VUSK_STATE_GETTER(name) \
  [[nodiscard]] QObject* name##State() const { return stateAt(StateKey::name); }
  VUSK_FEATURE_STATES(VUSK_STATE_GETTER)
#undef VUSK_STATE_GETTER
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
  // Navigation, spaces and history (AppModel+Navigation.cpp)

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
  template <class Make>
  using MadeValue = OpValue<std::invoke_result_t<Make&, const VuskClient&, const std::string&>>;

  // Every action awaits its operation here, on the main thread: a failure's text goes to the
  // error banner, and an answer that arrives after the person left the call's workspace (or
  // its server) is dropped unseen.
  template <class T>
  QCoro::Task<Attempted<T>> attempt(Op<T> op, FailureText failure = &AppModel::describe);
  // The same for an operation made from the client and the current workspace id; without
  // them nothing is made and the answer is nothing.
  template <class Make>
  requires std::is_invocable_v<Make&, const VuskClient&, const std::string&>
      QCoro::Task<Attempted<MadeValue<Make>>> attempt(Make make);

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
                                        FailureText failure = &AppModel::describe);
  template <class Make>
  requires std::is_invocable_v<Make&, const VuskClient&, const std::string&>
      QCoro::Task<Attempted<MadeValue<Make>>> attemptFrom(Origin from, Make make);

  // One core call with the client and the current workspace id, for the actions that post it.
  using Body = std::function<Op<void>(const VuskClient&, const std::string& workspaceId)>;
  // Posts the attempt of one such call: it starts after the caller returns and ends on its own.
  void fireAndForget(Body body);

  // ---------------------------------------------------------------------------------------------
  // The actions QML calls (AppModel+Qml.cpp): texts as QString, records as gadgets or maps. Those
  // with an outcome give a task QML can `then`; the others post their work and return.

  Q_INVOKABLE void select(const QString& workspaceId) { select(workspaceId.toStdString()); }
  Q_INVOKABLE void signOutNow() { signOut(); }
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
  // Tells every state, in their order: the workspace is left, the session ends.
  void tellStates(void (FeatureState::*event)());
  // The other screens' reload hooks; their areas fill them.
  // A reset's reload runs for the workspace being left: it must not move the selection.
  bool resetting_ = false;
  // A session check is on its way; the offline reports meanwhile ask no second one.
  bool confirming_ = false;
  // A refresh is running; what is asked meanwhile waits in queuedKinds_ for its next pass.
  bool refreshing_ = false;
  ChangedKinds queuedKinds_;
  // The feature states, in the order they are refreshed and told, and by name for QML (the
  // first state of each name).
  std::vector<FeatureState*> states_;
  QQmlPropertyMap* statesByName_ = nullptr;
  void nameStates();

  AppEnv env_;  // first: the fields' initial values read it
  VUSK_APP_MODEL_FIELDS(VUSK_FIELD_PRIVATE)
  VUSK_APP_MODEL_RECORD_FIELDS(VUSK_FIELD_DECLARE_PRIVATE)
  VUSK_APP_MODEL_FIELDS(VUSK_FIELD_STORAGE)
  // The record fields and the theme in force (AppModel.cpp).
  struct Records;
  std::unique_ptr<Records> records_;
  bool inApp_ = false;
  QString dockBadge_;

  // ---------------------------------------------------------------------------------------------
  // Links (AppModel+Links.cpp)

 public:
  // Turns one of the app's links into state; never fails. The text is read as written.
  void handle(std::string_view linkText);
  Q_INVOKABLE void handleLink(const QString& text) { handle(text.toStdString()); }
  // "page", "task", "project", "channel" or "person" and an id; any other kind does nothing.
  void openRef(std::string_view kind, const std::string& id);
  // The calls area opens the pre-join window from "event" and "at".
  void openCallLink(const Link& link);
  // The e-mail start the screen just made for the current server; a sign-in link is taken
  // only after one (see handle).
  void noteEmailStart();
  // Hands an address to the person's browser (the environment's seam).
  [[nodiscard]] const UrlOpener& urlOpener() const { return env_.openUrl; }
  // The failure text the sign-in and onboarding steps show.
  static std::string failureText(const CoreError& error);

  // ---------------------------------------------------------------------------------------------
  // Onboarding routing and images (AppModel+Session.cpp)

  // After joining, accepting, restoring or creating a workspace.
  void entered(const std::string& workspaceId);
  void cancelOnboarding();
  Q_INVOKABLE void enteredWorkspace(const QString& id) { entered(id.toStdString()); }
  Q_INVOKABLE void cancelOnboardingNow() { cancelOnboarding(); }
  Q_INVOKABLE void setJoinCode(const QString& code) {
    setPendingJoinCode(code.isEmpty() ? OptText{} : OptText(code.toStdString()));
  }
  // An image by its id, decoded and kept for the model's life; none without one.
  QCoro::Task<std::optional<QImage>> image(OptText imageId);
  // The new image's id, or none (the banner tells why).
  QCoro::Task<OptText> uploadImage(std::string bytes);

  // ---------------------------------------------------------------------------------------------
  // The time zone check of the refresh (AppModel+Reload.cpp)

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
inline bool stillAt(const AppModel& model, const AppModel::Origin& from) {
  return !from.client.owner_before(model.client()) && !model.client().owner_before(from.client) &&
         model.workspaceId() == from.workspace;
}

}  // namespace detail

template <class T>
QCoro::Task<AppModel::Attempted<T>> AppModel::attempt(Op<T> op, FailureText failure) {
  QPointer<AppModel> self(this);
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
    QCoro::Task<AppModel::Attempted<AppModel::MadeValue<Make>>> AppModel::attempt(Make make) {
  if (!m_client || !m_workspaceId) co_return std::nullopt;
  auto pending = attempt(make(*m_client, *m_workspaceId));
  auto answer = co_await pending;
  co_return answer;
}
VUSK_COROUTINE_FRAMES_END

template <class T>
QCoro::Task<AppModel::Attempted<T>> AppModel::attemptFrom(Origin from, Op<T> op,
                                                          FailureText failure) {
  // Weak: a task still waiting when the program ends is never resumed, and its frame must not keep
  // the client (and with it the open cache) alive past the model.
  QPointer<AppModel> self(this);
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
    QCoro::Task<AppModel::Attempted<AppModel::MadeValue<Make>>> AppModel::attemptFrom(Origin from,
                                                                                      Make make) {
  using Value = MadeValue<Make>;
  std::optional<Op<Value>> op;
  // Made before the wait, so that the frame holds the client only weakly while it waits.
  if (const auto client = from.client.lock(); client && from.workspace)
    op.emplace(make(*client, *from.workspace));
  if (!op) co_return std::nullopt;
  auto pending = attemptFrom(std::move(from), std::move(*op));
  auto answer = co_await pending;
  co_return answer;
}
VUSK_COROUTINE_FRAMES_END

}  // namespace vusk::app

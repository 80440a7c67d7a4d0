/*
 * Starts the app's model, holds the record fields whose types its header only names, and works out
 * the values derived from them. The constructor sets the derived state first, then makes the
 * client, finishes a sign-out left pending, and only then opens a saved session. After that,
 * control runs through the setters: each setter of a derived input ends in refreshDerived(), which
 * recomputes inApp_ and the theme, while the store functions also write the preference. QML
 * reaches the one installed instance through create(). The error functions at the end turn a
 * CoreError into the text the banner or the sign-in steps show.
 */
#include "app/model/SessionCore.h"

#include <qcoro/qcoroqml.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QMetaObject>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/kit/LayoutScale.h"
#include "app/kit/Theme.h"
#include "app/model/Gadgets.h"
#include "app/model/LiveBridge.h"
#include "app/services/Notifier.h"
#include "core/chat.h"
#include "core/lib.h"
#include "core/people.h"
#include "core/sidebar.h"
#include "core/theme.h"

namespace vusk::app {

namespace {

// A QPointer, so it becomes null when the installed model is destroyed and create() then returns
// null, not a dangling pointer.
QPointer<SessionCore>& installedModel() {
  static QPointer<SessionCore> model;
  return model;
}

}  // namespace

// Lives behind records_ because the header only forward-declares these types, and a by-value
// member needs the full definition. Each stored field has a face beside it that gives QML its view
// of the value.
struct SessionCore::Records {
  std::optional<vusk::Sidebar> m_sidebar{};
  [[no_unique_address]] app::QmlValue<std::optional<vusk::Sidebar>> face_sidebar;
  std::vector<MemberRecord> m_members{};
  [[no_unique_address]] app::QmlValue<std::vector<MemberRecord>> face_members;
  std::optional<NotifyPrefsRecord> m_notifyPrefs{};
  [[no_unique_address]] app::QmlValue<std::optional<NotifyPrefsRecord>> face_notifyPrefs;
  ThemeValue m_workspaceTheme = standardTheme();
  [[no_unique_address]] app::QmlValue<ThemeValue> face_workspaceTheme;
  // The theme in force, a derived value: refreshDerived() replaces it after the constructor's
  // first computation. It has no face because QML reads it directly through theme().
  ThemeValue theme;
};

const std::optional<vusk::Sidebar>& SessionCore::sidebar() const { return records_->m_sidebar; }
void SessionCore::setSidebar(std::optional<vusk::Sidebar> value) {
  // Signals only when assign reports a change. Neither inApp nor the theme depends on the sidebar,
  // members or notification preferences, so these setters do not run refreshDerived().
  if (assign(records_->m_sidebar, std::move(value), records_->face_sidebar))
    Q_EMIT sidebarChanged();
}
QVariant SessionCore::qml_sidebar() const {
  return records_->face_sidebar.qml(records_->m_sidebar);
}

const std::vector<MemberRecord>& SessionCore::members() const { return records_->m_members; }
void SessionCore::setMembers(std::vector<MemberRecord> value) {
  if (assign(records_->m_members, std::move(value), records_->face_members))
    Q_EMIT membersChanged();
}
KeyedList* SessionCore::qml_members() const {
  return records_->face_members.model(records_->m_members);
}

const std::optional<NotifyPrefsRecord>& SessionCore::notifyPrefs() const {
  return records_->m_notifyPrefs;
}
void SessionCore::setNotifyPrefs(std::optional<NotifyPrefsRecord> value) {
  if (assign(records_->m_notifyPrefs, std::move(value), records_->face_notifyPrefs))
    Q_EMIT notifyPrefsChanged();
}
QVariant SessionCore::qml_notifyPrefs() const {
  return records_->face_notifyPrefs.qml(records_->m_notifyPrefs);
}

auto SessionCore::workspaceTheme() const -> const ThemeValue& { return records_->m_workspaceTheme; }
void SessionCore::setWorkspaceTheme(ThemeValue value) {
  ThemeValue old;
  const bool changed =
      assign(records_->m_workspaceTheme, std::move(value), records_->face_workspaceTheme, &old);
  if (changed) Q_EMIT workspaceThemeChanged();
  // Runs for an equal value too; refreshDerived() does its own comparison before it signals.
  derivedInputSet(changed, old);
}

SessionCore::SessionCore(AppEnv env, QObject* parent)
    : QObject(parent),
      env_(std::move(env)),
      m_notifier(std::make_shared<Notifier>()),
      records_(std::make_unique<Records>()) {
  // The fields took their initial values (preferences included) in declaration order.
  kit::LayoutScale::shared().setValue(m_textScale);
  notifier()->model = this;
  inApp_ = false;
  // Must be set before open() below: select() reads it to decide between starting the live
  // connection and only noting the workspace in heldLive_.
  liveHeld_ = env_.holdLive;
  // Stored without a signal, as the baseline that later refreshDerived() calls compare with.
  records_->theme = computeTheme();
  // A space shown makes the states it shows.
  connect(this, &SessionCore::spaceChanged, this, [this] { makeFor(m_space); });

  auto made = makeClient();
  if (!made) {
    // The model stays alive without a client: the banner tells why, and no session is opened.
    setErrorMessage(describe(made.error()));
    return;
  }
  const auto& client = *made;
  if (env_.prefs->flag(kSignOutPending).value_or(false)) {
    // The stored session must not reopen before the sign-out it outlived is done.
    if (auto done = client->signOut(); !done) {
      setErrorMessage(describe(done.error()));
      // The flag stays set, so the next start tries the sign-out again, and the saved session is
      // not opened in this one.
      return;
    }
    env_.prefs->remove(kSignOutPending);
  }
  if (auto saved = client->savedSession()) open(*saved);
}

// The states go while the model's fields and records_ still exist; members are destroyed only
// after this body has run.
SessionCore::~SessionCore() { dropStates(); }

SessionCore* SessionCore::create(QQmlEngine*, QJSEngine*) {
  // The actions' tasks are QML values; their type is made known once per process.
  static const bool tasksKnown = (QCoro::Qml::registerTypes(), true);
  (void)tasksKnown;
  // Null when nothing is installed or the installed model is gone; keptByCpp() accepts that.
  SessionCore* model = installedModel().data();
  keptByCpp(model);
  return model;
}

void SessionCore::install(SessionCore* model) { installedModel() = model; }

// Without this mark the QML engine may take ownership of an object handed to it and delete it,
// although C++ code owns it.
void SessionCore::keptByCpp(QObject* object) {
  if (object != nullptr) QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
}

std::string SessionCore::defaultServer() const {
  return env_.info.vuskServer.empty() ? env_.info.hostedServer : env_.info.vuskServer;
}

std::optional<MemberRecord> SessionCore::me() const {
  for (const auto& m : members())
    if (m.isMe) return m;
  return std::nullopt;
}

// None has two causes: no current workspace, or a session that lists no setup for it.
// refreshDerived() reads the second as a workspace already set up.
std::optional<SetupRecord> SessionCore::setup() const {
  if (!m_session || !m_workspaceId) return std::nullopt;
  for (const auto& s : m_session->setups)
    if (s.workspaceId == *m_workspaceId) return s;
  return std::nullopt;
}

std::optional<WorkspaceInfo> SessionCore::workspace() const {
  if (!m_session || !m_workspaceId) return std::nullopt;
  for (const auto& w : m_session->workspaces)
    if (w.id == *m_workspaceId) return w;
  return std::nullopt;
}

const SessionCore::ThemeValue& SessionCore::theme() const { return records_->theme; }

void SessionCore::systemAppearanceChanged() { setSystemDark(env_.systemDark()); }

// ---------------------------------------------------------------------------------------------
// Derived values: kept, and announced only when they differ.

void SessionCore::refreshDerived() {
  // A setup record blocks inApp only while it has a step: no record gives true, a record without a
  // step gives true, a record with one gives false, provided the other conditions hold.
  const auto s = setup();
  const bool inApp =
      m_session && m_workspaceId && !m_route && !m_pendingJoinCode && (!s || !s->step.has_value());
  if (inApp != inApp_) {
    inApp_ = inApp;
    // Emitted before the theme is recomputed, so a slot connected here may still read the previous
    // theme.
    Q_EMIT inAppChanged();
  }
  auto theme = computeTheme();
  if (!(theme == records_->theme)) {
    records_->theme = std::move(theme);
    Q_EMIT themeChanged();
  }
}

SessionCore::ThemeValue SessionCore::standardTheme() { return kit::Theme::standard(); }

// The first code that parses wins, the draft before the personal one, and is rendered in the
// wanted appearance. With a rejected draft and a valid personal code, the personal theme shows.
// The workspace theme is used only when neither gives a theme.
SessionCore::ThemeValue SessionCore::computeTheme() const {
  const bool wantDark = m_appearance == app::Appearance::dark ||
                        (m_appearance == app::Appearance::system && m_systemDark);
  // A code the core rejects is passed over; the stored code stays as it is.
  for (const auto* code : {&m_themeDraft, &m_personalThemeCode})
    if (*code)
      if (auto record = themeFromCode(**code)) return kit::Theme::inAppearance(*record, wantDark);
  // Only a light workspace theme is converted, and only when dark is wanted; a dark one stays dark
  // even in light appearance. If no dark variant can be made, the theme is returned unchanged.
  if (wantDark && !workspaceTheme().isDark())
    if (auto dark = themeDark(workspaceTheme().code().toStdString())) return kit::Theme(*dark);
  return workspaceTheme();
}

QCoro::Task<> SessionCore::setWorkspaceTheme(OptText code) {
  // The model may be destroyed during the wait, so it is reached through this pointer afterwards.
  // An empty answer means a failure or a workspace left meanwhile, and neither reloads.
  QPointer<SessionCore> self(this);
  auto pending = attempt(&VuskClient::setWorkspaceTheme, code);
  const auto done = co_await pending;
  if (done && self) self->reload();
}

void SessionCore::setDockBadge(QString badge) {
  if (badge == dockBadge_) return;
  dockBadge_ = std::move(badge);
  Q_EMIT dockBadgeChanged();
}

// ---------------------------------------------------------------------------------------------
// Preferences: each written on every assignment of its field.

std::string SessionCore::readServerURL() const {
  return env_.prefs->text("serverURL").value_or(defaultServer());
}

double SessionCore::readTextScale() const {
  // Every length is multiplied by it: a stored value that is not finite or lies outside the
  // text-size range would draw nothing usable, so it reads as the normal size.
  const double stored = env_.prefs->number("textScale").value_or(1.0);
  // Both bounds are included, and a value outside is replaced, not clamped: 0.85 and 2.0 are kept,
  // while 2.5 reads as 1.0.
  return std::isfinite(stored) && stored >= 0.85 && stored <= 2.0 ? stored : 1.0;
}

// The store functions ignore their arguments and write the field itself, which the setter has
// already assigned. They also run when the value did not change.
void SessionCore::storeServerURL(bool, const std::string&) {
  env_.prefs->setText("serverURL", m_serverURL);
}
void SessionCore::storePersonalThemeCode(bool, const OptText&) {
  env_.prefs->setText("theme.personalCode", m_personalThemeCode);
  refreshDerived();
}
void SessionCore::storeTextScale(bool, const double&) {
  env_.prefs->setNumber("textScale", m_textScale);
  // The constructor makes the same call, because initial field values run no store function.
  kit::LayoutScale::shared().setValue(m_textScale);
}
void SessionCore::storeAppearance(bool, const app::Appearance&) {
  env_.prefs->setText("appearance", std::string(text(m_appearance)));
  refreshDerived();
}

// The client and workspace are read when the posted call runs, not when it is posted. With this as
// the context object, Qt drops the call if the model is destroyed first.
void SessionCore::fireAndForget(Body body) {
  // Posted, so it starts after the caller has returned; the task ends on its own.
  QMetaObject::invokeMethod(
      this, [this, body = std::move(body)]() mutable { (void)attempt(std::move(body)); },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// Error texts: the full debug rendering of the core's error.

namespace {

// Escapes quotes, backslashes, newlines and carriage returns, so a message stays on one line
// inside its quotes. Other bytes pass unchanged, which keeps UTF-8 text intact.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string SessionCore::failureText(const CoreError& error) {
  // The HTTP client's words name the whole request ("error sending request for url
  // (http://host/v1/auth/email/start)"); the person knows the server by the address they gave.
  constexpr std::string_view kRequest = " for url (";
  const std::string& message = error.message();
  const auto request = message.find(kRequest);
  // Any other kind of error, or a network message that names no request, keeps the error's own
  // text.
  if (!error.is<CoreError::Network>() || request == std::string::npos) return error.text();
  std::string_view address = std::string_view(message).substr(request + kRequest.size());
  address = address.substr(0, std::min(address.find("/v1/"), address.rfind(')')));
  return "can't reach the server: " + std::string(address);
}

// The default failure text for attempt() and attemptFrom(). A network error with the message
// timeout reads VuskCore.CoreError.Network(message: "timeout").
std::string SessionCore::describe(const CoreError& error) {
  const std::string prefix = "VuskCore.CoreError.";
  switch (error.kind()) {
    case CoreError::Kind::Network:
      return prefix + "Network(message: " + quoted(error.message()) + ")";
    case CoreError::Kind::Server:
      // The one refusal a person can mend by themselves: said so, not in the server's terms.
      if (error.get_if<CoreError::Server>()->status == 413)
        return "This is too large to send. Make it shorter, or send it in parts or as a file.";
      return prefix +
             "Server(status: " + std::to_string(error.get_if<CoreError::Server>()->status) +
             ", message: " + quoted(error.message()) + ")";
    case CoreError::Kind::NotSignedIn:
      return prefix + "NotSignedIn";
    case CoreError::Kind::Storage:
      return prefix + "Storage(message: " + quoted(error.message()) + ")";
    case CoreError::Kind::Invalid:
      return prefix + "Invalid(message: " + quoted(error.message()) + ")";
  }
  // Reached only for a kind outside the cases above; the function must still return a string.
  return prefix;
}

}  // namespace vusk::app

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <utility>

#include "app/model/FeatureState.h"
#include "app/model/LiveBridge.h"
#include "app/model/OnMain.h"
#include "app/model/SessionCore.h"
#include "app/services/ImageCache.h"
#include "app/services/Notifier.h"
#include "core/held_token.h"
#include "core/lib.h"
#include "core/people.h"
#include "core/sidebar.h"

namespace vusk::app {

Result<SessionCore::ClientPtr> SessionCore::makeClient() {
  if (m_client) return m_client;
  const std::string folder = QDir(QString::fromStdString(env_.info.dataRoot))
                                 .filePath(QString::fromStdString(env_.info.dataFolderName()))
                                 .toStdString();
  auto made = env_.makeClient(m_serverURL, folder);
  if (!made) return std::unexpected(made.error());
  setClientURL(m_serverURL);
  auto bridge = std::make_shared<LiveBridge>(this);
  (*made)->setListener(bridge);
  setBridge(std::move(bridge));
  setClient(*made);
  return m_client;
}

Result<SessionCore::ClientPtr> SessionCore::freshClient() {
  if (m_client && m_clientURL == m_serverURL) return m_client;
  if (m_client) m_client->stopLive();
  setClient(nullptr);
  return makeClient();
}

void SessionCore::open(const SessionInfo& session) {
  setSession(session);
  const auto last = env_.prefs->text("workspace.last");
  if (!m_session->workspaces.empty()) {
    const WorkspaceInfo* picked = &m_session->workspaces.front();
    for (const auto& w : m_session->workspaces)
      if (last && w.id == *last) {
        picked = &w;
        break;
      }
    if (m_route) setRoute(std::nullopt);
    select(std::string(picked->id));
    return;
  }
  setRoute(m_pendingJoinCode ? std::nullopt : std::optional(OnboardingRoute::pick));
}

void SessionCore::select(const std::string& id) {
  if (!m_workspaceId || *m_workspaceId != id) {
    if (m_workspaceId) leavingWorkspace();
    // The reset's reload still sees the workspace being left; it must not move the selection.
    resetting_ = true;
    setNotifyPrefs(std::nullopt);
    setTimeZoneSynced(false);
    if (m_settingsPage) setSettingsPage(std::nullopt);
    setSelection(std::nullopt);
    setLastIn({});
    if (m_space != AppSpace::chat) setSpace(AppSpace::chat);
    setBackStack({});
    setForwardStack({});
    resetting_ = false;
  }
  setWorkspaceId(id);
  env_.prefs->setText("workspace.last", id);
  reload();
  if (liveHeld_) {
    heldLive_ = id;
  } else if (m_client) {
    (void)m_client->startLive(id);
  }
  if (const auto s = setup(); s && s->step) return;
  if (!notifier()->asked) notifier()->requestPermission();
}

void SessionCore::releaseLive() {
  if (!liveHeld_) return;
  liveHeld_ = false;
  const auto held = std::exchange(heldLive_, std::nullopt);
  // A workspace left or a session ended meanwhile has no connection to start.
  if (held && m_client && m_session && m_workspaceId == held) (void)m_client->startLive(*held);
}

void SessionCore::signOut() {
  tellStates(&FeatureState::beforeSignOut);
  if (m_client) {
    if (auto done = m_client->signOut(); !done) {
      // Signed out here all the same; the stored session is dropped at the next start.
      env_.prefs->setFlag(kSignOutPending, true);
      env_.prefs->sync();
      setErrorMessage(describe(done.error()));
    }
  }
  setSession(std::nullopt);
  setSidebar(std::nullopt);
  setWorkspaceId(std::nullopt);
  if (m_route) setRoute(std::nullopt);
  setSelection(std::nullopt);
}

// The live task ends quietly when the server refuses the session (signed out on another device,
// or a server that forgot it) and the app would go on showing saved data as if merely offline.
// One session read tells a refusal apart from a network that went away. A keyring that gives no
// token (locked, or emptied) is no refusal: signing out would wipe a cache the person still has,
// so the workspace stays, offline, until the token can be read again.
QCoro::Task<> SessionCore::confirmSession() {
  if (confirming_ || !m_client || !m_session) co_return;
  confirming_ = true;
  QPointer<SessionCore> self(this);
  const std::weak_ptr<VuskClient> client = m_client;
  auto pending = onMain(m_client->refreshSession());
  auto result = co_await pending;
  if (!self) co_return;
  self->confirming_ = false;
  if (client.owner_before(self->m_client) || self->m_client.owner_before(client)) co_return;
  if (result || !result.error().is<CoreError::NotSignedIn>() || !self->m_session) co_return;
  if (const auto held = holds_token(*self->m_client); !held || !*held) co_return;
  self->signOut();
  self->setErrorMessage(failureText(result.error()));
}

void SessionCore::leavingWorkspace() { tellStates(&FeatureState::workspaceSwitched); }

void SessionCore::tellStates(void (FeatureState::*event)()) {
  for (FeatureState* state : std::vector(states_)) (state->*event)();
}

// ---------------------------------------------------------------------------------------------
// Onboarding: into a workspace, and out of the join, pick and create screens.

void SessionCore::entered(const std::string& workspaceId) {
  setPendingJoinCode(std::nullopt);
  if (m_route) setRoute(std::nullopt);
  if (m_client)
    if (auto saved = m_client->savedSession()) setSession(std::move(saved));
  select(workspaceId);
}

void SessionCore::cancelOnboarding() {
  setPendingJoinCode(std::nullopt);
  const std::optional<OnboardingRoute> next =
      m_workspaceId ? std::nullopt : std::optional(OnboardingRoute::pick);
  if (m_route != next) setRoute(next);
}

// ---------------------------------------------------------------------------------------------
// Images: decoded once and kept while the cache's bound allows; a failed download is tried again.

QCoro::Task<std::optional<QImage>> SessionCore::image(OptText imageId) {
  if (!imageId || imageId->empty()) co_return std::nullopt;
  if (!m_client) co_return std::nullopt;
  const QString key = QString::fromStdString(*imageId);
  if (const auto it = m_imageCache.constFind(key); it != m_imageCache.constEnd()) co_return *it;
  const ClientPtr client = m_client;
  QPointer<SessionCore> self(this);
  auto pending = onMain(client->image(*imageId));
  auto result = co_await pending;
  if (!self || !result) co_return std::nullopt;
  QImage decoded = decodedImage(QByteArray::fromStdString(*result));
  if (decoded.isNull()) co_return std::nullopt;
  keepImage(self->m_imageCache, key, decoded);
  co_return decoded;
}

QCoro::Task<SessionCore::OptText> SessionCore::uploadImage(std::string bytes) {
  if (!m_client) co_return std::nullopt;
  const ClientPtr client = m_client;
  auto pending = attempt(client->uploadImage(std::move(bytes), "image/png"), &failureText);
  co_return co_await pending;
}

}  // namespace vusk::app

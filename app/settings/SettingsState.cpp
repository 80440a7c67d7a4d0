#include "app/settings/SettingsState.h"

#include <qcoro/qcorosignal.h>

#include <filesystem>

#include "app/kit/TextTrim.h"
#include "app/model/FeatureAsks.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/platform/ExportArchive.h"
#include "app/platform/FileReveal.h"
#include "app/platform/SaveDialog.h"
#include "core/lib.h"
#include "core/people.h"
#include "core/sidebar.h"
#include "protocol/entity_types.h"

namespace vusk::settings {

namespace {

// Runs with what the model held when the person asked: the client, the workspace and its name.
QCoro::Task<> exportTask(QPointer<SettingsState> state, app::SessionCore::ClientPtr client,
                         std::string ws, std::string stem) {
  const QString suggested = app::qs(stem + " export.zip");
  auto choosing = state->chooseExportFile
                      ? state->chooseExportFile(suggested)
                      : app::platform::chooseSaveFile(&state->core(), suggested,
                                                      {QStringLiteral("Zip archives (*.zip)")},
                                                      QStringLiteral("zip"));
  const std::optional<QString> destination = co_await choosing;
  if (!destination || destination->isEmpty() || !state) co_return;

  auto pending = state->core().attempt(client->exportWorkspace(ws));
  auto document = co_await pending;
  if (!state || !document) co_return;
  const std::filesystem::path path = destination->toStdString();
  if (auto written = app::platform::zipExport(*document, stem, path); !written) {
    state->core().setErrorMessage(written.error());
    co_return;
  }
  if (state->revealExport)
    state->revealExport(*destination);
  else
    app::platform::revealFile(*destination);
}

}  // namespace

SettingsState::SettingsState(app::SessionCore& model)
    : MemberLists(model, app::StateKey::settings) {
  join();
}

ChangedKinds SettingsState::reads() const { return {EntityKind::workspace, EntityKind::member}; }

void SettingsState::refresh(const VuskClient& client, const std::string& workspaceId,
                            const std::optional<app::Destination>&) {
  setWorkspaceSettings(app::orNone(client.workspaceSettings(workspaceId)));
}

bool SettingsState::isOwner() const {
  return m_workspaceSettings && m_workspaceSettings->myRole == "owner";
}

struct SettingsState::WorkspaceWrite {
  std::optional<WorkspaceSettingsPatch> patch;  // else a rename
  std::optional<std::string> name;              // none: the record's
  std::optional<OptText> icon;                  // none: the record's
  std::string fallbackName;                     // without a record
};

QCoro::Task<bool> SettingsState::queueWrite(WorkspaceWrite write) {
  QPointer<SettingsState> self(this);
  const std::uint64_t ticket = writesIssued_++;
  while (self && self->writesServed_ != ticket) {
    auto turn = qCoro(self.data(), &SettingsState::workspaceWriteDone);
    co_await turn;
  }
  if (!self) co_return false;
  auto& m = self->core();
  bool ok = false;
  if (write.patch) {
    auto pending = m.attempt(&VuskClient::updateWorkspaceSettings, std::move(*write.patch));
    const auto answer = co_await pending;
    ok = answer.has_value();
    if (self) m.reload();
  } else {
    const auto& record = self->m_workspaceSettings;
    std::string name = write.name ? *write.name : record ? record->name : write.fallbackName;
    OptText icon = write.icon ? *write.icon : record ? record->iconId : std::nullopt;
    if (!kit::trimSpacesAndTabs(app::qs(name)).isEmpty()) {
      auto pending = m.attempt(&VuskClient::updateWorkspace, std::move(name), std::move(icon));
      const auto answer = co_await pending;
      ok = answer.has_value();
      if (ok && self && m.client()) {
        // The core saved the session with the new name.
        if (auto saved = m.client()->savedSession()) m.setSession(std::move(*saved));
        m.reload();
      }
    }
  }
  if (!self) co_return ok;
  ++self->writesServed_;
  Q_EMIT self->workspaceWriteDone();
  co_return ok;
}

QCoro::Task<bool> SettingsState::updateWorkspaceSettings(WorkspaceSettingsPatch patch) {
  WorkspaceWrite write;
  write.patch = std::move(patch);
  return queueWrite(std::move(write));
}

QCoro::Task<> SettingsState::renameWorkspace(std::string name) {
  WorkspaceWrite write;
  write.name = std::move(name);
  return [](QCoro::Task<bool> queued) -> QCoro::Task<> {
    co_await queued;
  }(queueWrite(std::move(write)));
}

QCoro::Task<> SettingsState::setWorkspaceIcon(OptText iconId, std::string fallbackName) {
  WorkspaceWrite write;
  write.icon = std::move(iconId);
  write.fallbackName = std::move(fallbackName);
  return [](QCoro::Task<bool> queued) -> QCoro::Task<> {
    co_await queued;
  }(queueWrite(std::move(write)));
}

void SettingsState::exportWorkspace() {
  const auto& m = core();
  if (!m.client() || !m.workspaceId()) return;
  const auto entry = m.workspace();
  (void)exportTask(this, m.client(), *m.workspaceId(),
                   app::platform::exportStem(entry ? std::string_view(entry->name) : "Workspace"));
}

QCoro::Task<> SettingsState::deleteWorkspace() {
  auto& m = core();
  if (!m.client() || !m.workspaceId()) co_return;
  const app::SessionCore::ClientPtr client = m.client();
  const std::string ws = *m.workspaceId();
  const auto entry = m.workspace();
  const std::string name = entry ? entry->name : "The workspace";
  QPointer<SettingsState> self(this);
  auto pending = m.attempt(&VuskClient::deleteWorkspace);
  const auto done = co_await pending;
  if (!self) co_return;
  if (!done) {
    // The core stopped the live connection before asking; the workspace stays, so it resumes.
    if (m.client() == client && m.workspaceId() == ws) (void)client->startLive(ws);
    co_return;
  }
  m.leavingWorkspace();
  m.setSettingsPage(std::nullopt);
  // The core saved the session without the workspace.
  if (auto saved = client->savedSession()) m.setSession(std::move(*saved));
  if (auto* signin = m.state<app::PickNotes>())
    signin->setPickNote(name + " is deleted. You can restore it here for 30 days.");
  m.setWorkspaceId(std::nullopt);
  m.setSidebar(std::nullopt);
  m.setSelection(std::nullopt);
  setWorkspaceSettings(std::nullopt);
  m.setRoute(app::OnboardingRoute::pick);
}

void SettingsState::loadNotifyPrefs() {
  auto& m = core();
  if (m.client() && m.workspaceId()) m.setNotifyPrefs(m.client()->notifyPrefs(*m.workspaceId()));
}

struct SettingsState::PrefsSaves {
  bool inFlight = false;
  std::optional<NotifyPrefsRecord> waiting;
};

namespace {

// Whole records sent side by side may be applied out of order, the older last; so each waits for
// the one before it.
QCoro::Task<> sendPrefs(QPointer<app::SessionCore> model, std::string ws,
                        std::shared_ptr<SettingsState::PrefsSaves> saves, NotifyPrefsRecord prefs) {
  // A waiting record goes only to the workspace it was made for; otherwise it is dropped.
  for (;;) {
    if (!model || !model->client() || model->workspaceId() != ws) break;
    auto pending = model->attempt(model->client()->setNotifyPrefs(ws, std::move(prefs)));
    co_await pending;
    if (!saves->waiting) break;
    prefs = *std::exchange(saves->waiting, std::nullopt);
  }
  saves->inFlight = false;
  saves->waiting.reset();
}

}  // namespace

void SettingsState::saveNotifyPrefs(NotifyPrefsRecord prefs) {
  auto& m = core();
  m.setNotifyPrefs(prefs);
  if (!m.client() || !m.workspaceId()) return;
  auto& saves = prefsSaves_[*m.workspaceId()];
  if (!saves) saves = std::make_shared<PrefsSaves>();
  if (saves->inFlight) {
    saves->waiting = std::move(prefs);
    return;
  }
  saves->inFlight = true;
  (void)sendPrefs(&m, *m.workspaceId(), saves, std::move(prefs));
}

}  // namespace vusk::settings

/*
 * Carries out the workspace settings actions of the app model: changing settings, renaming,
 * exporting and deleting. Each request runs as a coroutine that may resume after the model is
 * gone, so a guarded pointer is tested after the wait and before the model is touched. Renaming
 * and deleting then take over the session the client has saved, while a settings change just
 * reloads. The overloads taking variants convert loosely typed QML values and pass them to the
 * typed versions.
 */
#include <filesystem>

#include "app/model/AppModel.h"
#include "app/model/FeatureState.h"
#include "app/model/OnMain.h"
#include "app/platform/ExportArchive.h"
#include "app/platform/FileReveal.h"
#include "app/platform/SaveDialog.h"
#include "core/lib.h"

namespace vusk::app {

namespace {

// Runs with what the model held when the person asked: the client, the workspace and its name.
QCoro::Task<> exportTask(QPointer<AppModel> model, AppModel::ClientPtr client, std::string ws,
                         std::string stem) {
  const QString suggested = QString::fromStdString(stem + " export.zip");
  auto choosing = model->chooseExportFile
                      ? model->chooseExportFile(suggested)
                      : platform::chooseSaveFile(model.data(), suggested,
                                                 {QStringLiteral("Zip archives (*.zip)")},
                                                 QStringLiteral("zip"));
  const std::optional<QString> destination = co_await choosing;
  // The model may have gone while the dialog was open; a missing or empty path means no export.
  if (!destination || destination->isEmpty() || !model) co_return;

  auto pending = model->attempt(client->exportWorkspace(ws));
  auto document = co_await pending;
  // Nothing is written to the chosen path unless the document arrived.
  if (!model || !document) co_return;
  const std::filesystem::path path = destination->toStdString();
  if (auto written = platform::zipExport(*document, stem, path); !written) {
    model->setErrorMessage(written.error());
    co_return;
  }
  if (model->revealExport)
    model->revealExport(*destination);
  else
    platform::revealFile(*destination);
}

// A missing key stays distinct from one set to false, so the patch can tell "not mentioned" from
// "switched off".
std::optional<bool> flag(const QVariantMap& map, const char* key) {
  const auto found = map.find(QLatin1String(key));
  if (found == map.end()) return std::nullopt;
  return found->toBool();
}

// A key that is present with an empty string gives an empty text, not a missing one.
std::optional<std::string> text(const QVariantMap& map, const char* key) {
  const auto found = map.find(QLatin1String(key));
  if (found == map.end()) return std::nullopt;
  return found->toString().toStdString();
}

}  // namespace

bool AppModel::isOwner() const {
  // False until the workspace settings are there, as the role is read from them.
  return m_workspaceSettings && m_workspaceSettings->myRole == "owner";
}

QCoro::Task<bool> AppModel::updateWorkspaceSettings(WorkspaceSettingsPatch patch) {
  QPointer<AppModel> self(this);
  auto pending = attempt([patch = std::move(patch)](const VuskClient& c, const std::string& ws) {
    return c.updateWorkspaceSettings(ws, patch);
  });
  const auto done = co_await pending;
  // Reloads after a failure too; only the returned value tells the two apart.
  if (self) self->reload();
  co_return done.has_value();
}

QCoro::Task<> AppModel::renameWorkspace(std::string name, OptText iconId) {
  QPointer<AppModel> self(this);
  auto pending = attempt([name = std::move(name), iconId = std::move(iconId)](
                             const VuskClient& c, const std::string& ws) {
    return c.updateWorkspace(ws, name, iconId);
  });
  const auto done = co_await pending;
  // A failed rename ends here, without the reload that follows a failed settings change.
  if (!done || !self || !self->m_client) co_return;
  // The core saved the session with the new name.
  if (auto saved = self->m_client->savedSession()) self->setSession(std::move(*saved));
  self->reload();
}

void AppModel::exportWorkspace() {
  if (!m_client || !m_workspaceId) return;
  const auto entry = workspace();
  (void)exportTask(this, m_client, *m_workspaceId,
                   platform::exportStem(entry ? std::string_view(entry->name) : "Workspace"));
}

QCoro::Task<> AppModel::deleteWorkspace() {
  if (!m_client || !m_workspaceId) co_return;
  // Client, id and name are copied now because the model's own may change during the request: the
  // first two show afterwards whether the person is still in the same workspace, and the name goes
  // into the closing note.
  const ClientPtr client = m_client;
  const std::string ws = *m_workspaceId;
  const auto entry = workspace();
  const std::string name = entry ? entry->name : "The workspace";
  QPointer<AppModel> self(this);
  auto pending =
      attempt([](const VuskClient& c, const std::string& id) { return c.deleteWorkspace(id); });
  const auto done = co_await pending;
  if (!self) co_return;
  // Live updates restart only if the same client and workspace are still current, so a switch made
  // during the request is left alone.
  if (!done) {
    // The core stopped the live connection before asking; the workspace stays, so it resumes.
    if (m_client == client && m_workspaceId == ws) (void)client->startLive(ws);
    co_return;
  }
  // The feature states hear of the switch first, while the workspace id, sidebar and settings are
  // still set.
  tellStates(&FeatureState::workspaceSwitched);
  setSettingsPage(std::nullopt);
  // The core saved the session without the workspace.
  if (auto saved = client->savedSession()) setSession(std::move(*saved));
  setPickNote(name + " is deleted. You can restore it here for 30 days.");
  setWorkspaceId(std::nullopt);
  setSidebar(std::nullopt);
  setSelection(std::nullopt);
  setWorkspaceSettings(std::nullopt);
  setRoute(OnboardingRoute::pick);
}

QCoro::QmlTask AppModel::updateWorkspaceSettings(const QVariantMap& patch) {
  // Keys the map lacks leave their field empty, and a key not listed here is ignored, so a
  // misspelled one changes nothing.
  WorkspaceSettingsPatch p;
  p.name = text(patch, "name");
  p.slug = text(patch, "slug");
  p.membersPickTheme = flag(patch, "membersPickTheme");
  p.projectsAdminsOnly = flag(patch, "projectsAdminsOnly");
  p.publicChannelsAdminsOnly = flag(patch, "publicChannelsAdminsOnly");
  p.labelsAdminsOnly = flag(patch, "labelsAdminsOnly");
  p.publicDocsAdminsOnly = flag(patch, "publicDocsAdminsOnly");
  p.signInApple = flag(patch, "signInApple");
  p.signInGoogle = flag(patch, "signInGoogle");
  return updateWorkspaceSettings(std::move(p));
}

QCoro::QmlTask AppModel::renameWorkspace(const QString& name, const QVariant& iconId) {
  // An invalid, null or empty value from QML all mean that no icon id is passed.
  OptText icon;
  if (iconId.isValid() && !iconId.isNull() && !iconId.toString().isEmpty())
    icon = iconId.toString().toStdString();
  return renameWorkspace(name.toStdString(), std::move(icon));
}

QCoro::QmlTask AppModel::deleteWorkspaceNow() { return deleteWorkspace(); }

}  // namespace vusk::app

#include "app/model/AppModel.h"
#include "app/model/OnMain.h"
#include "core/lib.h"
#include "protocol/time.h"

namespace vusk::app {

QCoro::Task<AppModel::OptText> AppModel::createIssue(std::string projectId, IssueDraft draft) {
  auto pending = attempt([projectId = std::move(projectId), draft = std::move(draft)](
                             const VuskClient& c, const std::string& ws) {
    return c.createIssue(ws, projectId, draft);
  });
  co_return co_await pending;
}

void AppModel::editIssue(Body body) { fireAndForget(std::move(body)); }

void AppModel::editProject(Body body) { fireAndForget(std::move(body)); }

void AppModel::moveIssue(std::string issueId, std::string stateId, OptText beforeId) {
  editIssue([=](const VuskClient& c, const std::string& ws) {
    return c.moveIssue(ws, issueId, stateId, beforeId);
  });
}

void AppModel::deleteIssue(std::string issueId) {
  if (m_selection == Destination::issue(issueId) && m_lastIssueProject)
    setSelection(Destination::project(*m_lastIssueProject));
  editIssue([=](const VuskClient& c, const std::string& ws) { return c.deleteIssue(ws, issueId); });
}

QCoro::Task<AppModel::OptText> AppModel::createLabel(std::string name, std::string color) {
  auto pending = attempt(
      [name = std::move(name), color = std::move(color)](
          const VuskClient& c, const std::string& ws) { return c.createLabel(ws, name, color); });
  co_return co_await pending;
}

QCoro::Task<> AppModel::createProject(std::string name, OptText key, std::string color,
                                      ProjectSetup setup) {
  if (!m_client || !m_workspaceId) co_return;
  const ClientPtr client = m_client;
  const std::string ws = *m_workspaceId;
  QPointer<AppModel> self(this);
  auto creating =
      attempt(client->createProject(ws, std::move(name), std::move(key), std::move(color)));
  auto created = co_await creating;
  if (!self || !created) co_return;
  const std::string projectId = *created;
  if (setup) {
    // A failure is shown and the project opens anyway, unless the person left the workspace.
    auto settingUp = attempt(setup(*client, ws, projectId));
    co_await settingUp;
    if (!self || self->m_workspaceId != ws) co_return;
  }
  self->setProjectTab(app::ProjectTab::overview);
  self->setSelection(Destination::project(projectId));
}

void AppModel::toggleFavorite(std::string projectId) {
  editProject(
      [=](const VuskClient& c, const std::string& ws) { return c.toggleFavorite(ws, projectId); });
}

QCoro::Task<bool> AppModel::askForUpdate(ProjectInfo project,
                                         std::optional<std::int64_t> lastUpdate) {
  if (!project.leadId) co_return false;
  if (!m_client || !m_workspaceId) co_return false;
  const ClientPtr client = m_client;
  const std::string ws = *m_workspaceId;
  const std::string text = updateRequestText(project.name, lastUpdate, client->now().seconds);
  QPointer<AppModel> self(this);
  auto opening = attempt(client->openDm(ws, {*project.leadId}));
  auto conversation = co_await opening;
  if (!self || !conversation) co_return false;
  auto sending = self->attempt(client->sendMessage(ws, *conversation, std::nullopt, text, {}));
  const auto sent = co_await sending;
  co_return sent.has_value();
}

bool AppModel::isFavorite(const std::string& projectId) const {
  return m_sidebar && std::ranges::any_of(m_sidebar->favorites,
                                          [&](const NavItem& n) { return n.id == projectId; });
}

std::optional<NavItem> AppModel::linkedChannel(const std::string& projectId) const {
  const auto p = project(projectId);
  if (!p || !m_sidebar) return std::nullopt;
  for (const auto& c : m_sidebar->channels)
    if (c.projectId == projectId) return c;
  const auto name = slug(p->title);
  for (const auto& c : m_sidebar->channels)
    if (!c.projectId && slug(c.title) == name) return c;
  return std::nullopt;
}

std::optional<NavItem> AppModel::linkedProject(const std::string& channelId) const {
  if (!m_sidebar) return std::nullopt;
  const NavItem* found = nullptr;
  for (const auto& c : m_sidebar->channels)
    if (c.id == channelId) {
      found = &c;
      break;
    }
  if (found == nullptr) return std::nullopt;
  if (found->projectId) return project(*found->projectId);
  const auto name = slug(found->title);
  for (const auto& p : m_sidebar->projects)
    if (slug(p.title) == name) return p;
  return std::nullopt;
}

std::optional<DocNode> AppModel::page(const std::string& id) const {
  for (auto& n : docNodes())
    if (n.id == id && !n.folder) return n;
  if (m_docs)
    for (const auto& n : m_docs->favorites)
      if (n.id == id) return n;
  return std::nullopt;
}

std::string AppModel::updateRequestText(const std::string& projectName,
                                        std::optional<std::int64_t> lastUpdate, std::int64_t now) {
  std::string tail = "There isn't one yet.";
  if (lastUpdate) {
    const std::int64_t s = now - *lastUpdate;
    const std::int64_t days = s >= 86400 ? s / 86400 : 1;
    tail = "The last one was " + std::to_string(days) + " day" + (days == 1 ? "" : "s") + " ago.";
  }
  return "Could you post an update on " + projectName + "? " + tail;
}

}  // namespace vusk::app

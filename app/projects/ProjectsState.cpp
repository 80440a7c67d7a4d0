#include "app/projects/ProjectsState.h"

#include <QPointer>
#include <algorithm>

#include "app/docs/DocsState.h"
#include "app/model/AppModel.h"
#include "core/lib.h"
#include "core/sidebar.h"
#include "protocol/entity_types.h"

namespace vusk::projects {

using app::Destination;
using app::orEmpty;
using app::orNone;

ProjectsState::ProjectsState(app::AppModel& model) : FeatureState(model, app::StateKey::projects) {
  join();
}

ChangedKinds ProjectsState::reads() const {
  using K = EntityKind;
  return {K::project,       K::issue,          K::milestone, K::project_update, K::update_comment,
          K::activity,      K::workflow_state, K::label,     K::favorite,       K::member,
          K::issue_comment, K::inbox_state,    K::channel,   K::wiki_page};
}

ProjectsState::OptText ProjectsState::shownProject(
    const std::optional<Destination>& selection) const {
  if (!selection) return std::nullopt;
  if (selection->is(Destination::Kind::project)) return selection->id;
  if (selection->is(Destination::Kind::page))
    if (const auto* docs = model().state<vusk::docs::DocsState>())
      return docs->docProject(selection->id);
  return std::nullopt;
}

void ProjectsState::refresh(const VuskClient& client, const std::string& ws,
                            const std::optional<Destination>& selection) {
  const bool listing = selection && selection->is(Destination::Kind::projects);
  setAllProjects(listing ? orEmpty(client.projects(ws)) : std::vector<vusk::ProjectInfo>{});

  if (const auto shown = shownProject(selection)) {
    const std::string p = *shown;
    model().prefs()->setText("projects.last." + ws, p);
    setProjectInfo(orNone(client.project(ws, p)));
    setProjectActivity(orEmpty(client.projectActivity(ws, p, 200)));
  } else if (!selection || !selection->is(Destination::Kind::issue)) {
    // An open task's project is read with the task.
    setProjectInfo(std::nullopt);
    setProjectActivity({});
  }
}

void ProjectsState::selectionMoved(const std::optional<Destination>&) {
  const auto& selection = model().selection();
  if (selection && selection->is(Destination::Kind::page) && shownProject(selection))
    setProjectTab(app::ProjectTab::docs);
}

bool ProjectsState::focus(const app::Focus& part) {
  if (part.kind != app::Focus::Kind::projectTab) return false;
  if (part.id)
    if (const auto tab = app::fromText<app::ProjectTab>(*part.id)) setProjectTab(*tab);
  return true;
}

QCoro::Task<> ProjectsState::createProject(std::string name, OptText key, std::string color,
                                           ProjectSetup setup) {
  const auto& m = model();
  if (!m.client() || !m.workspaceId()) co_return;
  const app::AppModel::ClientPtr client = m.client();
  const std::string ws = *m.workspaceId();
  QPointer<ProjectsState> self(this);
  auto creating =
      model().attempt(client->createProject(ws, std::move(name), std::move(key), std::move(color)));
  auto created = co_await creating;
  if (!self || !created) co_return;
  const std::string projectId = *created;
  if (setup) {
    // A failure is shown and the project opens anyway, unless the person left the workspace.
    auto settingUp = self->model().attempt(setup(*client, ws, projectId));
    co_await settingUp;
    if (!self || self->model().workspaceId() != ws) co_return;
  }
  self->setProjectTab(app::ProjectTab::overview);
  self->model().setSelection(Destination::project(projectId));
}

void ProjectsState::editProject(Body body) { model().fireAndForget(std::move(body)); }

void ProjectsState::toggleFavorite(std::string projectId) {
  editProject(
      [=](const VuskClient& c, const std::string& ws) { return c.toggleFavorite(ws, projectId); });
}

QCoro::Task<bool> ProjectsState::askForUpdate(vusk::ProjectInfo project,
                                              std::optional<std::int64_t> lastUpdate) {
  if (!project.leadId) co_return false;
  const auto& m = model();
  if (!m.client() || !m.workspaceId()) co_return false;
  const app::AppModel::ClientPtr client = m.client();
  const std::string ws = *m.workspaceId();
  const std::string text = updateRequestText(project.name, lastUpdate, client->now().seconds);
  QPointer<ProjectsState> self(this);
  auto opening = model().attempt(client->openDm(ws, {*project.leadId}));
  auto conversation = co_await opening;
  if (!self || !conversation) co_return false;
  auto sending =
      self->model().attempt(client->sendMessage(ws, *conversation, std::nullopt, text, {}));
  const auto sent = co_await sending;
  co_return sent.has_value();
}

bool ProjectsState::isFavorite(const std::string& projectId) const {
  const auto& sidebar = model().sidebar();
  return sidebar && std::ranges::any_of(sidebar->favorites,
                                        [&](const NavItem& n) { return n.id == projectId; });
}

std::optional<NavItem> ProjectsState::linkedChannel(const std::string& projectId) const {
  const auto& sidebar = model().sidebar();
  const auto p = model().project(projectId);
  if (!p || !sidebar) return std::nullopt;
  for (const auto& c : sidebar->channels)
    if (c.projectId == projectId) return c;
  const auto name = app::AppModel::slug(p->title);
  for (const auto& c : sidebar->channels)
    if (!c.projectId && app::AppModel::slug(c.title) == name) return c;
  return std::nullopt;
}

std::optional<NavItem> ProjectsState::linkedProject(const std::string& channelId) const {
  const auto& sidebar = model().sidebar();
  if (!sidebar) return std::nullopt;
  const NavItem* found = nullptr;
  for (const auto& c : sidebar->channels)
    if (c.id == channelId) {
      found = &c;
      break;
    }
  if (found == nullptr) return std::nullopt;
  if (found->projectId) return model().project(*found->projectId);
  const auto name = app::AppModel::slug(found->title);
  for (const auto& p : sidebar->projects)
    if (app::AppModel::slug(p.title) == name) return p;
  return std::nullopt;
}

std::string ProjectsState::updateRequestText(const std::string& projectName,
                                             std::optional<std::int64_t> lastUpdate,
                                             std::int64_t now) {
  std::string tail = "There isn't one yet.";
  if (lastUpdate) {
    const std::int64_t s = now - *lastUpdate;
    const std::int64_t days = s >= 86400 ? s / 86400 : 1;
    tail = "The last one was " + std::to_string(days) + " day" + (days == 1 ? "" : "s") + " ago.";
  }
  return "Could you post an update on " + projectName + "? " + tail;
}

void ProjectsState::storeProjectTab(bool, const app::ProjectTab&) {
  model().prefs()->setText("project.tab", std::string(app::text(m_projectTab)));
}
void ProjectsState::storeProjectsLayout(bool, const app::ProjectsLayout&) {
  model().prefs()->setText("projects.layout", std::string(app::text(m_projectsLayout)));
}
void ProjectsState::storeProjectsOrder(bool, const app::ProjectsOrder&) {
  model().prefs()->setText("projects.order", std::string(app::text(m_projectsOrder)));
}

QVariant ProjectsState::linkedChannelOf(const QString& projectId) const {
  const auto c = linkedChannel(app::str(projectId));
  if (!c) return {};
  return QVariantMap{{"id", app::qs(c->id)}, {"title", app::qs(c->title)}, {"unread", c->unread}};
}

}  // namespace vusk::projects

#include "app/tasks/TasksState.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/model/OpenProject.h"
#include "app/model/SessionCore.h"
#include "app/tasks/IssueTexts.h"
#include "core/lib.h"
#include "core/sidebar.h"
#include "protocol/coroutine_frames.h"
#include "protocol/entity_types.h"

namespace vusk::tasks {

using app::Destination;
using app::orEmpty;
using app::orNone;

TasksState::TasksState(app::SessionCore& model) : OpenTask(model, app::StateKey::tasks) { join(); }

ChangedKinds TasksState::reads() const {
  using K = EntityKind;
  return {K::project,       K::issue,          K::milestone, K::project_update, K::update_comment,
          K::activity,      K::workflow_state, K::label,     K::favorite,       K::member,
          K::issue_comment, K::inbox_state,    K::channel,   K::wiki_page};
}

// Runs after the projects' refresh: the project it opened is the one whose tasks are listed.
void TasksState::refresh(const VuskClient& client, const std::string& ws,
                         const std::optional<Destination>& selection) {
  auto* projects = core().state<app::OpenProject>();
  const auto shown = projects ? projects->shownProject(selection) : std::nullopt;

  if (shown) {
    const std::string p = *shown;
    setIssueGroups(orEmpty(client.projectIssues(ws, p, m_issueFilter)));
    setIssueDetail(std::nullopt);
    setTaskActivity(std::nullopt);
    setLastIssueProject(p);
  } else if (selection && selection->is(Destination::Kind::issue)) {
    const std::string i = selection->id;
    setIssueDetail(orNone(client.issue(ws, i)));
    setTaskActivity(orNone(client.taskActivity(ws, i)));
    if (m_issueDetail) {
      const std::string p = m_issueDetail->issue.project.id;
      setLastIssueProject(p);
      if (projects) projects->setProjectInfo(orNone(client.project(ws, p)));
    } else if (m_lastIssueProject) {
      // A task that is gone from this device leads back to the project it was opened from.
      core().setSelection(Destination::project(*m_lastIssueProject));
      return;
    }
  } else {
    setIssueGroups({});
    setIssueDetail(std::nullopt);
    // In the inbox the activity is the open task row's, which the inbox's own refresh reads
    // after this one: emptied here, every reload would tell its views of two changes.
    if (!(selection && selection->is(Destination::Kind::inbox))) setTaskActivity(std::nullopt);
  }

  // The project choices serve beyond the task screens (the new-channel sheet links a project),
  // so they are read whatever is open.
  setProjectChoices(orEmpty(client.projectChoices(ws)));
  if (!(projects && projects->projectInfo()) && !m_issueDetail) return;
  setWorkflowStates(orEmpty(client.workflowStates(ws)));
  setLabelChoices(orEmpty(client.labels(ws)));
}

std::optional<std::string> TasksState::title(const Destination& d) const {
  if (!d.is(Destination::Kind::issue)) return std::nullopt;
  // Only the open task's own title names it; another id gets the generic word.
  if (m_issueDetail && m_issueDetail->issue.id == d.id)
    return m_issueDetail->issue.identifier + " " + m_issueDetail->issue.title;
  const auto& m = core();
  if (m.client() && m.workspaceId())
    if (auto cached = m.client()->issue(*m.workspaceId(), d.id); cached && *cached)
      return (*cached)->issue.identifier + " " + (*cached)->issue.title;
  return "Task";
}

std::optional<Destination> TasksState::standIn(const Destination& d) const {
  if (!d.is(Destination::Kind::issue) || !m_issueDetail) return std::nullopt;
  return Destination::project(m_issueDetail->issue.project.id);
}

bool TasksState::focus(const app::Focus& part) {
  if (part.kind != app::Focus::Kind::taskComment) return false;
  setHighlightedComment(part.id);
  return true;
}

QCoro::Task<TasksState::OptText> TasksState::createIssue(std::string projectId, IssueDraft draft) {
  auto pending = core().attempt(&VuskClient::createIssue, std::move(projectId), std::move(draft));
  co_return co_await pending;
}

void TasksState::editIssue(Body body) { core().fireAndForget(std::move(body)); }

void TasksState::moveIssue(std::string issueId, std::string stateId, OptText beforeId) {
  editIssue([=](const VuskClient& c, const std::string& ws) {
    return c.moveIssue(ws, issueId, stateId, beforeId);
  });
}

void TasksState::deleteIssue(std::string issueId) {
  if (core().selection() == Destination::issue(issueId) && m_lastIssueProject)
    core().setSelection(Destination::project(*m_lastIssueProject));
  editIssue([=](const VuskClient& c, const std::string& ws) { return c.deleteIssue(ws, issueId); });
}

QCoro::Task<TasksState::OptText> TasksState::createLabel(std::string name, std::string color) {
  auto pending = core().attempt(&VuskClient::createLabel, std::move(name), std::move(color));
  co_return co_await pending;
}

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<bool> TasksState::commentOnTask(std::string issueId, OptText parentId, std::string text,
                                            std::optional<Origin> from) {
  // The body goes as typed: neither trimmed nor refused when empty.
  const auto make = [=](const VuskClient& c, const std::string& ws) {
    return c.addTaskComment(ws, issueId, parentId, text);
  };
  auto pending = from ? core().attemptFrom(std::move(*from), make) : core().attempt(make);
  const auto done = co_await pending;
  co_return done.has_value();
}
VUSK_COROUTINE_FRAMES_END

QCoro::Task<bool> TasksState::editTaskComment(std::string commentId, std::string text) {
  auto pending = core().attempt(&VuskClient::editTaskComment, commentId, text);
  const auto done = co_await pending;
  co_return done.has_value();
}

void TasksState::deleteTaskComment(std::string commentId) {
  core().fireAndForget(&VuskClient::deleteTaskComment, commentId);
}

void TasksState::setFollowingTask(std::string issueId, bool on) {
  core().fireAndForget(&VuskClient::setTaskFollowing, issueId, on);
}

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<bool> TasksState::commentOnUpdate(std::string updateId, OptText parentId,
                                              std::string text, std::optional<Origin> from) {
  const auto make = [=](const VuskClient& c, const std::string& ws) {
    return c.addUpdateComment(ws, updateId, parentId, text);
  };
  auto pending = from ? core().attemptFrom(std::move(*from), make) : core().attempt(make);
  const auto done = co_await pending;
  co_return done.has_value();
}
VUSK_COROUTINE_FRAMES_END

QCoro::Task<bool> TasksState::editUpdateComment(std::string commentId, std::string text) {
  auto pending = core().attempt(&VuskClient::editUpdateComment, commentId, text);
  const auto done = co_await pending;
  co_return done.has_value();
}

void TasksState::deleteUpdateComment(std::string commentId) {
  core().fireAndForget(&VuskClient::deleteUpdateComment, commentId);
}

QCoro::QmlTask TasksState::createIssue(const QString& projectId, const QVariant& draft) {
  IssueDraft d;
  if (!app::fromQml(draft, d)) return app::refused(QVariant());
  return app::faced(createIssue(app::str(projectId), std::move(d)));
}

QCoro::QmlTask TasksState::createLabel(const QString& name, const QString& color) {
  return app::faced(createLabel(app::str(name), app::str(color)));
}

void TasksState::storeIssueLayout(bool, const app::IssueLayout&) {
  core().prefs()->setText("issues.layout", std::string(app::text(m_issueLayout)));
}

}  // namespace vusk::tasks

namespace vusk::tasks {

std::optional<IssueRecord> TasksState::shownIssue(const std::string& id) const {
  for (const auto& g : m_issueGroups)
    for (const auto& i : g.issues)
      if (i.id == id) return i;
  if (m_issueDetail) {
    if (m_issueDetail->issue.id == id) return m_issueDetail->issue;
    if (m_issueDetail->parent && m_issueDetail->parent->id == id) return m_issueDetail->parent;
    for (const auto& i : m_issueDetail->subIssues)
      if (i.id == id) return i;
  }
  return std::nullopt;
}

void TasksState::open(const QString& issueId) {
  core().setSelection(app::Destination::issue(app::str(issueId)));
}

void TasksState::projectTabMoved(const QString& projectId, int tab) {
  if (app::ProjectTab(tab) == app::ProjectTab::docs) return;
  const auto& selection = core().selection();
  if (selection && selection->is(app::Destination::Kind::page))
    core().setSelection(app::Destination::project(app::str(projectId)));
}

QVariantList TasksState::menu(const QString& issueId) const {
  QVariantList out;
  const auto issue = shownIssue(app::str(issueId));
  if (!issue) return out;
  for (const MenuEntry& e : issueMenu(*issue, m_workflowStates, core().members())) {
    QVariantList choices;
    for (const MenuChoice& c : e.choices)
      choices.push_back(QVariantMap{
          {"title", c.title}, {"action", c.action}, {"value", c.value}, {"enabled", c.enabled}});
    const char* kind = e.kind == MenuEntry::Kind::submenu     ? "submenu"
                       : e.kind == MenuEntry::Kind::separator ? "separator"
                                                              : "item";
    out.push_back(QVariantMap{{"kind", QString::fromLatin1(kind)},
                              {"title", e.title},
                              {"destructive", e.destructive},
                              {"choices", choices}});
  }
  return out;
}

void TasksState::choose(const QString& issueId, const QString& action, const QVariant& value) {
  const std::string id = app::str(issueId);
  const bool none = !value.isValid() || value.isNull();
  if (action == u"status") {
    moveIssue(id, app::str(value.toString()), std::nullopt);
  } else if (action == u"priority") {
    const auto p = PriorityRecord(value.toInt());
    editIssue(
        [=](const VuskClient& c, const std::string& ws) { return c.setIssuePriority(ws, id, p); });
  } else if (action == u"assignee") {
    const OptText user = none ? std::nullopt : OptText(app::str(value.toString()));
    editIssue([=](const VuskClient& c, const std::string& ws) {
      return c.setIssueAssignee(ws, id, user);
    });
  } else if (action == u"size") {
    const auto size = none ? std::nullopt : std::optional(SizeRecord(value.toInt()));
    editIssue(
        [=](const VuskClient& c, const std::string& ws) { return c.setIssueSize(ws, id, size); });
  } else if (action == u"copy") {
    if (const auto issue = shownIssue(id))
      if (auto* board = QGuiApplication::clipboard()) {
        board->clear();
        board->setText(app::qs(issue->identifier));
      }
  } else if (action == u"delete") {
    if (const auto issue = shownIssue(id)) setConfirmingDelete(issue);
  }
}

}  // namespace vusk::tasks

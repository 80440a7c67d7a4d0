/*
 * Re-reads what the model shows from the client and stores it through the setters. reload does the
 * workspace-wide parts, then hands the project and issue fields to reloadIssues and the rest to
 * the other areas. Setting the selection runs a reload of its own, so these methods can be entered
 * again from within, and the two early returns after a selection change leave the work to that
 * inner run. Members are stored before the time zone step, which looks up the signed-in one.
 */
#include <QString>

#include "app/model/AppModel.h"
#include "core/engine/text.h"
#include "core/lib.h"

namespace vusk::app {

void AppModel::reload() {
  if (!m_client || !m_workspaceId) return;
  // Held by value: a step below may replace the client or the workspace.
  const ClientPtr client = m_client;
  const std::string ws = *m_workspaceId;

  setReloads(m_reloads + 1);
  setSidebar(orNone(client->sidebar(ws)));
  setDocs(orNone(client->docsTree(ws)));
  if (m_selection && m_selection->is(Destination::Kind::page)) {
    const std::string pageId = m_selection->id;
    setOpenDoc(orNone(client->docPage(ws, pageId)));
    // A page hidden in the tree is revealed; one the tree does not list is left alone.
    for (const auto& node : docNodes()) {
      if (node.id != pageId) continue;
      if (!visibleInTree(node)) revealInTree(pageId);
      break;
    }
  } else {
    setOpenDoc(std::nullopt);
  }

  // Two cases go to home: nothing selected in the chat space, and myWork selected. When home() has
  // no answer the reload simply carries on.
  if (!resetting_ && ((!m_selection && m_space == AppSpace::chat) ||
                      (m_selection && m_selection->is(Destination::Kind::myWork)))) {
    if (auto h = home()) {
      setSelection(std::move(h));
      return;  // the selection's own reload did the rest
    }
  }

  if (m_sidebar && m_sidebar->badge != 0)
    setDockBadge(QString::number(m_sidebar->badge));
  else
    setDockBadge({});

  setWorkspaceTheme(kit::Theme(client->workspaceTheme(ws)));
  setMembers(orEmpty(client->members(ws)));
  // The reset's reload reads the workspace being left: what is read once per workspace waits for
  // the new one.
  if (!resetting_ && !m_notifyPrefs) setNotifyPrefs(client->notifyPrefs(ws));
  m_notifier->scheduleMeetings(orEmpty(client->meetingReminders(ws)));
  if (!resetting_ && !m_timeZoneSynced && me()) {
    // Set before the call, so that a reload entered meanwhile does not send the zone a second
    // time.
    setTimeZoneSynced(true);
    syncTimeZone();
  }
  setIsAdmin(client->isAdmin(ws));
  setWorkspaceSettings(orNone(client->workspaceSettings(ws)));

  // Any selection other than a channel clears the id, and this comes before load so that load
  // works with the current one.
  m_mainChat->setChannelId(m_selection && m_selection->is(Destination::Kind::channel)
                               ? std::optional(m_selection->id)
                               : std::nullopt);
  m_mainChat->load(*client, ws);
  for (auto it = m_popouts.begin(); it != m_popouts.end();) {
    if (it->second.isNull()) {
      // erase returns the next entry, so only the branch that keeps an entry advances the
      // iterator.
      it = m_popouts.erase(it);
      continue;
    }
    it->second->load(*client, ws);
    ++it;
  }

  // Leaves a channel whose header is gone. Only when home is another place: a home that cannot
  // be read either would send every reload round again.
  if (!resetting_ && m_mainChat->channelId() && !m_mainChat->channelInfo() && m_sidebar) {
    auto h = home();
    // When home() has no answer, h is empty and this clears the selection.
    if (h != m_selection) setSelection(std::move(h));
  }

  reloadIssues(*client, ws);
  reloadCalendar();
  reloadCalls();
  reloadInbox();
}

void AppModel::reloadIssues(const VuskClient& client, const std::string& ws) {
  // A copy, so every branch below tests the same selection even if a setter changes the model's.
  const auto sel = m_selection;
  const auto is = [&](Destination::Kind k) { return sel && sel->is(k); };

  setAllProjects(is(Destination::Kind::projects) ? orEmpty(client.projects(ws))
                                                 : std::vector<vusk::ProjectInfo>{});

  OptText projectBranch;
  // A page that belongs to a project is treated as that project and fills the same fields. A page
  // without one leaves projectBranch empty and ends in the last branch, which clears them.
  if (is(Destination::Kind::page)) projectBranch = docProject(sel->id);
  if (is(Destination::Kind::project)) projectBranch = sel->id;

  if (projectBranch) {
    const std::string p = *projectBranch;
    // Kept per workspace: for the id "w1" the key is "projects.last.w1".
    env_.prefs->setText("projects.last." + ws, p);
    setProjectInfo(orNone(client.project(ws, p)));
    setProjectActivity(orEmpty(client.projectActivity(ws, p, 200)));
    setIssueGroups(orEmpty(client.projectIssues(ws, p, m_issueFilter)));
    setIssueDetail(std::nullopt);
    setTaskActivity(std::nullopt);
    setLastIssueProject(p);
  } else if (is(Destination::Kind::issue)) {
    const std::string i = sel->id;
    setIssueDetail(orNone(client.issue(ws, i)));
    setTaskActivity(orNone(client.taskActivity(ws, i)));
    // The project shown with an issue comes from the issue's own record. If the issue cannot be
    // read, the selection falls back to the last project, when there is one.
    if (m_issueDetail) {
      const std::string p = m_issueDetail->issue.project.id;
      setLastIssueProject(p);
      setProjectInfo(orNone(client.project(ws, p)));
    } else if (m_lastIssueProject) {
      setSelection(Destination::project(*m_lastIssueProject));
      return;
    }
  } else {
    setProjectInfo(std::nullopt);
    setProjectActivity({});
    setIssueGroups({});
    setIssueDetail(std::nullopt);
    setTaskActivity(std::nullopt);
  }

  // These lists are read only with a project or an issue on show; otherwise the earlier values
  // stay.
  if (!m_projectInfo && !m_issueDetail) return;
  setWorkflowStates(orEmpty(client.workflowStates(ws)));
  setLabelChoices(orEmpty(client.labels(ws)));
  setProjectChoices(orEmpty(client.projectChoices(ws)));
}

// Finds only projects the sidebar lists. The answer is a copy, so it outlives the next replacement
// of the sidebar.
std::optional<NavItem> AppModel::project(const std::string& id) const {
  if (!m_sidebar) return std::nullopt;
  for (const auto& p : m_sidebar->projects)
    if (p.id == id) return p;
  return std::nullopt;
}

// The qualifier is needed: a plain slug(text) would find this member and call itself without end.
std::string AppModel::slug(std::string_view text) { return vusk::slug(text); }

}  // namespace vusk::app

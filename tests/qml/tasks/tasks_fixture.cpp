// The Qt Quick Test fixture of the task views: the demo workspace on a local server, Ada signed in,
// the session core installed with every feature's state, and `driver` for the server's side of a
// test (its mutations, a refused or held request) and the pictures.
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>

#include "app/kit/Days.h"
#include "app/model/SessionCore.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/FeatureScreens.h"
#include "app/tasks/TasksState.h"
#include "localserver/store.h"
#include "tests/app/model/live_server.h"
#include "tests/qml/live_quick_setup.h"
#include "tests/qml/settled.h"

class TasksDriver : public vusk::test::LiveDriver {
  Q_OBJECT

 public:
  using LiveDriver::LiveDriver;

  Q_INVOKABLE QString boardProject() const { return q(live_->seed.board.str()); }
  Q_INVOKABLE QString demoProject() const { return q(live_->seed.project.str()); }
  // A seeded project that no task belongs to.
  Q_INVOKABLE QString projectWithoutTasks() const {
    return live_->server->with_store([&](vusk::local::Store& st) {
      const auto& objects = st.workspace(live_->seed.workspace)->objects;
      for (const auto& [key, project] : objects) {
        if (key.kind != "project") continue;
        const vusk::json::Value id(key.id.str());
        bool owns = false;
        for (const auto& [other, task] : objects)
          owns = owns || (other.kind == "issue" && task["project_id"] == id);
        if (!owns) return q(key.id.str());
      }
      return QString();
    });
  }
  // Ada becomes a guest of the workspace, or its owner again, on the server; true once the
  // sidebar has caught up and nothing more is coming.
  Q_INVOKABLE bool setGuest(bool guest) {
    const std::string role = guest ? "guest" : "owner";
    const auto ws = live_->seed.workspace, ada = live_->seed.ada;
    // The same role again would still be a change, and its refresh would land in the next test.
    const auto now =
        live_->server->with_store([&](vusk::local::Store& st) { return st.role(ws, ada); });
    if (now != role && !live_->server->set_role(ws, ada, role)) return false;
    return QTest::qWaitFor([&] { return model_->sidebar() && model_->sidebar()->isGuest == guest; },
                           10000) &&
           vusk::test::settled(*model_);
  }
  // The sidebar as before its first load; the next refresh reads it again.
  Q_INVOKABLE void forgetSidebar() { model_->setSidebar(std::nullopt); }
  Q_INVOKABLE void openProject(const QString& id) {
    model_->setSelection(vusk::app::Destination::project(id.toStdString()));
  }
  // The id of the shown task with that title, empty for none.
  Q_INVOKABLE QString taskId(const QString& title) const {
    for (const auto& g : states_->tasks.issueGroups())
      for (const auto& i : g.issues)
        if (q(i.title) == title) return q(i.id);
    return {};
  }
  // "status name/position" of a shown task, empty for none.
  Q_INVOKABLE QString placeOf(const QString& id) const {
    for (const auto& g : states_->tasks.issueGroups())
      for (std::size_t n = 0; n < g.issues.size(); ++n)
        if (q(g.issues[n].id) == id) return q(g.state.name) + "/" + QString::number(n);
    return {};
  }
  Q_INVOKABLE bool pending(const QString& id) const {
    for (const auto& g : states_->tasks.issueGroups())
      for (const auto& i : g.issues)
        if (q(i.id) == id) return i.pending;
    return false;
  }
  Q_INVOKABLE void openTask(const QString& id) {
    model_->setSelection(vusk::app::Destination::issue(id.toStdString()));
  }
  Q_INVOKABLE QString stateId(const QString& name) const {
    for (const auto& s : states_->tasks.workflowStates())
      if (q(s.name) == name) return q(s.id);
    return {};
  }
  // Someone else's title for the task, as the server pushes it.
  Q_INVOKABLE void renameRemotely(const QString& id, const QString& title) {
    const auto ws = live_->seed.workspace;
    auto task = live_->server->object(ws, "issue", *vusk::Uuid::parse(id.toStdString()));
    if (!task) return;
    (*task)["title"] = title.toStdString();
    live_->server->upsert(ws, "issue", std::move(*task));
  }
  Q_INVOKABLE void setLayout(int layout) {
    states_->tasks.setIssueLayout(vusk::app::IssueLayout(layout));
  }
  Q_INVOKABLE void setFilter(int f) { states_->tasks.setIssueFilter(vusk::IssueFilter(f)); }
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* /*engine*/) {
  auto fixture = vusk::test::liveFixture<TasksDriver>("VUSK_TASKS_SHOTS");
  // The screen's header loads the share button from the sharing feature.
  vusk::shell::registerFeatureScreens();
  return fixture;
}

#include "tasks_fixture.moc"
// The live driver's meta-object compiles here, beside the headers this file has read already,
// rather than once more on their own.
#include "tests/qml/moc_live_quick_setup.cpp"

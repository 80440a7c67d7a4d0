// The Qt Quick Test main of the task views: the demo workspace on a local server, Ada signed in,
// the app model installed with every feature's state, and `driver` for the server's side of a
// test (its mutations, a refused or held request) and the pictures.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQuickTest>

#include "app/kit/Days.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/FeatureScreens.h"
#include "app/tasks/TasksState.h"
#include "localserver/store.h"
#include "tests/app/model/live_server.h"
#include "tests/qml/settled.h"

class TasksDriver : public QObject {
  Q_OBJECT

 public:
  TasksDriver(vusk::test::LiveServer* live, vusk::app::AppModel* model,
              vusk::shell::AppStates* states)
      : live_(live), model_(model), states_(states) {}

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
  // The mutation requests since the last call, their bodies joined.
  Q_INVOKABLE int mutations() {
    const auto sent = live_->server->requests("POST", "/v1/mutations");
    const int n = int(sent.size()) - seen_;
    seen_ = int(sent.size());
    last_.clear();
    for (std::size_t i = sent.size() - std::size_t(n); i < sent.size(); ++i)
      last_ += q(sent[i].body);
    return n;
  }
  Q_INVOKABLE QString lastBodies() const { return last_; }
  // The mutation requests since the last call of mutations(), without counting them off.
  Q_INVOKABLE int mutationCount() const {
    return int(live_->server->requests("POST", "/v1/mutations").size()) - seen_;
  }
  Q_INVOKABLE void refuseNext() {
    live_->server->fail_next("POST", "/v1/mutations", 422, R"({"error":"not today"})");
  }
  Q_INVOKABLE void holdNext() { live_->server->hang_next("POST", "/v1/mutations"); }
  Q_INVOKABLE void release() { live_->server->release_hung(); }
  Q_INVOKABLE QString errorMessage() const {
    return model_->errorMessage() ? q(*model_->errorMessage()) : QString();
  }
  Q_INVOKABLE void clearError() { model_->setErrorMessage(std::nullopt); }
  Q_INVOKABLE QString selection() const {
    const auto& s = model_->selection();
    return s ? q(s->id) : QString();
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
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE void setLayout(int layout) {
    states_->tasks.setIssueLayout(vusk::app::IssueLayout(layout));
  }
  Q_INVOKABLE void setFilter(int f) { states_->tasks.setIssueFilter(vusk::IssueFilter(f)); }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_TASKS_SHOTS"); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 private:
  static QString q(const std::string& s) { return QString::fromStdString(s); }
  vusk::test::LiveServer* live_;
  vusk::app::AppModel* model_;
  vusk::shell::AppStates* states_;
  int seen_ = 0;
  QString last_;
};

class TasksQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    vusk::app::addModuleImportPath(*engine);
    live_ = std::make_unique<vusk::test::LiveServer>();
    model_ = live_->start();
    vusk::app::AppModel::install(model_.get());
    states_ = std::make_unique<vusk::shell::AppStates>(*model_);
    driver_ = std::make_unique<TasksDriver>(live_.get(), model_.get(), states_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
    // The screen's header loads the share button from the sharing feature.
    vusk::shell::registerFeatureScreens();
  }
  void cleanupTestCase() {
    driver_.reset();
    states_.reset();
    model_.reset();
    live_.reset();
  }

 private:
  std::unique_ptr<vusk::test::LiveServer> live_;
  std::unique_ptr<vusk::app::AppModel> model_;
  std::unique_ptr<vusk::shell::AppStates> states_;
  std::unique_ptr<TasksDriver> driver_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_tasks, TasksQuickTestSetup)

#include "tasks_test_main.moc"

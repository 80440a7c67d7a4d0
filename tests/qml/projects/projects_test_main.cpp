// The Qt Quick Test main of the project page: the demo workspace on a local server, Ada signed
// in, the app model installed with every feature's state, and `driver` for the server's side of
// a test (its mutations, a refused or held request) and the pictures.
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
#include "tests/app/model/live_server.h"

class ProjectsDriver : public QObject {
  Q_OBJECT

 public:
  ProjectsDriver(vusk::test::LiveServer* live, vusk::app::AppModel* model,
                 vusk::shell::AppStates* states)
      : live_(live), model_(model), states_(states) {}

  Q_INVOKABLE QString overviewProject() const { return q(live_->seed.overview.str()); }
  Q_INVOKABLE QString demoProject() const { return q(live_->seed.project.str()); }
  Q_INVOKABLE QString boardProject() const { return q(live_->seed.board.str()); }
  Q_INVOKABLE void openProject(const QString& id) {
    model_->setSelection(vusk::app::Destination::project(id.toStdString()));
  }
  Q_INVOKABLE void openProjects() { model_->setSelection(vusk::app::Destination::projects()); }
  Q_INVOKABLE int selectionKind() const {
    return model_->selection() ? int(model_->selection()->kind) : -1;
  }
  Q_INVOKABLE void openPage(const QString& id) {
    model_->setSelection(vusk::app::Destination::page(id.toStdString()));
  }
  // The mutation requests since the last call, their bodies joined.
  Q_INVOKABLE int mutations() {
    const auto sent = live_->server->requests("POST", "/v1/mutations");
    const int n = int(sent.size()) - seen_;
    seen_ = int(sent.size());
    last_.clear();
    for (std::size_t i = sent.size() - std::size_t(std::max(n, 0)); i < sent.size(); ++i)
      last_ += q(sent[i].body);
    return n;
  }
  Q_INVOKABLE QString lastBodies() const { return last_; }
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
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE void highlight(const QVariant& commentId) {
    states_->tasks.setHighlightedComment(vusk::app::optStr(commentId));
  }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_PROJECTS_SHOTS"); }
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

class ProjectsQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    vusk::app::addModuleImportPath(*engine);
    live_ = std::make_unique<vusk::test::LiveServer>();
    model_ = live_->start();
    vusk::app::AppModel::install(model_.get());
    states_ = std::make_unique<vusk::shell::AppStates>(*model_);
    driver_ = std::make_unique<ProjectsDriver>(live_.get(), model_.get(), states_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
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
  std::unique_ptr<ProjectsDriver> driver_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_projects, ProjectsQuickTestSetup)

#include "projects_test_main.moc"

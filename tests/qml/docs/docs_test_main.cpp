// The Qt Quick Test main of the docs views: the demo workspace on a local server, Ada signed in,
// the app model installed with every feature's state, and `driver` for the server's side of a
// test (the mutations it received, a refused request), page ids by title and the pictures.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQuickTest>

#include "app/docs/DocsState.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "tests/app/model/live_server.h"

class DocsDriver : public QObject {
  Q_OBJECT

 public:
  DocsDriver(vusk::test::LiveServer* live, vusk::app::AppModel* model,
             vusk::shell::AppStates* states)
      : live_(live), model_(model), states_(states) {}

  // The id of the first node of the tree, the personal pages or the trash titled so.
  Q_INVOKABLE QString pageId(const QString& title) const {
    const auto& docs = states_->docs.docs();
    if (!docs) return {};
    for (const auto* list : {&docs->personal, &docs->tree, &docs->trash})
      for (const auto& n : *list)
        if (n.title == title.toStdString()) return q(n.id);
    return {};
  }
  Q_INVOKABLE bool isPersonal(const QString& id) const {
    return states_->docs.isPersonal(id.toStdString());
  }
  Q_INVOKABLE void openPage(const QString& id) {
    model_->setSelection(vusk::app::Destination::page(id.toStdString()));
  }
  Q_INVOKABLE void openTrash() { model_->setSelection(vusk::app::Destination::trash()); }
  Q_INVOKABLE void setOpenFolders(const QStringList& ids) {
    std::set<std::string> open;
    for (const auto& id : ids) open.insert(id.toStdString());
    states_->docs.setOpenFolders(std::move(open));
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
  Q_INVOKABLE QString selection() const {
    const auto& s = model_->selection();
    return s ? q(s->id) : QString();
  }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_DOCS_SHOTS"); }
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

class DocsQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    vusk::app::addModuleImportPath(*engine);
    live_ = std::make_unique<vusk::test::LiveServer>();
    model_ = live_->start();
    vusk::app::AppModel::install(model_.get());
    states_ = std::make_unique<vusk::shell::AppStates>(*model_);
    driver_ = std::make_unique<DocsDriver>(live_.get(), model_.get(), states_.get());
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
  std::unique_ptr<DocsDriver> driver_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_docs, DocsQuickTestSetup)

#include "docs_test_main.moc"

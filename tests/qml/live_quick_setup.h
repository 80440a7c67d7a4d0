#pragma once
// What a feature's Qt Quick tests against the local server share: the demo workspace on a local
// server with Ada signed in, the app model installed with every feature's state, and a `driver`
// for the server's side of a test (the mutations it received) and the pictures. A feature's
// driver adds its own reads to `LiveDriver`; its setup names the driver in `makeDriver`.

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <algorithm>
#include <memory>

#include "app/model/AppModel.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "tests/app/model/live_server.h"

namespace vusk::test {

class LiveDriver : public QObject {
  Q_OBJECT

 public:
  // `shotsVariable` names the environment variable that holds the pictures' folder.
  LiveDriver(LiveServer* live, app::AppModel* model, shell::AppStates* states,
             const char* shotsVariable)
      : live_(live), model_(model), states_(states), shotsVariable_(shotsVariable) {}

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
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable(shotsVariable_); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 protected:
  static QString q(const std::string& s) { return QString::fromStdString(s); }
  LiveServer* live_;
  app::AppModel* model_;
  shell::AppStates* states_;

 private:
  const char* shotsVariable_;
  int seen_ = 0;
  QString last_;
};

class LiveQuickSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    app::addModuleImportPath(*engine);
    live_ = std::make_unique<LiveServer>();
    model_ = live_->start();
    app::AppModel::install(model_.get());
    states_ = std::make_unique<shell::AppStates>(*model_);
    driver_ = makeDriver(live_.get(), model_.get(), states_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
  }
  void cleanupTestCase() {
    driver_.reset();
    states_.reset();
    model_.reset();
    live_.reset();
  }

 protected:
  virtual std::unique_ptr<LiveDriver> makeDriver(LiveServer* live, app::AppModel* model,
                                                 shell::AppStates* states) = 0;

 private:
  std::unique_ptr<LiveServer> live_;
  std::unique_ptr<app::AppModel> model_;
  std::unique_ptr<shell::AppStates> states_;
  std::unique_ptr<LiveDriver> driver_;
};

}  // namespace vusk::test

#pragma once
// What a feature's Qt Quick tests against the local server share: the demo workspace on a local
// server with Ada signed in, the session core installed with every feature's state, and a `driver`
// for the server's side of a test (the mutations it received) and the pictures. A feature's
// driver adds its own reads to `LiveDriver`; its fixture is `liveFixture<ItsDriver>(...)`.

#include <QObject>
#include <QQuickWindow>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/model/SessionCore.h"
#include "app/shell/AppStates.h"
#include "tests/app/model/live_server.h"
#include "tests/qml/quick_fixture.h"

namespace vusk::test {

class LiveDriver : public QObject {
  Q_OBJECT

 public:
  // `shotsVariable` names the environment variable that holds the pictures' folder.
  LiveDriver(LiveServer* live, app::SessionCore* model, shell::AppStates* states,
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
  // The mutation requests since the last call of mutations(), without counting them off.
  Q_INVOKABLE int mutationCount() const {
    return int(live_->server->requests("POST", "/v1/mutations").size()) - seen_;
  }
  // The next mutation is refused, or held until release().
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
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable(shotsVariable_); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 protected:
  static QString q(const std::string& s) { return QString::fromStdString(s); }
  LiveServer* live_;
  app::SessionCore* model_;
  shell::AppStates* states_;

 private:
  const char* shotsVariable_;
  int seen_ = 0;
  QString last_;
};

// The fixture: the server, the model and the states, then the program's driver over them, in the
// order they go.
struct LiveFixture : QuickFixture {
  std::unique_ptr<LiveServer> live = std::make_unique<LiveServer>();
  std::unique_ptr<app::SessionCore> model = live->start();
  std::unique_ptr<shell::AppStates> states;
  std::unique_ptr<QObject> owned;

  LiveFixture() {
    app::SessionCore::install(model.get());
    states = std::make_unique<shell::AppStates>(*model);
  }

  // Makes the driver over the three, `args` after them.
  template <class Driver, class... Args>
  Driver& own(Args&&... args) {
    auto made = std::make_unique<Driver>(live.get(), model.get(), states.get(),
                                         std::forward<Args>(args)...);
    Driver& d = *made;
    owned = std::move(made);
    driver = owned.get();
    return d;
  }
};

template <class Driver, class... Args>
[[nodiscard]] std::unique_ptr<QuickFixture> liveFixture(Args&&... args) {
  auto fixture = std::make_unique<LiveFixture>();
  fixture->own<Driver>(std::forward<Args>(args)...);
  return fixture;
}

}  // namespace vusk::test

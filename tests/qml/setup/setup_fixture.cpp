// The Qt Quick Test fixture of the setup views: a session core is installed before the engine makes
// the singletons, with no session, so the steps start from their own defaults. `driver` does only
// what the views cannot: the session, the look, and saving the window for the screenshots.
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/model/SessionCore.h"
#include "app/services/VuskApp.h"
#include "tests/qml/offline_fixture.h"
#include "tests/qml/quick_fixture.h"

class SetupDriver : public QObject {
  Q_OBJECT

 public:
  explicit SetupDriver(vusk::app::SessionCore* model) : model_(model) {}
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_SETUP_SHOTS"); }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE void setDark(bool dark) {
    model_->setAppearance(dark ? vusk::app::Appearance::dark : vusk::app::Appearance::light);
  }
  // A session listing the workspace "w1" under `name`, with an e-mail domain when one is given;
  // an empty name takes the session away.
  Q_INVOKABLE void setWorkspace(const QString& name, const QString& domain) {
    if (name.isEmpty()) {
      model_->setSession(std::nullopt);
      return;
    }
    vusk::SessionInfo session;
    session.userId = "u0";
    vusk::WorkspaceInfo w{"w1", name.toStdString()};
    if (!domain.isEmpty()) w.emailDomain = domain.toStdString();
    session.workspaces = {w};
    model_->setSession(session);
  }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 private:
  vusk::app::SessionCore* model_;
};

struct SetupFixture : vusk::test::OfflineFixture {
  explicit SetupFixture(QQmlEngine* engine) {
    start(*engine);
    driver_ = std::make_unique<SetupDriver>(model.get());
    driver = driver_.get();
  }

 private:
  std::unique_ptr<SetupDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<SetupFixture>(engine);
}

#include "setup_fixture.moc"

// The Qt Quick Test main of the shell's views: an app model is installed before the engine makes
// the singletons, and `driver` writes its fields as the app would.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "app/AppModel.h"
#include "app/VuskApp.h"
#include "app/plugins.h"

// Runs the shell's QML tests on an app model that has no client, with a driver that writes the
// model's fields directly. When Qt Quick Test offers its engine, ShellQuickTestSetup builds the
// environment, installs the model and publishes a ShellDriver as `driver` in the root context.
// Tests then call the driver, which passes the values to the model for the views to show.
class ShellDriver : public QObject {
  Q_OBJECT

 public:
  explicit ShellDriver(vusk::app::AppModel* model) : model_(model) {}
  Q_INVOKABLE void setError(const QString& text) { model_->setErrorMessage(text.toStdString()); }
  Q_INVOKABLE void clearError() { model_->setErrorMessage(std::nullopt); }
  Q_INVOKABLE bool hasError() const { return model_->errorMessage().has_value(); }
  Q_INVOKABLE void signIn(const QString& workspaceId, int setupStep) {
    vusk::SessionInfo session;
    session.userId = "u1";
    session.workspaces.push_back({workspaceId.toStdString(), "Acme"});
    // A step of zero or less adds no setup record.
    if (setupStep > 0) {
      vusk::SetupRecord setup;
      setup.workspaceId = workspaceId.toStdString();
      setup.step = static_cast<std::uint8_t>(setupStep);
      session.setups.push_back(setup);
    }
    model_->setSession(session);
    model_->setWorkspaceId(workspaceId.toStdString());
  }
  Q_INVOKABLE void closeSettings() { model_->setSettingsPage(std::nullopt); }
  Q_INVOKABLE void signOut() {
    // Clears the workspace id while the session still lists that workspace, the reverse of signIn.
    model_->setWorkspaceId(std::nullopt);
    model_->setSession(std::nullopt);
  }
  Q_INVOKABLE void selectChannel(const QString& id) {
    model_->setSelection(vusk::app::Destination::channel(id.toStdString()));
  }
  Q_INVOKABLE void selectIssue(const QString& id) {
    model_->setSelection(vusk::app::Destination::issue(id.toStdString()));
  }
  Q_INVOKABLE void selectNothingIn(const QString& space) {
    model_->setSelection(std::nullopt);
    // The name must be one fromText knows, as the result is dereferenced at once.
    model_->setSpace(*vusk::app::fromText<vusk::app::AppSpace>(space.toStdString()));
  }

 private:
  vusk::app::AppModel* model_;
};

class ShellQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  // Qt Quick Test calls this slot by name, once for each QML test file, so each file gets a new
  // model and driver while the temporary directory is shared.
  void qmlEngineAvailable(QQmlEngine* engine) {
    vusk::app::addModuleImportPath(*engine);
    vusk::app::AppEnv env;
    env.prefs = std::make_shared<vusk::app::Prefs>(dir_.filePath(QStringLiteral("Vusk.conf")));
    env.info.dataRoot = dir_.path().toStdString();
    // Making a client always fails with a storage error, so signIn changes the model's state
    // without a connection behind it.
    env.makeClient = [](const std::string&, const std::string&) {
      return vusk::Result<std::shared_ptr<vusk::VuskClient>>(
          std::unexpected(vusk::CoreError::Storage{"no client in this test"}));
    };
    env.systemDark = [] { return false; };
    // A fixed day and a fixed light system look keep results the same on any machine.
    env.today = [] { return QDate(2026, 3, 14); };
    // The environment is moved into the model, so it has to be complete by now.
    model_ = std::make_unique<vusk::app::AppModel>(std::move(env));
    vusk::app::AppModel::install(model_.get());
    driver_ = std::make_unique<ShellDriver>(model_.get());
    // The context keeps a plain pointer and does not own the driver; driver_ does.
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
  }

 private:
  // Declared first so that it is destroyed last, after the model whose preferences and data root
  // lie inside it.
  QTemporaryDir dir_;
  std::unique_ptr<vusk::app::AppModel> model_;
  std::unique_ptr<ShellDriver> driver_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_shell, ShellQuickTestSetup)

#include "shell_test_main.moc"

// The Qt Quick Test fixture of the sign-in views: a local server with the seeded workspace, and an
// session core whose clients talk to it; `driver` reads and writes what the views cannot.
#include <QObject>
#include <QQmlEngine>
#include <QQuickItemGrabResult>
#include <QTemporaryDir>

#include "app/model/SessionCore.h"
#include "app/services/ImageProvider.h"
#include "app/services/VuskApp.h"
#include "app/signin/SignInState.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/routes.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "tests/qml/quick_fixture.h"
#include "tests/support/loopback.h"

// Gives QML the session core's state as plain values, with an empty string for what is absent, and
// reaches into the local server for the rest. Both pointers are borrowed from SignInFixture.
class SignInDriver : public QObject {
  Q_OBJECT

 public:
  SignInDriver(vusk::app::SessionCore* model, vusk::local::Server* server)
      : model_(model), server_(server) {}
  Q_INVOKABLE bool signedIn() const { return model_->session().has_value(); }
  Q_INVOKABLE QString email() const {
    return model_->session() ? QString::fromStdString(model_->session()->email) : QString();
  }
  Q_INVOKABLE QString workspaceId() const {
    return QString::fromStdString(model_->workspaceId().value_or(""));
  }
  Q_INVOKABLE QString error() const {
    return QString::fromStdString(model_->errorMessage().value_or(""));
  }
  Q_INVOKABLE int verifications() const {
    return static_cast<int>(server_->requests("POST", "/v1/auth/email/verify").size());
  }
  Q_INVOKABLE void signOut() {
    // After signing out, the error and the pending join code are cleared too, so neither carries
    // over into the next test.
    model_->signOut();
    model_->setErrorMessage(std::nullopt);
    model_->setPendingJoinCode(std::nullopt);
  }
  Q_INVOKABLE void setPendingJoinCode(const QString& code) {
    // An empty code clears the pending one instead of storing an empty string.
    model_->setPendingJoinCode(code.isEmpty() ? std::nullopt
                                              : std::optional<std::string>(code.toStdString()));
  }
  // The seeded workspace's invite code.
  Q_INVOKABLE QString seededCode() const { return codeOf(seed.workspace); }
  // The new workspace's id.
  Q_INVOKABLE QString addInvitation(const QString& workspace, const QString& inviter) {
    const auto id = server_->add_workspace(workspace.toStdString());
    // The invite is written straight into the store, without a request from a client. It goes to
    // the address of the current session, so a person has to be signed in first; otherwise its
    // email is empty.
    server_->with_store([&](vusk::local::Store& store) {
      vusk::json::Value invite;
      invite["id"] = vusk::Uuid::new_v7().str();
      invite["email"] = model_->session() ? model_->session()->email : std::string();
      invite["role"] = "member";
      invite["invited_by"] = inviter.toStdString();
      store.workspace(id)->invites.push_back(invite);
    });
    return QString::fromStdString(id.str());
  }
  Q_INVOKABLE bool save(QQuickItemGrabResult* result, const QString& name) {
    const QString dir = qEnvironmentVariable("VUSK_SHOTS");
    // Without VUSK_SHOTS this is true and nothing is written, so a test can require success
    // whether or not pictures are wanted.
    return dir.isEmpty() || result->saveToFile(dir + "/" + name + ".png");
  }
  Q_INVOKABLE QString serverUrl() const { return QString::fromStdString(server_->url()); }
  Q_INVOKABLE void useTestServer() { model_->setServerURL(server_->url()); }
  // A workspace the person is not in, by its invite code.
  Q_INVOKABLE QString newWorkspaceCode(const QString& name) {
    return codeOf(server_->add_workspace(name.toStdString()));
  }
  // Filled by SignInFixture after construction; seededCode() depends on its workspace id.
  vusk::local::Seed seed;

 private:
  QString codeOf(const vusk::Uuid& workspace) const {
    return QString::fromStdString(server_->with_store(
        [&](vusk::local::Store& store) { return vusk::local::join_code(store, workspace); }));
  }

  vusk::app::SessionCore* model_;
  vusk::local::Server* server_;
};

// Builds from the bottom up: the seeded server, an environment pointing at it, the session core,
// the sign-in state, and then the driver that QML talks to.
struct SignInFixture : vusk::test::QuickFixture {
  explicit SignInFixture(QQmlEngine* engine) {
    // The development server's own rule for a new address.
    vusk::local::Options options;
    options.invite_on_sign_in = true;
    server_ = std::make_unique<vusk::local::Server>(options);
    auto seed = vusk::local::seed_demo(*server_);
    vusk::app::AppEnv env;
    env.prefs = std::make_shared<vusk::app::Prefs>(dir_.filePath(QStringLiteral("Vusk.conf")));
    // Written before the session core is made, so the core finds the local server's address in its
    // preferences from the start.
    env.prefs->setText("serverURL", server_->url());
    env.info.dataRoot = dir_.path().toStdString();
    env.info.hostedServer = std::string(vusk::test::kHostedServer);
    // The lambda captures this one store, so each client it makes shares the same credentials,
    // whatever its URL or folder.
    auto credentials = std::make_shared<vusk::MemoryCredentialStore>();
    env.makeClient = [credentials](const std::string& url, const std::string& folder) {
      vusk::ClientOptions o;
      o.credentials = credentials;
      return vusk::VuskClient::create(url, folder, o);
    };
    // A fixed answer keeps the desktop's own theme out of the tests; likewise openUrl below opens
    // nothing and reports false.
    env.systemDark = [] { return false; };
    env.openUrl = [](const QUrl&) { return false; };
    model_ = std::make_unique<vusk::app::SessionCore>(std::move(env));
    vusk::app::SessionCore::install(model_.get());
    signin_ = std::make_unique<vusk::signin::SignInState>(*model_);
    // The engine takes ownership of the provider, hence the bare new; the provider itself only
    // gets a pointer to the model.
    engine->addImageProvider(QStringLiteral("vusk"), new vusk::app::ImageProvider(model_.get()));
    driver_ = std::make_unique<SignInDriver>(model_.get(), server_.get());
    driver_->seed = seed;
    driver = driver_.get();
  }

 private:
  // Destruction runs upward from driver_, so the driver and the sign-in state go before the core,
  // the core before its server, and the directory with the preferences last.
  QTemporaryDir dir_;
  std::unique_ptr<vusk::local::Server> server_;
  std::unique_ptr<vusk::app::SessionCore> model_;
  std::unique_ptr<vusk::signin::SignInState> signin_;
  std::unique_ptr<SignInDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<SignInFixture>(engine);
}

#include "signin_fixture.moc"

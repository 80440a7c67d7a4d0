#pragma once
// The Qt Quick fixtures over a local server they seed themselves: the app's environment with a
// person signed in on this device before the app starts, as after an earlier run, and the
// workspace they had open last; and the fixture that holds the server, the model and the states.

#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <string>
#include <utility>

#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "app/shell/AppStates.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/server.h"
#include "tests/qml/quick_fixture.h"
#include "tests/support/loopback.h"

namespace vusk::test {

// Files in `dir`; every client takes `options` with one credential store.
[[nodiscard]] inline app::AppEnv signedInEnv(const local::Server& server, const QTemporaryDir& dir,
                                             const Uuid& workspace, const std::string& email,
                                             ClientOptions options = {}) {
  options.credentials = std::make_shared<MemoryCredentialStore>();
  app::AppEnv env;
  env.prefs = std::make_shared<app::Prefs>(dir.filePath(QStringLiteral("Vusk.conf")));
  env.prefs->setText("serverURL", server.url());
  env.prefs->setText("workspace.last", workspace.str());
  env.info.dataRoot = dir.path().toStdString();
  env.info.hostedServer = std::string(kHostedServer);
  env.makeClient = [options](const std::string& url, const std::string& folder) {
    return VuskClient::create(url, folder, options);
  };
  env.systemDark = [] { return false; };
  env.openUrl = [](const QUrl&) { return false; };
  auto client = VuskClient::create(
      server.url(), dir.filePath(QString::fromStdString(env.info.dataFolderName())).toStdString(),
      options);
  if (!client || !(*client)->signInDev(email, "Ada Lovelace").wait())
    qFatal("could not sign in to the local server");
  return env;
}

// The feature's fixture seeds `server`, then `start`s the model on the environment; its driver,
// declared after these, goes first.
struct ServerFixture : QuickFixture {
  QTemporaryDir dir;
  std::unique_ptr<local::Server> server;
  std::unique_ptr<app::SessionCore> model;
  std::unique_ptr<shell::AppStates> states;

  void start(app::AppEnv env) {
    model = std::make_unique<app::SessionCore>(std::move(env));
    app::SessionCore::install(model.get());
    states = std::make_unique<shell::AppStates>(*model);
  }
};

}  // namespace vusk::test

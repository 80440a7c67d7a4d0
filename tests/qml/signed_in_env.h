#pragma once
// The app's environment over a local server for the Qt Quick fixtures that seed their own: a
// person signed in on this device before the app starts, as after an earlier run, and the
// workspace they had open last.

#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <string>

#include "app/services/AppEnv.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/server.h"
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

}  // namespace vusk::test

#pragma once
// The app's surroundings over a local server, as a returning person's app finds them: Ada signed in
// on this device with the workspace synced in `folder`, and the server and workspace remembered.

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "app/services/AppEnv.h"
#include "core/lib.h"
#include "core/options.h"

namespace vusk::bench {

inline app::AppEnv signedInEnv(const QTemporaryDir& dir, const std::string& serverUrl,
                               const std::string& workspace, const std::string& folder,
                               std::function<ClientOptions()> options) {
  app::AppEnv env;
  env.prefs = std::make_shared<app::Prefs>(dir.filePath(QStringLiteral("Vusk.conf")));
  env.info.dataRoot = dir.path().toStdString();
  env.info.hostedServer = serverUrl;
  env.makeClient = [options](const std::string& url, const std::string& at) {
    return VuskClient::create(url, at, options());
  };
  env.systemDark = [] { return false; };
  env.today = [] { return QDate::currentDate(); };
  env.prefs->setText("serverURL", serverUrl);
  env.prefs->setText("workspace.last", workspace);
  env.prefs->sync();
  auto client = VuskClient::create(serverUrl, folder, options());
  if (!client) qFatal("no client");
  if (!(*client)->signInDev("ada@vusk.test", "Ada Lovelace").wait()) qFatal("no sign-in");
  if (!(*client)->sync(workspace).wait()) qFatal("no first sync");
  return env;
}

}  // namespace vusk::bench

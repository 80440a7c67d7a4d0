#pragma once
// The session core the Qt Quick tests drive: preferences in a test folder, no client (every core
// call fails as storage), the light theme and a pinned day. Installed as the one views read.

#include <QDate>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <memory>

#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "tests/support/loopback.h"

namespace vusk::app {

inline std::unique_ptr<SessionCore> installOfflineModel(QQmlEngine& engine,
                                                        const QTemporaryDir& dir) {
  addModuleImportPath(engine);
  AppEnv env;
  env.prefs = std::make_shared<Prefs>(dir.filePath(QStringLiteral("Vusk.conf")));
  env.info.dataRoot = dir.path().toStdString();
  env.info.hostedServer = std::string(test::kHostedServer);
  env.makeClient = [](const std::string&, const std::string&) {
    return Result<std::shared_ptr<VuskClient>>(
        std::unexpected(CoreError::Storage{"no client in this test"}));
  };
  env.systemDark = [] { return false; };
  auto model = std::make_unique<SessionCore>(std::move(env));
  SessionCore::install(model.get());
  return model;
}

}  // namespace vusk::app

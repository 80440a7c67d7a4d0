#pragma once
// The session core's surroundings in tests: preferences in a temporary folder, a light desktop, and
// a client factory of the test's choosing (none: making a client fails). Its clock and zone are
// the system's, which every test program pins (tests/support/pinned_clock.cpp).

#include <QDate>
#include <QEventLoop>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "tests/support/loopback.h"
#include "tests/support/test_support.h"

namespace vusk::test {

inline app::AppEnv modelEnv(const TempDir& dir, app::ClientFactory factory = {}) {
  app::AppEnv env;
  env.prefs = std::make_shared<app::Prefs>(QString::fromStdString(dir.file("Vusk.conf")));
  env.info.dataRoot = dir.path().string();
  env.info.hostedServer = std::string(kHostedServer);
  env.makeClient =
      factory ? std::move(factory) : app::ClientFactory([](const std::string&, const std::string&) {
        return Result<std::shared_ptr<VuskClient>>(
            std::unexpected(CoreError::Storage{"no client in this test"}));
      });
  env.systemDark = [] { return false; };
  return env;
}

// Preferences in a temporary folder of their own: what a test stores is there when a model made
// over them starts, and what the model writes is read back from the same file.
struct PrefsFolder {
  TempDir dir;

  void store(std::string_view key, const std::string& text) const {
    modelEnv(dir).prefs->setText(key, text);
  }
  [[nodiscard]] std::optional<std::string> stored(std::string_view key) const {
    return modelEnv(dir).prefs->text(key);
  }
  [[nodiscard]] app::AppEnv env() const { return modelEnv(dir); }
};

// Lets queued calls (the bridge, the resumption of awaited operations) run.
inline void drainEvents(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace vusk::test

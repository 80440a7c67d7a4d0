// The sharing state against the local server: the invitation QML sends, read from its maps.

#include <QtTest>

#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/sharing/SharingState.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "tests/app/model/model_env.h"
#include "tests/support/local_server.h"

using namespace vusk;
using namespace vusk::app;
using vusk::sharing::SharingState;
using namespace std::chrono_literals;

class SharingStateTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<test::TempDir> dir;
  local::Seed seed;
  std::shared_ptr<MemoryCredentialStore> credentials;

  ClientOptions options() const {
    ClientOptions o;
    o.credentials = credentials;
    o.live.unit = 20ms;
    return o;
  }
  std::string folder() const { return dir->file("Vusk"); }
  AppEnv env() {
    return test::modelEnv(*dir, [this](const std::string& url, const std::string& f) {
      return VuskClient::create(url, f, options());
    });
  }

 private slots:
  void init() {
    server = std::make_unique<local::Server>();
    dir = std::make_unique<test::TempDir>();
    credentials = std::make_shared<MemoryCredentialStore>();
    seed = local::seed_demo(*server);
    auto prefs = env().prefs;
    prefs->setText("serverURL", server->url());
    prefs->setText("workspace.last", seed.workspace.str());
    prefs->sync();
    auto client = test::make_client(server->url(), folder(), options());
    test::sign_in(*client, "ada@vusk.test", "Ada Lovelace");
    QVERIFY(client->sync(seed.workspace.str()).wait().has_value());
  }
  void cleanup() {
    test::drainEvents();
    server.reset();
    dir.reset();
  }

  // An unknown role or an access entry that does not read sends nothing; the one that reads
  // sends its ids by kind.
  void inviteEntriesFromQml() {
    AppModel m(env());
    SharingState sharing(m);
    QCOMPARE(m.stateAt(StateKey::sharing), &sharing);
    test::drainEvents();
    server->clear_requests();
    const auto page = QString::fromStdString(Uuid::new_v7().str());
    const QVariantList access{
        QVariantMap{{"kind", 0}, {"id", QString::fromStdString(seed.general.str())}},
        QVariantMap{{"kind", 2}, {"id", page}, {"title", "Notes"}}};
    sharing.invite({"bad role@example.test"}, 0, access, "");
    sharing.invite({"bad kind@example.test"}, 1, {QVariantMap{{"kind", 3}, {"id", "x"}}}, "");
    sharing.invite({"no id@example.test"}, 1, {QVariantMap{{"kind", 1}}}, "");
    sharing.invite({"new@example.test"}, 1, access, "Welcome");
    const auto invites = [&] {
      std::vector<std::string> bodies;
      for (const auto& r : server->requests("POST", "/v1/mutations"))
        if (r.body.find("@example.test") != std::string::npos) bodies.push_back(r.body);
      return bodies;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!invites().empty(), 5000);
    test::drainEvents();
    const auto sent = invites();
    QCOMPARE(sent.size(), std::size_t{1});
    QVERIFY(sent.front().find("new@example.test") != std::string::npos);
    QVERIFY(sent.front().find(seed.general.str()) != std::string::npos);
    QVERIFY(sent.front().find(page.toStdString()) != std::string::npos);
    QVERIFY(!m.errorMessage());
  }
};

QTEST_MAIN(SharingStateTest)
#include "state_test.moc"

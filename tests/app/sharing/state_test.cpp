// The sharing state against the local server: the invitation QML sends, read from its maps.

#include <QtTest>

#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/sharing/SharingState.h"
#include "tests/app/model/live_server.h"

using namespace vusk;
using namespace vusk::app;
using vusk::sharing::SharingState;

class SharingStateTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  // An unknown role or an access entry that does not read sends nothing; the one that reads
  // sends its ids by kind.
  void inviteEntriesFromQml() {
    AppModel m(live->env());
    SharingState sharing(m);
    QCOMPARE(m.stateAt(StateKey::sharing), &sharing);
    test::drainEvents();
    live->server->clear_requests();
    const auto page = QString::fromStdString(Uuid::new_v7().str());
    const QVariantList access{
        QVariantMap{{"kind", 0}, {"id", QString::fromStdString(live->seed.general.str())}},
        QVariantMap{{"kind", 2}, {"id", page}, {"title", "Notes"}}};
    sharing.invite({"bad role@example.test"}, 0, access, "");
    sharing.invite({"bad kind@example.test"}, 1, {QVariantMap{{"kind", 3}, {"id", "x"}}}, "");
    sharing.invite({"no id@example.test"}, 1, {QVariantMap{{"kind", 1}}}, "");
    sharing.invite({"new@example.test"}, 1, access, "Welcome");
    const auto invites = [&] {
      std::vector<std::string> bodies;
      for (const auto& r : live->server->requests("POST", "/v1/mutations"))
        if (r.body.find("@example.test") != std::string::npos) bodies.push_back(r.body);
      return bodies;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!invites().empty(), 5000);
    test::drainEvents();
    const auto sent = invites();
    QCOMPARE(sent.size(), std::size_t{1});
    QVERIFY(sent.front().find("new@example.test") != std::string::npos);
    QVERIFY(sent.front().find(live->seed.general.str()) != std::string::npos);
    QVERIFY(sent.front().find(page.toStdString()) != std::string::npos);
    QVERIFY(!m.errorMessage());
  }
};

QTEST_MAIN(SharingStateTest)
#include "state_test.moc"

// The chat's state against the local server: the main pane following the selection, its thread,
// the pop-out panes, the redirect away from a channel that is gone, and failing actions.

#include <QtTest>

#include "app/chat/ChatState.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "protocol/entity_types.h"
#include "tests/app/model/model_env.h"
#include "tests/support/local_server.h"

using namespace vusk;
using namespace vusk::app;
using vusk::chat::ChatPane;
using vusk::chat::ChatState;
using namespace std::chrono_literals;

class ChatStateTest : public QObject {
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
  std::unique_ptr<AppModel> start() { return std::make_unique<AppModel>(env()); }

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

  void theMainPaneFollowsTheSelectionAndAMoveClosesItsThread() {
    auto m = start();
    ChatState chat(*m);
    QCOMPARE(m->stateAt(StateKey::chat), &chat);
    ChatPane& pane = *chat.mainChat();
    QCOMPARE(pane.channelId(), m->home()->id);  // joining read the open workspace
    QVERIFY(!pane.messages().empty());
    QVERIFY(pane.channelInfo());

    const auto parent = pane.messages().back().id;
    pane.setThreadParentId(parent);
    QVERIFY(!pane.thread().empty());
    QVERIFY(m->showing({Focus::Kind::chatThread, parent}));
    QVERIFY(!m->showing({Focus::Kind::chatThread, std::nullopt}));
    m->setSelection(Destination::channel(seed.random.str()));
    QCOMPARE(pane.channelId(), seed.random.str());
    QVERIFY(!pane.threadParentId());
    QVERIFY(pane.thread().empty());
    QVERIFY(!m->showing({Focus::Kind::chatThread, parent}));

    m->setSelection(Destination::projects());
    QVERIFY(!pane.channelId());
    QVERIFY(pane.messages().empty());
    QVERIFY(!pane.channelInfo());
  }

  // The redirect of a channel whose header cannot be read goes home, and only when home is
  // another place.
  void aChannelThatIsGoneLeadsHome() {
    auto m = start();
    ChatState chat(*m);
    const auto home = m->home();
    QVERIFY(home);
    m->setSelection(Destination::channel(Uuid::new_v7().str()));
    QCOMPARE(m->selection(), home);
    QCOMPARE(chat.mainChat()->channelId(), home->id);
    QVERIFY(chat.mainChat()->channelInfo());
  }

  void popOutPanesAreFilledUntilTheyGo() {
    auto m = start();
    ChatState chat(*m);
    auto* general = new ChatPane(seed.general.str());
    chat.attach(general);
    QVERIFY(!general->messages().empty());  // filled at once
    QCOMPARE(general->channelInfo()->id, seed.general.str());
    general->setThreadParentId(general->messages().back().id);
    QVERIFY(!general->thread().empty());
    QVERIFY(!m->showing({Focus::Kind::chatThread, general->threadParentId()}));  // not the main

    auto* random = new ChatPane(seed.random.str());
    chat.attach(random);
    QCOMPARE(chat.popouts().size(), 2u);
    delete random;  // its window went without a word
    const auto messages = general->messages();
    QVERIFY(
        m->client()
            ->sendMessage(seed.workspace.str(), seed.general.str(), std::nullopt, "From afar", {})
            .wait());
    m->refresh({EntityKind::message});
    QCOMPARE(general->messages().size(), messages.size() + 1);
    QCOMPARE(chat.popouts().size(), 1u);

    chat.detach(general);
    QVERIFY(chat.popouts().empty());
    delete general;
  }

  void deletingTheOpenThreadsMessageClosesIt() {
    auto m = start();
    ChatState chat(*m);
    const auto messageId = chat.mainChat()->messages().back().id;
    chat.mainChat()->setThreadParentId(messageId);
    QVERIFY(!chat.mainChat()->thread().empty());
    QCoro::waitFor(chat.deleteMessage(messageId));
    QVERIFY(!chat.mainChat()->threadParentId());
    QVERIFY(chat.mainChat()->thread().empty());
  }

  void aFailingActionShowsTheCoreErrorAndKeepsThePlace() {
    auto m = start();
    ChatState chat(*m);
    QVERIFY(m->selection());
    const Destination channel = *m->selection();
    server->fail_next("POST", "/v1/mutations", 500, "{\"error\":\"no \\\"way\\\"\"}");
    const auto messageId = chat.mainChat()->messages().back().id;
    QCoro::waitFor(chat.edit(messageId, "changed"));
    QCOMPARE(QString::fromStdString(m->errorMessage().value_or("")),
             QString("VuskCore.CoreError.Server(status: 500, message: \"no \\\"way\\\"\")"));
    // A later success leaves the banner.
    QVERIFY(QCoro::waitFor(m->attempt([&](const VuskClient& c, const std::string& ws) {
      return c.toggleReaction(ws, messageId, "👍");
    })));
    QVERIFY(m->errorMessage());
    m->setErrorMessage(std::nullopt);
    server->fail_next("POST", "/v1/mutations", 500, "{\"error\":\"nope\"}");
    QCoro::waitFor(chat.leave(channel.id));
    QCOMPARE(m->selection(), channel);
    QCOMPARE(m->errorMessage(),
             std::string("VuskCore.CoreError.Server(status: 500, message: \"nope\")"));
  }
};

QTEST_MAIN(ChatStateTest)
#include "state_test.moc"

// The chat's state against the local server: the main pane following the selection, its thread,
// the pop-out panes, the redirect away from a channel that is gone, and failing actions.

#include <QtTest>

#include "app/chat/ChatState.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "protocol/entity_types.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::chat::ChatPane;
using vusk::chat::ChatState;

class ChatStateTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  void theMainPaneFollowsTheSelectionAndAMoveClosesItsThread() {
    auto m = live->start();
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
    m->setSelection(Destination::channel(live->seed.random.str()));
    QCOMPARE(pane.channelId(), live->seed.random.str());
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
    auto m = live->start();
    ChatState chat(*m);
    const auto home = m->home();
    QVERIFY(home);
    m->setSelection(Destination::channel(Uuid::new_v7().str()));
    QCOMPARE(m->selection(), home);
    QCOMPARE(chat.mainChat()->channelId(), home->id);
    QVERIFY(chat.mainChat()->channelInfo());
  }

  void popOutPanesAreFilledUntilTheyGo() {
    auto m = live->start();
    ChatState chat(*m);
    auto* general = new ChatPane(live->seed.general.str());
    chat.attach(general);
    QVERIFY(!general->messages().empty());  // filled at once
    QCOMPARE(general->channelInfo()->id, live->seed.general.str());
    general->setThreadParentId(general->messages().back().id);
    QVERIFY(!general->thread().empty());
    QVERIFY(!m->showing({Focus::Kind::chatThread, general->threadParentId()}));  // not the main

    auto* random = new ChatPane(live->seed.random.str());
    chat.attach(random);
    QCOMPARE(chat.popouts().size(), 2u);
    delete random;  // its window went without a word
    const auto messages = general->messages();
    QVERIFY(m->client()
                ->sendMessage(live->seed.workspace.str(), live->seed.general.str(), std::nullopt,
                              "From afar", {})
                .wait());
    m->refresh({EntityKind::message});
    QCOMPARE(general->messages().size(), messages.size() + 1);
    QCOMPARE(chat.popouts().size(), 1u);

    chat.detach(general);
    QVERIFY(chat.popouts().empty());
    delete general;
  }

  void deletingTheOpenThreadsMessageClosesIt() {
    auto m = live->start();
    ChatState chat(*m);
    const auto messageId = chat.mainChat()->messages().back().id;
    chat.mainChat()->setThreadParentId(messageId);
    QVERIFY(!chat.mainChat()->thread().empty());
    chat.deleteMessage(QString::fromStdString(messageId));
    QVERIFY(!chat.mainChat()->threadParentId());
    QVERIFY(chat.mainChat()->thread().empty());
  }

  void aFailingActionShowsTheCoreErrorAndKeepsThePlace() {
    auto m = live->start();
    ChatState chat(*m);
    QVERIFY(m->selection());
    const Destination channel = *m->selection();
    live->server->fail_next("POST", "/v1/mutations", 500, "{\"error\":\"no \\\"way\\\"\"}");
    const auto messageId = chat.mainChat()->messages().back().id;
    chat.edit(QString::fromStdString(messageId), "changed");
    QTRY_COMPARE(QString::fromStdString(m->errorMessage().value_or("")),
                 QString("VuskCore.CoreError.Server(status: 500, message: \"no \\\"way\\\"\")"));
    // A later success leaves the banner.
    QVERIFY(QCoro::waitFor(m->attempt([&](const VuskClient& c, const std::string& ws) {
      return c.toggleReaction(ws, messageId, "👍");
    })));
    QVERIFY(m->errorMessage());
    m->setErrorMessage(std::nullopt);
    live->server->fail_next("POST", "/v1/mutations", 500, "{\"error\":\"nope\"}");
    chat.leave(QString::fromStdString(channel.id));
    QTRY_COMPARE(QString::fromStdString(m->errorMessage().value_or("")),
                 QString("VuskCore.CoreError.Server(status: 500, message: \"nope\")"));
    QCOMPARE(m->selection(), channel);
  }
};

VUSK_QT_TEST(ChatStateTest)
#include "state_test.moc"

// The calls' reload against the local server: the live calls and the cards of the main
// window's announcing messages, and the header and huddle logic that read them.

#include <QSignalSpy>
#include <QtTest>

#include "app/calls/CallsState.h"
#include "app/chat/ChannelHeaderLogic.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "core/chat.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;

// Starts a fresh local server for each test, builds the app states over the model it hands out,
// then selects a channel so that its messages fill the main pane. The first test follows calls
// from those messages into the card map and on to the card and bar logic, then leaves the channel
// to see the cards go. The second reads one channel's header and asks for its huddle.
class CallsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  // Matches on the message body, in pane order. The ids it returns are the keys expected in
  // callCards().
  static std::vector<std::string> announcing(const chat::ChatPane& pane) {
    std::vector<std::string> ids;
    for (const auto& m : pane.messages())
      if (calls::CallsState::callBodies().contains(m.body)) ids.push_back(m.id);
    return ids;
  }

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  // The model and the states are locals of each test, so they are gone before the server goes
  // here.
  void cleanup() { live.reset(); }

  void cardsFollowTheMainPane() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& calls = states.calls;
    // Asked before any channel is selected: finding a huddle does not depend on the open pane.
    QVERIFY(calls.huddle(live->seed.design.str()).has_value());
    QVERIFY(!calls.huddle(live->seed.project_channel.str()).has_value());

    m->setSelection(Destination::channel(live->seed.design.str()));
    const auto ids = announcing(*states.chat.mainChat());
    QCOMPARE(ids.size(), std::size_t(2));  // the live huddle and the ended meeting
    QCOMPARE(calls.callCards().size(), std::size_t(2));
    std::vector<CallInfo> cards;
    // at() throws when an announcing message has no card, so this loop also checks that the keys
    // match, not just the sizes.
    for (const auto& id : ids) cards.push_back(calls.callCards().at(id));
    const auto running = std::ranges::find_if(cards, [](const CallInfo& c) { return c.live; });
    const auto ended = std::ranges::find_if(cards, [](const CallInfo& c) { return !c.live; });
    QVERIFY(running != cards.end() && ended != cards.end());
    QCOMPARE(running->people.size(), std::size_t(7));
    // 44 min 40 s, which the card below words as 45 min: the leftover seconds are not simply cut
    // off.
    QCOMPARE(*ended->endedAt - ended->startedAt, std::int64_t(44 * 60 + 40));

    chat::CallLogic card(m.get(), nullptr);
    card.setProperty("messageId", QString::fromStdString(ended->messageId.value_or("")));
    QCOMPARE(card.cardTitle(), QString("Call ended: Weekly sync"));
    QCOMPARE(card.detail(), QString("Lasted 45 min"));
    QVERIFY(!card.live());

    chat::CallLogic bar(m.get(), nullptr);
    bar.setProperty("channelId", QString::fromStdString(live->seed.design.str()));
    QVERIFY(bar.shown());
    // Seven people are in the huddle, but the chips stop at five; the subtitle names two and
    // counts the other 5.
    QCOMPARE(bar.chips().size(), 5);
    QVERIFY2(bar.subtitle().startsWith("Grace Hopper, Charles Babbage and 5 more · "),
             qPrintable(bar.subtitle()));
    QCOMPARE(bar.barButton(), QString("Join huddle"));

    // Another channel's messages carry no cards; an unchanged map is not announced again.
    QSignalSpy announced(&calls, &calls::CallsState::callCardsChanged);
    calls.reloadCalls();
    QCOMPARE(announced.count(), 0);
    m->setSelection(Destination::channel(live->seed.project_channel.str()));
    QVERIFY(calls.callCards().empty());
    // The card still holds the ended meeting's message id; it hides because the map no longer has
    // that key.
    QVERIFY(!card.shown());
  }

  void theHeaderReadsTheChannelAndItsPeople() {
    auto m = live->start();
    shell::AppStates states(*m);
    m->setSelection(Destination::channel(live->seed.design.str()));
    chat::ChannelHeaderLogic header(m.get(), nullptr);
    header.setPane(states.chat.mainChat());
    header.setChannelId(QString::fromStdString(live->seed.design.str()));
    QCOMPARE(header.mark(), QString("lock"));
    QCOMPARE(header.guests(), QString("2 guests"));
    QCOMPARE(header.peopleCount(), 7);
    QCOMPARE(header.project().value("title").toString(), QString("Analytical Engine"));
    QCOMPARE(header.huddleTip(), QString("Join the huddle (Ctrl+Shift+H)"));
    QVERIFY(!header.description().isEmpty());

    header.joinHuddle();  // the call window is not there yet: the request is kept
    QCOMPARE(states.calls.huddleAsked(), std::optional(live->seed.design.str()));
  }
};

VUSK_QT_TEST(CallsTest)
#include "calls_test.moc"

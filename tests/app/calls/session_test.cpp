// The call session on the scripted engine against the local server's rooms, and the calls'
// join, leave, chat, offer and link actions against the local server.

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <deque>

#include "app/calls/CallControls.h"
#include "app/calls/CallViews.h"
#include "app/calls/CallsState.h"
#include "app/kit/LayoutScale.h"
#include "app/model/Links.h"
#include "app/platform/media/EngineLibrary.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "core/sidebar.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"
#include "tests/support/media/FakeEngine.h"

using namespace vusk;
using namespace vusk::app;
using namespace vusk::calls;
using namespace std::chrono_literals;

namespace session_fixture {

// A main-thread clock the test moves by hand.
struct ManualTimer {
  std::chrono::milliseconds now{0};
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> due;
  CallSession::Timer timer() {
    return [this](std::chrono::milliseconds after, std::function<void()> f) {
      due.emplace_back(now + after, std::move(f));
    };
  }
  void advanceTo(std::chrono::milliseconds t) {
    now = t;
    for (auto it = due.begin(); it != due.end();) {
      if (it->first <= now) {
        auto f = std::move(it->second);
        it = due.erase(it);
        f();
      } else {
        ++it;
      }
    }
  }
};

// Another participant's room, over the same server.
struct Peer {
  std::shared_ptr<media::Room> room;
  std::shared_ptr<media::LocalParticipant> local() const { return room->localParticipant(); }
};

const CallTile* tileNamed(const CallSession& s, std::string_view name) {
  for (const auto& t : s.tiles())
    if (t.name == name) return &t;
  return nullptr;
}

std::vector<std::string> names(const CallSession& s) {
  std::vector<std::string> out;
  for (const auto& t : s.tiles()) out.push_back(t.name);
  return out;
}

std::vector<local::LoggedRequest> callRequests(const local::Server& server) {
  std::vector<local::LoggedRequest> out;
  for (const auto& r : server.requests())
    if (r.path().find("/calls/") != std::string::npos) out.push_back(r);
  return out;
}

// An item of a window by its name, through the visual tree (a loader's items are not its
// QObject children).
QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = itemNamed(child, name)) return found;
  return nullptr;
}

// A coroutine's parameters live in its frame; a lambda's captures would not outlive its start.
QCoro::Task<> sendInto(CallsState& calls, std::string text, bool& sent) {
  auto sending = calls.sendChat(std::move(text));
  sent = co_await sending;
}

}  // namespace session_fixture

using namespace session_fixture;

class SessionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;
  std::shared_ptr<media::FakeEngine> engine;
  std::deque<Peer> peers;  // a deque: the references handed out stay good

  std::string ws() const { return live->seed.workspace.str(); }

  // A peer in the call's room under a member's id and the given name.
  Peer& addPeer(const CallSession& s, Uuid user, std::string name) {
    const Uuid call = *Uuid::parse(s.info().id);
    const std::string token = live->server->grant_media(live->seed.workspace, call, user, name);
    Peer p{engine->makeRoom()};
    bool done = false;
    p.room->connect(QString::fromStdString(live->server->media_room_url(call)), token,
                    [&done](media::Outcome) { done = true; });
    peers.push_back(std::move(p));
    [&] { QTRY_VERIFY(done); }();
    return peers.back();
  }

  // The call's windows made from their QML; the engine goes with the test.
  std::unique_ptr<QQmlEngine> qml;
  void useWindows() {
    qml = std::make_unique<QQmlEngine>();
    app::addModuleImportPath(*qml);
    CallWindow::setEngine(qml.get());
    installCallWindows();
  }

  // Joined to "#random"'s huddle on the scripted engine, connected.
  CallSession* joinRandom(CallsState& calls) {
    calls.joinHuddle(QString::fromStdString(live->seed.random.str()));
    // Connected, with the microphone's start finished.
    [&] {
      QTRY_VERIFY(calls.session() && calls.session()->connected() &&
                  !calls.session()->tiles().empty() && calls.session()->tiles().front().micOn);
    }();
    return calls.session();
  }

 private slots:
  void init() {
    live = std::make_unique<test::LiveServer>();
    live->server->set_media_players(false);
    engine = std::make_shared<media::FakeEngine>();
    setCallEngine(engine);
    callWindows() = {};
  }
  void cleanup() {
    CallWindow::setEngine(nullptr);
    CallWindow::setFrameKeeper({});
    qml.reset();
    for (auto& p : peers) p.room->disconnect();
    peers.clear();
    callWindows() = {};
    live.reset();
    setCallEngine(nullptr);
    engine.reset();
  }

  void tilesFollowTheRoomInTheCallsOrder() {
    auto m = live->start();
    shell::AppStates states(*m);
    CallSession* s = joinRandom(states.calls);
    // The record lists Grace, Alan, then Ada; the room is joined by Alan, a stranger and Grace.
    QCOMPARE(s->info().people.size(), std::size_t(3));
    QCOMPARE(names(*s), std::vector<std::string>{"You"});
    addPeer(*s, live->seed.alan, "");
    addPeer(*s, Uuid::new_v7(), "");
    Peer& grace = addPeer(*s, live->seed.grace, "Grace H.");
    QTRY_COMPARE(s->tiles().size(), std::size_t(4));
    QCOMPARE(names(*s), (std::vector<std::string>{"You", "Grace H.", "Alan Turing", "Someone"}));
    QVERIFY(s->tiles().front().me);

    // Two refreshes with nothing new tell nobody.
    QSignalSpy told(s, &CallSession::tilesChanged);
    QSignalSpy rows(s->tileList(), &QAbstractItemModel::dataChanged);
    s->refresh();
    s->refresh();
    QCOMPARE(told.count(), 0);
    QCOMPARE(rows.count(), 0);

    // A hand is raised only by "1".
    for (const auto& [value, raised] : {std::pair{"1", true}, {"yes", false}, {"", false}}) {
      grace.local()->setAttributes({{"hand", value}}, [](media::Outcome) {});
      QTRY_COMPARE(tileNamed(*s, "Grace H.")->handRaised, raised);
    }

    // The speaker: the first other person, then whoever shares over anyone.
    QCOMPARE(s->speaker()->name, std::string("Grace H."));
    Peer& alan = peers.front();
    alan.local()->setScreenShare(true, [](media::Outcome) {});
    QTRY_VERIFY(s->sharer() != nullptr);
    QCOMPARE(s->speaker()->name, std::string("Alan Turing"));
  }

  void reactionsLastThreeSeconds() {
    auto m = live->start();
    shell::AppStates states(*m);
    CallSession* s = joinRandom(states.calls);
    ManualTimer clock;
    s->setTimer(clock.timer());
    Peer& grace = addPeer(*s, live->seed.grace, "Grace");
    QTRY_COMPARE(s->tiles().size(), std::size_t(2));

    const auto send = [&](QByteArray data, std::string topic) {
      grace.local()->publishData(std::move(data), std::move(topic), true, [](media::Outcome) {});
    };
    send("nope", "chat");
    send("abc", "reaction");
    send(QString("🎉").toUtf8(), "reaction");
    QTRY_COMPARE(tileNamed(*s, "Grace")->reaction, std::optional<std::string>("🎉"));
    clock.advanceTo(2900ms);
    QCOMPARE(tileNamed(*s, "Grace")->reaction, std::optional<std::string>("🎉"));
    // The person's own reaction shows at once; a different one within the three seconds
    // outlives the first one's timer.
    s->react("👍");
    QCOMPARE(s->tiles().front().reaction, std::optional<std::string>("👍"));
    clock.advanceTo(3000ms);
    QCOMPARE(tileNamed(*s, "Grace")->reaction, std::nullopt);
    s->react("👋");
    clock.advanceTo(5900ms);
    QCOMPARE(s->tiles().front().reaction, std::optional<std::string>("👋"));
    clock.advanceTo(6900ms);
    QCOMPARE(s->tiles().front().reaction, std::nullopt);
  }

  void reactionPayloads_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("shown");
    QTest::newRow("one emoji") << QString("🎉").toUtf8() << "reaction" << true;
    QTest::newRow("two clusters") << QString("👍🏽👍").toUtf8() << "reaction" << true;
    QTest::newRow("three letters") << QByteArray("abc") << "reaction" << false;
    QTest::newRow("other topic") << QString("🎉").toUtf8() << "chat" << false;
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << "reaction" << false;
    QTest::newRow("empty") << QByteArray() << "reaction" << false;
    // One cluster made long by combining marks.
    QTest::newRow("heavy cluster")
        << (QString("a") + QString(40, QChar(0x0301))).toUtf8() << "reaction" << false;
  }
  void reactionPayloads() {
    QFETCH(QByteArray, data);
    QFETCH(QString, topic);
    QFETCH(bool, shown);
    QCOMPARE(RoomEvents::reactionOf(data, topic.toStdString()).has_value(), shown);
  }

  void refusedTogglesShowWhatTheDeviceDoes() {
    auto m = live->start();
    shell::AppStates states(*m);
    CallSession* s = joinRandom(states.calls);
    QVERIFY(s->micOn());

    // A refused unmute keeps the new value and says nothing; a refused mute shows the truth.
    engine->fail(media::Operation::microphone, "busy");
    s->toggleMic();
    QVERIFY(!s->micOn());
    QTRY_VERIFY(s->micOn());
    QCOMPARE(s->error(), std::nullopt);

    engine->fail(media::Operation::camera, "no camera");
    s->toggleCamera();
    QVERIFY(s->cameraOn());
    QTRY_VERIFY(!s->cameraOn());
    QCOMPARE(s->errorText(), QString("Couldn't turn the camera on. Check Vusk's camera access "
                                     "in System Settings."));
    engine->fail(media::Operation::camera, std::nullopt);
    s->setError(std::nullopt);
    s->toggleCamera();
    QTRY_VERIFY(s->tiles().front().camera != nullptr);
    QCOMPARE(engine->lastCapture(), std::optional(media::CaptureOptions{}));
    engine->fail(media::Operation::camera, "stuck");
    s->toggleCamera();
    QTRY_VERIFY(s->error().has_value());
    QVERIFY(s->cameraOn());  // still sending

    engine->fail(media::Operation::screenShare, "denied");
    s->toggleShare();
    QTRY_VERIFY(!s->sharing());
    QVERIFY(s->errorText().startsWith("Couldn't share your screen."));

    s->toggleHand();
    QVERIFY(s->handRaised());
    QTRY_VERIFY(s->tiles().front().handRaised);
  }

  void aFailedConnectLeavesNoOwnTile() {
    engine->fail(media::Operation::connect, "refused");
    auto m = live->start();
    shell::AppStates states(*m);
    states.calls.joinHuddle(QString::fromStdString(live->seed.random.str()));
    QTRY_VERIFY(states.calls.session() && states.calls.session()->error());
    CallSession* s = states.calls.session();
    QVERIFY(!s->connected());
    QVERIFY(s->tiles().empty());
    QCOMPARE(s->errorText(), QString("Couldn't connect to the call. refused"));
  }

  // Without the engine's library a join still opens the call, which fails as one to a room no
  // engine serves; whatever the person turns on next is refused and nothing breaks.
  void aMissingEngineLibraryFailsTheConnect() {
    QString why;
    setCallEngine(media::engineFrom(media::loadEngineLibrary("libvusk_no_such_engine.so", why)));
    QVERIFY2(why.contains("libvusk_no_such_engine.so"), qPrintable(why));
    auto m = live->start();
    shell::AppStates states(*m);
    states.calls.joinHuddle(QString::fromStdString(live->seed.random.str()));
    QTRY_VERIFY(states.calls.session() && states.calls.session()->error());
    CallSession* s = states.calls.session();
    QCOMPARE(s->errorText(),
             QString("Couldn't connect to the call. no media engine for 127.0.0.1"));
    QVERIFY(!s->connected());
    QVERIFY(s->tiles().empty());
    s->toggleCamera();
    QTRY_VERIFY(s->errorText().startsWith("Couldn't turn the camera on."));
    QVERIFY(!s->cameraOn());
    // The program's own library is found and offers the blur.
    QVERIFY(media::engineLibrary());
    QVERIFY(media::makeBlur());
  }

  void joinsReachTheServerOnce() {
    auto m = live->start();
    shell::AppStates states(*m);
    int shown = 0;
    callWindows().showCall = [&](CallsState&) { ++shown; };
    CallSession* s = joinRandom(states.calls);
    const std::string random = live->seed.random.str();
    auto sent = callRequests(*live->server);
    QCOMPARE(sent.size(), std::size_t(1));
    QCOMPARE(sent[0].path(), "/v1/workspaces/" + ws() + "/calls/join");
    QCOMPARE(sent[0].body,
             "{\"channel_id\":\"" + random + "\",\"event_id\":null,\"event_starts_at\":null}");
    QTRY_COMPARE(live->server->media_peers(*Uuid::parse(s->info().id)), std::size_t(1));
    QCOMPARE(shown, 1);

    // The huddle the person is in only comes forward.
    states.calls.joinHuddle(QString::fromStdString(random));
    QCOMPARE(shown, 2);
    QCOMPARE(callRequests(*live->server).size(), std::size_t(1));

    // Another channel's huddle: the server hears the leave before the new join.
    const std::string left = s->info().id;
    states.calls.joinHuddle(QString::fromStdString(live->seed.general.str()));
    QTRY_VERIFY(states.calls.session() && states.calls.session()->info().id != left);
    sent = callRequests(*live->server);
    QCOMPARE(sent.size(), std::size_t(3));
    QCOMPARE(sent[1].path(), "/v1/workspaces/" + ws() + "/calls/" + left + "/leave");
    QCOMPARE(sent[2].body, "{\"channel_id\":\"" + live->seed.general.str() +
                               "\",\"event_id\":null,\"event_starts_at\":null}");
    QTRY_COMPARE(live->server->media_peers(*Uuid::parse(left)), std::size_t(0));
    QTRY_VERIFY(!states.calls.huddle(random) ||
                std::ranges::none_of(states.calls.huddle(random)->people,
                                     [](const CallPerson& p) { return p.me; }));
  }

  void aFailedJoinSetsTheBanner() {
    auto m = live->start();
    shell::AppStates states(*m);
    live->server->fail_next("POST", "/v1/workspaces/{id}/calls/join", 403,
                            "{\"error\":\"not allowed\"}");
    states.calls.joinHuddle(QString::fromStdString(live->seed.random.str()));
    QTRY_VERIFY(m->errorMessage().has_value());
    QVERIFY(!states.calls.session());
  }

  // A hung server must not keep the room: the room goes first, then the server is told.
  void leavingLetsTheRoomGoBeforeTheServerAnswers() {
    auto m = live->start();
    shell::AppStates states(*m);
    int retired = 0;
    callWindows().retireCall = [&] { ++retired; };
    CallSession* s = joinRandom(states.calls);
    const Uuid call = *Uuid::parse(s->info().id);
    QTRY_COMPARE(live->server->media_peers(call), std::size_t(1));
    live->server->hang_next("POST", "/v1/workspaces/{id}/calls/{call}/leave");
    states.calls.leaveCall();
    QVERIFY(!states.calls.session());
    QCOMPARE(retired, 1);
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    QTRY_COMPARE(live->server->media_peers(call), std::size_t(0));
    live->server->release_hung();
  }

  // A leave while the microphone is still being turned on: nothing goes on afterwards.
  void aLeaveDuringTheStartStopsIt() {
    auto m = live->start();
    shell::AppStates states(*m);
    engine->hold(media::Operation::microphone);
    states.calls.joinHuddle(QString::fromStdString(live->seed.random.str()));
    QTRY_COMPARE(engine->held(media::Operation::microphone), std::size_t(1));
    QPointer<CallSession> s = states.calls.session();
    states.calls.leaveCall();
    engine->release(media::Operation::microphone);
    QTRY_VERIFY(!s);
    QVERIFY(!states.calls.session());
  }

  // Joins answered after a newer join or a switch of workspace are left at once.
  void aLateAnswerIsLeft() {
    auto m = live->start();
    shell::AppStates states(*m);
    live->server->hang_next("POST", "/v1/workspaces/{id}/calls/join");
    states.calls.joinHuddle(QString::fromStdString(live->seed.random.str()));
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    m->select(live->second.str());
    live->server->release_hung();
    QTRY_COMPARE(live->server->requests("POST", "/v1/workspaces/{id}/calls/{call}/leave").size(),
                 std::size_t(1));
    QVERIFY(!states.calls.session());
  }

  // The leave goes to the join's workspace, also after a switch, and sign-out leaves.
  void leavesGoToTheJoinsWorkspace() {
    auto m = live->start();
    shell::AppStates states(*m);
    CallSession* s = joinRandom(states.calls);
    const std::string id = s->info().id;
    m->select(live->second.str());
    QTRY_COMPARE(m->workspaceId(), std::optional(live->second.str()));
    QVERIFY(states.calls.session());
    m->signOut();
    QVERIFY(!states.calls.session());
    const auto left = live->server->requests("POST", "/v1/workspaces/{id}/calls/{call}/leave");
    QCOMPARE(left.size(), std::size_t(1));
    QCOMPARE(left[0].path(), "/v1/workspaces/" + ws() + "/calls/" + id + "/leave");
  }

  void callChatIsTheThreadBelowTheAnnouncement() {
    auto m = live->start();
    shell::AppStates states(*m);
    QSignalSpy failed(m.get(), &SessionCore::errorMessageChanged);
    bool sent = true;
    sendInto(states.calls, "no call", sent);
    QTRY_VERIFY(!sent);
    QCOMPARE(failed.count(), 0);

    CallSession* s = joinRandom(states.calls);
    QVERIFY(states.calls.chat().empty());  // the announcement alone
    sent = false;
    sendInto(states.calls, "  hello \n", sent);
    QTRY_VERIFY(sent);
    const auto posts = test::sentMutations(*live->server, "send_message");
    QCOMPARE(posts.size(), std::size_t(1));
    QVERIFY2(posts[0].find("\"parent_id\":\"" + *s->info().messageId + "\"") != std::string::npos,
             posts[0].c_str());
    QTRY_COMPARE(states.calls.chat().size(), std::size_t(1));
    QCOMPARE(states.calls.chat()[0].body, std::string("hello"));
  }

  void theOfferedHuddle() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& calls = states.calls;
    const std::string me = m->me()->userId;
    const auto huddle = [&](std::string id, std::optional<std::string> channel, std::int64_t at) {
      CallInfo c;
      c.id = std::move(id);
      c.kind = "huddle";
      c.channelId = std::move(channel);
      c.startedAt = at;
      c.startedById = live->seed.grace.str();
      return c;
    };
    const std::string general = live->seed.general.str(), random = live->seed.random.str();
    auto mine = huddle("mine", general, 90);
    mine.startedById = me;
    auto listed = huddle("listed", general, 91);
    listed.people.push_back({me, "Ada", true, 0});
    auto meeting = huddle("meeting", general, 92);
    meeting.kind = "meeting";
    const auto elsewhere = huddle("elsewhere", "not-mine", 93);
    const auto dismissed = huddle("dismissed", general, 94);
    const auto early = huddle("early", random, 10), late = huddle("late", general, 20);
    // A moved selection reloads the calls from the cache: the list is set after each move.
    const std::vector<CallInfo> all{mine, listed, meeting, elsewhere, dismissed, early, late};
    m->setSelection(Destination::channel(live->seed.design.str()));
    calls.setLiveCalls(all);
    calls.dismissHuddle("dismissed");
    QCOMPARE(calls.huddleInvite()->id, std::string("late"));
    m->setSelection(Destination::channel(general));
    calls.setLiveCalls(all);
    QCOMPARE(calls.huddleInvite()->id, std::string("early"));
    m->setSelection(Destination::channel(random));
    calls.setLiveCalls({mine, early});
    QCOMPARE(calls.huddleInvite(), std::nullopt);
  }

  void callLinks_data() {
    QTest::addColumn<QString>("at");
    QTest::addColumn<bool>("opens");
    QTest::newRow("start") << "1767225600" << true;
    QTest::newRow("signed") << "+1767225600" << true;
    QTest::newRow("negative") << "-60" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("text") << "soon" << false;
    QTest::newRow("trailing") << "12x" << false;
    QTest::newRow("two signs") << "+-5" << false;
    QTest::newRow("too big") << "9223372036854775807" << false;
    QTest::newRow("no end left") << "9223372036854774008" << false;
    QTest::newRow("last with an end") << "9223372036854774007" << true;
  }
  void callLinks() {
    QFETCH(QString, at);
    QFETCH(bool, opens);
    auto m = live->start();
    shell::AppStates states(*m);
    std::optional<MeetingTarget> shown;
    callWindows().showPrejoin = [&](CallsState&, const MeetingTarget& t) { shown = t; };
    m->handle(("vusk://call?event=E1&at=" + at).toStdString());
    QCOMPARE(shown.has_value(), opens);
    if (!opens) return;
    QCOMPARE(shown->eventId, std::string("E1"));
    QCOMPARE(shown->title, std::string("Meeting"));
    QCOMPARE(shown->endsAt - shown->startsAt, std::int64_t(1800));
    // The link reads back to the same occurrence.
    const auto back = callLinkTarget(parseLink(shown->link()));
    QCOMPARE(back, std::optional(std::pair{std::string("E1"), shown->startsAt}));
    shown.reset();
    m->handle("vusk://call?event=E1");
    QVERIFY(!shown);
  }

  void theStageFollowsTheLayoutAndTheShare() {
    auto m = live->start();
    shell::AppStates states(*m);
    CallSession* s = joinRandom(states.calls);
    using C = CallStage::Choice;
    s->setLayout(CallLayout::speaker);
    QCOMPARE(CallStage::choice(*s), C::grid);  // alone
    Peer& grace = addPeer(*s, live->seed.grace, "Grace");
    QTRY_COMPARE(s->tiles().size(), std::size_t(2));
    QCOMPARE(CallStage::choice(*s), C::speaker);
    QCOMPARE(s->speaker()->name, std::string("Grace"));
    grace.local()->setScreenShare(true, [](media::Outcome) {});
    QTRY_COMPARE(CallStage::choice(*s), C::share);
    grace.local()->setScreenShare(false, [](media::Outcome) {});
    QTRY_COMPARE(CallStage::choice(*s), C::speaker);
  }

  // The call window and the mini player: one of each at most, the mini player in the window's
  // place when it is closed during a call, both gone when the call is left.
  void theWindowsTakeTurns() {
    auto m = live->start();
    shell::AppStates states(*m);
    useWindows();
    std::vector<std::string> keys;
    CallWindow::setFrameKeeper(
        [&](QQuickWindow&, const std::string& key, bool) { keys.push_back(key); });
    installCallWindows();

    // Without a call the window closes and nothing takes its place.
    CallWindow::show(states.calls);
    QVERIFY(CallWindow::window());
    QCOMPARE(CallWindow::window()->title(), QString("Call"));
    CallWindow::window()->close();
    QVERIFY(!CallWindow::window());
    QVERIFY(!MiniPlayerWindow::window());

    CallSession* s = joinRandom(states.calls);
    QPointer<QQuickWindow> window = CallWindow::window();
    QVERIFY(window);
    QCOMPARE(window->title(), QString("#random"));
    s->setInfo([&] {
      auto info = s->info();
      info.title = "renamed";
      return info;
    }());
    states.calls.showCallWindow();
    QCOMPARE(CallWindow::window(), window.data());
    QCOMPARE(window->title(), QString("#random"));

    // The error line goes with a click.
    s->setError("Couldn't connect to the call. gone");
    auto* line = itemNamed(window->contentItem(), "errorLine");
    QTRY_VERIFY((line = itemNamed(window->contentItem(), "errorLine")) && line->isVisible());
    QMetaObject::invokeMethod(line, "clicked");
    QCOMPARE(s->error(), std::nullopt);

    window->close();
    QVERIFY(!CallWindow::window());
    QPointer<QQuickWindow> mini = MiniPlayerWindow::window();
    QVERIFY(mini);
    QVERIFY(states.calls.session());
    QVERIFY(mini->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(mini->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Under X11 (not offscreen) it is put on every desktop.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 && QGuiApplication::platformName() == "xcb") {
      xcb_connection_t* c = x11->connection();
      auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 15, "_NET_WM_DESKTOP"), nullptr);
      QVERIFY(atom);
      auto* value = xcb_get_property_reply(
          c,
          xcb_get_property(c, 0, xcb_window_t(mini->winId()), atom->atom, XCB_ATOM_CARDINAL, 0, 1),
          nullptr);
      QVERIFY(value && xcb_get_property_value_length(value) == 4);
      QCOMPARE(*static_cast<std::uint32_t*>(xcb_get_property_value(value)), 0xFFFFFFFFu);
      std::free(atom);
      std::free(value);
    }
    MiniPlayerWindow::show(states.calls);
    QCOMPARE(MiniPlayerWindow::window(), mini.data());
    QCOMPARE(mini->width(), 320);

    // With five people the count "+1" shows inside the player, at either text size.
    for (const char* name : {"B", "C", "D", "E"}) addPeer(*s, Uuid::new_v7(), name);
    QTRY_COMPARE(s->tiles().size(), std::size_t(5));
    const auto countFits = [&] {
      auto* count = itemNamed(mini->contentItem(), "overflow");
      QVERIFY(count && count->isVisible());
      QCOMPARE(count->property("text").toString(), QString("+1"));
      const QPointF end = count->mapToItem(mini->contentItem(), {count->width(), 0});
      QVERIFY2(end.x() <= mini->width() - 12, qPrintable(QString::number(end.x())));
    };
    countFits();

    // At text size 1.25 the huddle player is 400 wide, its buttons 79 by 43, Leave 111.
    kit::LayoutScale::shared().setValue(1.25);
    QTRY_COMPARE(mini->width(), 400);
    countFits();
    auto* mic = itemNamed(mini->contentItem(), "miniMic");
    auto* leave = itemNamed(mini->contentItem(), "miniLeave");
    QVERIFY(mic && leave);
    QCOMPARE(mic->width(), 79.0);
    QCOMPARE(mic->height(), 43.0);
    QCOMPARE(leave->width(), 111.0);
    QCOMPARE(mic->property("help").toString(), QString("Mute Ctrl+D"));
    kit::LayoutScale::shared().setValue(1.0);

    states.calls.showCallWindow();
    QVERIFY(CallWindow::window());
    QTRY_VERIFY(!mini);
    QPointer<QQuickWindow> retired = CallWindow::window();
    states.calls.leaveCall();
    QVERIFY(!CallWindow::window());
    QVERIFY(!MiniPlayerWindow::window());
    // A retired window, waiting to be deleted, lets go of the calls: a join straight after the
    // leave builds only the new window's views, not the hidden one's too.
    QVERIFY(retired);
    QCOMPARE(retired->property("calls").value<QObject*>(), nullptr);
    joinRandom(states.calls);
    QVERIFY(CallWindow::window() && CallWindow::window() != retired.data());
    if (retired)
      QVERIFY(
          !itemNamed(retired->contentItem(), "callContent")->property("item").value<QObject*>());
    states.calls.leaveCall();
    QCOMPARE(keys, (std::vector<std::string>{"window.frame.VuskCall", "window.frame.VuskCall",
                                             "window.frame.VuskMini", "window.frame.VuskCall",
                                             "window.frame.VuskCall"}));
    QCOMPARE(CallWindow::frameKey("VuskMini", "b"), std::string("window.frame.VuskMini-b"));
  }

  void theChannelChipSelectsTheChannel() {
    auto m = live->start();
    shell::AppStates states(*m);
    useWindows();
    CallSession* s = joinRandom(states.calls);
    auto info = s->info();
    info.kind = "meeting";
    info.chatChannelId = live->seed.design.str();
    info.chatChannelName = "#design";
    s->setInfo(info);
    auto* chip = itemNamed(CallWindow::window()->contentItem(), "channelChip");
    QTRY_VERIFY((chip = itemNamed(CallWindow::window()->contentItem(), "channelChip")) &&
                chip->isVisible());
    QMetaObject::invokeMethod(chip, "clicked");
    QCOMPARE(m->selection(), std::optional(Destination::channel(live->seed.design.str())));
    states.calls.leaveCall();
  }

  // The footer, the side panel and the chat in the call window.
  void theControlsActOnTheCall() {
    auto m = live->start();
    shell::AppStates states(*m);
    useWindows();
    CallSession* s = joinRandom(states.calls);
    QQuickItem* root = CallWindow::window()->contentItem();
    QQuickItem* react = nullptr;
    QTRY_VERIFY((react = itemNamed(root, "reactButton")) != nullptr);
    auto* picker = react->findChild<QObject*>("reactions");
    QVERIFY(picker);

    // A second click on React closes the picker and sends nothing; a pick sends one and closes.
    QMetaObject::invokeMethod(react, "clicked");
    QTRY_VERIFY(picker->property("opened").toBool());
    QMetaObject::invokeMethod(react, "clicked");
    QTRY_VERIFY(!picker->property("visible").toBool());
    QCOMPARE(s->tiles().front().reaction, std::nullopt);
    QMetaObject::invokeMethod(react, "clicked");
    QTRY_VERIFY(picker->property("opened").toBool());
    auto* party = itemNamed(picker->property("contentItem").value<QQuickItem*>(), "reaction-🎉");
    QVERIFY(party);
    QMetaObject::invokeMethod(party, "clicked");
    QCOMPARE(s->tiles().front().reaction, std::optional<std::string>("🎉"));
    QTRY_VERIFY(!picker->property("visible").toBool());

    // Chat is open first; People switches; the open tab's toggle and the close button close.
    QCOMPARE(s->panelText(), QString("chat"));
    QMetaObject::invokeMethod(itemNamed(root, "peopleToggle"), "clicked");
    QCOMPARE(s->panelText(), QString("people"));
    QMetaObject::invokeMethod(itemNamed(root, "peopleToggle"), "clicked");
    QCOMPARE(s->panelText(), QString());
    QMetaObject::invokeMethod(itemNamed(root, "chatToggle"), "clicked");
    QCOMPARE(s->panelText(), QString("chat"));
    QTRY_VERIFY(itemNamed(root, "closePanel"));
    QMetaObject::invokeMethod(itemNamed(root, "closePanel"), "clicked");
    QCOMPARE(s->panelText(), QString());

    // A draft goes when People is shown and Chat comes back.
    s->setPanel(CallPanel::chat);
    QQuickItem* field = nullptr;
    QTRY_VERIFY((field = itemNamed(root, "chatField")) != nullptr);
    field->setProperty("text", "half typed");
    s->setPanel(CallPanel::people);
    QTRY_VERIFY(!itemNamed(root, "chatField"));
    s->setPanel(CallPanel::chat);
    QTRY_VERIFY((field = itemNamed(root, "chatField")) != nullptr);
    QCOMPARE(field->property("text").toString(), QString());

    // A reply is posted into the call's thread; a refused one comes back to the field.
    auto* draft = itemNamed(root, "composer")->findChild<CallChatDraft*>();
    QVERIFY(draft);
    draft->setText("  hi there \n");
    draft->send();
    QCOMPARE(draft->text(), QString());
    QTRY_COMPARE(test::sentMutations(*live->server, "send_message").size(), std::size_t(1));
    const auto posted = test::sentMutations(*live->server, "send_message")[0];
    QVERIFY2(posted.find("\"body\":\"hi there\"") != std::string::npos, posted.c_str());
    QVERIFY2(posted.find("\"parent_id\":\"" + *s->info().messageId + "\"") != std::string::npos,
             posted.c_str());
    QTRY_COMPARE(states.calls.chat().size(), std::size_t(1));
    live->server->fail_next("POST", "/v1/mutations", 403, "{\"error\":\"no\"}");
    draft->setText("second");
    draft->send();
    draft->setText("typed meanwhile");
    QTRY_COMPARE(draft->text(), QString("second"));
    QVERIFY(m->errorMessage().has_value());

    states.calls.leaveCall();
  }

  // A reply that arrives in a long call chat ends at the bottom of its list: the list keeps its
  // rows and place when rows are added, so it moves only by the new row's height.
  void aNewReplyEndsAtTheBottom() {
    auto m = live->start();
    shell::AppStates states(*m);
    useWindows();
    CallSession* s = joinRandom(states.calls);
    local::SeedWriter w(*live->server, live->seed, 0x8f10);
    const auto reply = [&](int i, std::int64_t minutesAgo, local::Push push) {
      json::Value r = local::blank_entity("message");
      r["id"] = w.next_id().str();
      r["workspace_id"] = ws();
      r["channel_id"] = live->seed.random.str();
      r["parent_id"] = *s->info().messageId;
      r["author_id"] = live->seed.grace.str();
      r["author_name"] = "Grace Hopper";
      // Rows of one and of three lines, so that the list's estimates of unseen rows are off.
      r["body"] = "Reply " + std::to_string(i) +
                  (i % 4 == 0 ? ", long enough to run over more than one line of the chat pane "
                                "and onto a third one there."
                              : ".");
      r["created_at"] = w.ago(minutesAgo);
      live->server->upsert(live->seed.workspace, "message", std::move(r), push);
    };
    constexpr int kThread = 300;
    for (int i = 0; i < kThread; ++i)
      reply(i, kThread - i, i + 1 == kThread ? local::Push::yes : local::Push::no);
    QTRY_COMPARE(states.calls.chat().size(), std::size_t(kThread));
    QQuickItem* list = nullptr;
    QTRY_VERIFY((list = itemNamed(CallWindow::window()->contentItem(), "chatList")) != nullptr);
    // How far the list is from showing its last row above its bottom margin.
    const auto short_ = [list] {
      return list->property("originY").toDouble() + list->property("contentHeight").toDouble() +
             list->property("bottomMargin").toDouble() - list->height() -
             list->property("contentY").toDouble();
    };
    QTRY_VERIFY2(std::abs(short_()) < 1, qPrintable(QString::number(short_())));
    for (int i = 0; i < 3; ++i) {
      reply(kThread + i, 0, local::Push::yes);
      QTRY_COMPARE(states.calls.chat().size(), std::size_t(kThread + 1 + i));
      QTRY_VERIFY2(std::abs(short_()) < 1, qPrintable(QString::number(short_())));
      QCOMPARE(list->property("count").toInt(), kThread + 1 + i);
    }

    // Opened again, it starts at its end, and a person who scrolls up at once stays there: the
    // chat's first value of the newest reply is no new reply to follow.
    s->setPanelText("people");
    QTRY_VERIFY(!itemNamed(CallWindow::window()->contentItem(), "chatList"));
    s->setPanelText("chat");
    QTRY_VERIFY((list = itemNamed(CallWindow::window()->contentItem(), "chatList")) != nullptr);
    QVERIFY2(std::abs(short_()) < 1, qPrintable(QString::number(short_())));
    const double top =
        list->property("originY").toDouble() - list->property("topMargin").toDouble();
    list->setProperty("contentY", top);
    QTest::qWait(600);
    // Rows made at the top may correct the list's origin; its place stays where it was put.
    const double moved = list->property("contentY").toDouble() - top;
    QVERIFY2(std::abs(moved) < 1, qPrintable(QString::number(moved)));
    states.calls.leaveCall();
  }

  // The banner offers the newest huddle, "#general"'s: Dismiss puts it away for good, Join joins.
  void theBannerOffersAndJoins() {
    auto m = live->start();
    SessionCore::install(m.get());
    shell::AppStates states(*m);
    auto invite = states.calls.huddleInvite();
    QVERIFY(invite);
    QCOMPARE(invite->channelId, std::optional(live->seed.general.str()));
    useWindows();
    QQmlComponent component(qml.get(), QUrl("qrc:/Vusk/Calls/HuddleBanner.qml"));
    std::unique_ptr<QObject> banner(component.create());
    QVERIFY2(banner, qPrintable(component.errorString()));
    auto* item = qobject_cast<QQuickItem*>(banner.get());
    banner->setProperty("call", shell::huddleItem(*invite));
    QCOMPARE(itemNamed(item, "bannerHeadline")->property("text").toString(),
             QString("Alan Turing started a huddle in #general"));
    QCOMPARE(itemNamed(item, "bannerWho")->property("text").toString(),
             QString("Alan Turing, Grace Hopper and 3 more are in it"));
    QMetaObject::invokeMethod(itemNamed(item, "dismissHuddle"), "clicked");
    // "#random"'s, the older one, is offered in its place; dismissed too, none is left.
    QCOMPARE(states.calls.huddleInvite()->channelId, std::optional(live->seed.random.str()));
    states.calls.dismissHuddle(QString::fromStdString(states.calls.huddleInvite()->id));
    states.calls.reloadCalls();
    QVERIFY(!states.calls.huddleInvite());
    // A later huddle is offered again.
    auto later = *invite;
    later.id = "later";
    later.startedAt += 60;
    auto calls = states.calls.liveCalls();
    calls.push_back(later);
    states.calls.setLiveCalls(calls);
    QCOMPARE(states.calls.huddleInvite()->id, std::string("later"));

    banner->setProperty("call", shell::huddleItem(*invite));
    QMetaObject::invokeMethod(itemNamed(item, "joinHuddle"), "clicked");
    QTRY_VERIFY(states.calls.session() && states.calls.session()->info().id == invite->id);
    states.calls.leaveCall();
    banner.reset();
    SessionCore::install(nullptr);
  }

  // Pictures of the call's views for a person to look at, when VUSK_CALL_SHOTS names a folder.
  void shots() {
    const QString dir = qEnvironmentVariable("VUSK_CALL_SHOTS");
    if (dir.isEmpty()) QSKIP("VUSK_CALL_SHOTS names no folder");
    auto m = live->start();
    SessionCore::install(m.get());
    shell::AppStates states(*m);
    useWindows();
    CallSession* s = joinRandom(states.calls);
    Peer& grace = addPeer(*s, live->seed.grace, "Grace Hopper");
    Peer& alan = addPeer(*s, live->seed.alan, "Alan Turing");
    addPeer(*s, Uuid::new_v7(), "Charles Babbage");
    Peer& mary = addPeer(*s, Uuid::new_v7(), "Mary Somerville");
    grace.local()->setMicrophone(true, [](media::Outcome) {});
    alan.local()->setAttributes({{"hand", "1"}}, [](media::Outcome) {});
    mary.local()->setMicrophone(false, [](media::Outcome) {});
    QTRY_COMPARE(s->tiles().size(), std::size_t(5));
    QTRY_VERIFY(tileNamed(*s, "Alan Turing")->handRaised);
    s->show("🎉", live->seed.grace.str());
    s->toggleMic();
    QQuickWindow* window = CallWindow::window();
    const auto save = [&](QQuickWindow* w, const QString& name) {
      QTest::qWait(400);
      QVERIFY(w->grabWindow().save(dir + "/" + name + ".png"));
    };
    for (const double scale : {1.0, 1.25}) {
      kit::LayoutScale::shared().setValue(scale);
      const QString at = scale == 1.0 ? "-1.0" : "-1.25";
      s->setPanel(std::nullopt);
      save(window, "grid5" + at);
      s->setPanel(CallPanel::people);
      save(window, "people" + at);
      s->setPanel(CallPanel::chat);
      s->setLayout(CallLayout::speaker);
      s->setError("Couldn't turn the camera on. Check Vusk's camera access in System Settings.");
      save(window, "speaker-chat-error" + at);
      s->setError(std::nullopt);
      s->setLayout(CallLayout::grid);
    }
    kit::LayoutScale::shared().setValue(1.0);
    grace.local()->setScreenShare(true, [](media::Outcome) {});
    QTRY_VERIFY(s->sharer());
    save(window, "share");
    grace.local()->setScreenShare(false, [](media::Outcome) {});
    auto* react = itemNamed(window->contentItem(), "reactButton");
    QMetaObject::invokeMethod(react, "clicked");
    save(window, "picker");
    window->close();
    QVERIFY(MiniPlayerWindow::window());
    save(MiniPlayerWindow::window(), "mini-huddle");
    auto info = s->info();
    info.kind = "meeting";
    s->setInfo(info);
    save(MiniPlayerWindow::window(), "mini-meeting");
    states.calls.leaveCall();

    // The banner keeps the call's own colours over either theme's window.
    CallInfo offered;
    offered.id = "offered";
    offered.title = "#general";
    offered.startedByName = "Ana";
    offered.people = {{"a", "Ana", false, 0}, {"b", "Ben", false, 0}};
    for (const double scale : {1.0, 1.25}) {
      kit::LayoutScale::shared().setValue(scale);
      for (const char* behind : {"#F4F5F7", "#1B1D21"}) {
        QQmlComponent component(qml.get());
        component.setData(QStringLiteral("import QtQuick\nimport Vusk.Calls\nWindow { width: 760; "
                                         "height: 140; color: \"%1\"; property alias call: "
                                         "banner.call; visible: true;\nHuddleBanner { id: banner; "
                                         "x: 100; y: 20; width: 560 } }")
                              .arg(QLatin1String(behind))
                              .toUtf8(),
                          {});
        std::unique_ptr<QObject> holder(component.create());
        QVERIFY2(holder, qPrintable(component.errorString()));
        holder->setProperty("call", shell::huddleItem(offered));
        save(qobject_cast<QQuickWindow*>(holder.get()),
             QStringLiteral("banner-%1-%2")
                 .arg(QLatin1String(behind[1] == 'F' ? "light" : "dark"),
                      scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.25")));
      }
    }
    kit::LayoutScale::shared().setValue(1.0);
    SessionCore::install(nullptr);
  }
};

VUSK_QT_TEST(SessionTest)
#include "session_test.moc"

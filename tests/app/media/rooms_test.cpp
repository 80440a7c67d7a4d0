// The media layer's contract, run against every engine over the local server's room socket:
// tokens, what a second room sees of a participant, data messages, and connections that end.

#include <QAudioDevice>
#include <QCameraDevice>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>
#include <mutex>

#include "app/platform/media/RtcEngine.h"
#include "app/platform/media/SocketRoom.h"
#include "localserver/server.h"
#include "tests/app/qt_tests.h"
#include "tests/support/media/FakeEngine.h"

using namespace vusk;
using namespace vusk::media;

namespace rooms_fixture {

// One operation's outcome, set on the engine's thread.
struct Finish {
  // Guards `got`, which the engine's thread writes while the test thread polls it.
  std::mutex mu;
  std::optional<Outcome> got;
  // The callback keeps a bare pointer to this object, so a Finish has to outlive the operation it
  // was handed to.
  Done done() {
    return [this](Outcome r) {
      std::lock_guard lock(mu);
      got = std::move(r);
    };
  }
  bool finished() {
    std::lock_guard lock(mu);
    return got.has_value();
  }
  // Empty both while the operation is pending and after it succeeded. A test that expects no error
  // therefore has to wait on finished() first, as tokens() does.
  std::string error() {
    std::lock_guard lock(mu);
    return got && !*got ? got->error() : std::string();
  }
  // False while pending as well as after a failure, so QTRY_VERIFY(ok()) on a failed operation
  // runs to its timeout instead of stopping early.
  bool ok() {
    std::lock_guard lock(mu);
    return got && *got;
  }
};

// Every callback as a word, and the data that came.
struct Recorder final : RoomDelegate {
  // Covers both `events` and `messages`: callbacks append while the test thread counts or copies.
  std::mutex mu;
  std::vector<std::string> events;
  struct Message {
    QByteArray data;
    std::string topic;
    std::optional<std::string> sender;
  };
  std::vector<Message> messages;

  void note(std::string e) {
    std::lock_guard lock(mu);
    events.push_back(std::move(e));
  }
  // Matches whole words, so "unsubscribed" is not counted as "subscribed", nor "remote
  // unpublished" as "unpublished".
  int count(std::string_view e) {
    std::lock_guard lock(mu);
    return static_cast<int>(std::ranges::count(events, e));
  }
  // Returns a copy made under the lock, so the caller can go through it while more messages
  // arrive.
  std::vector<Message> received() {
    std::lock_guard lock(mu);
    return messages;
  }

  void connectionStateChanged(Room&, ConnectionState s) override {
    note(s == ConnectionState::connected    ? "connected"
         : s == ConnectionState::connecting ? "connecting"
                                            : "disconnected");
  }
  void participantConnected(Room&, const std::shared_ptr<Participant>&) override { note("joined"); }
  void participantDisconnected(Room&, const std::shared_ptr<Participant>&) override {
    note("left");
  }
  void speakersChanged(Room&) override { note("speakers"); }
  void attributesChanged(Room&, const std::shared_ptr<Participant>&) override {
    note("attributes");
  }
  void nameChanged(Room&, const std::shared_ptr<Participant>&) override { note("name"); }
  void localTrackPublished(Room&) override { note("published"); }
  void localTrackUnpublished(Room&) override { note("unpublished"); }
  void trackSubscribed(Room&, const std::shared_ptr<Participant>&) override { note("subscribed"); }
  void trackUnsubscribed(Room&, const std::shared_ptr<Participant>&) override {
    note("unsubscribed");
  }
  void trackUnpublished(Room&, const std::shared_ptr<Participant>&) override {
    note("remote unpublished");
  }
  void muteChanged(Room&, const std::shared_ptr<Participant>&) override { note("mute"); }
  void dataReceived(Room&, const QByteArray& data, const std::string& topic,
                    const std::shared_ptr<Participant>& sender) override {
    std::lock_guard lock(mu);
    // A message without a participant behind it is kept with an empty sender, which stays distinct
    // from any identity.
    messages.push_back({data, topic, sender ? sender->identity() : std::nullopt});
  }
};

// Which peers each room's pipeline has let go of.
struct Departures final : RtcObserver {
  std::mutex mu;
  std::map<std::string, int> removed;
  void peerRemoved(const std::string& identity) override {
    std::lock_guard lock(mu);
    ++removed[identity];
  }
  // A peer that was never removed reads as 0, because operator[] creates its entry on first
  // lookup. That is why even this read needs the lock.
  int of(const Uuid& who) {
    std::lock_guard lock(mu);
    return removed[who.str()];
  }
};

// Whether a track's picture, at that size, reaches a sink attached now.
bool showsPicture(const std::shared_ptr<VideoTrack>& track, QSize size) {
  // A missing track counts as no picture, so callers can pass a lookup's result straight in.
  if (!track) return false;
  QVideoSink sink;
  track->attach(&sink);
  // The exact size is the test, since it tells one source from another: 640x360 is the camera
  // here, 320x180 the reddened camera and 960x540 the shared screen. A frame still in the old size
  // just keeps the wait going.
  const bool got = QTest::qWaitFor([&] { return sink.videoFrame().size() == size; }, 15000);
  // The sink lives on this stack frame, so it is detached before returning, whether or not a
  // picture came.
  track->detach(&sink);
  return got;
}

// Takes a null participant as "sees nothing". The default is the size of the test camera's
// unprocessed picture.
bool seesPicture(const std::shared_ptr<Participant>& p, QSize size = {640, 360}) {
  return p && showsPicture(p->cameraTrack(), size);
}

// Every frame made a small red one: what is sent shows whether it ran.
struct Redden final : VideoProcessor {
  // Ignores its input and returns a size no other source in these tests has, so a sink can tell by
  // size alone that the processor ran.
  QImage process(const QImage&) override {
    QImage out(320, 180, QImage::Format_RGB32);
    out.fill(Qt::red);
    return out;
  }
};

// Any name but "fake" gives the real engine, so a mistyped row name would run against RtcEngine.
std::unique_ptr<Engine> makeEngine(const QString& name) {
  if (name == QLatin1String("fake")) return std::make_unique<FakeEngine>();
  return std::make_unique<RtcEngine>();
}

}  // namespace rooms_fixture
using namespace rooms_fixture;

// Each test row gets its own server, workspace, three members and two call ids from init(). A test
// then picks its engine, either from the row through useEngine() or by itself, and enter() puts
// people into `call`. Outcomes arrive on other threads, so tests poll with the QTRY macros
// wherever an effect may lag behind the call that caused it.
class RoomsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<Engine> engine;
  Uuid ws, ada, bob, cyd, call, otherCall;

  // Keeps a room together with the recorder listening to it, so a test can check both the room's
  // state and the callbacks that led there.
  struct Joined {
    std::shared_ptr<Room> room;
    std::shared_ptr<Recorder> events = std::make_shared<Recorder>();
  };

  // The person's room, connected with a token of their join of `call`.
  Joined enter(Uuid person, const char* name) {
    // Only the room is given; `events` takes its default, a new recorder for each person entering.
    Joined j{engine->makeRoom()};
    // Added before connecting, so that callbacks fired during the connect are recorded too.
    j.room->addDelegate(j.events);
    Finish f;
    j.room->connect(QString::fromStdString(server->media_room_url(call)),
                    server->grant_media(ws, call, person, name), f.done());
    // QTRY_VERIFY leaves its function with a bare `return;`, which would not compile in one
    // returning Joined. The lambda gives it a void function to leave. A timeout is recorded as a
    // failure, but enter() itself carries on.
    [&] { QTRY_VERIFY(f.finished()); }();
    // The caller gets the room even when the connect failed, so the reason is printed here, ahead
    // of the checks that will then fail.
    if (!f.ok()) qWarning("connect: %s", f.error().c_str());
    return j;
  }

  // Kept out of the slots section so that QtTest does not run it as a test. The _data slots call
  // it to get one row per engine.
  static void engines() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("fake") << QStringLiteral("fake");
    QTest::newRow("rtc") << QStringLiteral("rtc");
  }
  void useEngine() {
    // QFETCH declares a local named after the column, which hides the member. Hence the `this->`
    // on the next line.
    QFETCH(QString, engine);
    this->engine = makeEngine(engine);
  }

 private slots:
  void initTestCase() {
    // The engine's test sources, and no sound played.
    qputenv("VUSK_TEST_MEDIA", "1");
    QVERIFY2(RtcEngine::available(), "GStreamer lacks an element the engine needs");
  }
  // QtTest runs this before every data row, not just once per test function, so no participant or
  // token carries over from one row to the next.
  void init() {
    local::Options options;
    server = std::make_unique<local::Server>(options);
    server->set_media_players(false);
    ada = server->add_person("ada@vusk.test", "Ada");
    bob = server->add_person("bob@vusk.test", "Bob");
    cyd = server->add_person("cyd@vusk.test", "Cyd");
    ws = server->add_workspace("Engines");
    // A room lets in only members of its workspace.
    for (const Uuid& person : {ada, bob, cyd}) server->add_member(ws, person);
    // `call` is the room the tests enter; `otherCall` only serves to obtain a valid token that
    // belongs elsewhere.
    call = Uuid::new_v7();
    otherCall = Uuid::new_v7();
  }
  // Also runs after a failed test. Either pointer may already be empty, as when a test has dropped
  // the server itself; resetting it again does nothing.
  void cleanup() {
    server.reset();
    engine.reset();
  }

  // Six rows, three tokens for each of two engines. An empty `error` means the connect has to
  // succeed.
  void tokens_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("error");
    for (const char* e : {"fake", "rtc"}) {
      QTest::addRow("%s: good", e) << e << "good"
                                   << "";
      QTest::addRow("%s: wrong", e) << e << "wrong"
                                    << "The call refused this access token.";
      QTest::addRow("%s: other call's", e) << e << "other"
                                           << "The call refused this access token.";
    }
  }
  void tokens() {
    useEngine();
    QFETCH(QString, token);
    QFETCH(QString, error);
    // "other" is a genuine grant to the same person in the same workspace, differing only in its
    // call, so its refusal shows that a token is bound to one call. "wrong" is 64 characters the
    // server never issued.
    const std::string given = token == "good"    ? server->grant_media(ws, call, ada, "Ada")
                              : token == "other" ? server->grant_media(ws, otherCall, ada, "Ada")
                                                 : std::string(64, 'f');
    auto room = engine->makeRoom();
    Finish f;
    room->connect(QString::fromStdString(server->media_room_url(call)), given, f.done());
    // Waits for finished(), not ok(), because four of the six rows are meant to end in an error.
    QTRY_VERIFY(f.finished());
    QCOMPARE(QString::fromStdString(f.error()), error);
    QCOMPARE(room->connectionState(),
             error.isEmpty() ? ConnectionState::connected : ConnectionState::disconnected);
    if (error.isEmpty()) {
      QCOMPARE(room->localParticipant()->identity(), std::optional(ada.str()));
      QTRY_COMPARE(server->media_peers(call), std::size_t{1});
    }
  }

  // Whether a room's address is taken, and whether its server is on loopback, where the calls
  // gather candidates on loopback alone.
  void addresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");
    // Judged apart from `error`: a refused address can still be on loopback, as the https row
    // shows.
    QTest::addColumn<bool>("loopback");
    QTest::newRow("loopback ws") << "ws://127.0.0.1:4000/v1/media/c1"
                                 << "" << true;
    QTest::newRow("all of 127/8") << "ws://127.8.9.10:4000/v1/media/c1"
                                  << "" << true;
    QTest::newRow("localhost ws") << "ws://localhost:4000/v1/media/c1"
                                  << "" << true;
    QTest::newRow("localhost in capitals") << "ws://LOCALHOST:4000/v1/media/c1"
                                           << "" << true;
    QTest::newRow("IPv6 loopback") << "ws://[::1]:4000/v1/media/c1"
                                   << "" << true;
    QTest::newRow("wss on loopback") << "wss://127.0.0.1/v1/media/c1"
                                     << "" << true;
    QTest::newRow("wss anywhere") << "wss://media.vusk.test/v1/media/c1"
                                  << "" << false;
    // Guards against matching the host by prefix: localhost.vusk.test is an ordinary remote name.
    QTest::newRow("a name that starts like localhost") << "wss://localhost.vusk.test/v1/media/c1"
                                                       << "" << false;
    QTest::newRow("an address beside loopback") << "wss://128.0.0.1/v1/media/c1"
                                                << "" << false;
    // Differs from the "wss anywhere" row only in its scheme: unencrypted ws is taken on loopback
    // alone.
    QTest::newRow("ws off loopback") << "ws://media.vusk.test/v1/media/c1"
                                     << "no media engine for media.vusk.test" << false;
    QTest::newRow("another scheme") << "https://127.0.0.1/v1/media/c1"
                                    << "no media engine for 127.0.0.1" << true;
    QTest::newRow("another path") << "ws://127.0.0.1:4000/v1/workspaces/x/ws"
                                  << "no media engine for 127.0.0.1" << true;
    // The path has the right prefix but names no call after it, so it is refused like a foreign
    // path.
    QTest::newRow("no call") << "ws://127.0.0.1:4000/v1/media/"
                             << "no media engine for 127.0.0.1" << true;
  }
  void addresses() {
    QFETCH(QString, url);
    QFETCH(QString, error);
    QFETCH(bool, loopback);
    const Outcome r = checkRoomUrl(url);
    // Success is turned into an empty string, so one comparison covers accepted and refused
    // addresses alike.
    QCOMPARE(QString::fromStdString(r ? std::string() : r.error()), error);
    QCOMPARE(isLoopbackRoom(url), loopback);
  }

  void aSecondRoomSeesTheFirst_data() { engines(); }
  void aSecondRoomSeesTheFirst() {
    useEngine();
    Joined a = enter(ada, "Ada");
    QVERIFY(a.room->remoteParticipants().empty());
    Joined b = enter(bob, "Bob");
    // Checked without waiting: whoever was there already has to be listed by the time the connect
    // finishes. Ada hears of Bob by a callback of her own, so the next check polls.
    QCOMPARE(b.room->remoteParticipants().size(), std::size_t{1});
    QTRY_COMPARE(a.events->count("joined"), 1);
    // Looks Bob up afresh on each call, so that it reads the current state. at() throws if he is
    // absent, so use it only between his joining and his leaving.
    auto seen = [&] { return a.room->remoteParticipants().at(bob.str()); };
    QCOMPARE(seen()->identity(), std::optional(bob.str()));
    QCOMPARE(seen()->name(), std::optional<std::string>("Bob"));
    QVERIFY(!seen()->microphoneEnabled());

    auto me = b.room->localParticipant();
    // The three operations are started back to back, each with its own Finish, so they overlap
    // instead of waiting for one another.
    Finish attrs, mic, camera;
    me->setAttributes({{"hand", "1"}}, attrs.done());
    me->setMicrophone(true, mic.done());
    me->setCamera(true, CaptureOptions{}, camera.done());
    QTRY_VERIFY(attrs.ok() && mic.ok() && camera.ok());
    // The camera was asked for last. Once Ada sees it, the attributes and microphone requested
    // before it have to be visible too, so they are checked without polling.
    QTRY_VERIFY(seen()->cameraEnabled());
    QCOMPARE(seen()->attributes(), (std::map<std::string, std::string>{{"hand", "1"}}));
    QVERIFY(seen()->microphoneEnabled());
    QVERIFY(me->cameraTrack() && me->cameraTrack()->id());
    QVERIFY(seen()->cameraTrack());
    // Both sides have to give the track the same id, which lets a sender's track be matched with
    // the one received.
    QCOMPARE(seen()->cameraTrack()->id(), me->cameraTrack()->id());
    QVERIFY(!seen()->screenShareTrack());
    QCOMPARE(a.events->count("attributes"), 1);
    QCOMPARE(a.events->count("subscribed"), 1);
    QVERIFY(a.events->count("mute") >= 1);
    QCOMPARE(b.events->count("published"), 1);

    Finish off;
    me->setCamera(false, std::nullopt, off.done());
    QTRY_VERIFY(off.ok());
    // Turning the camera off takes the track away instead of muting it: Ada's view loses the track
    // itself, and "remote unpublished" is counted once further down.
    QTRY_VERIFY(!seen()->cameraEnabled());
    QVERIFY(!seen()->cameraTrack());
    Finish share;
    me->setScreenShare(true, share.done());
    QTRY_VERIFY(share.ok());
    QTRY_VERIFY(seen()->screenShareEnabled());
    QCOMPARE(seen()->screenShareTrack()->id(), me->screenShareTrack()->id());
    QCOMPARE(a.events->count("remote unpublished"), 1);

    // disconnect() takes no callback, so its effect is polled on both sides: Ada's "left" event
    // and Bob's own state.
    b.room->disconnect();
    QTRY_COMPARE(a.events->count("left"), 1);
    QVERIFY(a.room->remoteParticipants().empty());
    QTRY_COMPARE(b.room->connectionState(), ConnectionState::disconnected);
  }

  void dataReachesTheRoom_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("topic");
    for (const char* e : {"fake", "rtc"}) {
      QTest::addRow("%s: a reaction", e) << e << QByteArray("\xF0\x9F\x91\x8D") << "reaction";
      // An empty payload still has to arrive as a message, with its topic and sender.
      QTest::addRow("%s: nothing", e) << e << QByteArray() << "other";
      QTest::addRow("%s: 2 bytes", e) << e << QByteArray("hi") << "other";
      QTest::addRow("%s: 4,000 bytes", e) << e << QByteArray(4000, '\x01') << "other";
    }
  }
  void dataReachesTheRoom() {
    useEngine();
    QFETCH(QByteArray, data);
    QFETCH(QString, topic);
    Joined a = enter(ada, "Ada");
    Joined b = enter(bob, "Bob");
    Finish sent;
    b.room->localParticipant()->publishData(data, topic.toStdString(), true, sent.done());
    QTRY_VERIFY(sent.ok());
    QTRY_COMPARE(a.events->received().size(), std::size_t{1});
    const auto got = a.events->received().front();
    QCOMPARE(got.data, data);
    QCOMPARE(QString::fromStdString(got.topic), topic);
    QCOMPARE(got.sender, std::optional(bob.str()));
    // Ada's copy has already arrived by now, so the message has been through the server when Bob's
    // list is checked.
    QVERIFY(b.events->received().empty());  // not echoed to the sender
  }

  void aConnectStoppedMidwayFails_data() { engines(); }
  void aConnectStoppedMidwayFails() {
    useEngine();
    auto* fake = dynamic_cast<FakeEngine*>(engine.get());
    // Only FakeEngine can hold an operation, so the cast gives null for the "rtc" row and that row
    // is skipped.
    if (!fake) QSKIP("holding a connect needs the scripted engine");
    // Set before connecting, so that the connect is sure to stop midway.
    fake->hold(Operation::connect);
    auto room = engine->makeRoom();
    Finish f;
    room->connect(QString::fromStdString(server->media_room_url(call)),
                  server->grant_media(ws, call, ada, "Ada"), f.done());
    QTRY_COMPARE(fake->held(Operation::connect), std::size_t{1});
    QCOMPARE(room->connectionState(), ConnectionState::connecting);
    room->disconnect();
    // The callback has to come while the connect is still held: stopping ends the operation by
    // itself, without the release below.
    QTRY_COMPARE(QString::fromStdString(f.error()), QStringLiteral("The connection was stopped."));
    fake->release(Operation::connect);
    // There is no event to wait for, since nothing should happen. The pause gives the released
    // connect time to show that it does not bring the room back or reach the server.
    QTest::qWait(50);
    QCOMPARE(room->connectionState(), ConnectionState::disconnected);
    QCOMPARE(server->media_peers(call), std::size_t{0});
  }

  void aDroppedSocketDisconnects_data() { engines(); }
  void aDroppedSocketDisconnects() {
    useEngine();
    Joined a = enter(ada, "Ada");
    Joined b = enter(bob, "Bob");
    // Ada has to know of Bob before the server goes, or there would be no one to report as "left"
    // below.
    QTRY_COMPARE(a.room->remoteParticipants().size(), std::size_t{1});
    // Destroying the server cuts both sockets without either room having asked to leave.
    server.reset();
    QTRY_COMPARE(a.room->connectionState(), ConnectionState::disconnected);
    QVERIFY(a.room->remoteParticipants().empty());
    QCOMPARE(a.events->count("disconnected"), 1);
    QCOMPARE(a.events->count("left"), 1);
    // An operation on a dead room has to finish with an error; if it never called back, its caller
    // would wait forever.
    Finish late;
    a.room->localParticipant()->setAttributes({}, late.done());
    QTRY_COMPARE(QString::fromStdString(late.error()),
                 QStringLiteral("Not connected to the call."));
  }

  void mediaFlowsBetweenTwoPeers() {
    engine = std::make_unique<RtcEngine>();
    Joined a = enter(ada, "Ada");
    Joined b = enter(bob, "Bob");
    Finish camera;
    b.room->localParticipant()->setCamera(true, CaptureOptions{}, camera.done());
    QTRY_VERIFY(camera.ok());
    QTRY_VERIFY(a.room->remoteParticipants().at(bob.str())->cameraTrack());
    auto bobSeen = [&] { return a.room->remoteParticipants().at(bob.str()); };
    QVERIFY(seesPicture(bobSeen()));
    // His own track shows the picture too, and what it shows is what is sent: its processor runs
    // before the encoder.
    auto own =
        std::dynamic_pointer_cast<LocalVideoTrack>(b.room->localParticipant()->cameraTrack());
    QVERIFY(own);
    QVERIFY(showsPicture(own, {640, 360}));
    // Set while the track is already running, so this also checks that a processor takes effect
    // without restarting the camera.
    own->setProcessor(std::make_shared<Redden>());
    QVERIFY(showsPicture(own, {320, 180}));
    // Bob's own view could show the processed picture even if the raw one were sent. Seeing
    // 320x180 in Ada's room proves that the processed one is encoded.
    QVERIFY(seesPicture(bobSeen(), {320, 180}));

    // The screen is a picture of its own beside the camera's.
    Finish share;
    b.room->localParticipant()->setScreenShare(true, share.done());
    QTRY_VERIFY(share.ok());
    QTRY_VERIFY(bobSeen()->screenShareTrack());
    QVERIFY(showsPicture(bobSeen()->screenShareTrack(), {960, 540}));
    // Checked again after the share began: the screen must not replace or disturb the camera's
    // picture.
    QVERIFY(seesPicture(bobSeen(), {320, 180}));

    // The tone on Bob's microphone makes him speak, for himself and for the room.
    Finish mic;
    b.room->localParticipant()->setMicrophone(true, mic.done());
    QTRY_VERIFY(mic.ok());
    QTRY_VERIFY(b.room->localParticipant()->speaking());
    QTRY_VERIFY(a.room->remoteParticipants().at(bob.str())->speaking());
    QVERIFY(a.events->count("speakers") >= 1);
    Finish muted;
    b.room->localParticipant()->setMicrophone(false, muted.done());
    // Turning the microphone off has to end his speaking state in Ada's room too, not leave it at
    // its last value.
    QTRY_VERIFY(!a.room->remoteParticipants().at(bob.str())->speaking());
  }

  // Cyd comes after Bob's camera is on, then leaves and comes back: each stay is a fresh peer
  // connection, and her going takes her branches out of the others' pipelines while their other
  // pictures keep coming.
  void aDepartedPeerLeavesThePipeline() {
    auto departures = std::make_shared<Departures>();
    auto rtc = std::make_unique<RtcEngine>();
    // Done while the pointer still has its concrete type: the member it moves into is a plain
    // Engine, and the observer has to be in place before the first room is made.
    rtc->setObserver(departures);
    engine = std::move(rtc);
    auto cameraOn = [](Joined& j) {
      Finish on;
      j.room->localParticipant()->setCamera(true, CaptureOptions{}, on.done());
      QTRY_VERIFY(on.ok());
    };
    auto remote = [](Joined& j, const Uuid& who) -> std::shared_ptr<Participant> {
      // Held in a local so that the iterator stays valid until the participant has been copied
      // out.
      auto all = j.room->remoteParticipants();
      auto it = all.find(who.str());
      return it == all.end() ? nullptr : it->second;
    };
    Joined a = enter(ada, "Ada");
    Joined b = enter(bob, "Bob");
    cameraOn(b);
    Joined c = enter(cyd, "Cyd");
    cameraOn(c);
    QTRY_VERIFY(remote(a, cyd) && remote(a, cyd)->cameraTrack());
    QVERIFY(seesPicture(remote(c, bob)));
    QVERIFY(seesPicture(remote(a, bob)));
    QVERIFY(seesPicture(remote(a, cyd)));

    c.room->disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(departures->of(cyd), 2, 15000);  // out of Ada's and Bob's
    QVERIFY(!remote(a, cyd));
    QVERIFY(seesPicture(remote(a, bob)));
    // Bob never left, so no pipeline may have reported him gone, not even that of the room Cyd has
    // just closed.
    QCOMPARE(departures->of(bob), 0);

    // The same identity in a new room: leftovers of her first stay would show here as a missing
    // track or a picture that never comes.
    Joined again = enter(cyd, "Cyd");
    cameraOn(again);
    QTRY_VERIFY(remote(a, cyd) && remote(a, cyd)->cameraTrack());
    QVERIFY(seesPicture(remote(a, cyd)));
    QVERIFY(seesPicture(remote(again, bob)));
  }

  // Without the test sources this machine has no camera or microphone: turning them on fails
  // with the engine's text, and the room goes on; the screen is grabbed for real.
  void realSourcesFailCleanlyWithoutDevices() {
    // Either kind of device is enough to skip, since both "not found" errors are expected below.
    if (!QMediaDevices::videoInputs().isEmpty() || !QMediaDevices::audioInputs().isEmpty())
      QSKIP("this machine has a camera or a microphone");
    qunsetenv("VUSK_TEST_MEDIA");
    // Puts the variable back however the test ends, including the early return of a failed check,
    // so later tests get the test sources again.
    auto back = qScopeGuard([] { qputenv("VUSK_TEST_MEDIA", "1"); });
    engine = std::make_unique<RtcEngine>();
    Joined a = enter(ada, "Ada");
    auto me = a.room->localParticipant();
    Finish camera, mic, share;
    me->setCamera(true, CaptureOptions{}, camera.done());
    me->setMicrophone(true, mic.done());
    QTRY_COMPARE(QString::fromStdString(camera.error()), QStringLiteral("No camera was found."));
    QTRY_COMPARE(QString::fromStdString(mic.error()), QStringLiteral("No microphone was found."));
    // A failed start must leave no trace: neither the enabled flags nor a track may suggest that a
    // device is running.
    QVERIFY(!me->cameraEnabled() && !me->cameraTrack() && !me->microphoneEnabled());
    // The screen is there to grab (offscreen too; Wayland would refuse it).
    me->setScreenShare(true, share.done());
    QTRY_VERIFY(share.ok());
    // The test screen is 960x540, but a real grab has the size of the primary screen, so that is
    // what is expected here.
    QVERIFY(showsPicture(me->screenShareTrack(), QGuiApplication::primaryScreen()->size()));

    Finish preview;
    // A preview track made outside any room reports its failure through start(), and naming a
    // device that does not exist gives the same text as having none.
    auto track = engine->makeCameraTrack(CaptureOptions{QByteArray("gone")}, nullptr);
    track->start(preview.done());
    QTRY_COMPARE(QString::fromStdString(preview.error()), QStringLiteral("No camera was found."));
    Finish attrs;
    // Shows that the room still carries out requests after the failures above.
    me->setAttributes({{"hand", "1"}}, attrs.done());
    QTRY_VERIFY(attrs.ok());
  }

  void scriptedFailuresAndHolds() {
    // A local of the concrete type, because fail(), hold() and release() are not reached through
    // the Engine pointer. The member is left empty for this test.
    FakeEngine fake;
    engine.reset();
    auto room = fake.makeRoom();
    Finish f;
    room->connect(QString::fromStdString(server->media_room_url(call)),
                  server->grant_media(ws, call, ada, "Ada"), f.done());
    QTRY_VERIFY(f.ok());
    auto me = room->localParticipant();

    fake.fail(Operation::camera, "The camera is in use.");
    Finish camera;
    me->setCamera(true, CaptureOptions{QByteArray("cam-2")}, camera.done());
    QTRY_COMPARE(QString::fromStdString(camera.error()), QStringLiteral("The camera is in use."));
    QVERIFY(!me->cameraEnabled());
    // A scripted failure is lifted by passing nullopt; after that the same request succeeds.
    fake.fail(Operation::camera, std::nullopt);
    Finish again;
    me->setCamera(true, CaptureOptions{QByteArray("cam-2")}, again.done());
    QTRY_VERIFY(again.ok());
    // The device asked for has to reach the engine unchanged, not be swapped for a default.
    QCOMPARE(fake.lastCapture()->device, std::optional(QByteArray("cam-2")));

    fake.hold(Operation::attributes);
    Finish attrs;
    me->setAttributes({{"hand", "1"}}, attrs.done());
    QTRY_COMPARE(fake.held(Operation::attributes), std::size_t{1});
    QVERIFY(!attrs.finished());
    // The local copy changes only when the operation completes, so a held request is not yet
    // visible even to its sender.
    QVERIFY(me->attributes().empty());
    fake.release(Operation::attributes);
    QTRY_VERIFY(attrs.ok());
    QCOMPARE(me->attributes().at("hand"), std::string("1"));

    auto track = fake.makeCameraTrack(CaptureOptions{}, nullptr);
    // Scripted after the track was made: the failure belongs to start(), not to creating the
    // track.
    fake.fail(Operation::trackStart, "No camera.");
    Finish start;
    track->start(start.done());
    QTRY_COMPARE(QString::fromStdString(start.error()), QStringLiteral("No camera."));
    room->disconnect();
    QTRY_COMPARE(room->connectionState(), ConnectionState::disconnected);
  }
};

VUSK_QT_TEST(RoomsTest)
#include "rooms_test.moc"

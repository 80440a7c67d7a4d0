// Local notifications against a fake notification service on the test's private session bus.

#include "app/services/Notifications.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QSignalSpy>
#include <QtTest>

#include "app/chat/ChatState.h"
#include "app/inbox/InboxState.h"
#include "app/plugins.h"
#include "app/services/NotificationSetting.h"
#include "app/services/Notifier.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"
#include "tests/app/services/fake_notifications.h"

using namespace vusk;
using namespace vusk::app;
using vusk::test::FakeNotifications;
using vusk::test::modelEnv;

namespace {

// The session bus answers within milliseconds alone, but seconds late when the whole suite starts
// beside it.
constexpr int kBusWait = 10000;

// Title and body are the same for all kinds, so tests can compare them with fixed text. Thread and
// item are absent unless given.
NotificationRecord record(NotificationKind kind, std::string channel, std::string message,
                          std::optional<std::string> thread = {},
                          std::optional<std::string> item = {}) {
  NotificationRecord r;
  r.kind = kind;
  r.channelId = std::move(channel);
  r.messageId = std::move(message);
  r.threadParentId = std::move(thread);
  r.title = "Ada";
  r.body = "Hello";
  r.itemId = std::move(item);
  return r;
}

// One model with no server and the chat's state; its notifier talks to the fake service.
struct Fixture {
  // Members are destroyed in reverse order, so the inbox and chat states go before the model they
  // were built on, and the model goes before the fake service and its folder. Keep that order when
  // adding one.
  test::TempDir dir;
  FakeNotifications fake;
  SessionCore model{modelEnv(dir)};
  vusk::inbox::InboxState inbox{model};
  chat::ChatState chat{model};
  Notifier& notifier = *model.notifier();
  bool active = true;
  QStringList tokens;
  explicit Fixture(QStringList caps = {}) : fake(std::move(caps)) {
    // These callbacks read the fixture's own fields, so a test can change active at any time and
    // look in tokens for what was passed on activation. The clock stands still at 1,000,000
    // seconds, which the reminder times are chosen around.
    notifier.isActive = [this] { return active; };
    notifier.now = [] { return 1'000'000.0; };
    notifier.activate = [this](const QString& t) { tokens << t; };
  }
  // Waits until the service has been sent `count` notifications in all (a loaded machine took
  // more than 3 s to deliver them).
  bool shows(std::size_t count) {
    (void)QTest::qWaitFor([&] { return fake.shown.size() >= count; }, 10000);
    QTest::qWait(50);  // and no more than those
    // False for too many as well as too few. The count runs from the start of the fixture, so
    // successive calls in a test pass growing totals.
    return fake.shown.size() == count;
  }
};

}  // namespace

// Apart from reminderText and withoutService, the tests each build a Fixture, so stored switches,
// selection and shown notifications start afresh. Calls and signals cross the bus asynchronously,
// which is why results are waited for instead of being read straight after an action.
class NotificationsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The fake has to own the notification service's name, which a desktop's own bus would usually
    // have given away already. A failure here keeps the tests below from running.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    UErrorCode status = U_ZERO_ERROR;
    // The ICU defaults hold for the whole process. Fixing language and zone makes a reminder's
    // clock time read the same on any machine.
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
  }

  void forms() {
    Fixture f;
    f.notifier.deliver(record(NotificationKind::reply, "c1", "m1", "p1"), f.model);
    QVERIFY(f.shows(1));
    // This reference lasts only until the next notification, since the vector may move its records
    // as it grows. The later checks therefore index it again.
    const auto& msg = f.fake.shown[0];
    QCOMPARE(msg.app, QStringLiteral("Vusk"));
    QCOMPARE(msg.title, QStringLiteral("Ada"));
    QCOMPARE(msg.body, QStringLiteral("Hello"));
    QCOMPARE(msg.actions.value(0), QStringLiteral("default"));
    QCOMPARE(msg.hints.value("desktop-entry").toString(), QStringLiteral("vusk"));
    QCOMPARE(msg.hints.value("sound-name").toString(), QStringLiteral("message-new-instant"));
    QVERIFY(!msg.hints.contains("suppress-sound"));

    // The sound switch chooses between two hints: a sound name when on, suppress-sound when off,
    // and not both at once.
    f.model.prefs()->setFlag("notify.sound", false);
    f.notifier.deliver(record(NotificationKind::inbox, "c1", "m2", {}, "i1"), f.model);
    QVERIFY(f.shows(2));
    QCOMPARE(f.fake.shown[1].hints.value("suppress-sound").toBool(), true);
    QVERIFY(!f.fake.shown[1].hints.contains("sound-name"));

    // The test notification ignores "notify.enabled".
    f.model.prefs()->setFlag("notify.enabled", false);
    f.notifier.sendTest();
    QVERIFY(f.shows(3));
    QCOMPARE(f.fake.shown[2].title, QStringLiteral("Vusk"));
    QCOMPARE(f.fake.shown[2].body, QStringLiteral("Notifications are working."));
    QVERIFY(f.notifier.asked);
    // This one comes while notifications are off, the next after they are on again. Exactly four
    // in all shows that it was dropped and not kept for later.
    f.notifier.deliver(record(NotificationKind::direct, "c1", "m3"), f.model);
    f.model.prefs()->setFlag("notify.enabled", true);
    f.notifier.deliver(record(NotificationKind::direct, "c1", "m4"), f.model);
    QVERIFY(f.shows(4));
    QCOMPARE(f.fake.shown.size(), std::size_t(4));
  }

  void reminderText() {
    // 15:05 UTC; newer locale data puts a narrow no-break space before the marker.
    const std::string body = Notifier::reminderBody(15 * 3600 + 300);
    QVERIFY2(body == "Starting in 10 minutes, at 3:05 PM" ||
                 body == "Starting in 10 minutes, at 3:05\u202fPM",
             body.c_str());
    // The id is made from the meeting's id and its start, 1700, not from the time the reminder is
    // due, 1100. A meeting moved to another start thus gets another id.
    QCOMPARE(Notifier::reminderId({"e1", "Standup", 1700, 1100}), std::string("starting-e1-1700"));
  }

  // A record is held back when the app is active and its subject is already in view. For a direct
  // message that is its channel; for a reply it is its thread, the open channel not being enough;
  // for an inbox record it is the selected inbox item or the task of the same id. With the app in
  // the background the same views hold nothing back.
  void suppression_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("selection");  // a destination key
    QTest::addColumn<QString>("openThread");
    QTest::addColumn<QString>("inboxItem");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("thread");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("shown");
    const int direct = int(NotificationKind::direct);
    const int reply = int(NotificationKind::reply);
    const int inbox = int(NotificationKind::inbox);
    QTest::newRow("open channel") << true << "channel:c1"
                                  << ""
                                  << "" << direct << ""
                                  << "" << false;
    QTest::newRow("open channel, background") << false << "channel:c1"
                                              << ""
                                              << "" << direct << ""
                                              << "" << true;
    QTest::newRow("other channel") << true << "channel:c2"
                                   << ""
                                   << "" << direct << ""
                                   << "" << true;
    QTest::newRow("reply, thread closed") << true << "channel:c1"
                                          << ""
                                          << "" << reply << "p1"
                                          << "" << true;
    QTest::newRow("reply, other thread open") << true << "channel:c1"
                                              << "p2"
                                              << "" << reply << "p1"
                                              << "" << true;
    QTest::newRow("reply, its thread open") << true << "channel:c1"
                                            << "p1"
                                            << "" << reply << "p1"
                                            << "" << false;
    QTest::newRow("inbox item open") << true << "inbox"
                                     << ""
                                     << "i1" << inbox << ""
                                     << "i1" << false;
    QTest::newRow("inbox, other item") << true << "inbox"
                                       << ""
                                       << "i2" << inbox << ""
                                       << "i1" << true;
    QTest::newRow("inbox, task shown") << true << "issue:i1"
                                       << ""
                                       << "" << inbox << ""
                                       << "i1" << false;
    QTest::newRow("inbox item open, background") << false << "inbox"
                                                 << ""
                                                 << "i1" << inbox << ""
                                                 << "i1" << true;
    // Without an item an inbox record is dropped even in the background with nothing selected,
    // where the other kinds would show.
    QTest::newRow("inbox without item") << false << ""
                                        << ""
                                        << "" << inbox << ""
                                        << "" << false;
  }
  void suppression() {
    QFETCH(bool, active);
    QFETCH(QString, selection);
    QFETCH(QString, openThread);
    QFETCH(QString, inboxItem);
    QFETCH(int, kind);
    QFETCH(QString, thread);
    QFETCH(QString, item);
    QFETCH(bool, shown);
    Fixture f;
    f.active = active;
    if (selection == "inbox")
      f.model.setSelection(Destination::inbox());
    else if (!selection.isEmpty())
      f.model.setSelection(Destination::fromKey(selection.toStdString()));
    if (!inboxItem.isEmpty()) f.inbox.setInboxSelected(inboxItem.toStdString());
    if (!openThread.isEmpty()) f.chat.mainChat()->setThreadParentId(openThread.toStdString());
    // An empty cell in the table means no value, so it becomes nullopt and not an id of no
    // characters.
    const auto opt = [](const QString& s) {
      return s.isEmpty() ? std::nullopt : std::optional(s.toStdString());
    };
    f.notifier.deliver(record(NotificationKind(kind), "c1", "m1", opt(thread), opt(item)), f.model);
    // A later record that always shows marks the end of what the first one sent.
    f.notifier.deliver(record(NotificationKind::direct, "c9", "end"), f.model);
    // No row opens c9, so the marker shows in all of them: two in total when the first record
    // shows, one when it is held back. Waiting for none at all would succeed at once and miss a
    // late one.
    QVERIFY(f.shows(shown ? 2 : 1));
    QCOMPARE(f.fake.shown.back().title, QStringLiteral("Ada"));
  }

  void reminders() {
    Fixture f;
    // Against the clock of 1,000,000 this reminder was due 1000 seconds ago, but the meeting
    // starts 300 seconds from now, so it is still worth showing.
    const MeetingReminder past{"e1", "Standup", 1'000'300, 999'000};
    f.notifier.scheduleMeetings({past});
    QVERIFY(f.shows(1));  // past its time: one second after scheduling
    QCOMPARE(f.fake.shown[0].title, QStringLiteral("Standup"));
    QVERIFY(f.fake.shown[0].body.startsWith("Starting in 10 minutes, at "));

    // The same list again starts nothing new.
    f.notifier.scheduleMeetings({past});
    // Longer than the one second a late reminder waits, so a second timer would have fired by now.
    QTest::qWait(1300);
    QCOMPARE(f.fake.shown.size(), std::size_t(1));

    // A moved meeting replaces the waiting one; turning notifications off empties the schedule.
    const MeetingReminder later{"e1", "Standup", 1'000'900, 1'000'300};
    f.notifier.scheduleMeetings({later});
    QCOMPARE(f.notifier.scheduled, std::vector{later});
    f.model.prefs()->setFlag("notify.enabled", false);
    f.notifier.scheduleMeetings({later});
    QVERIFY(f.notifier.scheduled.empty());
    f.model.prefs()->setFlag("notify.enabled", true);
    // Having been shown once does not bar a reminder: after the schedule has been emptied, the
    // same one is taken as new.
    f.notifier.scheduleMeetings({past});
    QVERIFY(f.shows(2));
  }

  void clicks() {
    Fixture f;
    f.notifier.deliver(record(NotificationKind::reply, "c1", "m1", "p1"), f.model);
    f.notifier.deliver(record(NotificationKind::inbox, "c1", "m2", "p1", "i7"), f.model);
    f.notifier.sendTest();
    QVERIFY(f.shows(3));

    // The fake sends the token before the action, and the notifier has to join the two by id. The
    // selection and the thread are compared without further waiting, so they must be set by the
    // time activate has been called.
    f.fake.click(f.fake.shown[0].id, "tok1");
    QTRY_COMPARE_WITH_TIMEOUT(f.tokens, QStringList{"tok1"}, kBusWait);
    QCOMPARE(f.model.selection(), std::optional(Destination::channel("c1")));
    QCOMPARE(f.chat.mainChat()->threadParentId(), std::optional<std::string>("p1"));

    // Without a token the click still activates the app. This record has a channel and a thread
    // too, but its kind decides: the inbox opens at item i7.
    f.fake.click(f.fake.shown[1].id);
    QTRY_COMPARE_WITH_TIMEOUT(f.tokens.size(), 2, kBusWait);
    QCOMPARE(f.model.selection(), std::optional(Destination::inbox()));
    QCOMPARE(f.inbox.inboxSelected(), std::optional<std::string>("i7"));

    // The test notification, an id we never issued, and a stranger on the same path: nothing.
    f.fake.click(f.fake.shown[2].id);
    f.fake.click(99);
    // The first fake still owns the service's name, so this one sends from a connection that is
    // not the service. It uses an id that was really issued, which leaves the sender as the only
    // reason to ignore it.
    FakeNotifications stranger({}, "stranger");
    stranger.click(f.fake.shown[0].id);
    // Nothing is expected to happen, so there is no condition to wait for and a fixed pause has to
    // do.
    QTest::qWait(300);
    QCOMPARE(f.tokens.size(), 2);
    QCOMPARE(f.model.selection(), std::optional(Destination::inbox()));
  }

  void clearAndSignOut() {
    Fixture f;
    f.model.setWorkspaceId("w1");
    f.notifier.deliver(record(NotificationKind::direct, "c1", "m1"), f.model);
    f.notifier.deliver(record(NotificationKind::direct, "c2", "m2"), f.model);
    QVERIFY(f.shows(2));
    // The count only proves that the service received the calls. Their ids travel back in the
    // replies, and closing a notification needs its id, so the replies get time to arrive.
    QTest::qWait(100);
    f.notifier.clear("c1");
    // Only the notification of c1 is closed; the one of c2 stays for the sign-out below.
    QTRY_COMPARE_WITH_TIMEOUT(f.fake.closedIds, std::vector<uint>{f.fake.shown[0].id}, kBusWait);

    // Already past its time, so it would show one second from now. The workspace is taken away
    // within that second, which has to stop it as well as close what is still shown.
    f.notifier.scheduleMeetings({{"e1", "Standup", 1'000'300, 999'000}});
    f.model.setWorkspaceId(std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(f.fake.closedIds.size(), std::size_t(2), kBusWait);
    QCOMPARE(f.fake.closedIds[1], f.fake.shown[1].id);
    QTest::qWait(1300);
    QCOMPARE(f.fake.shown.size(), std::size_t(2));  // the reminder was cancelled
  }

  void escaping_data() {
    QTest::addColumn<QStringList>("caps");
    QTest::addColumn<QString>("body");
    // A service that reads markup would take the brackets for a tag, so they are escaped, and so
    // is the ampersand of an entity already in the text, since the body is plain text. Without
    // that capability the escapes themselves would be seen, so the body goes out unchanged.
    QTest::newRow("markup") << QStringList{"body", "body-markup"} << "a &lt;b&gt; &amp;amp; c";
    QTest::newRow("plain") << QStringList{"body"} << "a <b> &amp; c";
  }
  void escaping() {
    QFETCH(QStringList, caps);
    QFETCH(QString, body);
    Fixture f(caps);
    auto r = record(NotificationKind::direct, "c1", "m1");
    r.body = "a <b> &amp; c";
    f.notifier.deliver(r, f.model);
    QVERIFY(f.shows(1));
    QCOMPARE(f.fake.shown[0].body, body);
  }

  // The settings block's state: defaults, stored switches, the summary line and the test.
  void settingBlock() {
    Fixture f;
    NotificationSetting block(f.model.notifier());
    QVERIFY(block.enabled());
    QVERIFY(block.sound());
    QVERIFY(block.summary().isEmpty());  // no line before the first answer
    // Showing the block is what fetches the answer for the summary line and reads the stored
    // switches again.
    block.shown();
    QCOMPARE(block.summary().toStdString(), std::string(Notifier::kAllowed));

    block.setEnabled(false);
    QCOMPARE(f.model.prefs()->flag("notify.enabled"), std::optional(false));
    block.setSound(false);
    QCOMPARE(f.model.prefs()->flag("notify.sound"), std::optional(false));
    QVERIFY(!f.notifier.asked);  // switching asks nothing

    // A value stored elsewhere shows when the block is next shown.
    f.model.prefs()->setFlag("notify.enabled", true);
    block.shown();
    QVERIFY(block.enabled());

    block.sendTest();
    // The test goes out through the same notifier and, unlike the switches, counts as having
    // asked.
    QVERIFY(f.shows(1));
    QVERIFY(f.notifier.asked);
  }

  // Uses no Fixture, because its fake would provide the service from the start.
  void withoutService() {
    test::TempDir dir;
    SessionCore model{modelEnv(dir)};
    Notifier& n = *model.notifier();
    QCOMPARE(n.permissionSummary(), std::string(Notifier::kUnavailable));
    QVERIFY(!n.isAllowed());
    QVERIFY(!n.turnOn());
    // Turning on fails without a service and stores nothing: the flag stays absent, which is not
    // the same as a stored false.
    QVERIFY(!model.prefs()->flag("notify.enabled"));
    n.requestPermission();
    QVERIFY(!n.asked);
    // The same notifier now finds the service, so its absence at startup must not be remembered as
    // final.
    FakeNotifications fake;
    QCOMPARE(n.permissionSummary(), std::string(Notifier::kAllowed));
    QVERIFY(n.turnOn());
    QCOMPARE(model.prefs()->flag("notify.enabled"), std::optional(true));
  }
};

VUSK_QT_TEST(NotificationsTest)
#include "notifications_test.moc"

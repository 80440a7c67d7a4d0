/*
 * Tests the pieces that run around the main window's start: reading the profile from the raw
 * arguments, storing and restoring the window's frame, holding links until someone takes them,
 * handing links to an instance already running, and keeping one chat window per channel. The
 * profile runs through much of it, since the window title, the frame's key and the socket name are
 * each derived from it, and no profile differs from an empty one. The frame saver and the link
 * queue depend on call order: saving starts after restored(), and links wait until attach(). The
 * socket tests use temporary folders, and the hand-over runs on a second thread so that this one
 * can keep serving events.
 */
#include "app/shell/Startup.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <future>
#include <memory>

#include "app/plugins.h"
#include "app/services/AppEnv.h"
#include "tests/app/qt_tests.h"

using namespace vusk::shell;

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void profileFromRawArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::newRow("none") << QStringList{"vusk"} << false << ""
                          << "Vusk"
                          << "window.frame.VuskMain";
    QTest::newRow("named") << QStringList{"vusk", "-reverse", "--profile", "work"} << true << "work"
                           << "Vusk (work)"
                           << "window.frame.VuskMain-work";
    // Nothing follows the flag here, so there is no value to take and the result is the same as
    // with no flag.
    QTest::newRow("last") << QStringList{"vusk", "--profile"} << false << ""
                          << "Vusk"
                          << "window.frame.VuskMain";
    // An empty value still counts as a profile: the key keeps its trailing dash, so this window
    // does not share a frame with the one that has no profile.
    QTest::newRow("empty") << QStringList{"vusk", "--profile", ""} << true << ""
                           << "Vusk ()"
                           << "window.frame.VuskMain-";
    // The first flag takes whatever argument comes next, even one that looks like a flag, and "b"
    // is ignored. The key shows three dashes: one as separator and two from the name.
    QTest::newRow("twice") << QStringList{"vusk", "--profile", "--profile", "b"} << true
                           << "--profile"
                           << "Vusk (--profile)"
                           << "window.frame.VuskMain---profile";
    // Only a separate argument spelled exactly --profile counts; the joined form and the single
    // dash are passed over.
    QTest::newRow("not exact") << QStringList{"vusk", "--profile=x", "-profile", "y"} << false << ""
                               << "Vusk"
                               << "window.frame.VuskMain";
  }
  void profileFromRawArguments() {
    QFETCH(QStringList, args);
    // These byte arrays own the text that argv points into, so they must live until
    // profileFromArgv has returned.
    std::vector<QByteArray> bytes;
    for (const auto& a : args) bytes.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const auto& b : bytes) argv.push_back(b.constData());
    // Unlike the argv of main, this array has no closing null pointer, so the count alone must
    // bound the reading.
    const auto profile = profileFromArgv(int(argv.size()), argv.data());
    QTEST(profile.has_value(), "has");
    if (profile) QTEST(QString::fromStdString(*profile), "profile");
    QTEST(mainWindowTitle(profile), "title");
    QTEST(QString::fromStdString(mainFrameKey(profile)), "key");
  }

  void frameTextRoundTrips() {
    QCOMPARE(frameText(QRect(-40, 25, 1280, 800)), std::string("{{-40, 25}, {1280, 800}}"));
    QCOMPARE(parseFrameText("{{-40, 25}, {1280, 800}}"), std::optional(QRect(-40, 25, 1280, 800)));
    // Fractions are rounded to the nearest whole number: 10.5 becomes 11 and 400.4 becomes 400.
    QCOMPARE(parseFrameText("{{10.5, 20}, {300, 400.4}}"), std::optional(QRect(11, 20, 300, 400)));
    // Text that does not hold four numbers in the nested braces is refused whole; no partly filled
    // rectangle comes back.
    for (const char* bad : {"", "{{1, 2}, {3}}", "1 2 3 4", "{{a, 2}, {3, 4}}"})
      QVERIFY2(!parseFrameText(bad), bad);
  }

  void restoreNeedsSizeAndAScreen_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("restored");
    QTest::newRow("fits") << "{{100, 100}, {1280, 800}}" << true;
    // Width and height must each be over 200: exactly 200 on either side is refused, 201 by 201
    // passes.
    QTest::newRow("200 wide") << "{{100, 100}, {200, 600}}" << false;
    QTest::newRow("201 square") << "{{100, 100}, {201, 201}}" << true;
    QTest::newRow("200 high") << "{{100, 100}, {600, 200}}" << false;
    QTest::newRow("on a gone screen") << "{{3000, 100}, {800, 600}}" << false;
    // Spans x from 1900 to 2700, across the border at 1920, so a frame need not fit within a
    // single screen.
    QTest::newRow("touches the second") << "{{1900, 100}, {800, 600}}" << true;
    QTest::newRow("garbage") << "frame" << false;
  }
  void restoreNeedsSizeAndAScreen() {
    QFETCH(QString, stored);
    // Two screens side by side; the second is 1024 wide and ends at 2944.
    const std::vector<QRect> screens{QRect(0, 0, 1920, 1050), QRect(1920, 0, 1024, 740)};
    QTEST(restorableFrame(stored.toStdString(), screens).has_value(), "restored");
    QVERIFY(!restorableFrame(std::nullopt, screens));
  }

  void saverWaitsForTheDelayedRestoreAndSkipsFullScreen() {
    QTemporaryDir dir;
    auto prefs = std::make_shared<vusk::app::Prefs>(dir.filePath("Vusk.conf"));
    prefs->setText("window.frame.VuskMain", "{{10, 20}, {1000, 700}}");
    FrameSaver saver(prefs, mainFrameKey(std::nullopt));
    const std::vector<QRect> screens{QRect(0, 0, 1440, 900)};

    // A save before restored() must write nothing, or this 640 by 480 would replace the stored
    // 1000 by 700 that the next line still expects.
    saver.save(QRect(0, 0, 640, 480), false);  // the first placement, before the second restore
    QCOMPARE(saver.restore(screens), std::optional(QRect(10, 20, 1000, 700)));
    saver.restored();
    // The full-screen flag makes the saver skip the write, so the stored text stays at the last
    // ordinary frame.
    saver.save(QRect(0, 0, 1440, 900), true);
    QCOMPARE(prefs->text(saver.key()), std::optional<std::string>("{{10, 20}, {1000, 700}}"));
    saver.save(QRect(30, 40, 900, 600), false);
    QCOMPARE(prefs->text(saver.key()), std::optional<std::string>("{{30, 40}, {900, 600}}"));

    FrameSaver other(prefs, mainFrameKey("work"));  // each profile keeps its own frame
    QVERIFY(!other.restore(screens));
  }

  void linksWaitThenFollowInArrivalOrder() {
    LinkQueue queue;
    QStringList seen;
    queue.push("vusk://channel/a");
    // Text that is no link is dropped on arrival, which is why two are waiting after three pushes.
    queue.push("not a url at all %%");
    queue.push("VUSK://Join/B");
    QCOMPARE(queue.waiting().size(), 2);
    // Attaching delivers the waiting links in order and empties the queue; the link pushed
    // afterwards goes straight to the callback.
    queue.attach([&](const QString& text) { seen.append(text); });
    queue.push("HTTPS://App.Example.COM/Join/c");
    // Each goes on as it was written, its scheme's and host's case kept.
    QCOMPARE(seen,
             (QStringList{"vusk://channel/a", "VUSK://Join/B", "HTTPS://App.Example.COM/Join/c"}));
    QVERIFY(queue.waiting().isEmpty());
  }

  void secondStartHandsItsLinksOver() {
    QTemporaryDir runtime;
    const auto name = InstanceGate::socketName("work", runtime.path());
    QVERIFY(name.startsWith(runtime.path()));
    // No profile, an empty profile and a named one must give different sockets, or one profile's
    // start would hand its links to another's instance.
    QVERIFY(name != InstanceGate::socketName(std::nullopt, runtime.path()));
    QVERIFY(name != InstanceGate::socketName("", runtime.path()));
    QVERIFY(!InstanceGate::handOver(name, {"vusk://x"}, 200));  // nobody listens yet

    InstanceGate first;
    QVERIFY(first.listen(name));
    QVERIFY(QFileInfo(name).permissions() & QFileDevice::WriteOwner);
    QVERIFY(!(QFileInfo(name).permissions() & (QFileDevice::WriteOther | QFileDevice::ReadOther)));
    QSignalSpy spy(&first, &InstanceGate::handedOver);
    // The second instance runs in its own thread here, as it would in its own process.
    auto second = std::async(std::launch::async, [&] {
      return InstanceGate::handOver(name, {"vusk://one", "vusk://two"});
    });
    // This wait keeps the event loop running, which the listening side needs to receive the links.
    // Calling second.get() first would block that loop.
    QTRY_COMPARE(spy.size(), 1);
    QVERIFY(second.get());
    QCOMPARE(spy.at(0).at(0).toStringList(), (QStringList{"vusk://one", "vusk://two"}));

    // Too much text is dropped whole; the first instance still comes forward.
    const QString huge(InstanceGate::kMaxHandOver + 1, QLatin1Char('a'));
    auto third =
        std::async(std::launch::async, [&] { return InstanceGate::handOver(name, {huge}); });
    QTRY_COMPARE(spy.size(), 2);
    // True here means that the other instance was reached, not that the links arrived: the list it
    // received is empty.
    QVERIFY(third.get());
    QVERIFY(spy.at(1).at(0).toStringList().isEmpty());
  }

  void staleSocketIsReplaced() {
    QTemporaryDir runtime;
    const auto name = InstanceGate::socketName(std::nullopt, runtime.path());
    // An ordinary file at the socket's path acts as the leftover of an earlier run; listen() must
    // get past it, not fail because the name is taken.
    QFile stale(name);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    InstanceGate gate;
    QVERIFY(gate.listen(name));
  }

  void chatWindowsOnePerChannelAndCloseWithTheWorkspace() {
    Windows windows;
    std::vector<std::unique_ptr<QWindow>> made;
    // The test owns the windows through made, and Windows gets plain pointers. That keeps a and b
    // valid for the visibility checks after they have been closed.
    auto make = [&](const std::string&) {
      made.push_back(std::make_unique<QWindow>());
      made.back()->show();
      return made.back().get();
    };
    QWindow* a = windows.openChat("c1", make);
    QCOMPARE(windows.openChat("c1", make), a);  // an open channel is raised, not made again
    QWindow* b = windows.openChat("c2", make);
    QCOMPARE(made.size(), std::size_t(2));
    // Moving to a workspace that exists leaves the chat windows open; only the change to none
    // closes them.
    windows.workspaceChanged(std::string("ws"));
    QCOMPARE(windows.chat("c1"), a);
    windows.workspaceChanged(std::nullopt);  // signed out or the workspace was deleted
    QVERIFY(!windows.chat("c1") && !windows.chat("c2"));
    QVERIFY(!a->isVisible() && !b->isVisible());
  }
};

VUSK_QT_TEST(StartupTest)
#include "startup_test.moc"

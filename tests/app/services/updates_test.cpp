// The updater against the local server's feed route.

#include "app/services/Updates.h"

#include <QtTest>

#include "localserver/server.h"
#include "tests/app/qt_tests.h"

using vusk::app::Updates;

// Tests the updater at three levels: which feed addresses it accepts, how it orders version
// strings, and how a whole check against a local HTTP server ends. The functions ending in _data
// fill the rows for the test they are named after. The check test serves each row's body as the
// feed and asks twice, once through run() for the outcome and once through checkForUpdates() for
// the link it opens. A replaced openUrl records that link, so no browser is started.
class UpdatesTest : public QObject {
  Q_OBJECT

  struct Checked {
    std::optional<Updates::Outcome> outcome;
    std::optional<Updates::Offer> offer;
  };
  // Turns the callback into a return value by running the event loop for up to 5 seconds. On a
  // timeout the outcome stays empty, so callers have to check it before use.
  static Checked run(Updates& updates) {
    Checked c;
    updates.check([&](Updates::Outcome o, std::optional<Updates::Offer> offer) {
      c.outcome = o;
      c.offer = std::move(offer);
    });
    (void)QTest::qWaitFor([&] { return c.outcome.has_value(); }, 5000);
    return c;
  }

 private slots:
  void feeds_data() {
    QTest::addColumn<QString>("feed");
    QTest::addColumn<bool>("usable");
    QTest::newRow("none") << "" << false;
    QTest::newRow("https") << "https://vusk.example/feed" << true;
    // Plain http passes here because the host is loopback; the next row has the same scheme with
    // another host and is refused.
    QTest::newRow("loopback") << "http://127.0.0.1:8080/feed" << true;
    QTest::newRow("plain http elsewhere") << "http://vusk.example/feed" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no host") << "https:///feed" << false;
  }
  void feeds() {
    QFETCH(QString, feed);
    QFETCH(bool, usable);
    QCOMPARE(Updates(feed.toStdString(), "1.0").available(), usable);
  }

  void versions_data() {
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    QTest::newRow("patch") << "1.2.1"
                           << "1.2.0" << true;
    // Compared by number, 10 is above 9; compared as text, "1.10" would sort before "1.9".
    QTest::newRow("numbers, not text") << "1.10"
                                       << "1.9" << true;
    // A missing part counts as 0, so both are equal, and equal is not newer.
    QTest::newRow("same, shorter") << "1.2"
                                   << "1.2.0" << false;
    QTest::newRow("older") << "1.1.9"
                           << "1.2" << false;
    QTest::newRow("not a version") << "1.x"
                                   << "1.0" << false;
  }
  void versions() {
    QFETCH(QString, candidate);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(Updates::isNewer(candidate, current), newer);
  }

  void check_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("opened");
    const auto feed = [](const char* version, const char* url) {
      return QStringLiteral(R"({"version": "%1", "url": "%2"})").arg(version, url);
    };
    QTest::newRow("newer") << feed("2.0.0", "https://vusk.example/Vusk-2.0.0.tar")
                           << int(Updates::Outcome::newer) << "https://vusk.example/Vusk-2.0.0.tar";
    QTest::newRow("older") << feed("1.0.0", "https://vusk.example/old")
                           << int(Updates::Outcome::upToDate) << "";
    // The version is newer than 1.5.0, but a file link makes the whole check fail instead of
    // giving an offer.
    QTest::newRow("link not on the web")
        << feed("2.0.0", "file:///tmp/run-me") << int(Updates::Outcome::failed) << "";
    QTest::newRow("not json") << "<feed/>" << int(Updates::Outcome::failed) << "";
    // Trailing spaces are valid JSON, so this body would parse as a newer version. Only its size,
    // the object plus kFeedLimit spaces, makes it fail.
    QTest::newRow("too large") << feed("2.0.0", "https://vusk.example/x") +
                                      QString(Updates::kFeedLimit, u' ')
                               << int(Updates::Outcome::failed) << "";
  }
  void check() {
    QFETCH(QString, body);
    QFETCH(int, outcome);
    QFETCH(QString, opened);
    vusk::local::Server server;
    server.set_update_feed(body.toStdString());
    Updates updates(server.url() + "/updates/feed", "1.5.0");
    QStringList opens;
    updates.openUrl = [&](const QUrl& url) { opens << url.toString(); };
    const auto c = run(updates);
    QVERIFY(c.outcome);
    QCOMPARE(int(*c.outcome), outcome);
    updates.checkForUpdates();
    if (!opened.isEmpty()) {
      QTRY_COMPARE(opens, QStringList{opened});
    } else {
      // A link would be opened only after the feed's answer, so its absence means something only
      // after a wait.
      QTest::qWait(300);
      QVERIFY(opens.isEmpty());
    }
  }

  void withoutFeed() {
    Updates updates("", "1.0");
    bool opened = false;
    updates.openUrl = [&](const QUrl&) { opened = true; };
    // With no feed the callback still has to come, with failed as its outcome.
    const auto c = run(updates);
    QCOMPARE(c.outcome, std::optional(Updates::Outcome::failed));
    QVERIFY(!opened);
  }
};

VUSK_QT_TEST(UpdatesTest)
#include "updates_test.moc"

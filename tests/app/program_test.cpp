// The vusk program itself, started as a desktop starts it, in a temporary home.

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  // A logout's SIGTERM takes the Quit command's way out: a clean exit, the cache closed (SQLite
  // removes its -wal and -shm then) and the window's frame written to the settings.
  void terminateQuitsCleanly() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QDir dir(home.path());
    for (const char* sub : {"data", "config", "cache", "runtime"}) QVERIFY(dir.mkpath(sub));
    QVERIFY(QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner));

    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QUICK_BACKEND", "software");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VUSK_PROGRAM), {"--profile", "term"});
    QVERIFY(program.waitForStarted());

    // The cache is open (its -wal exists) only after the program took over SIGTERM.
    const QString cache = dir.filePath("data/Vusk-term/vusk.sqlite");
    QDeadlineTimer opened(60'000);
    while (!QFile::exists(cache + "-wal") && !opened.hasExpired() &&
           program.state() == QProcess::Running)
      QTest::qWait(20);
    QVERIFY2(QFile::exists(cache + "-wal"), "the program did not open its cache");
    // The window's frame is saved only once the first frame has restored it (about 1 s after the
    // start here, sanitized); before that the quit has no setting to write.
    QTest::qWait(4000);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(60'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(cache));
    QVERIFY(!QFile::exists(cache + "-wal"));
    QVERIFY(!QFile::exists(cache + "-shm"));
    QSettings settings(dir.filePath("config/Vusk/Vusk.conf"), QSettings::IniFormat);
    QVERIFY(settings.contains("window.frame.VuskMain-term"));
  }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"

// The launcher badge and the portal's colour scheme on the test's private session bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

#include "app/model/SessionCore.h"
#include "app/platform/DesktopShell.h"
#include "app/platform/FileReveal.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using vusk::app::platform::Appearance;
using vusk::app::platform::DockBadge;

namespace {

// Runs the desktop integration against a D-Bus session bus: the dark-mode reading, the launcher
// badge signal and showing a file in its folder. The fake portal and fake file manager each claim
// a well-known service name on their own named connection, so the code under test, which is given
// the default session connection, reaches them as it would another process. A fake exists only for
// the scope that declares it, so each test decides by its declarations which services are present.
// Replies and signals arrive through the event loop, which is why results are polled instead of
// read at once.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// The portal's settings on a connection of its own.
class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  explicit FakePortal(uint scheme)
      : scheme(scheme), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal")) {
    // The object goes on the connection before the name is claimed, so a client that sees the
    // service appear can already call Read.
    bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
  }
  // Dropping the named connection matters because the tests create more than one FakePortal, and
  // connectToBus returns the existing connection when the name is still in use.
  ~FakePortal() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(bus_.name());
  }
  // Only sends the signal. The scheme field keeps its value, so a listener has to take the new
  // value from the signal, as a later Read would still return the old one.
  void change(const QString& space, const QString& key, uint value) {
    auto m = QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
    // The third argument must travel as a variant (signature ssv), hence the QDBusVariant; a bare
    // uint would make it ssu.
    m << space << key << QVariant::fromValue(QDBusVariant(value));
    bus_.send(m);
  }
  uint scheme;

 public Q_SLOTS:
  QDBusVariant Read(const QString& space, const QString& key) {
    if (space != "org.freedesktop.appearance" || key != "color-scheme") return {};
    // Two layers: the reply is a variant whose content is another variant holding the uint. With
    // one layer removed, this is the "wrapped" row of schemeValues_data.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
  }

 private:
  QDBusConnection bus_;
};

// The file manager's ShowItems, on a connection of its own.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  FakeFileManager() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "files")) {
    bus_.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                        QDBusConnection::ExportAllSlots);
    bus_.registerService(QStringLiteral("org.freedesktop.FileManager1"));
  }
  ~FakeFileManager() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(bus_.name());
  }
  QStringList shown;

 public Q_SLOTS:
  // The second string is unused but has to stay, as QtDBus matches an incoming call to a slot by
  // its parameter types.
  void ShowItems(const QStringList& uris, const QString&) { shown << uris; }

 private:
  QDBusConnection bus_;
};

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 public:
  QList<QVariantMap> updates;

 public Q_SLOTS:
  // Connected by its string signature in badge(), so the parameter types must match that text. A
  // wrong app fails the comparison, which returns before the append.
  void onUpdate(const QString& app, const QVariantMap& props) {
    QCOMPARE(app, QStringLiteral("application://vusk.desktop"));
    updates << props;
  }

 private slots:
  void initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
  }

  void schemeValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << QVariant::fromValue(1u) << true;
    QTest::newRow("no preference") << QVariant::fromValue(0u) << false;
    QTest::newRow("light") << QVariant::fromValue(2u) << false;
    QTest::newRow("wrapped") << QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))) << true;
    // Rules out plain conversion: QVariant would turn the text "1" into the number 1.
    QTest::newRow("text") << QVariant(QStringLiteral("1")) << false;
    QTest::newRow("absent") << QVariant() << false;
  }
  void schemeValues() {
    QFETCH(QVariant, value);
    QFETCH(bool, dark);
    QCOMPARE(Appearance::isDark(value), dark);
  }

  void portal() {
    {
      // Has to run before the fake claims the portal's name; the wait gives an answer time to
      // arrive.
      Appearance none(QDBusConnection::sessionBus());
      QTest::qWait(200);
      QVERIFY(!none.dark());  // no portal: light
    }
    FakePortal fake(1);
    Appearance a(QDBusConnection::sessionBus());
    QSignalSpy changed(&a, &Appearance::changed);
    QTRY_VERIFY(a.dark());
    fake.change("org.freedesktop.other", "color-scheme", 2);
    fake.change("org.freedesktop.appearance", "color-scheme", 2);
    QTRY_VERIFY(!a.dark());
    // One change from light to dark on reading 1, one from dark to light on the signal carrying 2.
    QCOMPARE(changed.count(), 2);
  }

  void badge() {
    auto listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "listener");
    // The empty service and path match every sender and object path.
    QVERIFY(listener.connect({}, {}, "com.canonical.Unity.LauncherEntry", "Update", this,
                             SLOT(onUpdate(QString, QVariantMap))));
    DockBadge badge(QDBusConnection::sessionBus());
    badge.setLabel("3");
    badge.setLabel("3");
    badge.setLabel("");
    QTRY_COMPARE(updates.size(), 2);
    // QTRY_COMPARE stops as soon as two updates are in, so only this extra wait could expose a
    // third.
    QTest::qWait(100);
    QCOMPARE(updates.size(), 2);  // the repeated label sent nothing
    QCOMPARE(updates[0].value("count").toLongLong(), 3);
    QCOMPARE(updates[0].value("count-visible").toBool(), true);
    QCOMPARE(updates[1].value("count-visible").toBool(), false);
    QDBusConnection::disconnectFromBus("listener");
  }

  // The written file is shown selected by the file manager, else its folder is opened.
  void reveal() {
    const QString file = QStringLiteral("/tmp/exports/Acme export.zip");
    QList<QUrl> opened;
    auto open = [&](const QUrl& folder) { opened << folder; };
    // Nobody owns the file manager's name yet, so the folder is opened instead.
    vusk::app::platform::revealFile(file, QDBusConnection::sessionBus(), open);
    QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/exports")});

    FakeFileManager files;
    opened.clear();
    vusk::app::platform::revealFile(file, QDBusConnection::sessionBus(), open);
    QTRY_COMPARE(files.shown, QStringList{"file:///tmp/exports/Acme%20export.zip"});
    QTest::qWait(100);
    QVERIFY(opened.isEmpty());
  }

  // The model's seams follow the desktop: the shared scheme and the model's own badge label.
  void connected() {
    FakePortal fake(1);
    QTRY_VERIFY(Appearance::shared().dark());
    vusk::test::TempDir dir;
    auto env = vusk::test::modelEnv(dir);
    // Has to be set before env is moved into the model.
    env.systemDark = [] { return Appearance::shared().dark(); };
    vusk::app::SessionCore model(std::move(env));
    vusk::app::platform::connectDesktop(model);
    QVERIFY(model.systemDark());
    fake.change("org.freedesktop.appearance", "color-scheme", 0);
    QTRY_VERIFY(!model.systemDark());
  }
};

VUSK_QT_TEST(ShellTest)
#include "shell_test.moc"

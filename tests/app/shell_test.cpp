/*
 * Loads the real main window through the QML engine and checks that it is titled, visible, exposed
 * and can be drawn into an image.
 */
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "app/VuskApp.h"

Q_IMPORT_QML_PLUGIN(VuskPlugin)

class ShellTest : public QObject {
  Q_OBJECT

private slots:
  void mainWindowLoadsAndRenders() {
    QQmlApplicationEngine engine;
    QVERIFY(vusk::app::loadMainWindow(engine));

    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QVERIFY(window != nullptr);
    QCOMPARE(window->title(), QStringLiteral("Vusk"));
    QVERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QImage shot = window->grabWindow();
    QVERIFY(!shot.isNull());
    // The grabbed image is in device pixels while the window's size is in logical ones, so at a
    // ratio of 2 the image is twice as wide and high.
    QCOMPARE(shot.size(), window->size() * window->devicePixelRatio());
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"

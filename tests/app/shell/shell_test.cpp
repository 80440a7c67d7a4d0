#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "app/VuskApp.h"
#include "app/plugins.h"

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
    // The window shows the shell's main view (module Vusk.Shell).
    QVERIFY(window->findChild<QQuickItem*>(QStringLiteral("placeholder")) != nullptr);

    const QImage shot = window->grabWindow();
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), window->size() * window->devicePixelRatio());
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"

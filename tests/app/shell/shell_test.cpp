#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "app/AppModel.h"
#include "app/VuskApp.h"
#include "app/plugins.h"
#include "tests/app/model/model_env.h"

namespace {
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (auto* child : item->childItems())
    if (auto* found = findItem(child, name)) return found;
  return nullptr;
}
}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowLoadsAndRenders() {
    vusk::test::TempDir dir;
    vusk::app::AppModel model(vusk::test::modelEnv(dir));
    vusk::app::AppModel::install(&model);
    QQmlApplicationEngine engine;
    QVERIFY(vusk::app::loadMainWindow(engine));

    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QVERIFY(window != nullptr);
    QCOMPARE(window->title(), QStringLiteral("Vusk"));
    QVERIFY(!window->isVisible());  // the program shows it once the saved frame is applied
    QCOMPARE(window->minimumSize(), QSize(720, 600));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Signed out: the root routing shows the sign-in row.
    QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("root.signIn")) != nullptr);

    const QImage shot = window->grabWindow();
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), window->size() * window->devicePixelRatio());
    vusk::app::AppModel::install(nullptr);
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"

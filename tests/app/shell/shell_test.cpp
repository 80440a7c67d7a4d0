#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "app/AppModel.h"
#include "app/VuskApp.h"
#include "app/kit/Env.h"
#include "app/plugins.h"
#include "app/shell/MainView.h"
#include "app/shell/Startup.h"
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

  void chatWindowShowsItsChannelOverItsOwnPane() {
    vusk::test::TempDir dir;
    vusk::app::AppModel model(vusk::test::modelEnv(dir));
    vusk::app::AppModel::install(&model);
    QQmlApplicationEngine engine;
    QVERIFY(vusk::app::loadMainWindow(engine));
    const QString screenFile = QString::fromStdString(dir.file("ChatScreen.qml"));
    {
      QFile file(screenFile);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("import QtQuick\nItem { property string channelId; property QtObject pane }\n");
    }
    vusk::shell::registerScreen("chatWindow", QUrl::fromLocalFile(screenFile).toString());
    vusk::shell::Windows windows;
    auto make = [&](const std::string& id) {
      return vusk::shell::makeChatWindow(engine, model, id);
    };

    auto* window = qobject_cast<QQuickWindow*>(windows.openChat("c1", make));
    QVERIFY(window != nullptr);
    QCOMPARE(window->title(), QStringLiteral("Chat"));
    QCOMPARE(window->size(), QSize(560, 720));
    auto* pane = qobject_cast<vusk::app::ChatPane*>(window->property("pane").value<QObject*>());
    QVERIFY(pane != nullptr);
    QCOMPARE(pane->channelId(), std::optional<std::string>("c1"));
    QCOMPARE(model.popouts().size(), 1u);
    auto* loader = findItem(window->contentItem(), QStringLiteral("chatScreen"));
    QVERIFY(loader != nullptr);
    auto* screen = loader->property("item").value<QQuickItem*>();
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->property("channelId").toString(), QStringLiteral("c1"));
    QCOMPARE(screen->property("pane").value<QObject*>(), pane);
    QCOMPARE(vusk::kit::Env::of(screen)->chatPane(), pane);
    QCOMPARE(windows.openChat("c1", make), window);  // the open one comes forward

    QPointer<QQuickWindow> gone(window);
    window->close();
    QTRY_VERIFY(gone.isNull());
    QVERIFY(model.popouts().empty());
    QVERIFY(windows.chat("c1") == nullptr);

    // Opened without a channel: nothing in it.
    auto* bare = qobject_cast<QQuickWindow*>(vusk::shell::makeChatWindow(engine, model, ""));
    QVERIFY(bare != nullptr);
    auto* empty = findItem(bare->contentItem(), QStringLiteral("chatScreen"))
                      ->property("item")
                      .value<QQuickItem*>();
    QVERIFY(empty != nullptr);
    QVERIFY(!empty->property("channelId").isValid());
    QPointer<QQuickWindow> bareGone(bare);
    bare->close();
    QTRY_VERIFY(bareGone.isNull());
    vusk::app::AppModel::install(nullptr);
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"

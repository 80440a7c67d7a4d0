/*
 * Drives the shell's windows through a real QML engine and checks them from two sides: the C++
 * objects that own the state, and the item tree, searched by object name. The window tests install
 * a local session model first, then build the engine and the chat state on top of it, and take the
 * model out again as their last step. Chat tests also register a small screen written to a
 * temporary folder, which has to happen before a window opens, since opening one loads that
 * screen. The tooltip test needs no session and loads its own window.
 */
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/chat/ChatState.h"
#include "app/kit/Env.h"
#include "app/kit/Modal.h"
#include "app/kit/ToolTips.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/MainView.h"
#include "app/shell/ScreenRegistry.h"
#include "app/shell/Startup.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

namespace {
// Searches depth first and returns the first match, the starting item included, or null when
// nothing has the name. It follows visual children, not QObject children, so it also reaches what
// a Loader has put on screen. The starting item must not be null, as its name is read at once.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (auto* child : item->childItems())
    if (auto* found = findItem(child, name)) return found;
  return nullptr;
}

// A QML file of the test's own; its URL.
QString writeQml(const vusk::test::TempDir& dir, const std::string& name, const QByteArray& text) {
  const QString path = QString::fromStdString(dir.file(name));
  QFile file(path);
  // An empty string tells the caller that the file could not be opened. Otherwise the file is
  // closed on return, so its text is on disk before an engine reads it.
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(text);
  return QUrl::fromLocalFile(path).toString();
}
}  // namespace

// Qt Test runs these slots in the order they are declared. The chat tests each register their own
// chatWindow screen, so none leans on what an earlier one left behind.
class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowLoadsAndRenders() {
    vusk::test::TempDir dir;
    vusk::app::SessionCore model(vusk::test::modelEnv(dir));
    // The installed pointer is to a local, so it has to be replaced with null before this function
    // ends.
    vusk::app::SessionCore::install(&model);
    vusk::app::MainEngine engine;
    auto* window = vusk::app::loadMainWindow(engine);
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
    // The grab is in device pixels while the window's size is in logical ones: 720 by 600 at a
    // ratio of 2 must give 1440 by 1200.
    QCOMPARE(shot.size(), window->size() * window->devicePixelRatio());
    vusk::app::SessionCore::install(nullptr);
  }

  void chatWindowShowsItsChannelOverItsOwnPane() {
    vusk::test::TempDir dir;
    vusk::app::SessionCore model(vusk::test::modelEnv(dir));
    vusk::app::SessionCore::install(&model);
    vusk::chat::ChatState chat(model);
    vusk::app::MainEngine engine;
    QVERIFY(vusk::app::loadMainWindow(engine));
    const QString screenUrl =
        writeQml(dir, "ChatScreen.qml",
                 "import QtQuick\nItem { property string channelId; property QtObject pane }\n");
    QVERIFY(!screenUrl.isEmpty());
    vusk::shell::registerScreen(vusk::shell::Part::chatWindow, vusk::shell::Feature::chat,
                                screenUrl);
    vusk::shell::Windows windows;
    auto make = [&](const std::string& id) {
      return vusk::shell::makeChatWindow(engine, chat, id);
    };

    auto* window = qobject_cast<QQuickWindow*>(windows.openChat("c1", make));
    QVERIFY(window != nullptr);
    QCOMPARE(window->title(), QStringLiteral("Chat"));
    QCOMPARE(window->size(), QSize(560, 720));
    // The window exposes its pane as a plain QObject property; the cast proves its type, and the
    // pointer is compared below with what the screen and its Env hold.
    auto* pane = qobject_cast<vusk::chat::ChatPane*>(window->property("pane").value<QObject*>());
    QVERIFY(pane != nullptr);
    QCOMPARE(pane->channelId(), std::optional<std::string>("c1"));
    QCOMPARE(chat.popouts().size(), 1u);
    auto* loader = findItem(window->contentItem(), QStringLiteral("chatScreen"));
    QVERIFY(loader != nullptr);
    auto* screen = loader->property("item").value<QQuickItem*>();
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->property("channelId").toString(), QStringLiteral("c1"));
    QCOMPARE(screen->property("pane").value<QObject*>(), pane);
    QCOMPARE(vusk::kit::Env::of(screen)->chatPane(), pane);
    // Asking again for "c1" must give the same pointer; a second run of make would give another
    // window.
    QCOMPARE(windows.openChat("c1", make), window);  // the open one comes forward

    // A QPointer turns null when its object is destroyed, so this checks for deletion and not just
    // hiding. It is polled because the deletion may wait for the event loop, and window must not
    // be used after it.
    QPointer<QQuickWindow> gone(window);
    window->close();
    QTRY_VERIFY(gone.isNull());
    QVERIFY(chat.popouts().empty());
    QVERIFY(windows.chat("c1") == nullptr);

    // Opened without a channel: nothing in it.
    auto* bare = qobject_cast<QQuickWindow*>(vusk::shell::makeChatWindow(engine, chat, ""));
    QVERIFY(bare != nullptr);
    auto* empty = findItem(bare->contentItem(), QStringLiteral("chatScreen"))
                      ->property("item")
                      .value<QQuickItem*>();
    QVERIFY(empty != nullptr);
    // An invalid value means the item has no such property at all. The registered screen declares
    // channelId, and even an empty string there would read as valid, so that screen was not
    // loaded.
    QVERIFY(!empty->property("channelId").isValid());
    QPointer<QQuickWindow> bareGone(bare);
    bare->close();
    QTRY_VERIFY(bareGone.isNull());
    vusk::app::SessionCore::install(nullptr);
  }

  void chatWindowModalShowsInThatWindowOnly() {
    vusk::test::TempDir dir;
    vusk::app::SessionCore model(vusk::test::modelEnv(dir));
    vusk::app::SessionCore::install(&model);
    vusk::chat::ChatState chat(model);
    vusk::app::MainEngine engine;
    auto* mainWindow = vusk::app::loadMainWindow(engine);
    QVERIFY(mainWindow != nullptr);
    const QString sheet = writeQml(dir, "Sheet.qml",
                                   "import QtQuick\nItem { objectName: \"sheet\"; implicitWidth: "
                                   "200; implicitHeight: 120 }\n");
    // A chat screen that raises a sheet, as the channel details do.
    vusk::shell::registerScreen(vusk::shell::Part::chatWindow, vusk::shell::Feature::chat,
                                writeQml(dir, "ChatScreen.qml",
                                         "import QtQuick\nimport Vusk.Kit\nItem {\n"
                                         "  property string channelId\n  property QtObject pane\n"
                                         "  property alias presented: presenter.presented\n"
                                         "  ModalPresenter { id: presenter; source: \"" +
                                             sheet.toUtf8() + "\" }\n}\n"));
    vusk::shell::Windows windows;
    auto* window = qobject_cast<QQuickWindow*>(windows.openChat("c1", [&](const std::string& id) {
      return vusk::shell::makeChatWindow(engine, chat, id);
    }));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* pane = qobject_cast<vusk::chat::ChatPane*>(window->property("pane").value<QObject*>());
    auto* screen = findItem(window->contentItem(), QStringLiteral("chatScreen"))
                       ->property("item")
                       .value<QQuickItem*>();
    QVERIFY(pane != nullptr && screen != nullptr);

    screen->setProperty("presented", true);
    // Read with no wait in between: setting presented has to fill the pane's slot at once, while
    // the card's content below is given time to load.
    const auto held = vusk::kit::modal_slot::read(pane);
    QVERIFY(held.has_value());  // the pane's slot takes it
    QCOMPARE(held->chatPane(), pane);
    auto* card = findItem(window->contentItem(), QStringLiteral("card"));
    QVERIFY(card != nullptr);
    QTRY_VERIFY(card->property("item").value<QQuickItem*>() != nullptr);
    QCOMPARE(card->property("item").value<QQuickItem*>()->objectName(), QStringLiteral("sheet"));
    // The main window's slot never sees it.
    QVERIFY(!vusk::kit::modal_slot::read(vusk::kit::ModalSlots::mainFor(mainWindow)));

    // Escape in the chat window closes it there, and the presenter hears of it.
    window->requestActivate();
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!screen->property("presented").toBool());
    QVERIFY(!vusk::kit::modal_slot::read(pane));
    QTRY_VERIFY(card->property("item").value<QQuickItem*>() == nullptr);
    vusk::app::SessionCore::install(nullptr);
  }

  // Last: it runs the application's loop to its end.
  void chatWindowsOpenAtQuitAreClosedAndDeleted() {
    vusk::test::TempDir dir;
    vusk::app::SessionCore model(vusk::test::modelEnv(dir));
    vusk::app::SessionCore::install(&model);
    vusk::chat::ChatState chat(model);
    QQmlApplicationEngine engine;
    // The import path must be in place before makeChatWindow loads QML with this engine.
    vusk::app::addModuleImportPath(engine);
    vusk::shell::registerScreen(
        vusk::shell::Part::chatWindow, vusk::shell::Feature::chat,
        writeQml(dir, "ChatScreen.qml",
                 "import QtQuick\nItem { property string channelId; property QtObject pane }\n"));
    vusk::shell::Windows windows;
    auto make = [&](const std::string& id) {
      return vusk::shell::makeChatWindow(engine, chat, id);
    };
    QPointer<QWindow> first(windows.openChat("c1", make));
    QPointer<QWindow> second(windows.openChat("c2", make));
    QVERIFY(first && second);
    QCOMPARE(chat.popouts().size(), 2u);

    // Leaving the loop without closing the windows first, as exit() does.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    // exit() only affects a loop that is already running, so the zero timer holds it back until
    // exec() has started.
    QCoreApplication::exec();
    // Plain checks, not polled ones: both windows have to be deleted by the time exec() returns.
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
    QVERIFY(chat.popouts().empty());
    QVERIFY(windows.chat("c1") == nullptr);
    vusk::app::SessionCore::install(nullptr);
  }

  // A click or a key anywhere puts the shared tooltip away; it comes back with the next hover.
  void aPressHidesTheTooltip() {
    vusk::test::TempDir dir;
    const QString url = writeQml(dir, "tip.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
Window {
    width: 300; height: 200; visible: true
    property alias hovering: target.hovering
    Rectangle {
        id: target
        property bool hovering: false
        width: 100; height: 40
        ToolTip.visible: hovering
        ToolTip.text: "Help"
    }
}
)");
    QQmlApplicationEngine engine;
    vusk::kit::hideToolTipsOnPress(engine);
    engine.load(url);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Looked up afresh on each call, since the engine may hold no tooltip until one is first
    // shown; showing() then gives false.
    auto tip = [&] { return engine.property("_q_QQuickToolTip").value<QObject*>(); };
    auto showing = [&] { return tip() && tip()->property("visible").toBool(); };

    window->setProperty("hovering", true);
    QTRY_VERIFY(showing());
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(50, 20));  // on the view itself
    QVERIFY(!showing());
    // Leaves the event loop time to show the tooltip again, which an immediate check would miss.
    QTest::qWait(50);
    QVERIFY(!showing());  // the view's own binding does not bring it back
    // Setting true over true signals no change and would not run the binding again, so the value
    // goes through false first.
    window->setProperty("hovering", false);
    window->setProperty("hovering", true);
    QTRY_VERIFY(showing());
    QTest::keyClick(window, Qt::Key_A);
    QVERIFY(!showing());
  }
};

VUSK_QT_TEST(ShellTest)
#include "shell_test.moc"

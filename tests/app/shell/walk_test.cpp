// The whole app window over the local server, Ada signed in, walked through every space and
// every screen its routes and its registry list: not one QML warning or script error on the way.

#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app/docs/EditorEngine.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "core/sidebar.h"
#include "tests/app/qt_tests.h"
#include "tests/app/shell/main_window.h"
#include "tests/qml/settled.h"

using namespace vusk;
using app::Destination;

namespace walk_test {

// What QML and the pages' scripts said: their own categories, and any text naming a QML file.
struct Heard {
  QMutex mu;
  QStringList lines;
  QtMessageHandler previous = nullptr;
};
Heard& heard() {
  static Heard h;
  return h;
}

bool fromQml(const QMessageLogContext& context, const QString& text) {
  const QLatin1String category(context.category ? context.category : "");
  return category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js")) ||
         text.contains(QLatin1String(".qml:")) || text.contains(QLatin1String("qrc:/"));
}

void listen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg && fromQml(context, text)) {
    QMutexLocker lock(&heard().mu);
    heard().lines.append(text);
  }
  if (heard().previous) heard().previous(type, context, text);
}

}  // namespace walk_test

using namespace walk_test;

class WalkTest : public QObject, test::MainWindow {
  Q_OBJECT

  int steps = 0;

  // Waits for what a step started to be drawn, then names any warning it caused. With
  // VUSK_WALK_SHOTS set, each step's window goes into that folder as a picture.
  void step(const QString& where) {
    QVERIFY(test::settled(*m));
    QTest::qWait(150);
    if (const QString dir = qEnvironmentVariable("VUSK_WALK_SHOTS"); !dir.isEmpty()) {
      QString name = where;
      name.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
      window->grabWindow().save(
          QStringLiteral("%1/%2-%3.png").arg(dir).arg(++steps, 3, 10, QChar(u'0')).arg(name));
    }
    QStringList lines;
    {
      QMutexLocker lock(&heard().mu);
      lines.swap(heard().lines);
    }
    QVERIFY2(lines.isEmpty(), qPrintable(where + ":\n  " + lines.join("\n  ")));
  }

 public:
  // The editor is a web page: its scheme and the web engine go before the application.
  static void initMain() { docs::EditorEngine::prepare(); }

 private slots:
  void initTestCase() {
    heard().previous = qInstallMessageHandler(listen);
    QVERIFY(open());
    step("the first screen");
  }

  void cleanupTestCase() {
    close();
    qInstallMessageHandler(heard().previous);
  }

  // Each space's own home, then each kind of place opened in it.
  void everySpaceAndPlace() {
    const auto& bar = *m->sidebar();
    QVERIFY(!bar.pages.empty());
    const std::vector<std::pair<QString, Destination>> places{
        {"inbox", Destination::inbox()},
        {"my work", Destination::myWork()},
        {"calendar", Destination::calendar()},
        {"people", Destination::people()},
        {"projects", Destination::projects()},
        {"a channel", Destination::channel(live->seed.general.str())},
        {"a conversation", Destination::channel(live->seed.direct.str())},
        {"a project", Destination::project(live->seed.overview.str())},
        {"a board", Destination::project(live->seed.board.str())},
        {"a page", Destination::page(bar.pages.front().id)},
        {"a task", Destination::issue(live->seed.login.str())},
        {"the trash", Destination::trash()},
    };
    for (const auto space : app::allCases<app::AppSpace>()) {
      const QString in = QString::fromUtf8(app::text(space));
      m->setSelection(std::nullopt);
      m->setSpace(space);
      step(in);
      for (const auto& [name, place] : places) {
        m->setSpace(space);
        m->setSelection(place);
        step(name + " in " + in);
      }
    }
  }

  // A new page, as Ctrl+N makes it: the editor starts on an empty page with its title focused.
  void aNewPage() {
    m->setSpace(app::AppSpace::docs);
    const auto before = m->sidebar()->pages.size();
    m->state<docs::DocsState>()->newPage(std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(m->sidebar()->pages.size() > before, 10000);
    QTRY_VERIFY(m->selection() && m->selection()->is(Destination::Kind::page));
    QQuickItem* web = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((web = test::findItem(window->contentItem(), "editorWeb")) != nullptr,
                             10000);
    auto* bridge = web->parentItem()->property("bridge").value<QObject*>();
    QVERIFY(bridge != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(bridge->property("ready").toBool(), 30000);
    for (const char key : {'P', 'l', 'a', 'n'}) QTest::keyClick(window, key);  // into the title
    step("a new page");
  }

  void everySettingsPage() {
    for (const auto page : app::allCases<app::SettingsPage>()) {
      m->setSettingsPage(page);
      const QString name = QString::fromUtf8(app::text(page));
      step(QStringLiteral("settings: ") + name);
      // Each page opens at its top, its blocks grown with their data or not.
      auto* list = test::findItem(window->contentItem(), qPrintable("settingsList." + name));
      QVERIFY2(list != nullptr, qPrintable(name));
      QCOMPARE(list->property("contentY").toDouble(), list->property("originY").toDouble());
    }
    // The members page's two tables.
    m->setSettingsPage(app::SettingsPage::members);
    QQuickItem* members = nullptr;
    QTRY_VERIFY((members = test::findItem(window->contentItem(), "membersSettings")) != nullptr);
    for (const int tab : {1, 0}) {
      members->setProperty("tab", tab);
      step(QStringLiteral("members, table %1").arg(tab));
    }
    m->setSettingsPage(std::nullopt);
    step("settings closed");
  }

  // Every sheet a request opens, and the window's other modals.
  void everySheetAndModal() {
    m->setSelection(Destination::project(live->seed.overview.str()));
    step("the project");
    const std::vector<std::pair<QString, app::AppRequest>> requests{
        {"new task", {app::NewIssueContext{live->seed.overview.str(), {}}}},
        {"new event",
         {app::EventContext{
             QUuid::createUuid(), nullptr, 1'772'618'400, 1'772'620'200, false, {}}}},
        {"new project", {app::AppRequest::NewProject{}}},
        {"new channel", {app::AppRequest::NewChannel{}}},
        {"status", {app::AppRequest::SetStatus{}}},
        {"out of office", {app::AppRequest::OutOfOffice{}}},
    };
    for (const auto& [name, request] : requests) {
      m->setRequest(request);
      step(name);
      m->setRequest(std::nullopt);
      step(name + " closed");
    }
    m->state<commands::CommandsState>()->setCommandMenuOpen(true);
    step("the command menu");
    m->state<commands::CommandsState>()->setCommandMenuOpen(false);
    m->state<commands::CommandsState>()->setShortcutsOpen(true);
    step("the shortcuts");
    m->state<commands::CommandsState>()->setShortcutsOpen(false);
    m->state<people::PeopleState>()->setProfileOpen(live->seed.grace.str());
    step("a profile");
    m->state<people::PeopleState>()->setProfileOpen(std::nullopt);
    step("the profile closed");
  }
};

VUSK_QT_TEST(WalkTest)
#include "walk_test.moc"

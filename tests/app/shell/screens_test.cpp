#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <map>

#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/MainView.h"
#include "app/shell/ScreenRegistry.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::shell;
using Kind = app::Destination::Kind;
using app::AppSpace;

namespace {

// The feature whose screen a selection shows; myWork shows the space's own.
Feature destinationOwner(Kind kind, AppSpace space, bool pageInProject) {
  switch (kind) {
    case Kind::inbox:
      return Feature::inbox;
    case Kind::calendar:
      return Feature::calendar;
    case Kind::people:
      return Feature::people;
    case Kind::projects:
      return Feature::projects;
    case Kind::project:
      return Feature::tasks;
    case Kind::channel:
      return Feature::chat;
    case Kind::page:
      return pageInProject ? Feature::tasks : Feature::docs;
    case Kind::issue:
      return Feature::tasks;
    case Kind::trash:
      return Feature::docs;
    case Kind::myWork:
      break;
  }
  switch (space) {
    case AppSpace::inbox:
      return Feature::inbox;
    case AppSpace::chat:
      return Feature::chat;
    case AppSpace::projects:
      return Feature::projects;
    case AppSpace::docs:
      return Feature::docs;
    case AppSpace::calendar:
      return Feature::calendar;
    case AppSpace::people:
      return Feature::people;
  }
  return Feature::shell;
}

std::vector<ScreenKey> allKeys() {
  std::vector<ScreenKey> keys(detailRows.begin(), detailRows.end());
  keys.insert(keys.end(), requestKinds.begin(), requestKinds.end());
  keys.insert(keys.end(), rootRows.begin(), rootRows.end());
  keys.insert(keys.end(), parts.begin(), parts.end());
  return keys;
}

QString describe(const ScreenKey& key) {
  return QString::fromUtf8(kindName(key)) + u' ' + QString::fromUtf8(keyName(key));
}
QString kindName(Kind kind) {
  static constexpr std::string_view names[] = {"inbox",    "myWork",  "calendar", "people",
                                               "projects", "channel", "project",  "page",
                                               "issue",    "trash"};
  static_assert(std::size(names) == destinationKinds.size());
  return QString::fromUtf8(names[std::size_t(kind)]);
}
QString featureName(Feature f) { return QString::fromUtf8(featureNames[std::size_t(f)]); }

}  // namespace

// Every root row, every route of the detail pane, every request and every other part of the
// windows has exactly one screen, of the feature that owns it; a view not built yet is listed by
// its feature as waiting.
class ScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { registerFeatureScreens(); }

  // The owner is the feature whose module holds the view: a row's file lies in the module of
  // the feature it names, so a row copied into another feature's table shows up here.
  void everyKeyHasOneRowOfItsOwner() {
    std::map<ScreenKey, std::vector<ScreenRow>> rows;
    for (const auto& row : featureScreens()) rows[row.key].push_back(row);
    for (const auto& key : allKeys()) {
      const auto& found = rows[key];
      QVERIFY2(!found.empty(), qPrintable(describe(key) + " has no screen"));
      QVERIFY2(found.size() == 1, qPrintable(describe(key) + " is registered more than once"));
      const auto& row = found.front();
      if (!row.built()) continue;
      const QString module = QUrl(QString::fromUtf8(row.url.data(), qsizetype(row.url.size())))
                                 .path()
                                 .section(u'/', 2, 2);
      QVERIFY2(module.compare(featureName(row.feature), Qt::CaseInsensitive) == 0,
               qPrintable(describe(key) + " is registered by " + featureName(row.feature) +
                          " with a view of " + module));
    }
  }

  // A selection of each kind, in each space, for a page inside a project and outside one.
  void everyDestinationRoutesToItsOwnersScreen() {
    for (const auto kind : destinationKinds)
      for (const auto space : app::allCases<AppSpace>())
        for (const bool inProject : {false, true}) {
          const app::Destination selection{kind,
                                           app::Destination{kind, "x"}.carriesId() ? "x" : ""};
          const auto shown = detailScreen(selection, space, [inProject](const std::string&) {
            return inProject ? std::optional<std::string>("p1") : std::nullopt;
          });
          const auto registered = screen(shown.row);
          const QString where =
              QStringLiteral("%1 in %2%3 shows %4")
                  .arg(kindName(kind), QString::fromUtf8(app::text(space)),
                       inProject ? " (in a project)" : "", QString::fromUtf8(rowName(shown.row)));
          QVERIFY2(registered, qPrintable(where + ", which has no screen"));
          QVERIFY2(registered->feature == destinationOwner(kind, space, inProject),
                   qPrintable(where + ", a screen of " + featureName(registered->feature)));
        }
  }

  // The hosted sidebar of a space is its feature's view; the spaces without one show rows.
  void everySpaceSidebarIsItsSpacesOwn() {
    for (const auto space : app::allCases<AppSpace>()) {
      const auto part = spaceSidebar(space);
      const QString where = QString::fromUtf8(app::text(space));
      if (!part) {
        QVERIFY2(space == AppSpace::inbox || space == AppSpace::chat || space == AppSpace::projects,
                 qPrintable(where + " hosts no sidebar view"));
        continue;
      }
      const auto registered = screen(*part);
      QVERIFY2(registered, qPrintable(where + "'s sidebar has no screen"));
      QVERIFY2(registered->feature == destinationOwner(Kind::myWork, space, false),
               qPrintable(where + "'s sidebar is a screen of " + featureName(registered->feature)));
    }
  }

  // The names QML loads screens by: each is its key's name, and names a key of its own.
  void everyScreenQmlNamesIsItsKey() {
    using app::Screens;
    const auto names = QMetaEnum::fromType<Screens::Screen>();
    std::map<ScreenKey, QString> seen;
    for (int i = 0; i < names.keyCount(); ++i) {
      const QString name = QString::fromLatin1(names.key(i));
      const auto key = Screens::key(static_cast<Screens::Screen>(names.value(i)));
      QString expected = QString::fromUtf8(keyName(key));
      expected[0] = expected[0].toUpper();
      QCOMPARE(name, expected);
      QVERIFY2(seen.emplace(key, name).second, qPrintable(name + " repeats " + seen[key]));
    }
    const Screens screens;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("names no screen"));
    QCOMPARE(screens.source(static_cast<Screens::Screen>(names.keyCount())), QString());
    QCOMPARE(screens.source(Screens::Screen::SpaceRail),
             QStringLiteral("qrc:/Vusk/Sidebar/SpaceRail.qml"));
  }

  void everyBuiltScreenLoads() {
    QQmlEngine engine;
    app::addModuleImportPath(engine);
    for (const auto& row : featureScreens()) {
      if (!row.built()) continue;
      const QUrl url(QString::fromUtf8(row.url.data(), qsizetype(row.url.size())));
      QVERIFY2(
          url.scheme() == QLatin1String("qrc") && url.path().startsWith(QStringLiteral("/Vusk/")),
          qPrintable(describe(row.key) + ": " + url.toString()));
      QQmlComponent component(&engine, url);
      QTRY_VERIFY(!component.isLoading());
      QVERIFY2(component.isReady(), qPrintable(describe(row.key) + ": " + component.errorString()));
    }
  }

  // The routes each view issue strikes from this table as its view is built.
  void listWaitingRoutes() {
    QStringList lines;
    for (const auto& row : featureScreens())
      if (!row.built())
        lines.append(
            QStringLiteral("  %1 %2").arg(featureName(row.feature), -10).arg(describe(row.key)));
    qInfo().noquote() << QStringLiteral("Routes waiting for their view (%1):\n").arg(lines.size()) +
                             lines.join(u'\n');
  }
};

VUSK_QT_TEST(ScreensTest)
#include "screens_test.moc"

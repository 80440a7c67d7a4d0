// The main of every Qt Quick Test program: the app's QML modules are linked in and importable,
// and the program's own fixture (quick_fixture.h) is made with the engine and goes after the
// last test.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "tests/qml/quick_fixture.h"

class VuskQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    vusk::app::addModuleImportPath(*engine);
#ifdef VUSK_QML_FIXTURE
    fixture_ = vusk::test::makeQuickFixture(engine);
    if (fixture_->driver)
      engine->rootContext()->setContextProperty(fixture_->driverName, fixture_->driver);
#endif
  }
  void cleanupTestCase() { fixture_.reset(); }

 private:
  std::unique_ptr<vusk::test::QuickFixture> fixture_;
};

int main(int argc, char** argv) {
  QTEST_SET_MAIN_SOURCE_PATH
  const char* name = VUSK_QML_NAME;
#ifdef VUSK_QML_BEFORE_APPLICATION
  name = vusk::test::beforeApplication(name);
#endif
  VuskQuickTestSetup setup;
  return quick_test_main_with_setup(argc, argv, name, nullptr, &setup);
}

#include "quick_test_main.moc"

// The main of every Qt Quick Test executable: the app's QML modules are linked in and importable.
#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

#include "app/plugins.h"
#include "app/services/VuskApp.h"

class VuskQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) { vusk::app::addModuleImportPath(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml, VuskQuickTestSetup)

#include "quick_test_main.moc"

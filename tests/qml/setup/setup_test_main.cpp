// The Qt Quick Test main of the setup views: an app model is installed before the engine makes
// the singletons, with no session, so the steps start from their own defaults.
#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "../offline_model.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"

class SetupQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    model_ = vusk::app::installOfflineModel(*engine, dir_);
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<vusk::app::AppModel> model_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_setup, SetupQuickTestSetup)

#include "setup_test_main.moc"

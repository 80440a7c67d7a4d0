#include "app/services/VuskApp.h"

#include <QQmlApplicationEngine>
#include <QUrl>

namespace vusk::app {

void addModuleImportPath(QQmlEngine& engine) {
  // The modules sit at qrc:/<URI as path>/ (RESOURCE_PREFIX /). Qt 6.4 does not search the
  // resources for imports by default (qrc:/qt/qml only comes with 6.5).
  engine.addImportPath(QStringLiteral("qrc:/"));
}

bool loadMainWindow(QQmlApplicationEngine& engine) {
  addModuleImportPath(engine);
  engine.load(QUrl(QStringLiteral("qrc:/Vusk/Main.qml")));
  return !engine.rootObjects().isEmpty();
}

}  // namespace vusk::app

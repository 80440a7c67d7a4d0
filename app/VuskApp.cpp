#include "app/VuskApp.h"

#include <QGuiApplication>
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

int runVuskApp(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Vusk"));
  QGuiApplication::setOrganizationName(QStringLiteral("Vusk"));
  QGuiApplication::setDesktopFileName(QStringLiteral("vusk"));

  QQmlApplicationEngine engine;
  if (!loadMainWindow(engine)) return 1;
  return QGuiApplication::exec();
}

}  // namespace vusk::app

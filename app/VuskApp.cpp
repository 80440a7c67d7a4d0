#include "app/VuskApp.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace vusk::app {

bool loadMainWindow(QQmlApplicationEngine& engine) {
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

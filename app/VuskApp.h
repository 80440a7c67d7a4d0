#pragma once
// Program entry of the app: the application object, the QML engine and the main window.

class QQmlEngine;
class QQmlApplicationEngine;

namespace vusk::app {

// Lets the engine import the app's QML modules (Vusk, Vusk.Kit, Vusk.Shell, ...) from the resources
// their static plugins bring; every engine that loads app QML needs it.
void addModuleImportPath(QQmlEngine& engine);

// Loads the main window's QML into the engine; false when it could not be created.
bool loadMainWindow(QQmlApplicationEngine& engine);

// Runs the application until its last window closes; returns the exit code.
int runVuskApp(int argc, char** argv);

}  // namespace vusk::app

#pragma once
// Loading the app's QML: the module imports and the main window (the program is app/shell/).

class QQmlEngine;
class QQmlApplicationEngine;

namespace vusk::app {

// Lets the engine import the app's QML modules (Vusk, Vusk.Kit, Vusk.Shell, ...) from the resources
// their static plugins bring; every engine that loads app QML needs it.
void addModuleImportPath(QQmlEngine& engine);

// Loads the main window's QML into the engine; false when it could not be created.
bool loadMainWindow(QQmlApplicationEngine& engine);

}  // namespace vusk::app

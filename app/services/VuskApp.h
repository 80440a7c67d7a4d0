#pragma once
// Loading the app's QML: the module imports and the main window (the program is app/shell/); and
// how the program takes a request to end from outside.

#include <functional>

class QQmlEngine;
class QQmlApplicationEngine;

namespace vusk::app {

// Lets the engine import the app's QML modules (Vusk, Vusk.Kit, Vusk.Shell, ...) from the resources
// their static libraries bring; every engine that loads app QML needs it.
void addModuleImportPath(QQmlEngine& engine);

// Loads the main window's QML into the engine; false when it could not be created.
bool loadMainWindow(QQmlApplicationEngine& engine);

// Makes SIGTERM (a desktop's logout, a service manager's stop) run `quit` on the main thread once
// the application's event loop runs, so the program ends through its usual shutdown. Call it
// before the application object is made. A second SIGTERM ends the process at once.
void quitOnTerminate(std::function<void()> quit);

}  // namespace vusk::app

#pragma once
// Program entry of the app: the application object, the QML engine and the main window.

class QQmlApplicationEngine;

namespace vusk::app {

// Loads the main window's QML into the engine; false when it could not be created.
bool loadMainWindow(QQmlApplicationEngine& engine);

// Runs the application until its last window closes; returns the exit code.
int runVuskApp(int argc, char** argv);

}  // namespace vusk::app

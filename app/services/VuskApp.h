#pragma once
// Loading the app's QML: the module imports and the main window (the program is app/shell/); and
// how the program takes a request to end from outside.

#include <QQmlEngine>
#include <functional>
#include <memory>

class QQuickWindow;

namespace vusk::app {

// Lets the engine import the app's QML modules (Vusk, Vusk.Kit, Vusk.Shell, ...) from the resources
// their static libraries bring; every engine that loads app QML needs it.
void addModuleImportPath(QQmlEngine& engine);

// The engine of the app's windows, which holds the main window once loaded. The window is made
// from a component of its own rather than by QQmlApplicationEngine::load, which would put Qt's
// file selector in front of every address the engine resolves: each QML file, qmldir and script
// was looked up again under every platform and locale folder ("+linux/", "+en_US/"...), which the
// app has none of, a twentieth of the start. The rest of what that engine adds is done here:
// Qt.quit() and Qt.exit() end the application, and Qt's own texts come in the person's language.
class MainEngine : public QQmlEngine {
 public:
  explicit MainEngine(QObject* parent = nullptr);
  ~MainEngine() override;  // the window goes first, while the engine its bindings use is whole

  // Null until loadMainWindow made it.
  [[nodiscard]] QQuickWindow* mainWindow() const { return window_.get(); }

 private:
  friend QQuickWindow* loadMainWindow(MainEngine& engine);
  std::unique_ptr<QQuickWindow> window_;
};

// Makes the main window from Main.qml, once; null, with the errors printed, when it fails.
QQuickWindow* loadMainWindow(MainEngine& engine);

// Makes SIGTERM (a desktop's logout, a service manager's stop) run `quit` on the main thread once
// the application's event loop runs, so the program ends through its usual shutdown. Call it
// before the application object is made. A second SIGTERM ends the process at once.
void quitOnTerminate(std::function<void()> quit);

}  // namespace vusk::app

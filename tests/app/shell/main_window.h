#pragma once
// The whole app window over the local server, Ada signed in, as the program makes it (each state
// made on its first need): for the tests that walk or watch the real window.

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "app/model/SessionCore.h"
#include "app/services/ImageProvider.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/MainView.h"
#include "tests/app/model/live_server.h"

namespace vusk::test {

struct MainWindow {
  std::unique_ptr<LiveServer> live;
  std::unique_ptr<app::SessionCore> m;
  std::unique_ptr<shell::StateRecipes> states;
  std::unique_ptr<app::MainEngine> engine;
  QQuickWindow* window = nullptr;

  // Opens the window at 1280 x 800 and waits for the signed-in workspace; false (with a test
  // failure recorded) when it could not.
  bool open() {
    live = std::make_unique<LiveServer>();
    m = live->start();
    app::SessionCore::install(m.get());
    states = std::make_unique<shell::StateRecipes>(*m);
    states->makeFrameStates();
    shell::registerFeatureScreens();
    engine = std::make_unique<app::MainEngine>();
    engine->addImageProvider(QString::fromLatin1(app::ImageProvider::kName),
                             new app::ImageProvider(m.get()));
    window = app::loadMainWindow(*engine);
    if (!window) return false;
    window->resize(1280, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    return QTest::qWaitFor([this] { return m->inApp() && m->sidebar().has_value(); }, 10000);
  }

  // The engine and the states go before the model they read.
  void close() {
    engine.reset();
    states.reset();
    app::SessionCore::install(nullptr);
    m.reset();
    live.reset();
    window = nullptr;
  }
};

// The first item under `item` with that object name. Inside the editor's web view the items
// are the web engine's, built without type information, which the sanitizer's type check
// takes for broken objects: the search does not go in.
inline QQuickItem* findItem(QQuickItem* item, const char* name) {
  if (item->objectName() == QLatin1String(name)) return item;
  if (item->objectName() == QLatin1String("editorWeb")) return nullptr;
  for (auto* child : item->childItems())
    if (auto* found = findItem(child, name)) return found;
  return nullptr;
}

}  // namespace vusk::test

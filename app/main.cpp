#include <QCoreApplication>

#include "app/docs/EditorEngine.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/MainView.h"
#include "app/shell/Program.h"

int main(int argc, char** argv) {
  vusk::shell::keepHeapWhileBusy();
  vusk::shell::boundPictureAtlas();
  // A desktop's logout ends the program as the Quit command does: the window's frame and the
  // settings are saved and the cache is closed.
  vusk::app::quitOnTerminate([] {
    if (auto& quit = vusk::shell::commandHooks().quit)
      quit();
    else
      QCoreApplication::quit();
  });
  vusk::docs::EditorEngine::prepare();
  return vusk::shell::runProgram(argc, argv);
}

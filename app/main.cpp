#include <malloc.h>

#include <QCoreApplication>

#include "app/docs/EditorEngine.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/MainView.h"
#include "app/shell/Program.h"

int main(int argc, char** argv) {
  // Start-up reads whole tables into large blocks and drops them again. Served from the heap and
  // kept there, they need no fresh mappings and no unmapping, whose page faults and TLB flushes
  // were a good part of the time to the first frame (more so in virtual machines).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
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

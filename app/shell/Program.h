#pragma once
// The program: one instance per profile, the session core, the main window and its links.

#include <QString>
#include <functional>

class QQuickWindow;

namespace vusk::app {
class SessionCore;
}

namespace vusk::shell {

// The heap as the program keeps it, set first thing in main: start-up reads whole tables into
// large blocks and drops them again, and served from the heap and kept there they need no fresh
// mappings and no unmapping, whose page faults and TLB flushes were a good part of the time to
// the first frame (more so in virtual machines).
void keepHeapWhileBusy();
// What the heap holds free, and the cache file's pages its reads have mapped, go back to the
// system each time the window has drawn nothing for a moment, so the kept blocks last only while
// something happens.
void releaseHeapAtRest(QQuickWindow& window, const app::SessionCore& model);

// Where the links go once the main window shows; the sign-in screens set it.
std::function<void(const QString&)>& linkHandler();

// Runs the application until its last window closes; returns the exit code.
int runProgram(int argc, char** argv);

}  // namespace vusk::shell

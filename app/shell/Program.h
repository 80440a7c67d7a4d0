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
// Under OpenGL the scene keeps the small pictures it draws (icons, avatars) in one texture, sized
// by default after the window's first size: 8 MB for a window of 1400 by 900, 16 MB for a full
// screen of 1920 by 1080, and on a software rasterizer all of it in the process's memory. Bounded
// to 2 MB, a picture that finds no room in it is drawn from a texture of its own, the same. Set
// first thing in main, before any thread reads the environment; a size the person set stays.
void boundPictureAtlas();
// What the heap holds free, and the cache file's pages its reads have mapped, go back to the
// system each time the window has drawn nothing for a moment, so the kept blocks last only while
// something happens.
void releaseHeapAtRest(QQuickWindow& window, const app::SessionCore& model);

// Where the links go once the main window shows; the sign-in screens set it.
std::function<void(const QString&)>& linkHandler();

// Runs the application until its last window closes; returns the exit code.
int runProgram(int argc, char** argv);

}  // namespace vusk::shell

#pragma once
// The program: one instance per profile, the session core, the main window and its links.

#include <QString>
#include <functional>

namespace vusk::shell {

// Where the links go once the main window shows; the sign-in screens set it.
std::function<void(const QString&)>& linkHandler();

// Runs the application until its last window closes; returns the exit code.
int runProgram(int argc, char** argv);

}  // namespace vusk::shell

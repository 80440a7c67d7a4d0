#pragma once
// The commands' menu rows: File's New items, Go, Task, Inbox, Call and Help's shortcuts sheet.

#include <vector>

#include "app/model/Command.h"

namespace vusk::commands {

[[nodiscard]] std::vector<shell::Command> appCommands();

}  // namespace vusk::commands

#pragma once
// The one list of the feature modules that register screens. Each feature's rows are a table in
// its own folder that names only the plain keys, so no feature links the shell for them.

#include <vector>

#include "app/model/Command.h"
#include "app/model/ScreenKeys.h"

namespace vusk::shell {

// Every feature's rows, in the list's order.
[[nodiscard]] std::vector<ScreenRow> featureScreens();
// Puts them in the shell's table; the program and the tests that show the views call it.
void registerFeatureScreens();
// The menu rows the features add, after the application's own, in the list's order.
[[nodiscard]] std::vector<Command> featureCommands();

}  // namespace vusk::shell

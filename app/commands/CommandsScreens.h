#pragma once
// The command menu and the keyboard shortcuts sheet.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::commands {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::Part::commandMenu, shell::Feature::commands, "qrc:/Vusk/Commands/CommandMenuView.qml"},
    {shell::Part::shortcuts, shell::Feature::commands, "qrc:/Vusk/Commands/ShortcutsSheet.qml"},
});

}  // namespace vusk::commands

#pragma once
// The signed-in window's main view, the shell's own screen.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::shell {

// The shell's rows of its screen table.
inline constexpr auto screens = std::to_array<ScreenRow>({
    {RootRow::main, Feature::shell, "qrc:/Vusk/Shell/MainView.qml"},
});

}  // namespace vusk::shell

#pragma once
// The set-up of a workspace: a new one's, and the steps a joined one has left.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::setup {

// This feature's rows of the shell's screen table.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::RootRow::createRoute, shell::Feature::setup, "qrc:/Vusk/Setup/SetupFlow.qml"},
    {shell::RootRow::setup, shell::Feature::setup, "qrc:/Vusk/Setup/SetupFlow.qml"},
});

}  // namespace vusk::setup

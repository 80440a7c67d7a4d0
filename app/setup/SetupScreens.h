#pragma once
// The set-up of a workspace: a new one's, and the steps a joined one has left.

#include <array>

#include "app/shell/ScreenKeys.h"

namespace vusk::setup {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::RootRow::createRoute, shell::Feature::setup, shell::waiting},
    {shell::RootRow::setup, shell::Feature::setup, shell::waiting},
});

}  // namespace vusk::setup

#pragma once
// The settings pages.

#include <array>

#include "app/shell/ScreenKeys.h"

namespace vusk::settings {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::Part::settingsPages, shell::Feature::settings, shell::waiting},
});

}  // namespace vusk::settings

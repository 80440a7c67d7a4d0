#pragma once
// The settings pages, and the sheets of the person's own profile: the photo, the status and the
// out-of-office period.

#include <array>

#include "app/shell/ScreenKeys.h"

namespace vusk::settings {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::RequestKind::profilePhoto, shell::Feature::settings, shell::waiting},
    {shell::RequestKind::setStatus, shell::Feature::settings, shell::waiting},
    {shell::RequestKind::outOfOffice, shell::Feature::settings, shell::waiting},
    {shell::Part::settingsPages, shell::Feature::settings, shell::waiting},
});

}  // namespace vusk::settings

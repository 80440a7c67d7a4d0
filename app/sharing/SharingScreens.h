#pragma once
// The invite sheet.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::sharing {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::Part::invite, shell::Feature::sharing, "qrc:/Vusk/Sharing/InviteSheet.qml"},
    {shell::Part::shareButton, shell::Feature::sharing, "qrc:/Vusk/Sharing/ShareButton.qml"},
    {shell::Part::shareSheet, shell::Feature::sharing, "qrc:/Vusk/Sharing/ShareSheet.qml"},
});

}  // namespace vusk::sharing

#pragma once
// The new channel sheet, which also answers the request for a new channel.

#include <array>

#include "app/shell/ScreenKeys.h"

namespace vusk::sidebar {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::RequestKind::newChannel, shell::Feature::sidebar,
     "qrc:/Vusk/Sidebar/NewChannelSheet.qml"},
});

}  // namespace vusk::sidebar

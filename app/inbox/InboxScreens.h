#pragma once
// The inbox screens.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::inbox {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::DetailRow::inbox, shell::Feature::inbox, "qrc:/Vusk/Inbox/InboxView.qml"},
    {shell::DetailRow::spaceInbox, shell::Feature::inbox, shell::waiting},
});

}  // namespace vusk::inbox

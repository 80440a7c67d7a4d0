#pragma once
// The space rail, the sidebar, the new channel sheet, which also answers the request for a new
// channel, and the chip that links a channel to a project.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::sidebar {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::RequestKind::newChannel, shell::Feature::sidebar,
     "qrc:/Vusk/Sidebar/NewChannelSheet.qml"},
    {shell::Part::spaceRail, shell::Feature::sidebar, "qrc:/Vusk/Sidebar/SpaceRail.qml"},
    {shell::Part::sidebar, shell::Feature::sidebar, "qrc:/Vusk/Sidebar/SidebarView.qml"},
    {shell::Part::linkProject, shell::Feature::sidebar, "qrc:/Vusk/Sidebar/LinkProjectChip.qml"},
});

}  // namespace vusk::sidebar

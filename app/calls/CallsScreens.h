#pragma once
// The banner that offers a huddle and the pre-join window.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::calls {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::Part::huddleBanner, shell::Feature::calls, "qrc:/Vusk/Calls/HuddleBanner.qml"},
    {shell::Part::prejoinWindow, shell::Feature::calls, "qrc:/Vusk/Calls/PrejoinScene.qml"},
});

}  // namespace vusk::calls

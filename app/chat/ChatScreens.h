#pragma once
// The channel screen, the chat space's placeholder and the pop-out chat window's screen.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::chat {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::DetailRow::channel, shell::Feature::chat, "qrc:/Vusk/Chat/ChannelView.qml"},
    {shell::DetailRow::emptyChat, shell::Feature::chat, "qrc:/Vusk/Chat/NothingOpen.qml"},
    {shell::Part::chatWindow, shell::Feature::chat, "qrc:/Vusk/Chat/ChatWindow.qml"},
});

}  // namespace vusk::chat

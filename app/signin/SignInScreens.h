#pragma once
// The sign-in screen, the join screen and the workspace picker, which both picking rows show.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::signin {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::RootRow::signIn, shell::Feature::signIn, "qrc:/Vusk/SignIn/SignInView.qml"},
    {shell::RootRow::join, shell::Feature::signIn, "qrc:/Vusk/SignIn/JoinView.qml"},
    {shell::RootRow::pickRoute, shell::Feature::signIn, "qrc:/Vusk/SignIn/PickWorkspaceView.qml"},
    {shell::RootRow::pick, shell::Feature::signIn, "qrc:/Vusk/SignIn/PickWorkspaceView.qml"},
});

}  // namespace vusk::signin

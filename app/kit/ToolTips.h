#pragma once
// The tooltips views attach (ToolTip.text, ToolTip.visible) share one tooltip per engine. A
// desktop tooltip goes away when the person clicks; left to itself, a tip whose view is covered
// by the menu or sheet the click opened, or is gone with the screen it changed, would stay up.

class QQmlEngine;

namespace vusk::kit {

// From now on every press, click or key in any window hides the engine's shared tooltip; a view
// shows it again the next time its hover starts.
void hideToolTipsOnPress(QQmlEngine& engine);

}  // namespace vusk::kit

import QtQuick
import Vusk.Kit

// The chat space's pane while no conversation is open.
EmptyNotice {
    symbol: "bubble.left.and.bubble.right"
    title: "Nothing open"
    message: "Pick a channel or a person in the sidebar."
}

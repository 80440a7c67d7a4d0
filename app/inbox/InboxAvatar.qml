import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Inbox

// The row's avatar: the person who acted last, with a badge on its lower right corner that tells
// the kind: a task's status (an empty ring while it is unknown), else the kind's symbol.
Item {
    id: avatar
    property var item: ({})
    readonly property bool task: item.kind === 1
    readonly property var status: task ? InboxState.statusOf(item.stateId ?? "") : undefined
    readonly property var badge: InboxTexts.badge(item.kind ?? 0)
    readonly property color tint: badge.tone === "accent" ? Env.theme.accent
                                : badge.tone === "text" ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                                : badge.tone === "slipping" ? Pace.slippingDot
                                : badge.tone === "danger" ? Signal.danger : Env.theme.muted
    implicitWidth: Kit.r(28) + Kit.r(2)
    implicitHeight: Kit.r(28)

    Avatar {
        width: Kit.r(28)
        height: Kit.r(28)
        size: 28
        name: avatar.item.actorName ?? ""
    }
    Rectangle {
        objectName: "badge"
        x: Kit.r(28) - width + Kit.r(5)
        y: Kit.r(28) - height + Kit.r(5)
        width: Kit.r(16)
        height: width
        radius: width / 2
        color: Env.theme.window
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
        StatusIcon {
            visible: avatar.status !== undefined
            anchors.centerIn: parent
            status: avatar.status
            size: 10
        }
        Rectangle {
            objectName: "emptyRing"
            visible: avatar.task && avatar.status === undefined
            anchors.centerIn: parent
            width: Kit.r(10)
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Env.theme.muted
        }
        SymbolIcon {
            visible: !avatar.task
            anchors.centerIn: parent
            name: avatar.badge.symbol
            size: 8
            color: avatar.tint
        }
    }
}

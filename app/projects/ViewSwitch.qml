import QtQuick
import Vusk.Kit

// The layout switch: List, Updates and Timeline on a faint rounded track; the chosen one raised.
// A click picks its layout, also the one already chosen.
Rectangle {
    id: control
    objectName: "viewSwitch"
    property int selection: 0
    signal picked(int layout)
    readonly property var items: [
        { symbol: "list.bullet", title: "List" },
        { symbol: "bubble.left", title: "Updates" },
        { symbol: "text.alignleft", title: "Timeline" }
    ]
    implicitWidth: row.implicitWidth + 2 * Kit.r(2)
    implicitHeight: row.implicitHeight + 2 * Kit.r(2)
    width: implicitWidth
    height: implicitHeight
    radius: Kit.r(8)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.08 : 0.05)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Kit.r(2)
        Repeater {
            model: control.items
            delegate: Item {
                id: item
                required property var modelData
                required property int index
                readonly property bool chosen: control.selection === index
                objectName: "layout" + modelData.title
                implicitWidth: face.implicitWidth + 2 * Kit.r(10)
                width: implicitWidth
                height: Kit.r(26)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                Accessible.checked: chosen
                Rectangle {
                    anchors.fill: parent
                    visible: item.chosen
                    radius: Kit.r(6)
                    color: Env.theme.isDark ? Kit.alpha(Env.theme.text, 0.12) : Env.theme.window
                    // The raised look: a one-point shadow below.
                    Rectangle {
                        z: -1
                        anchors.fill: parent
                        anchors.topMargin: Kit.r(1)
                        anchors.bottomMargin: -Kit.r(1)
                        radius: parent.radius
                        color: Kit.alpha(Env.theme.rail, 0.12)
                    }
                }
                Row {
                    id: face
                    anchors.centerIn: parent
                    spacing: Kit.r(6)
                    readonly property color ink: item.chosen ? Env.theme.text : Env.theme.muted
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: item.modelData.symbol
                        size: 11
                        color: face.ink
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.title
                        textFormat: Text.PlainText
                        size: 12
                        weight: item.chosen ? Kit.semibold : Kit.regular
                        color: face.ink
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: control.picked(item.index)
                }
            }
        }
    }
}

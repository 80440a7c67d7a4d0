import QtQuick
import Vusk.Kit

// Text tabs; the chosen one heavier and underlined. `options` is a list of { value, title };
// `counts` maps a value to the number shown after its title.
Row {
    id: tabs
    property var options: []
    property var selection
    property var counts: ({})
    property bool accent: false
    signal picked(var value)

    spacing: Kit.r(24) - 4

    Repeater {
        model: tabs.options
        delegate: Item {
            id: tab
            required property var modelData
            readonly property bool chosen: modelData.value === tabs.selection
            readonly property bool counted: tabs.counts !== undefined && tabs.counts !== null
                                            && tabs.counts[modelData.value] !== undefined
            objectName: "tab"
            width: face.implicitWidth
            height: face.implicitHeight + Kit.r(8) + 2
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.selected: chosen
            Row {
                id: face
                spacing: Kit.r(5)
                VText {
                    text: tab.modelData.title
                    size: 13
                    weight: tab.chosen ? Kit.semibold : Kit.regular
                    color: tab.chosen ? Env.theme.text : Env.theme.muted
                }
                VText {
                    objectName: "count"
                    visible: tab.counted
                    text: tab.counted ? String(tabs.counts[tab.modelData.value]) : ""
                    size: 13
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
            Rectangle {
                objectName: "underline"
                anchors.bottom: parent.bottom
                width: parent.width
                height: Kit.r(2)
                color: tab.chosen ? (tabs.accent ? Env.theme.accent : Env.theme.text) : "transparent"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    tabs.selection = tab.modelData.value
                    tabs.picked(tab.modelData.value)
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// A drop-down of options ({key, label}): its face shows the chosen label, its menu checks the
// chosen one, and picking any item (the chosen one too) reports its key.
C.AbstractButton {
    id: control
    property var options: []
    property string selected
    property string label
    property real faceWidth: 160
    readonly property bool dark: Env.theme.isDark
    signal picked(string key)
    width: Kit.r(faceWidth)
    height: Kit.r(32)
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    background: Rectangle {
        radius: Kit.r(7)
        color: Env.theme.modalSurface
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, control.dark ? 0.22 : 0.17)
    }
    contentItem: Item {
        VText {
            objectName: "menuFace"
            x: Kit.r(10)
            width: parent.width - 2 * Kit.r(10)
            anchors.verticalCenter: parent.verticalCenter
            text: control.label
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    onClicked: menu.popup(control, 0, control.height)

    C.Menu {
        id: menu
        objectName: "optionMenu"
        padding: Kit.r(4)
        background: Rectangle {
            implicitWidth: control.width
            radius: Kit.r(7)
            color: Env.theme.modalSurface
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, control.dark ? 0.14 : 0.09)
        }
        Repeater {
            model: control.options
            delegate: C.MenuItem {
                id: option
                required property var modelData
                readonly property bool chosen: modelData.key === control.selected
                objectName: "option." + modelData.key
                text: modelData.label
                width: menu.availableWidth
                implicitHeight: Kit.r(28)
                leftPadding: Kit.r(8)
                rightPadding: Kit.r(8)
                indicator: Item {}
                arrow: Item {}
                Accessible.checked: chosen
                background: Rectangle {
                    radius: Kit.r(5)
                    color: option.highlighted ? Kit.alpha(Env.theme.text, control.dark ? 0.08 : 0.05)
                                              : "transparent"
                }
                contentItem: Row {
                    spacing: Kit.r(6)
                    Item {
                        width: Kit.r(12)
                        height: parent.height
                        SymbolIcon {
                            anchors.centerIn: parent
                            visible: option.chosen
                            name: option.chosen ? "checkmark" : ""
                            size: 11
                            color: Env.theme.text
                        }
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: option.text
                        color: Env.theme.text
                    }
                }
                onTriggered: control.picked(modelData.key)
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit

// Light, Dark or Match system as three equal segments; `picked` tells the owner, which keeps the
// value in `selection`.
Rectangle {
    id: picker
    property string selection: "system"
    signal picked(string value)
    readonly property var options: [{ value: "light", label: "Light" },
                                    { value: "dark", label: "Dark" },
                                    { value: "system", label: "Match system" }]
    width: parent ? parent.width : implicitWidth
    implicitWidth: Kit.r(300)
    implicitHeight: row.height + 2 * Kit.r(2)
    radius: Kit.r(8)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.10 : 0.07)
    Accessible.role: Accessible.Grouping
    Accessible.name: "Appearance"

    Row {
        id: row
        x: Kit.r(2)
        y: Kit.r(2)
        width: parent.width - 2 * Kit.r(2)
        Repeater {
            model: picker.options
            C.AbstractButton {
                id: option
                required property var modelData
                readonly property bool on: modelData.value === picker.selection
                objectName: "appearance_" + modelData.value
                width: row.width / picker.options.length
                height: Kit.r(30)
                focusPolicy: Qt.NoFocus
                checkable: false
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checked: on
                onClicked: picker.picked(modelData.value)
                background: Rectangle {
                    visible: option.on
                    radius: Kit.r(6)
                    color: Env.theme.modalSurface
                    Rectangle {
                        z: -1
                        x: 0
                        y: 1
                        width: parent.width
                        height: parent.height
                        radius: parent.radius
                        color: Qt.rgba(0, 0, 0, 0.12)
                    }
                }
                contentItem: VText {
                    text: option.modelData.label
                    size: 12.5
                    weight: option.on ? Kit.semibold : Kit.medium
                    color: Env.theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}

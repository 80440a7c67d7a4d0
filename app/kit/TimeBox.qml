import QtQuick
import Vusk.Kit

// A framed box of the date-and-time picker's header: a text, or, while `editing`, a time field
// that submits on Return. The accent border and halo show while `active`, the halo always laid out.
Item {
    id: box
    property string text
    property bool active: false
    property bool editing: false
    property alias input: field
    signal clicked()
    signal edited(string text)
    signal submitted()

    implicitWidth: (editing ? Kit.r(64) : label.implicitWidth) + 2 * Kit.r(10)
    implicitHeight: Kit.r(32)
    width: implicitWidth
    height: implicitHeight

    AccentHalo {
        active: box.active
        cornerRadius: Kit.r(8)
    }
    Rectangle {
        anchors.fill: parent
        radius: Kit.r(8)
        color: "transparent"
        border.width: 1
        border.color: box.active ? Env.theme.accent : Env.theme.hairline
    }
    VText {
        id: label
        visible: !box.editing
        x: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        text: box.text
        weight: Kit.medium
    }
    MouseArea {
        anchors.fill: parent
        enabled: !box.editing
        onClicked: box.clicked()
    }
    TextInput {
        id: field
        objectName: "timeField"
        visible: box.editing
        x: Kit.r(10)
        width: Kit.r(64)
        anchors.verticalCenter: parent.verticalCenter
        text: box.text
        font.family: "Inter"
        font.pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale))
        font.weight: Kit.medium
        color: Env.theme.text
        clip: true
        selectByMouse: true
        Accessible.name: "Time"
        onTextEdited: box.edited(text)
        // Return here submits the time and goes no further.
        Keys.onReturnPressed: box.submitted()
        Keys.onEnterPressed: box.submitted()
        VText {
            visible: field.text.length === 0
            text: "Time"
            weight: Kit.medium
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
    }
}

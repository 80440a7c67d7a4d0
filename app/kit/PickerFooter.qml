import QtQuick
import Vusk.Kit

// The bottom bar of a picker: a clear button when `clear` names one, then the hint and the
// trailing content at the end, under a hairline.
Item {
    id: footer
    property string clear
    property string hint
    default property alias trailing: trailingRow.data
    signal cleared()

    width: parent ? parent.width : implicitWidth
    implicitWidth: trailingRow.implicitWidth + hintText.implicitWidth + Kit.r(24)
    height: Kit.r(44)

    Rectangle {
        width: parent.width
        height: 1
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
    }
    VText {
        id: clearButton
        objectName: "clearButton"
        visible: footer.clear.length > 0
        x: Kit.r(14)
        anchors.verticalCenter: parent.verticalCenter
        text: footer.clear
        color: Env.theme.muted
        Accessible.role: Accessible.Button
        Accessible.name: text
        MouseArea {
            anchors.fill: parent
            enabled: clearButton.visible
            onClicked: footer.cleared()
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: Kit.r(10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        VText {
            id: hintText
            objectName: "hint"
            anchors.verticalCenter: parent.verticalCenter
            text: footer.hint
            size: 12
            color: Kit.alpha(Env.theme.muted, 0.68)
        }
        Row {
            id: trailingRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.People

// A searchable list of members in which any number are ticked. It edits `selection` (user ids)
// for its owner and knows nothing of what the ids are for.
Column {
    id: picker
    objectName: "memberPicker"
    property alias selection: face.selection
    property alias excludeMe: face.excludeMe
    property alias excluding: face.excluding
    property alias onlyGuests: face.onlyGuests
    property real listHeight: Kit.r(260)
    readonly property alias face: face

    spacing: Kit.r(8)

    MemberPickerLogic { id: face; app: SessionCore }

    C.TextField {
        id: queryField
        objectName: "findPeople"
        width: parent.width
        placeholderText: "Find people"
        placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
        font.family: "Inter"
        font.pixelSize: TextSize.fontSize(13, Env.textScale)
        color: Env.theme.text
        background: Rectangle {
            radius: Kit.r(6)
            color: Env.theme.modalSurface
            border.width: 1
            border.color: queryField.activeFocus ? Env.theme.accent
                                                 : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
        }
        onTextEdited: face.query = text
    }
    Rectangle {
        width: parent.width
        height: picker.listHeight
        radius: Kit.r(6)
        color: "transparent"
        border.width: 1
        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.1)
        ListView {
            id: list
            objectName: "pickerList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            reuseItems: true
            model: face.rows
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollIndicator.vertical: C.ScrollIndicator {}
            delegate: C.AbstractButton {
                id: row
                required property string userId
                required property string name
                required property string photo
                required property bool isMe
                required property bool isGuest
                required property bool online
                required property bool hasStatus
                required property string statusEmoji
                required property bool picked
                objectName: "pickRow"
                width: ListView.view.width
                height: Kit.r(32)
                Accessible.name: name
                Accessible.checkable: true
                Accessible.checked: picked
                onClicked: face.toggle(userId)
                contentItem: Row {
                    leftPadding: Kit.r(8)
                    spacing: Kit.r(8)
                    Avatar { anchors.verticalCenter: parent.verticalCenter; name: row.name; photo: row.photo; size: 22 }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.name + (row.isMe ? " (you)" : "")
                    }
                    GuestBadge { anchors.verticalCenter: parent.verticalCenter; visible: row.isGuest }
                    StatusMark { anchors.verticalCenter: parent.verticalCenter; visible: row.hasStatus; value: row.statusEmoji; size: 12 }
                    PresenceDot { anchors.verticalCenter: parent.verticalCenter; online: row.online; color: Env.theme.text; size: 7 }
                }
                SymbolIcon {
                    objectName: "tick"
                    anchors.right: parent.right
                    anchors.rightMargin: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.picked ? "checkmark.circle.fill" : "circle"
                    color: row.picked ? Env.theme.accent : Env.theme.muted
                }
            }
        }
    }
}

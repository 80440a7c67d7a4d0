import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sharing

// One member of the members table: avatar, name and address, last activity, the role (a menu
// but for the owner) and the member menu (not for the owner or oneself). The row is drawn as one
// face; the photo, the role field's button and the member menu's button stand over it.
Item {
    id: row
    required property string userId
    required property string name
    required property string avatarId
    required property int role
    required property string roleTitle
    required property bool owner
    required property bool isMe
    required property string email
    required property string detail
    required property string lastActive
    required property bool menus
    required property string roleTip
    required property string moreTip
    property string removeEntry
    property var page
    // A row of the settings table: the table's piece behind it and the rule above, the content
    // in a column of this width centred in the row.
    property bool framed: false
    property real column: width
    signal removing(var member)

    height: framed ? Kit.r(52) + 1 : Kit.r(52)

    MemberItem {
        id: face
        objectName: "memberItem"
        x: row.framed ? Math.max(Kit.r(24), (row.width - row.column) / 2) : 0
        width: row.framed ? row.column : row.width
        height: row.height
        framed: row.framed
        name: row.name
        detail: row.detail
        lastActive: row.lastActive
        roleTitle: row.roleTitle
        isMe: row.isMe
        owner: row.owner
        menus: row.menus
        photo: row.avatarId.length > 0
        moreLit: more.hovered || more.down
        photoItem: photo
        roleButton: roleField
        moreButton: more
        Accessible.role: Accessible.StaticText
        Accessible.name: spoken

        // Most members have no photo: their rows make no avatar item.
        Loader {
            id: photo
            active: row.avatarId.length > 0
            sourceComponent: Component {
                Avatar {
                    name: row.name
                    photo: row.avatarId
                    size: 28
                }
            }
        }
        RoleMenu {
            id: roleField
            objectName: "roleField"
            visible: !row.owner
            userId: row.userId
            role: row.role
            help: row.roleTip
        }
        BareButton {
            id: more
            objectName: "memberMenu"
            visible: row.menus
            // Made at the first click, as the role field's.
            property var menu: null
            C.ToolTip.text: row.moreTip
            C.ToolTip.visible: hovered && !(menu && menu.visible)
            C.ToolTip.delay: 600
            Accessible.role: Accessible.Button
            Accessible.name: row.moreTip
            Accessible.onPressAction: clicked()
            onClicked: {
                if (!menu) menu = Qt.createComponent("MemberMenu.qml").createObject(more, { row: row })
                menu.popup(more, 0, more.height)
            }
        }
    }
}

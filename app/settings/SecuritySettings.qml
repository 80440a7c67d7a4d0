import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// How people sign in and what each role may do. Every control shows the stored settings and
// writes one field; it moves when the reload after its write comes.
Column {
    id: page
    objectName: "securitySettings"
    width: parent ? parent.width : 0
    readonly property bool dark: Env.theme.isDark

    SecurityRows { id: rows; app: SessionCore }

    component Provider: SettingsCard {
        id: provider
        property string title
        property int control
        Item {
            width: parent.width
            height: Kit.r(55)
            HoverHandler { id: providerHover }
            C.ToolTip.visible: providerHover.hovered
            C.ToolTip.text: "Allowed in this workspace once it ships"
            C.ToolTip.delay: 600
            Row {
                x: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)
                VText { anchors.verticalCenter: parent.verticalCenter; text: provider.title; weight: Kit.medium }
                SettingsBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Coming later"
                    fill: Pace.slippingFill
                    ink: Pace.slippingText
                }
            }
            ModalSwitch {
                objectName: "switch." + provider.title
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: provider.title
                checked: rows.values[provider.control]
                // The stored value shows again until the reload brings the new one.
                onToggled: { const on = checked; checked = Qt.binding(() => rows.values[provider.control]); rows.set(provider.control, on) }
            }
        }
    }
    component Permission: SettingsRow {
        id: permission
        property int control
        readonly property bool adminsOnly: rows.values[control]
        C.AbstractButton {
            id: face
            objectName: "permission." + permission.title
            width: Kit.r(170)
            height: Kit.r(28)
            Accessible.role: Accessible.ComboBox
            Accessible.name: permission.title
            background: Rectangle {
                radius: Kit.r(7)
                color: Env.theme.modalSurface
                border.width: 1
                border.color: Kit.alpha(Env.theme.text, page.dark ? 0.22 : 0.17)
            }
            contentItem: Item {
                VText {
                    objectName: "choice"
                    x: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    text: permission.adminsOnly ? "Admins only" : "Members and admins"
                    size: 12.5
                    maximumLineCount: 1
                }
                SymbolIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 8
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
            }
            onClicked: menu.popup(face, 0, face.height)
            PopupMenu {
                id: menu
                width: Math.max(implicitWidth, face.width)
                C.MenuItem {
                    text: "Members and admins"
                    checkable: true
                    checked: !permission.adminsOnly
                    onTriggered: rows.set(permission.control, false)
                }
                C.MenuItem {
                    text: "Admins only"
                    checkable: true
                    checked: permission.adminsOnly
                    onTriggered: rows.set(permission.control, true)
                }
            }
        }
    }

    SettingsTitle {
        title: "Security and permissions"
        subtitle: "How people sign in, and what each role can do."
    }
    SettingsSection {
        title: "Sign-in methods"
        SettingsRow {
            title: "Email code"
            detail: "A 6-digit code sent to your email. Always on."
            Row {
                spacing: Kit.r(10)
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock"
                    size: 10
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
                ModalSwitch {
                    id: emailCode
                    objectName: "switch.Email code"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Email code, always on"
                    checked: true
                    onToggled: checked = true
                }
            }
        }
        Provider { title: "Sign in with Apple"; control: 0 }
        Provider { title: "Sign in with Google"; control: 1 }
    }
    SettingsSection {
        title: "Roles"
        subtitle: "Roles are fixed. Change someone\u2019s role in Members."
        Repeater {
            model: [
                { role: "Owner", text: "Everything admins can do, plus billing later, transfer ownership and delete the workspace. One per workspace." },
                { role: "Admin", text: "Invite people, change roles, and manage everything in Workspace settings." },
                { role: "Member", text: "Everything in projects, channels and docs they can see, within the permissions below." },
                { role: "Guest", text: "Only the channels, projects and docs they are added to. Can\u2019t see People or browse." }
            ]
            delegate: SettingsCard {
                id: roleRow
                required property var modelData
                objectName: "role." + modelData.role
                Item {
                    width: parent.width
                    height: roleText.height + 2 * Kit.r(13)
                    VText {
                        x: Kit.r(16)
                        y: Kit.r(13)
                        width: Kit.r(106)
                        text: roleRow.modelData.role
                        weight: Kit.semibold
                    }
                    VText {
                        id: roleText
                        x: Kit.r(16) + Kit.r(106)
                        y: Kit.r(13)
                        width: parent.width - x - Kit.r(16)
                        text: roleRow.modelData.text
                        color: Kit.alpha(Env.theme.text, page.dark ? 0.82 : 0.8)
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
    SettingsSection {
        title: "Permissions"
        subtitle: "Admins can always do these. Choose \u201CAdmins only\u201D to lock one down."
        Permission { title: "Create projects"; control: 2 }
        Permission { title: "Create public channels"; control: 3 }
        Permission { title: "Create labels"; control: 4 }
        Permission { title: "Make docs public to the workspace"; control: 5 }
    }
}

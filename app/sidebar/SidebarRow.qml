import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Sidebar

// One navigation row: glyph, title, status, huddle, count or badge; highlighted while its place
// is open. A right click or the Menu key opens its menu.
C.AbstractButton {
    id: row
    property var entry: ({})
    // The entry, or nothing while a recycled delegate has none.
    readonly property var e: entry ?? ({})
    signal menuChosen(string action)
    readonly property var pad: SidebarKit.rowPadding(e.depth || 0, LayoutScale.value)

    focusPolicy: Qt.StrongFocus
    leftPadding: pad.leading
    rightPadding: pad.trailing
    topPadding: pad.top
    bottomPadding: pad.bottom
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    opacity: e.opacity ?? 1
    Accessible.role: Accessible.Button
    Accessible.name: e.spoken ?? ""
    Accessible.selected: e.selected === true

    background: Rectangle {
        objectName: "background"
        radius: Kit.r(6)
        color: row.e.selected ? Env.theme.sidebarActive : "transparent"
    }

    // Its parts carry no ids: an id under a deferred property would make the item at once.
    contentItem: Row {
        spacing: Kit.r(8)
        readonly property real trailingWidth: trailing.width
        SidebarGlyph {
            anchors.verticalCenter: parent.verticalCenter
            kind: row.e.glyphKind ?? "text"
            online: row.e.presence === true
            symbol: row.e.symbol ?? ""
            dot: row.e.dot ?? ""
            text: row.e.glyph ?? ""
        }
        VText {
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.availableWidth - parent.children[0].width
                            - trailing.width - parent.children[2].width - 3 * parent.spacing)
            text: row.e.title ?? ""
            elide: Text.ElideRight
            maximumLineCount: 1
            weight: row.e.emphasised ? Kit.semibold : Kit.regular
        }
        // The status is made while the entry has one.
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: (row.e.emoji ?? "").length > 0
            visible: active
            sourceComponent: Component {
                StatusMark {
                    value: row.e.emoji ?? ""
                    size: 11
                }
            }
        }
    }

    // The trailing marks, at the right edge.
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: row.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: Kit.r(8)
        // The huddle's mark is made while the row's conversation has one.
        Loader {
            active: (row.e.huddle ?? -1) >= 0
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Component {
                Rectangle {
                    objectName: "huddle"
                    width: huddleRow.width + 2 * Kit.r(6)
                    height: huddleRow.height + 2 * Kit.r(1)
                    radius: Kit.r(5)
                    color: "#1E6B48"
                    C.ToolTip.text: row.e.huddleTip ?? ""
                    C.ToolTip.visible: huddleHover.hovered
                    HoverHandler { id: huddleHover }
                    Row {
                        id: huddleRow
                        anchors.centerIn: parent
                        spacing: Kit.r(4)
                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            path: "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H4z M17 15h3v5h-3z"
                            size: 11
                            weight: 2.4
                            color: "white"
                        }
                        VText {
                            text: String(row.e.huddle ?? 0)
                            size: 11
                            weight: Kit.semibold
                            color: "white"
                        }
                    }
                }
            }
        }
        VText {
            objectName: "count"
            visible: (row.e.count ?? "").length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: row.e.count ?? ""
            size: 11
            // An inbox row's count takes the full colour while the row is selected.
            color: row.e.group === "inbox" && row.e.selected ? Env.theme.sidebarText
                   : Kit.alpha(Env.theme.sidebarText, 0.62)
        }
        VText {
            objectName: "unread"
            visible: (row.e.unread ?? "").length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: row.e.unread ?? ""
            size: 11
            color: Kit.alpha(Env.theme.sidebarText, 0.62)
        }
        // The badge is made while the entry has one.
        Loader {
            active: (row.e.badge ?? "").length > 0
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Component {
                Rectangle {
                    objectName: "badge"
                    width: badgeText.implicitWidth + 2 * Kit.r(6)
                    height: badgeText.implicitHeight + 2 * Kit.r(1)
                    radius: height / 2
                    color: Env.theme.accent
                    VText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: row.e.badge ?? ""
                        size: 11
                        weight: Kit.semibold
                        color: Env.theme.onAccent
                    }
                }
            }
        }
    }

    // The menu is made the first time it opens: most rows never show one.
    property EntryMenu menu: null
    function openMenu(x, y) {
        if (menu === null) menu = menuComponent.createObject(row)
        menu.popup(row, x, y)
    }
    Component {
        id: menuComponent
        EntryMenu {
            objectName: "rowMenu"
            entries: row.e.menu ?? []
            onChosen: (action) => row.menuChosen(action)
        }
    }

    TapHandler {
        id: rightTap
        acceptedButtons: Qt.RightButton
        onTapped: row.openMenu(rightTap.point.position.x, rightTap.point.position.y)
    }
    Keys.onMenuPressed: openMenu(0, row.height)
}

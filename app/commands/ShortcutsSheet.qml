import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.Commands

// The keyboard shortcuts: two fixed columns of titled groups, narrowed by the search field, which
// takes the keyboard when the sheet opens, as a sheet's first field does.
FocusScope {
    id: sheet
    objectName: "shortcutsSheet"
    readonly property color hairline: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.1 : 0.06)
    implicitWidth: Kit.r(720)
    implicitHeight: card.implicitHeight
    width: implicitWidth
    height: implicitHeight
    Env.foreground: Env.theme.text
    Env.fontSize: 13

    ShortcutsSheetLogic { id: state_; query: search.text }

    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(32)
        offset: Kit.r(12)
        color: Kit.alpha("black", Env.theme.isDark ? 0.5 : 0.22)
    }
    CardShadow {
        anchors.fill: surface
        radius: surface.radius
        blur: Kit.r(4)
        offset: Kit.r(1)
        color: Kit.alpha("black", 0.06)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Kit.r(14)
        color: Env.theme.modalSurface
    }

    Column {
        id: card
        width: parent.width

        Item {
            id: header
            objectName: "header"
            width: parent.width
            height: Math.max(Kit.r(50), searchBox.height)
            VText {
                anchors.left: parent.left
                anchors.leftMargin: Kit.r(24)
                anchors.verticalCenter: parent.verticalCenter
                text: "Keyboard shortcuts"
                size: 15
                weight: Kit.semibold
                Accessible.role: Accessible.Heading
            }
            Rectangle {
                id: searchBox
                objectName: "searchBox"
                anchors.right: closeButton.left
                anchors.rightMargin: Kit.r(12)
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(220)
                height: Kit.r(30)
                radius: Kit.r(8)
                color: "transparent"
                border.width: 1
                border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: Kit.r(10)
                    anchors.rightMargin: Kit.r(10)
                    spacing: Kit.r(8)
                    SymbolIcon {
                        id: glass
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 12
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                    Item {
                        width: parent.width - glass.width - parent.spacing
                        height: parent.height
                        TextInput {
                            id: search
                            objectName: "search"
                            focus: true
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            clip: true
                            font.family: "Inter"
                            font.pixelSize: TextSize.fontSize(13, Env.textScale)
                            color: Env.theme.text
                            selectionColor: Kit.alpha(Env.theme.accent, 0.35)
                        }
                        VText {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: search.text.length === 0
                            text: "Search shortcuts"
                            color: Env.theme.muted
                        }
                    }
                }
            }
            Item {
                id: closeButton
                objectName: "closeButton"
                anchors.right: parent.right
                anchors.rightMargin: Kit.r(16)
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(28)
                height: Kit.r(28)
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 13
                    color: Env.theme.muted
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: Env.closeModal()
                }
            }
        }

        Rectangle { width: parent.width; height: Kit.r(1); color: sheet.hairline }

        // The groups scroll where the window leaves the card less room than they take.
        Flickable {
            id: body
            objectName: "sheetBody"
            readonly property real room: Env.modalRoom - header.height - footerFrame.height - 2 * Kit.r(1)
            visible: !state_.nothing
            width: parent.width
            height: visible ? Math.max(0, Math.min(columns.height, room)) : 0
            contentWidth: width
            contentHeight: columns.height
            interactive: contentHeight > height
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollIndicator.vertical: C.ScrollIndicator { visible: body.interactive }
            Item {
                id: columns
                objectName: "columns"
                width: body.width
                height: Math.max(leftColumn.implicitHeight, rightColumn.implicitHeight)
                        + Kit.r(18) + Kit.r(20)
                ShortcutColumn {
                    id: leftColumn
                    objectName: "leftColumn"
                    x: Kit.r(24)
                    y: Kit.r(18)
                    width: (parent.width - 2 * Kit.r(24) - Kit.r(36)) / 2
                    groups: state_.left
                    hairline: sheet.hairline
                }
                ShortcutColumn {
                    id: rightColumn
                    objectName: "rightColumn"
                    x: leftColumn.x + leftColumn.width + Kit.r(36)
                    y: Kit.r(18)
                    width: leftColumn.width
                    groups: state_.right
                    hairline: sheet.hairline
                }
            }
        }

        Item {
            visible: state_.nothing
            width: parent.width
            height: visible ? nothing.implicitHeight + 2 * Kit.r(32) : 0
            VText {
                id: nothing
                objectName: "nothing"
                anchors.centerIn: parent
                width: parent.width - 2 * Kit.r(24)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: state_.nothingText
                color: Env.theme.muted
            }
        }

        Rectangle { width: parent.width; height: Kit.r(1); color: sheet.hairline }

        Rectangle {
            id: footerFrame
            width: parent.width
            height: Math.max(Kit.r(38), footer.implicitHeight)
            color: Kit.alpha(Env.theme.text, 0.012)
            radius: Kit.r(14)
            // Square at the top, round at the card's bottom corners.
            Rectangle {
                width: parent.width
                height: parent.radius
                color: parent.color
            }
            VText {
                id: footer
                anchors.left: parent.left
                anchors.leftMargin: Kit.r(24)
                anchors.verticalCenter: parent.verticalCenter
                text: "Every shortcut is also in the menu bar, under File, Go, Task and Help."
                size: 12
                color: Env.theme.muted
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vusk.Kit

// The header row of a modal: the crumb chip ({ name, symbol, color }), "›", the title, and the
// close button.
Item {
    id: header
    property var crumb: ({ name: "" })
    property string title

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + Kit.r(16) + Kit.r(12)
    height: Kit.r(50)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Kit.r(16)
        anchors.rightMargin: Kit.r(12)
        spacing: Kit.r(8)

        Rectangle {
            objectName: "crumbChip"
            Layout.preferredHeight: Kit.r(24)
            Layout.preferredWidth: chipRow.implicitWidth + 2 * Kit.r(8)
            radius: Kit.r(6)
            color: Env.theme.faint
            clip: true
            Row {
                id: chipRow
                x: Kit.r(8)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(6)
                readonly property bool hasColor: header.crumb.color !== undefined && header.crumb.color !== null
                Rectangle {
                    visible: chipRow.hasColor
                    width: Kit.r(10)
                    height: Kit.r(10)
                    radius: Kit.r(2.5)
                    color: chipRow.hasColor ? Theme.color(header.crumb.color) : "transparent"
                    anchors.verticalCenter: parent.verticalCenter
                }
                SymbolIcon {
                    visible: !chipRow.hasColor && !!header.crumb.symbol
                    name: visible ? header.crumb.symbol : ""
                    size: 11.5
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.80)
                    anchors.verticalCenter: parent.verticalCenter
                }
                VText {
                    objectName: "crumbName"
                    text: header.crumb.name
                    size: 12
                    weight: Kit.semibold
                    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.80)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        VText {
            text: "\u203A"
            color: Kit.alpha(Env.theme.muted, 0.68)
            Accessible.ignored: true
        }
        VText {
            objectName: "title"
            text: header.title
            size: 13
            weight: Kit.medium
            color: Env.theme.text
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
        Item { Layout.minimumWidth: Kit.r(8) - row.spacing; Layout.preferredWidth: 0 }
        ModalIconButton {
            id: close
            objectName: "closeButton"
            Layout.preferredWidth: Kit.r(28)
            Layout.preferredHeight: Kit.r(28)
            Accessible.name: "Close"
            ToolTip.visible: hovered
            ToolTip.text: "Close"
            ToolTip.delay: 600
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 13
                    color: Env.theme.muted
                }
            }
            onClicked: Env.closeModal()
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vusk.Kit

// The bar at the top of a page: the crumb trail ({ title, color, action } each), the page's
// controls (`actions`), an optional second row (`tabs`) and a hairline.
Item {
    id: header
    property var crumbs: []
    default property alias actions: actionRow.data
    property alias tabs: tabRow.data
    readonly property bool hasTabs: tabRow.children.length > 0

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Env.fontSize: 14

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: titleRow.height + Kit.r(12) + (header.hasTabs ? Kit.r(8) : Kit.r(12))
            RowLayout {
                id: titleRow
                objectName: "titleRow"
                x: Kit.r(24)
                y: Kit.r(12)
                width: parent.width - 2 * Kit.r(24)
                height: Math.max(implicitHeight, Math.ceil(13 * 1.25 * Env.textScale + 12))
                spacing: Kit.r(8)

                Repeater {
                    model: header.crumbs
                    delegate: Row {
                        required property var modelData
                        required property int index
                        readonly property bool last: index + 1 === header.crumbs.length
                        spacing: Kit.r(8)
                        Layout.alignment: Qt.AlignVCenter
                        Layout.maximumWidth: titleRow.width
                        SymbolIcon {
                            visible: index > 0
                            name: "chevron.right"
                            size: 9
                            color: Kit.alpha(Env.theme.muted, 0.7)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Item {
                            objectName: "crumb"
                            width: crumbRow.implicitWidth
                            height: crumbRow.implicitHeight
                            anchors.verticalCenter: parent.verticalCenter
                            Row {
                                id: crumbRow
                                spacing: Kit.r(6)
                                Rectangle {
                                    visible: modelData.color !== undefined && modelData.color !== null
                                    width: Kit.r(10)
                                    height: Kit.r(10)
                                    radius: Kit.r(2.5)
                                    color: visible ? modelData.color : "transparent"
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                VText {
                                    text: modelData.title
                                    weight: last ? Kit.semibold : Kit.regular
                                    color: last ? Env.theme.text : Env.theme.muted
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: typeof modelData.action === "function"
                                hoverEnabled: enabled
                                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: modelData.action()
                                ToolTip.visible: enabled && containsMouse
                                ToolTip.text: "Open " + modelData.title
                                ToolTip.delay: 600
                            }
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: Kit.r(12)
                }
                Row {
                    id: actionRow
                    spacing: Kit.r(8)
                    Layout.alignment: Qt.AlignVCenter
                }
            }
        }
        Item {
            width: parent.width
            height: tabRow.childrenRect.height
            visible: header.hasTabs
            Row {
                id: tabRow
                x: Kit.r(24)
            }
        }
        Rectangle {
            objectName: "hairline"
            width: parent.width
            height: Kit.r(1)
            color: Env.theme.hairline
        }
    }
}

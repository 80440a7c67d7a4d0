import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// The settings area's page list: the person's pages, then the workspace's, dimmed and inert for
// anyone who is not an admin.
Rectangle {
    id: sidebar
    objectName: "settingsSidebarView"
    color: Env.theme.sidebar
    Env.foreground: Env.theme.sidebarText

    SettingsArea { id: area; app: SessionCore }

    Column {
        x: Kit.r(10)
        width: sidebar.width - 2 * Kit.r(10)
        spacing: 1

        VText {
            objectName: "settingsHeading"
            leftPadding: Kit.r(6)
            rightPadding: Kit.r(6)
            topPadding: Kit.r(16)
            bottomPadding: Kit.r(12)
            height: Math.max(Kit.r(28), implicitHeight - topPadding - bottomPadding) + topPadding + bottomPadding
            verticalAlignment: Text.AlignVCenter
            text: "Settings"
            size: 16
            weight: Font.Bold
        }
        Repeater {
            model: area.sidebarLines
            delegate: Loader {
                id: line
                required property int kind
                required property string page
                required property string title
                required property string icon
                required property int index
                width: parent.width
                sourceComponent: kind === 0 ? heading : kind === 1 ? pageRow : laterRow

                Component {
                    id: heading
                    VText {
                        objectName: "heading." + line.title
                        width: parent.width
                        leftPadding: Kit.r(8)
                        rightPadding: Kit.r(8)
                        bottomPadding: Kit.r(4)
                        topPadding: line.index > 0 ? Kit.r(14) : 0
                        text: line.title
                        size: 11
                        weight: Kit.semibold
                        color: Kit.alpha(Env.theme.sidebarText, 0.62)
                        Accessible.role: Accessible.Heading
                    }
                }
                Component {
                    id: pageRow
                    C.AbstractButton {
                        id: button
                        readonly property bool selected: line.page === area.page
                        objectName: "row." + line.page
                        width: parent.width
                        text: line.title
                        leftPadding: Kit.r(8)
                        rightPadding: Kit.r(8)
                        topPadding: 5
                        bottomPadding: 5
                        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.selected: selected
                        background: Rectangle {
                            radius: Kit.r(6)
                            color: button.selected ? Env.theme.sidebarActive : "transparent"
                        }
                        contentItem: SettingsSidebarLine {
                            icon: line.icon
                            title: button.text
                            bold: button.selected
                        }
                        onClicked: area.open(line.page)
                    }
                }
                Component {
                    id: laterRow
                    Item {
                        id: later
                        objectName: "later." + line.page
                        width: parent.width
                        implicitHeight: laterLine.implicitHeight + 10
                        opacity: 0.45
                        SettingsSidebarLine {
                            id: laterLine
                            x: Kit.r(8)
                            y: 5
                            width: later.width - 2 * Kit.r(8)
                            icon: line.icon
                            title: line.title
                        }
                        HoverHandler { id: hover }
                        C.ToolTip.visible: hover.hovered
                        C.ToolTip.text: area.laterHelp
                        C.ToolTip.delay: 600
                    }
                }
            }
        }
    }
}

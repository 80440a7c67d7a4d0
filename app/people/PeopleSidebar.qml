import QtQuick
import Vusk
import Vusk.Kit
import Vusk.People

// The people space's sidebar: the four filters with the members each admits, the chosen one
// marked while the people space shows; a click chooses it and opens the space.
Column {
    id: sidebar
    objectName: "peopleSidebar"
    readonly property PeopleState people: PeopleState
    readonly property var titles: ["Everyone", "Active now", "Out of office", "Guests"]
    spacing: Kit.r(1)
    topPadding: Kit.r(8)
    leftPadding: Kit.r(8)
    rightPadding: Kit.r(8)

    Repeater {
        model: 4
        Rectangle {
            id: row
            required property int index
            readonly property bool selected: sidebar.people ? sidebar.people.shownFilter === index : false
            readonly property int count: sidebar.people ? sidebar.people.counts[index] : 0
            objectName: "filterRow" + index
            width: sidebar.width - sidebar.leftPadding - sidebar.rightPadding
            height: content.implicitHeight + 2 * 5
            radius: Kit.r(6)
            color: selected ? Env.theme.sidebarActive : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: sidebar.titles[index] + ", " + count
            Accessible.selectable: true
            Accessible.selected: selected

            Row {
                id: content
                x: Kit.r(8)
                width: parent.width - Kit.r(8) - Kit.r(8)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)
                Item {
                    width: Kit.r(14)
                    height: title.height
                    SymbolIcon {
                        visible: row.index !== 1
                        anchors.centerIn: parent
                        name: row.index === 2 ? "airplane" : "person"
                        size: 12
                        color: Kit.alpha(Env.theme.sidebarText, 0.62)
                    }
                    Rectangle {
                        visible: row.index === 1
                        anchors.centerIn: parent
                        width: Kit.r(8)
                        height: Kit.r(8)
                        radius: width / 2
                        color: "#2E9E5B"
                    }
                }
                VText {
                    id: title
                    objectName: "title"
                    width: parent.width - x - (number.visible ? number.width + Kit.r(8) : 0)
                    text: sidebar.titles[row.index]
                    size: 13
                    weight: row.selected ? Kit.semibold : Kit.regular
                    color: Env.theme.sidebarText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                VText {
                    id: number
                    objectName: "count"
                    visible: row.count > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(row.count)
                    size: 11
                    weight: row.selected ? Kit.semibold : Kit.regular
                    color: row.selected ? Env.theme.sidebarText : Kit.alpha(Env.theme.sidebarText, 0.62)
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (sidebar.people) sidebar.people.chooseFilter(row.index)
            }
        }
    }
}

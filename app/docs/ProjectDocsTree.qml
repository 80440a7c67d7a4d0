import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// The project's pages in tree order: the rows shown where every node above them is open.
Rectangle {
    id: tree
    property var model
    color: Env.theme.window

    ListView {
        id: list
        objectName: "docsTree"
        anchors.fill: parent
        anchors.leftMargin: Kit.r(6)
        anchors.rightMargin: Kit.r(6)
        topMargin: Kit.r(10)
        bottomMargin: Kit.r(10)
        spacing: Kit.r(1)
        clip: true
        model: tree.model ? tree.model.rows : null
        reuseItems: true
        C.ScrollBar.vertical: C.ScrollBar {}
        delegate: ProjectDocRow {
            width: list.width
            docs: tree.model
        }
    }
}

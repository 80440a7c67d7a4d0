import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Settings

// The open settings page in a centred column of the page's width, scrolling as one list: the
// page's blocks are its header, a long table of the page its lazy model.
Rectangle {
    id: detail
    objectName: "settingsDetailView"
    color: Env.theme.window
    Env.foreground: Env.theme.text

    SettingsArea { id: area; app: SessionCore }

    Rectangle {
        anchors.fill: parent
        visible: !Env.theme.isDark
        color: Kit.alpha(Env.theme.text, 0.025)
    }

    // A new page view whenever the page changes: its typed state goes with the old one.
    Repeater {
        model: [area.page]
        delegate: ListView {
            id: list
            objectName: "settingsList." + modelData
            readonly property int column: Math.min(Kit.r(area.pageWidth), detail.width - 2 * Kit.r(24))
            // A page with a long table gives its rows, their delegate and the table's end; the
            // list makes only the rows on screen.
            // The page the header loaded (the header binds it).
            property var pageItem: null
            readonly property bool lazy: !!pageItem && pageItem.lazyRow !== undefined && pageItem.lazyRow !== null
            readonly property var rows: lazy ? pageItem.lazyRows : null
            readonly property Component row: lazy ? pageItem.lazyRow : null
            // A page that shows another table changes its rows and their delegate together: the
            // list takes both at once, never one table's rows in the other's delegate.
            function takeTable() {
                model = null
                delegate = row
                model = rows
            }
            // Taken once the change has settled, by timers of the list's own: a page change
            // destroys this list, and a call queued past its life (as Qt.callLater's is) would run
            // on a dead object, which compiled QML does not survive.
            Timer { id: retake; interval: 0; onTriggered: list.takeTable() }
            onRowsChanged: retake.restart()
            onRowChanged: retake.restart()
            Component.onCompleted: takeTable()
            width: detail.width
            height: detail.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
            // A page's blocks grow as its data arrives, and the list would keep its first row
            // where it was, scrolling the page's top out of sight: until the person scrolls, the
            // list stays at its top.
            property bool scrolled: false
            onMovementStarted: scrolled = true
            function keepTop() { if (!scrolled) contentY = originY }
            Timer { id: topAgain; interval: 0; onTriggered: list.keepTop() }
            onOriginYChanged: topAgain.restart()
            // A page whose rows are dear to make may ask for none made ahead of the screen.
            Binding on cacheBuffer {
                when: list.lazy && list.pageItem.lazyCacheBuffer !== undefined
                value: list.lazy && list.pageItem.lazyCacheBuffer !== undefined ? list.pageItem.lazyCacheBuffer : 0
            }
            header: Item {
                Binding { target: list; property: "pageItem"; value: page.item }
                width: list.width
                height: page.height + Kit.r(36) + (list.lazy ? 0 : Kit.r(40))
                Loader {
                    id: page
                    objectName: "settingsPage"
                    x: Math.max(Kit.r(24), (list.width - list.column) / 2)
                    y: Kit.r(36)
                    width: list.column
                    source: area.pageSource
                }
            }
            footer: Item {
                width: list.width
                height: (tableEnd.item ? (tableEnd.item as Item).height : 0) + (list.lazy ? Kit.r(40) : 0)
                Loader {
                    id: tableEnd
                    width: parent.width
                    sourceComponent: list.lazy ? list.pageItem.lazyFooter : null
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit
import Vusk.Chat

// The scrolling column of a surface's messages, newest at the bottom. The rows come newest first
// and the list lays them out bottom to top, so it opens at its end without scrolling there.
Item {
    id: list
    property ChatPane pane
    property string emptyText
    property bool inThread: false
    readonly property alias rows: rows
    readonly property alias view: view

    MessageRowModel {
        id: rows
        pane: list.pane
        inThread: list.inThread
        // A new last message brings the end back into view, wherever the person had scrolled.
        onLastIdChanged: {
            list.following = true
            toEndLater.restart()
        }
    }

    VText {
        objectName: "emptyText"
        visible: rows.count === 0 && list.emptyText.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Kit.r(20)
        text: list.emptyText
        wrapMode: Text.Wrap
        color: Env.theme.muted
    }

    // True from the first time the list has a height. A list made over a pane that already
    // holds its rows, as a pop-out window's, would otherwise lay them out before its rows know
    // their heights and make one for every message.
    property bool placed: false
    onHeightChanged: if (height > 0) placed = true
    // A list given its height as it is made (a pop-out window's) sees no change of it.
    Component.onCompleted: if (height > 0) placed = true
    // Rows that were there before the list took them (a pop-out window's pane loads as it
    // attaches) bring no new last message: the list goes to its end itself.
    onPlacedChanged: if (placed) toEndLater.restart()

    // Once the current events are through, as a delayed call would run, but owned by the list: a
    // call still due when the list goes (its channel closed) goes with it, where a delayed call
    // would run in the list's context after it was taken down.
    Timer {
        id: toEndLater
        interval: 0
        onTriggered: list.toEnd()
    }
    Timer {
        id: keptAtEndLater
        interval: 0
        onTriggered: list.keptAtEnd()
    }

    ListView {
        id: view
        objectName: "messageList"
        // A short conversation starts at the top; a long one fills the height.
        width: parent.width
        Binding on height {
            value: Math.min(list.height, view.contentHeight)
            // The rows the height lets in decide the content's height: settled once per frame.
            delayed: true
        }
        model: list.placed ? rows : null
        verticalLayoutDirection: ListView.BottomToTop
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        header: Item { width: 1; height: Kit.r(8) }
        // A view that grows past its end (the composer giving back the room its files took after
        // a send) brings the end back down to its bottom edge.
        onHeightChanged: if (contentY > originY + contentHeight - height) toEndLater.restart()
        // A list showing its end goes on showing it when a row there changes height (a pin's line
        // taken away, an editor closing, a preview arriving).
        onContentYChanged: if (!follow.running) list.atEnd = list.showsEnd()
        onContentHeightChanged: list.keepEnd()
        onOriginYChanged: list.keepEnd()
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: MessageRow {
            width: view.width
            rows: list.rows
            pane: list.pane
            inThread: list.inThread
        }
    }

    // Eased over 0.15 s from where the person is to the end. Rows far from the place shown are
    // not laid out, so the end the list knows is an estimate until the rows near it are made:
    // each step aims at the end as known then, and the last one lands on it.
    property real followFrom: 0
    property real followProgress: 0
    onFollowProgressChanged: if (follow.running) view.contentY = followFrom + (endY() - followFrom) * followProgress

    // Bottom to top, the newest row and the marker below it end the content. With the height the
    // view has now: a view changing height keeps its bottom edge, so one that takes its new height
    // later (after a send shrank the composer, or after the first rows came) still ends there.
    function endY() {
        return Math.max(view.originY, view.originY + view.contentHeight - view.height)
    }

    function toEnd() {
        following = false
        follow.stop()
        view.forceLayout()
        if (endY() === view.contentY) return
        followFrom = view.contentY
        followProgress = 0
        follow.start()
    }

    property bool atEnd: true
    // The marker under the newest row meets the bottom edge. Read from where the marker is laid
    // out, not from the content's extent, which is an estimate while the newest rows are not made.
    function showsEnd() {
        const marker = view.headerItem
        return marker !== null && Math.abs(marker.y + marker.height - (view.contentY + view.height)) < 1
    }
    // From a new last message until the eased move to it starts, which it would pre-empt.
    property bool following: false
    function keepEnd() {
        if (atEnd && !following && !follow.running && !view.moving) keptAtEndLater.restart()
    }
    function keptAtEnd() {
        if (atEnd && !following && !follow.running && !view.moving) land()
    }

    // Going to the end makes the rows there, which may move the end again.
    function land() {
        for (let i = 0; i < 4; ++i) {
            view.forceLayout()
            const to = endY()
            if (Math.abs(view.contentY - to) < 0.5) return
            view.contentY = to
        }
    }

    NumberAnimation {
        id: follow
        target: list
        property: "followProgress"
        from: 0
        to: 1
        duration: 150
        easing.type: Easing.OutCubic
        onFinished: list.land()
    }
}

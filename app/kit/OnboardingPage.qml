import QtQuick
import QtQuick.Controls.Basic
import Vusk.Kit

// A full-window onboarding page: a centred column of `columnWidth` points (scaled) that scrolls
// under a fixed top strip, on the window colour tinted toward the text colour.
Rectangle {
    id: page
    property real columnWidth: 360
    // Qt.AlignLeft or Qt.AlignHCenter: how the column's children line up.
    property int alignment: Qt.AlignHCenter
    property Component topBar
    default property alias content: column.data
    // Laid over the whole page, above the column (a link at the bottom edge, for one).
    property alias overlay: overlayHost.data
    readonly property int strip: Kit.r(52)

    color: Onboarding.pageColor(Env.theme)
    Env.foreground: Env.theme.text
    Env.fontSize: 13

    Flickable {
        id: flick
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.height + 2 * page.strip)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: column
            objectName: "column"
            width: Kit.r(page.columnWidth)
            x: (flick.width - width) / 2
            y: Math.max(page.strip, (flick.contentHeight - height) / 2)
            spacing: 0
        }
    }

    Item {
        id: overlayHost
        anchors.fill: parent
    }

    Loader {
        objectName: "topStrip"
        width: page.width
        height: page.strip
        sourceComponent: page.topBar
    }
}

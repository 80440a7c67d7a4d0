import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Calendar

// A timed item's block while it is carried: its day column draws every block in one picture,
// and the one being dragged stands apart, drawn at its frame plus the snapped drag, over the
// neighbouring columns as it crosses them.
BlockItem {
    id: block
    // The block's roles, as its column hands them on.
    required property var row
    required property point drag
    property BlockLook look
    readonly property bool open: CalendarState.openEventId === row.itemId

    objectName: "carriedBlock"
    x: row.frame.x + drag.x
    y: row.frame.y + drag.y
    width: row.frame.width
    height: row.frame.height
    corner: look.corner
    fillColor: open ? row.solid : row.fill
    borderColor: row.busy ? look.busyBorder : "transparent"
    opacity: row.pending ? 0.7 : 1
    inkColor: open ? "white" : row.ink
    wrapped: row.twoLine
    heading: row.twoLine ? row.title : row.line
    detail: row.twoLine ? row.times : ""
    headingFont: look.titleFont
    detailFont: look.timeFont
    inset: look.inset
    textTop: row.twoLine ? look.wrappedTop : look.lineTop
    gap: look.gap
}

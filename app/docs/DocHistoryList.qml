import QtQuick
import QtQuick.Controls.Basic as C
import Vusk.Kit
import Vusk.RichText
import Vusk.Docs

// The saved versions by day beside the preview, newest first; a click previews one.
Rectangle {
    id: list
    objectName: "historyList"
    required property DocHistory history
    property var rows: []
    signal pick(string versionId)
    width: Kit.r(280)
    color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.04 : 0.025)
    Accessible.name: "Versions"
    Rectangle {
        width: 1
        height: parent.height
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
    }
    VText {
        objectName: "historyMessage"
        visible: !list.history.loading && list.rows.length === 0
        x: Kit.r(16); y: Kit.r(16)
        width: parent.width - Kit.r(32)
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: Env.theme.muted
        text: list.history.failed.length > 0 ? list.history.failed
                                              : "No versions yet. They appear once the page has been edited."
    }
    ListView {
        id: view
        objectName: "versionRows"
        anchors.fill: parent
        anchors.margins: Kit.r(8)
        anchors.bottomMargin: footer.height + Kit.r(8)
        clip: true
        model: list.rows
        delegate: Loader {
            id: entry
            required property var modelData
            readonly property var row: modelData
            width: view.width
            sourceComponent: modelData.kind === "day" ? dayRow : versionRow
            Component {
                id: dayRow
                VText {
                    topPadding: Kit.r(10)
                    bottomPadding: Kit.r(4)
                    leftPadding: Kit.r(10)
                    text: entry.row.text
                    textFormat: Text.PlainText
                    size: 11
                    weight: Kit.semibold
                    color: Env.theme.muted
                }
            }
            Component {
                id: versionRow
                Rectangle {
                    readonly property var row: entry.row
                    objectName: "version:" + row.id
                    height: column.height + Kit.r(18)
                    radius: Kit.r(8)
                    color: row.selected ? Kit.alpha(Env.theme.accent, 0.13) : "transparent"
                    Accessible.name: row.time + ", " + row.authors
                    Column {
                        id: column
                        x: Kit.r(10); y: Kit.r(9)
                        width: parent.width - Kit.r(20)
                        spacing: Kit.r(2)
                        Row {
                            spacing: Kit.r(6)
                            StackedAvatars {
                                visible: row.names.length > 0
                                names: row.names
                                size: 18
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            VText { text: row.time; textFormat: Text.PlainText; size: 13; weight: Kit.medium }
                            VText {
                                visible: row.current
                                text: "Current"
                                size: 11
                                weight: Kit.semibold
                                color: "#1F7A6C"
                            }
                        }
                        VText {
                            width: parent.width
                            text: row.authors
                            textFormat: Text.PlainText
                            size: 12
                            color: Env.theme.muted
                            elide: Text.ElideRight
                        }
                    }
                    TapHandler { onTapped: list.pick(row.id) }
                }
            }
        }
    }
    VText {
        id: footer
        anchors.bottom: parent.bottom
        x: Kit.r(16)
        width: parent.width - Kit.r(32)
        bottomPadding: Kit.r(12)
        wrapMode: Text.WordWrap
        size: 11
        color: Env.theme.muted
        text: "Edits within 10 minutes are grouped. Versions are kept for 1 year."
    }
}

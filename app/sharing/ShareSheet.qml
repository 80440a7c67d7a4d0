import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Sharing

// Who sees a project, a channel or a page, and changing that: the search that adds people, a
// new address to invite or ask for, the access row and the people list. `hasLeave` gives the
// viewer's own channel row "Leave", which hands back "leave" and closes.
ModalPanel {
    id: panel
    objectName: "shareSheet"
    signal done(var result)
    property var item
    property int kind: 0
    property string subjectId
    property bool hasLeave: false

    crumb: ({ name: share.crumbName, symbol: share.crumbSymbol })
    title: "Share"
    size: ModalSize.Medium
    escBadge: true
    leading: ModalButton {
        objectName: "copyLink"
        kind: "secondary"
        text: share.copied ? "Copied" : "Copy link"
        C.ToolTip.text: share.link
        C.ToolTip.visible: hovered
        C.ToolTip.delay: 600
        onClicked: share.copyLink()
        SymbolIcon { name: share.copied ? "checkmark" : "link"; size: 11; color: Env.theme.text }
    }

    ShareSheetLogic {
        id: share
        app: SessionCore
        kind: panel.kind
        subjectId: panel.subjectId
        hasLeave: panel.hasLeave
    }

    Component.onCompleted: search.forceActiveFocus()

    ModalBody {
        inset: Kit.r(24)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(20)
        spacing: Kit.r(16)

        Item {
            objectName: "searchBox"
            width: parent.width
            height: Kit.r(36)
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: Kit.r(8) + 3
                color: "transparent"
                border.width: 3
                border.color: Kit.alpha(Env.theme.accent, search.activeFocus ? 0.15 : 0)
            }
            Rectangle {
                anchors.fill: parent
                radius: Kit.r(8)
                color: Env.theme.modalSurface
                border.width: 1
                border.color: search.activeFocus ? Env.theme.accent
                                                 : Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.22 : 0.17)
            }
            Row {
                x: Kit.r(12)
                width: parent.width - 2 * Kit.r(12)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "magnifyingglass"
                    size: 12
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
                TextInput {
                    id: search
                    objectName: "shareSearch"
                    width: parent.width - Kit.r(20)
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: "Inter"
                    font.pixelSize: TextSize.fontSize(13, Env.textScale)
                    color: Env.theme.text
                    clip: true
                    selectByMouse: true
                    Accessible.name: share.prompt
                    text: share.query
                    onTextEdited: share.query = text
                    onAccepted: share.submit()
                    VText {
                        visible: search.text.length === 0
                        text: share.prompt
                        textFormat: Text.PlainText
                        size: 13
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
            }
        }

        Rectangle {
            objectName: "results"
            visible: share.showResults
            width: parent.width
            height: visible ? resultColumn.implicitHeight + 2 * Kit.r(4) : 0
            radius: Kit.r(10)
            color: "transparent"
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
            Column {
                id: resultColumn
                x: Kit.r(4)
                y: Kit.r(4)
                width: parent.width - 2 * Kit.r(4)
                ShareEmailRow {
                    objectName: "emailRow"
                    visible: share.newEmail.length > 0
                    sheet: share
                }
                Repeater {
                    model: share.results
                    delegate: HoverButton {
                        id: match
                        required property string userId
                        required property string name
                        required property string title
                        required property string detail
                        objectName: "match." + name
                        width: resultColumn.width
                        height: Kit.r(44)
                        onClicked: share.add(userId)
                        contentItem: Row {
                            spacing: Kit.r(10)
                            Avatar { anchors.verticalCenter: parent.verticalCenter; name: match.name; size: 28 }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Kit.r(1)
                                VText { text: match.title; textFormat: Text.PlainText }
                                VText {
                                    text: match.detail
                                    textFormat: Text.PlainText
                                    size: 12
                                    color: Env.theme.muted
                                }
                            }
                        }
                        leftPadding: Kit.r(8)
                        rightPadding: Kit.r(8)
                    }
                }
            }
        }

        ShareAccessRow {
            objectName: "accessRow"
            visible: !share.onlyAsk && share.accessShown
            sheet: share
        }

        Column {
            objectName: "people"
            visible: !share.onlyAsk && peopleList.count > 0
            width: parent.width
            spacing: Kit.r(2)
            VText {
                objectName: "peopleHeader"
                text: share.peopleHeader
                textFormat: Text.PlainText
                size: 12
                weight: Kit.semibold
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
                bottomPadding: Kit.r(4)
            }
            ListView {
                id: peopleList
                objectName: "peopleList"
                width: parent.width
                // As tall as its rows, up to the room the modal leaves; a long list scrolls.
                height: Math.min(contentHeight, Math.max(Kit.r(45) * 3, (isFinite(Env.modalRoom) ? Env.modalRoom : 700) - Kit.r(320)))
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                model: share.listed
                delegate: SharePersonRow {
                    sheet: share
                    onLeave: {
                        Env.closeModal()
                        panel.done("leave")
                    }
                }
            }
        }
    }
}

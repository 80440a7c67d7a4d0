import QtQuick
import QtQuick.Controls.Basic
import Vusk
import Vusk.Kit
import Vusk.RichText
import "Thenable.js" as Thenable

// One comment: the author's avatar, a header line (name, short time with the full one on hover,
// the edited mark, a spinner while pending) and the body as rich text. Hovered, the row is tinted
// and a pill of actions floats at its top right; a right click or the Menu key opens the menu the
// pill's More button opens. Editing replaces the body with a composer in place. The tint and the
// pill reach round(10 x s) beyond the row's own frame on both sides.
Item {
    id: row
    property threadComment comment
    // The avatar's size before the text scale.
    property real size: 24
    property commentActions actions
    // A function, or null: no Reply button.
    property var reply: null
    property bool highlighted: false

    readonly property bool hovering: hover.hovered
    property bool editing: false
    readonly property bool tinted: (hovering && !editing) || highlighted
    readonly property bool pillShown: hovering && !editing
    readonly property int side: Kit.r(10)
    readonly property var life: ({ alive: true })
    readonly property alias pill: pill
    readonly property alias header: header
    property CommentMenu menu: null

    function openMenu(x, y) {
        if (menu === null) menu = menuComponent.createObject(row)
        menu.popup(row, x, y)
    }
    function copyLink() {
        const f = actions.link
        Clipboard.copy(typeof f === "function" ? String(f(comment)) : "")
    }
    function chosen(item) {
        switch (item) {
        case "edit": editing = true; break
        case "copyLink": copyLink(); break
        case "copyText": Clipboard.copy(comment.body); break
        case "delete": {
            const f = actions.remove
            if (typeof f === "function") f(comment)
            break
        }
        }
    }
    // The composer's send: the row leaves editing on a saved edit before the composer hears
    // of it.
    function saveEdit(markup) {
        const f = actions.edit
        const result = typeof f === "function" ? f(comment, markup) : false
        return Thenable.map(result, life, function(ok) {
            if (ok === true) row.editing = false
            return ok
        })
    }

    implicitWidth: Kit.r(320)
    implicitHeight: column.y + column.height + Kit.r(8)
    Component.onDestruction: life.alive = false
    Accessible.role: Accessible.ListItem
    Accessible.name: comment.authorName

    Rectangle {
        objectName: "tint"
        x: -row.side
        width: row.width + 2 * row.side
        height: row.height
        radius: Kit.r(8)
        color: row.tinted ? Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.06 : 0.032)
                          : "transparent"
    }

    Avatar {
        id: avatar
        y: Kit.r(8)
        name: row.comment.authorName
        size: row.size
    }
    Column {
        id: column
        x: avatar.width + Kit.r(10)
        y: Kit.r(8)
        width: row.width - x
        spacing: Kit.r(2)

        Item {
            id: header
            objectName: "header"
            width: column.width
            height: Math.max(Kit.r(20), line.implicitHeight)
            clip: line.implicitWidth > width
            Row {
                id: line
                anchors.verticalCenter: parent.verticalCenter
                spacing: Kit.r(8)
                VText {
                    objectName: "author"
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.comment.authorName
                    size: 13
                    weight: Kit.semibold
                    color: Env.theme.text
                }
                VText {
                    objectName: "time"
                    anchors.verticalCenter: parent.verticalCenter
                    text: InboxTime.ago(row.comment.at)
                    size: 12
                    color: Kit.alpha(Env.theme.muted, 0.68)
                    HoverHandler { id: timeHover }
                    ToolTip.visible: timeHover.hovered
                    ToolTip.text: TaskTime.full(row.comment.at)
                    ToolTip.delay: 600
                }
                VText {
                    objectName: "edited"
                    visible: row.comment.edited
                    anchors.verticalCenter: parent.verticalCenter
                    text: "· edited"
                    size: 12
                    color: Kit.alpha(Env.theme.muted, 0.68)
                }
                Loader {
                    objectName: "pending"
                    active: row.comment.pending
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    width: Kit.r(12)
                    height: Kit.r(12)
                    sourceComponent: BusyIndicator {
                        running: true
                        implicitWidth: Kit.r(12)
                        implicitHeight: Kit.r(12)
                        padding: 0
                    }
                }
            }
        }
        RichText {
            objectName: "body"
            visible: !row.editing
            width: column.width
            text: row.comment.body
            size: 13
            lineHeight: 20
        }
        Loader {
            id: editorLoader
            active: row.editing
            visible: active
            width: column.width
            sourceComponent: Item {
                implicitHeight: composer.height + Kit.r(4)
                CommentComposer {
                    id: composer
                    objectName: "editComposer"
                    y: Kit.r(4)
                    width: parent.width
                    placeholder: "Edit your comment…"
                    initial: row.comment.body
                    icon: "checkmark"
                    attach: false
                    autofocus: true
                    pickerAbove: false
                    cancel: function() { row.editing = false }
                    send: row.saveEdit
                }
            }
        }
    }

    // The pill is made the first time the row is hovered and then kept: a long thread would
    // otherwise make three buttons per comment that nobody points at.
    property bool pillMade: false
    onPillShownChanged: if (pillShown) pillMade = true

    Loader {
        id: pill
        objectName: "pill"
        anchors.right: parent.right
        anchors.rightMargin: -row.side + Kit.r(8)
        y: Kit.r(6)
        opacity: row.pillShown ? 1 : 0
        enabled: row.pillShown
        active: row.pillMade
        sourceComponent: pillComponent
    }

    Component {
        id: pillComponent
        Rectangle {
            width: buttons.width + 2 * Kit.r(2)
            height: buttons.height + 2 * Kit.r(2)
            radius: Kit.r(8)
            color: Env.theme.window
            border.width: 1
            border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.16 : 0.1)
            layer.enabled: false

            Rectangle {
                // The shadow: black at 0.08, one point down, a point and a half soft.
                z: -1
                x: 0
                y: 1
                width: parent.width
                height: parent.height
                radius: parent.radius + 1
                color: Qt.rgba(0, 0, 0, 0.08)
            }
            Row {
                id: buttons
                x: Kit.r(2)
                y: Kit.r(2)
                spacing: Kit.r(2)
                CommentPillButton {
                    objectName: "reply"
                    visible: row.reply !== null
                    symbol: "arrowshape.turn.up.left"
                    help: "Reply"
                    onClicked: row.reply()
                }
                CommentPillButton {
                    objectName: "copyLink"
                    symbol: "link"
                    help: "Copy link"
                    onClicked: row.copyLink()
                }
                CommentPillButton {
                    objectName: "more"
                    symbol: "ellipsis"
                    symbolSize: 13
                    help: "More"
                    onClicked: row.openMenu(x + pill.x, pill.y + pill.height)
                }
            }
        }
    }

    Component {
        id: menuComponent
        CommentMenu {
            objectName: "menu"
            mine: row.comment.mine
            admin: SessionCore.isAdmin
            onChosen: (item) => row.chosen(item)
        }
    }
    HoverHandler { id: hover }
    TapHandler {
        id: rightTap
        acceptedButtons: Qt.RightButton
        onTapped: row.openMenu(rightTap.point.position.x, rightTap.point.position.y)
    }
    Keys.onMenuPressed: openMenu(0, row.height)
}

import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// A card's composer: the update's text, its health and Cancel and Post update. The text and the
// health live in the card's state, so they outlive this view; Escape closes and keeps the text.
Column {
    id: composer
    objectName: "updateComposer"
    property UpdateCardLogic state
    property WeeklyReview review
    property string projectId
    property string projectName
    spacing: Kit.r(10)

    function focusField() { field.forceActiveFocus() }

    Connections {
        target: composer.state
        function onFocusRequested() { composer.focusField() }
    }

    C.ScrollView {
        id: scroller
        width: parent.width
        readonly property real lineHeight: field.font.pixelSize * 1.2 + Kit.r(4)
        height: Math.min(Math.max(field.implicitHeight, 3 * lineHeight + field.topPadding + field.bottomPadding),
                         10 * lineHeight + field.topPadding + field.bottomPadding)
        C.TextArea {
            id: field
            objectName: "updateField"
            text: composer.state ? composer.state.text : ""
            onTextChanged: if (composer.state) composer.state.text = text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            placeholderText: "How is " + composer.projectName + " going?"
            placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
            color: Env.theme.text
            font.family: "Inter"
            font.pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale))
            leftPadding: 0
            rightPadding: 0
            background: null
            Accessible.name: "Update"
            Keys.onEscapePressed: composer.review.escape()
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (event.modifiers & Qt.ControlModifier)) {
                    composer.review.post(composer.projectId)
                    event.accepted = true
                }
            }
        }
    }
    Item {
        width: parent.width
        height: Math.max(healthButton.height, post.height)
        PropertyButton {
            id: healthButton
            objectName: "healthPicker"
            x: -Kit.r(7)
            anchors.verticalCenter: parent.verticalCenter
            style: "row"
            help: "How the project is going"
            label: Component {
                Row {
                    spacing: Kit.r(4)
                    HealthChip {
                        anchors.verticalCenter: parent.verticalCenter
                        health: composer.state ? composer.state.health : 1
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.down"
                        size: 9
                        color: Env.theme.muted
                    }
                }
            }
            content: Component {
                PickerList {
                    objectName: "healthList"
                    options: [
                        { id: "On track", title: "On track", swatch: Pace.steadyDot },
                        { id: "At risk", title: "At risk", swatch: Pace.slippingDot },
                        { id: "Off track", title: "Off track", swatch: Pace.stalledDot }]
                    selected: [ProjectKit.healthTitle(composer.state ? composer.state.health : 1)]
                    onPick: id => composer.state.health = ProjectKit.healthNamed(id)
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Kit.r(8)
            QuietButton {
                objectName: "cancelUpdate"
                text: "Cancel"
                onClicked: composer.review.cancel(composer.projectId)
            }
            PrimaryButton {
                id: post
                objectName: "postUpdate"
                text: "Post update"
                enabled: composer.state && composer.state.canPost
                C.ToolTip.visible: hovered
                C.ToolTip.delay: 600
                C.ToolTip.text: "Post update (Ctrl+Return)"
                onClicked: composer.review.post(composer.projectId)
            }
        }
    }
}

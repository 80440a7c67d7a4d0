import QtQuick
import Vusk.Kit
import Vusk.Calendar

// The person's answer to the invitation. The marked segment follows the item the core
// reloads; a pick only sends the answer.
Column {
    id: answer
    property var face

    CardDivider {}
    Item {
        width: answer.width
        height: segments.height + 2 * Kit.r(10)
        VText {
            x: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            text: "Going?"
            color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
        }
        ModalSegments {
            id: segments
            objectName: "answers"
            anchors.right: parent.right
            anchors.rightMargin: Kit.r(16)
            anchors.verticalCenter: parent.verticalCenter
            options: [{ value: "yes", title: "Yes" }, { value: "maybe", title: "Maybe" },
                      { value: "no", title: "No" }]
            selection: answer.face.answer
            onPicked: (value) => {
                answer.face.respond(value)
                segments.selection = Qt.binding(() => answer.face.answer)
            }
        }
    }
}

import QtQuick
import Vusk.Kit

// The frame of every step: in the flow a heading, the fields, the error line and the step's
// buttons; alone, a modal with the fields and the error line.
Item {
    id: frame
    // "setup" or "modal".
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string title
    property string subtitle
    property string modalTitle
    property string primary
    property bool canContinue: true
    property bool busy: false
    property string error
    signal next()
    default property alias fields: fieldColumn.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: chromeLoader.implicitWidth
    implicitHeight: chromeLoader.implicitHeight

    Loader {
        id: chromeLoader
        // Either chrome, read through one untyped value: both have a `slot`, under no common type.
        readonly property var chrome: item
        width: frame.chrome === "modal" ? implicitWidth : frame.width
        sourceComponent: frame.chrome === "modal" ? modalChrome : setupChrome
    }

    // The step's own fields, moved into the slot of whichever chrome shows.
    Column {
        id: fieldColumn
        objectName: "fields"
        parent: chromeLoader.chrome ? chromeLoader.chrome.slot : frame
        width: parent ? parent.width : 0
        spacing: frame.chrome === "modal" ? Kit.r(16) : Kit.r(20)
    }

    Component {
        id: setupChrome
        Column {
            property alias slot: setupSlot
            objectName: "setupChrome"
            spacing: Kit.r(20)
            StepHeading {
                label: frame.label
                title: frame.title
                subtitle: frame.subtitle
            }
            Item {
                id: setupSlot
                width: parent.width
                height: fieldColumn.implicitHeight
            }
            OnboardingError {
                objectName: "error"
                message: frame.error
            }
            StepButtons {
                objectName: "buttons"
                hasBack: typeof frame.back === "function"
                hasSkip: typeof frame.skip === "function"
                primary: frame.primary
                canContinue: frame.canContinue
                busy: frame.busy
                onBack: frame.back()
                onSkip: frame.skip()
                onNext: frame.next()
            }
        }
    }

    Component {
        id: modalChrome
        ModalShell {
            property alias slot: modalSlot
            objectName: "modalChrome"
            crumb: ({ name: "Get started", symbol: "sparkles" })
            title: frame.modalTitle
            size: ModalSize.Medium
            action: frame.primary
            canSubmit: frame.canContinue && !frame.busy
            onSubmit: frame.next()
            ModalBody {
                topPadding: Kit.r(4)
                bottomPadding: Kit.r(20)
                spacing: Kit.r(16)
                Item {
                    id: modalSlot
                    width: parent.width
                    height: fieldColumn.implicitHeight
                }
                OnboardingError {
                    objectName: "error"
                    message: frame.error
                }
            }
        }
    }
}

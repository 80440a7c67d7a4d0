import QtQuick
import Vusk.Setup

// A step whose own view is still to come: its title and Continue.
Item {
    id: step
    property string chrome: "setup"
    property string label
    property var back: null
    property var skip: null
    property string workspaceId
    property bool creating
    property string viewName
    property var done: null
    readonly property var titles: ({ workspace: "Name your workspace", invite: "Invite your team",
                                     starter: "Start with a few basics", phone: "Take Vusk with you" })
    width: parent ? parent.width : implicitWidth
    implicitHeight: frame.implicitHeight

    StepFrame {
        id: frame
        chrome: step.chrome
        label: step.label
        back: step.back
        skip: step.skip
        title: step.titles[step.viewName] ?? ""
        modalTitle: title
        primary: "Continue"
        onNext: if (step.done) step.done("")
    }
}

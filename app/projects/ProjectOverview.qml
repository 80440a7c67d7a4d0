import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit

// One project's overview tab: the main column (about, updates, activity) and the properties rail
// behind a hairline, each scrolling on its own. Every section gets the same record; the page keeps
// them, so a new record leaves their drafts and folds alone.
Item {
    id: page
    objectName: "projectOverview"
    property var info
    readonly property color line: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)

    C.ScrollView {
        id: main
        objectName: "mainColumn"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: page.width - divider.width - rail.width
        contentWidth: availableWidth
        clip: true
        C.ScrollBar.vertical.policy: C.ScrollBar.AsNeeded

        Column {
            id: sections
            objectName: "sections"
            x: Kit.r(40)
            width: main.availableWidth - 2 * Kit.r(40)
            topPadding: Kit.r(32)
            bottomPadding: Kit.r(32)
            spacing: Kit.r(26)
            ProjectAbout { objectName: "about"; width: parent.width; info: page.info }
            ProjectUpdates { objectName: "updates"; width: parent.width; info: page.info }
            ProjectActivity { objectName: "activity"; width: parent.width; info: page.info }
        }
    }
    Rectangle {
        id: divider
        objectName: "divider"
        anchors.left: main.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: page.line
        opacity: 0.7
    }
    Rectangle {
        id: rail
        objectName: "railColumn"
        anchors.left: divider.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Kit.r(300)
        color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.03 : 0.012)

        C.ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            clip: true
            Column {
                width: rail.width
                topPadding: Kit.r(28)
                bottomPadding: Kit.r(28)
                leftPadding: Kit.r(22)
                ProjectRail {
                    objectName: "rail"
                    width: rail.width - 2 * Kit.r(22)
                    info: page.info
                }
            }
        }
    }
}

import QtQuick
import Vusk
import Vusk.Kit
import Vusk.Projects

// The projects space: the header over the chosen layout, or the empty state while the workspace
// has no projects at all (a filter that drops every project still shows the layout, empty).
// `creating` holds the starting status of the sheet while it is open, 0 otherwise.
Item {
    id: screen
    objectName: "projectsOverview"
    property int creating: 0
    readonly property alias model: overview
    // Each layout's view by its case.
    readonly property var layouts: ["qrc:/Vusk/Projects/ProjectsList.qml",
        "qrc:/Vusk/Projects/ProjectsUpdates.qml", "qrc:/Vusk/Projects/ProjectsTimeline.qml"]

    OverviewLogic {
        id: overview
        projects: ProjectsState
    }

    ProjectsHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        overview: overview
        onNewProject: screen.creating = 1
    }
    EmptyNotice {
        objectName: "noProjects"
        visible: overview.noProjects
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        symbol: "checkmark.circle"
        title: "No projects yet"
        message: "A project holds the tasks, updates and dates for one piece of work."
        QuietButton {
            objectName: "emptyNewProject"
            text: "New project"
            onClicked: screen.creating = 1
        }
    }
    Loader {
        id: layout
        objectName: "layout"
        active: !overview.noProjects && screen.layouts[overview.layout].length > 0
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        source: screen.layouts[overview.layout]
        onLoaded: {
            item.overview = overview
            if (item.newProject !== undefined) item.newProject.connect(s => screen.creating = s)
        }
    }
    ModalPresenter {
        objectName: "newProjectPresenter"
        item: screen.creating > 0 ? ({ status: screen.creating }) : undefined
        source: "qrc:/Vusk/Projects/NewProjectSheet.qml"
        onItemChanged: if ((item === undefined || item === null) && screen.creating > 0) screen.creating = 0
    }
}

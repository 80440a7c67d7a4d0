import QtQuick
import QtQuick.Controls.Basic as C
import Vusk
import Vusk.Kit
import Vusk.Projects

// Makes a project: name, about text, colour and the property chips, and on request a public
// channel linked to it. Create closes the sheet at once; the project opens when it is made, after
// its properties are set one by one.
ModalShell {
    id: sheet
    objectName: "newProjectSheet"
    signal done(var result)
    property var item
    property int startingStatus: item && item.status !== undefined ? item.status : 1

    property string name
    property string about
    property string key
    property string color: ProjectKit.projectPalette()[0]
    property int status: 1
    property var lead: undefined
    property var members: []
    property var start: undefined
    property var target: undefined
    property var labels: []
    property bool makeChannel: false
    property bool choosingColor: false
    readonly property string me: ProjectsState.meId(SessionCore.members)
    readonly property bool ready: ProjectKit.trimBlanks(name).length > 0
    readonly property string shownKey: ProjectKit.shownKey(name, key)
    readonly property string slug: ProjectKit.slug(name)

    function create() {
        if (!ready) return
        const values = {
            name: name, key: key.length > 0 ? key : undefined, color: color, about: about,
            status: status, lead: lead, members: members, start: start, target: target,
            labels: labels, me: me.length > 0 ? me : undefined, makeChannel: makeChannel
        }
        Env.closeModal()
        ProjectsState.createFromSheet(values)
    }

    crumb: ({ name: "Projects", symbol: "checkmark.circle" })
    title: "New project"
    size: ModalSize.Wide
    action: "Create project"
    canSubmit: ready
    footerInset: Kit.r(24)
    onSubmit: create()
    leading: ModalSwitch {
        objectName: "channelSwitch"
        checked: sheet.makeChannel
        onToggled: sheet.makeChannel = checked
        C.ToolTip.visible: hovered
        C.ToolTip.text: "Make a public channel for the project's talk, linked to it"
        contentItem: Row {
            leftPadding: Kit.r(30) + Kit.r(10)
            spacing: Kit.r(4)
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Create channel"
                textFormat: Text.PlainText
                color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.82 : 0.8)
            }
            VText {
                objectName: "channelName"
                anchors.verticalCenter: parent.verticalCenter
                text: "#" + (sheet.slug.length > 0 ? sheet.slug : "project-name")
                textFormat: Text.PlainText
                weight: Kit.semibold
                maximumLineCount: 1
                color: sheet.slug.length > 0 ? Env.theme.text : Kit.alpha(Env.theme.muted, 0.68)
            }
        }
    }

    Component.onCompleted: {
        color = ProjectsState.sheetColor(SessionCore.sidebar)
        status = startingStatus
        lead = me.length > 0 ? me : undefined
        members = me.length > 0 ? [me] : []
        nameField.forceActiveFocus()
    }

    ModalBody {
        inset: Kit.r(24)
        topPadding: Kit.r(6)
        bottomPadding: Kit.r(18)
        spacing: Kit.r(12)

        Rectangle {
            id: tile
            objectName: "colorButton"
            width: Kit.r(40)
            height: Kit.r(40)
            radius: Kit.r(10)
            color: Kit.alpha(Theme.color(sheet.color), Env.theme.isDark ? 0.25 : 0.16)
            Accessible.role: Accessible.Button
            Accessible.name: "Project color"
            Rectangle {
                anchors.centerIn: parent
                width: Kit.r(14)
                height: Kit.r(14)
                radius: Kit.r(4)
                color: Theme.color(sheet.color)
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: sheet.choosingColor = !sheet.choosingColor
                C.ToolTip.visible: containsMouse
                C.ToolTip.text: "Color"
            }
            FloatingPopover {
                anchorItem: tile
                presented: sheet.choosingColor
                plain: true
                onDismissed: sheet.choosingColor = false
                card: Component {
                    Grid {
                        objectName: "palette"
                        columns: 5
                        spacing: Kit.r(8)
                        padding: Kit.r(14)
                        Repeater {
                            model: ProjectKit.projectPalette()
                            Item {
                                required property string modelData
                                width: Kit.r(24)
                                height: Kit.r(24)
                                Accessible.role: Accessible.Button
                                Accessible.name: "Color " + modelData
                                Accessible.selected: modelData === sheet.color
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: Kit.r(22) + 2 * Kit.r(3)
                                    height: width
                                    radius: Kit.r(7)
                                    color: "transparent"
                                    border.width: 1.5
                                    border.color: modelData === sheet.color ? Env.theme.text : "transparent"
                                }
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: Kit.r(22)
                                    height: Kit.r(22)
                                    radius: Kit.r(5)
                                    color: Theme.color(modelData)
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: { sheet.color = modelData; sheet.choosingColor = false }
                                }
                            }
                        }
                    }
                }
            }
        }
        Column {
            width: parent.width
            spacing: Kit.r(4)
            ModalTitleField {
                id: nameField
                objectName: "projectName"
                width: parent.width
                prompt: "Project name"
                text: sheet.name
                onTextEdited: sheet.name = text
                KeyNavigation.tab: aboutField
            }
            C.TextArea {
                id: aboutField
                objectName: "projectAbout"
                width: parent.width
                padding: 0
                leftPadding: 0
                rightPadding: 0
                topPadding: Kit.r(4)
                background: Item {}
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                placeholderText: "What is this project? Start with one line, then add why now and what done looks like."
                placeholderTextColor: Kit.alpha(Env.theme.muted, 0.68)
                font.family: "Inter"
                font.pixelSize: TextSize.fontSize(14, Env.textScale)
                color: Env.theme.text
                Accessible.name: "About"
                readonly property real line: font.pixelSize * 1.2 + Kit.r(5)
                height: Math.min(Math.max(implicitHeight, 3 * line), 12 * line)
                text: sheet.about
                onTextChanged: if (text !== sheet.about) sheet.about = text
            }
        }
        NewProjectChips {
            width: parent.width
            sheet: sheet
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Dialogs
import QtWebChannel
import QtWebEngine
import Vusk
import Vusk.Docs

// The page's body: the editor page in a web view, fed and heard by its bridge.
Item {
    id: root
    property string pageId
    property DocPageLogic logic
    property alias focusThread: bridge.focusThread
    readonly property EditorBridge bridge: bridge
    readonly property WebEngineView web: web

    EditorBridge {
        id: bridge
        app: AppModel
        pageId: root.pageId
        logic: root.logic
        onEvaluate: (script, awaited) => awaited ? web.runJavaScript(script, () => {})
                                                 : web.runJavaScript(script)
        onFocusView: web.forceActiveFocus()
        onPickImage: picker.open()
    }

    WebChannel {
        id: channel
    }

    WebEngineView {
        id: web
        objectName: "editorWeb"
        anchors.fill: parent
        profile: bridge.profile
        backgroundColor: "transparent"
        webChannel: channel
        settings.javascriptCanOpenWindows: false
        settings.localContentCanAccessFileUrls: false

        onLoadingChanged: info => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                bridge.loadFinished()
            else if (info.status === WebEngineView.LoadFailedStatus)
                bridge.loadFailed(info.errorString)
        }
        onNavigationRequested: request => {
            if (!bridge.navigation(request.url,
                    request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation))
                request.action = WebEngineNavigationRequest.IgnoreRequest
        }
        // Dialogs, file inputs and new windows of the page come to nothing.
        onJavaScriptDialogRequested: request => {
            request.accepted = true
            request.dialogReject()
        }
        onFileDialogRequested: request => {
            request.accepted = true
            request.dialogReject()
        }
        onNewWindowRequested: request => {}
        onContextMenuRequested: request => {
            request.accepted = true
            menu.popup()
        }
    }

    C.Menu {
        id: menu
        C.MenuItem { text: "Cut"; onTriggered: web.triggerWebAction(WebEngineView.Cut) }
        C.MenuItem { text: "Copy"; onTriggered: web.triggerWebAction(WebEngineView.Copy) }
        C.MenuItem { text: "Paste"; onTriggered: web.triggerWebAction(WebEngineView.Paste) }
        C.MenuItem { text: "Select All"; onTriggered: web.triggerWebAction(WebEngineView.SelectAll) }
    }

    FileDialog {
        id: picker
        title: "Choose an image"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.webp *.svg *.bmp *.heic)"]
        onAccepted: bridge.picked(selectedFile)
        onRejected: bridge.pickCancelled()
    }

    Shortcut {
        sequence: "Ctrl+Alt+I"
        enabled: bridge.inspectable
        onActivated: inspector.active = true
    }
    Loader {
        id: inspector
        active: false
        sourceComponent: Window {
            width: 900
            height: 600
            visible: true
            title: "Editor inspector"
            onClosing: inspector.active = false
            WebEngineView {
                anchors.fill: parent
                profile: bridge.profile
                inspectedView: web
            }
        }
    }

    Component.onCompleted: {
        channel.registerObject("vusk", bridge.handler)
        bridge.attach()
        web.url = bridge.pageUrl
    }
    Component.onDestruction: {
        bridge.tearDown()
        channel.deregisterObject(bridge.handler)
    }
}

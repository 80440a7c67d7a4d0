import QtQuick
import QtQuick.Window
import QtTest
import Vusk.Kit

// Presenting through the host: the backdrop, Ctrl+Return, the confirm order and Escape.
TestCase {
    id: testCase
    name: "KitModal"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    QtObject { id: mainSlot; property var modal }
    QtObject { id: paneSlot; property var modal }

    Item {
        id: root
        anchors.fill: parent
        MouseArea {
            id: behind
            anchors.fill: parent
            property int clicks: 0
            onClicked: clicks++
        }
        ModalPresenter {
            id: sheetPresenter
            source: Qt.resolvedUrl("TestSheet.qml")
        }
        ModalPresenter {
            id: confirmPresenter
            source: "qrc:/Vusk/Kit/ConfirmModal.qml"
            properties: ({ title: "Delete this task?", message: "It goes for good.", action: "Delete task" })
        }
        ModalPresenter {
            id: callbackPresenter
            source: Qt.resolvedUrl("CallbackSheet.qml")
            properties: ({ done: function(result) { testCase.handed.push(result) } })
        }
        ModalHost { id: host }
    }
    property var handed: []

    SignalSpy { id: sheetDone; target: sheetPresenter; signalName: "done" }
    SignalSpy { id: confirmDone; target: confirmPresenter; signalName: "done" }
    SignalSpy { id: callbackDone; target: callbackPresenter; signalName: "done" }

    Window {
        id: chatWindow
        width: 400
        height: 300
        visible: true
        Env.chatPane: paneSlot
        Item {
            anchors.fill: parent
            ModalPresenter {
                id: chatPresenter
                source: "qrc:/Vusk/Kit/ConfirmModal.qml"
                properties: ({ title: "Leave?", message: "You can come back.", action: "Leave" })
            }
            ModalHost { id: chatHost }
        }
    }

    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }
    function init() {
        sheetDone.clear()
        confirmDone.clear()
        behind.clicks = 0
    }
    function cleanup() {
        sheetPresenter.presented = false
        confirmPresenter.presented = false
        chatPresenter.presented = false
        callbackPresenter.presented = false
        wait(200)
    }

    function card(h) { return findChild(h, "card").item }

    function test_backdropSwallowsClicksAndKeepsTheModal() {
        sheetPresenter.presented = true
        tryVerify(() => card(host) !== null)
        mouseClick(root, 20, 650)
        compare(behind.clicks, 0)
        verify(sheetPresenter.presented)
        compare(mainSlot.modal.id, sheetPresenter.modalId)
        sheetPresenter.presented = false
        tryVerify(() => !findChild(host, "backdrop").visible)
        mouseClick(root, 20, 650)
        compare(behind.clicks, 1)
    }

    function test_ctrlReturnSubmitsOnlyWhileAllowed() {
        sheetPresenter.presented = true
        tryVerify(() => card(host) !== null)
        const sheet = card(host)
        tryVerify(() => sheet.activeFocus)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(sheetDone.count, 0)
        keyClick(Qt.Key_Return)
        compare(sheetDone.count, 0)
        sheet.allowed = true
        keyClick(Qt.Key_Return)
        compare(sheetDone.count, 0, "Return alone stays the field's")
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(sheetDone.count, 1)
        compare(sheetDone.signalArguments[0][0], "submitted")
        verify(sheetPresenter.presented, "the sheet decides about closing")
        // Cancel closes.
        mouseClick(findChild(sheet, "cancelButton"))
        verify(!sheetPresenter.presented)
        compare(mainSlot.modal, undefined)
    }

    // A content handed a function as `done` calls it itself; the host passes on only a signal.
    function test_aContentsOwnDoneFunctionIsNoSignal() {
        failOnWarning(/done|signal/)
        handed = []
        callbackPresenter.presented = true
        tryVerify(() => card(host) !== null)
        compare(handed, ["made"])
        compare(callbackDone.count, 0)
    }

    function test_confirmClosesThenReportsAndCancelOnlyCloses() {
        confirmPresenter.presented = true
        tryVerify(() => card(host) !== null)
        let dialog = card(host)
        compare(findChild(dialog, "title").text, "Delete this task?")
        compare(findChild(dialog, "actionButton").text, "Delete task")
        mouseClick(findChild(dialog, "cancelButton"))
        verify(!confirmPresenter.presented)
        compare(confirmDone.count, 0)
        wait(200)

        confirmPresenter.presented = true
        tryVerify(() => card(host) !== null && card(host) !== dialog)
        dialog = card(host)
        tryVerify(() => dialog.activeFocus)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(confirmDone.count, 1)
        verify(!confirmPresenter.presented)
        compare(mainSlot.modal, undefined)
    }

    function test_escapeClosesOnlyThisWindowsModal() {
        chatPresenter.presented = true
        sheetPresenter.presented = true
        tryVerify(() => card(host) !== null && card(chatHost) !== null)
        compare(paneSlot.modal.id, chatPresenter.modalId)
        compare(findChild(chatHost, "card").item.title, "Leave?")
        keyClick(Qt.Key_Escape, Qt.ShiftModifier)
        verify(sheetPresenter.presented)
        keyClick(Qt.Key_Escape)
        verify(!sheetPresenter.presented)
        verify(chatPresenter.presented, "the chat window's modal stays")
        compare(paneSlot.modal.id, chatPresenter.modalId)
    }

    function test_theCardSitsBelowTheHostsTopByTheScale() {
        LayoutScale.value = 1.5
        sheetPresenter.presented = true
        tryVerify(() => card(host) !== null)
        const loader = findChild(host, "card")
        compare(loader.y, 138)
        compare(loader.width, 720)
        compare(loader.x, (host.width - 720) / 2)
        LayoutScale.value = 1.0
    }

    function test_aSecondPresenterReplacesTheFirst() {
        sheetPresenter.presented = true
        tryVerify(() => card(host) !== null)
        confirmPresenter.presented = true
        tryCompare(host, "showing", true)
        tryVerify(() => card(host) !== null && card(host).action === "Delete task")
        sheetPresenter.presented = false
        compare(mainSlot.modal.id, confirmPresenter.modalId)
        verify(sheetPresenter.modalId !== confirmPresenter.modalId)
    }
}

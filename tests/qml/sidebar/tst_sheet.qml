import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.Sidebar

// The new-channel sheet in a modal host: Escape, Ctrl+Return, the cards and the people field.
TestCase {
    id: testCase
    name: "NewChannelSheet"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    QtObject { id: mainSlot; property var modal }
    function initTestCase() { ModalSlots.main = mainSlot }
    function cleanupTestCase() { ModalSlots.main = null }

    Item {
        id: root
        anchors.fill: parent
        ModalPresenter {
            id: presenter
            source: "qrc:/Vusk/Sidebar/NewChannelSheet.qml"
        }
        ModalHost { id: host }
    }

    function init() {
        driver.seed(false)
    }

    function openSheet() {
        presenter.presented = true
        tryVerify(() => findChild(root, "newChannelSheet") !== null)
        const sheet = findChild(root, "newChannelSheet")
        waitForRendering(sheet)
        return sheet
    }

    function cleanup() {
        presenter.presented = false
        tryVerify(() => findChild(root, "newChannelSheet") === null)
    }

    function test_escapeCloses() {
        openSheet()
        keyClick(Qt.Key_Escape)
        tryCompare(presenter, "presented", false)
    }

    function test_ctrlReturnWaitsForAName() {
        const sheet = openSheet()
        const name = findChild(sheet, "nameField")
        tryVerify(() => name.activeFocus)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        verify(presenter.presented, "a blank name creates nothing")
        verify(!findChild(sheet, "primaryButton").enabled)
        keyClick(Qt.Key_D)
        verify(findChild(sheet, "primaryButton").enabled)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        tryCompare(presenter, "presented", false)
    }

    function test_privateShowsPeople() {
        const sheet = openSheet()
        compare(findChild(sheet, "publicCard").detail, "Anyone in Acme can find and join")
        verify(!findChild(sheet, "peopleField").visible)
        findChild(sheet, "privateCard").pick()
        verify(findChild(sheet, "peopleField").visible)
        verify(findChild(sheet, "privateCard").selected)
        verify(!findChild(sheet, "publicCard").selected)
    }
}

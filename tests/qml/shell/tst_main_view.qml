import QtQuick
import QtTest
import Vusk.Shell

TestCase {
    name: "MainView"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: mainViewComponent
        MainView {}
    }

    function test_fillsItsAreaWithThePlaceholder() {
        const view = createTemporaryObject(mainViewComponent, this, { width: 800, height: 600 })
        verify(view !== null, "MainView is created")
        waitForRendering(view)

        const placeholder = findChild(view, "placeholder")
        verify(placeholder !== null, "the placeholder text is there")
        compare(placeholder.text, "Vusk " + BuildInfo.version)
        verify(/^\d+\.\d+\.\d+$/.test(BuildInfo.version), "version is major.minor.patch")
        verify(placeholder.visible && placeholder.width > 0)
    }
}

import QtQuick
import QtTest
import Vusk

TestCase {
    name: "Binding"

    Text {
        id: banner
        textFormat: Text.PlainText
        text: AppModel.errorMessage === undefined ? "" : AppModel.errorMessage
    }

    function test_aBindingFollowsAField() {
        // Start-up could not make a client in this test, so a message is already there.
        verify(banner.text.length > 0)
        driver.setErrorMessage("")
        compare(banner.text, "")
        driver.setErrorMessage("the server said no")
        compare(banner.text, "the server said no")
    }

    SignalSpy {
        id: spy
        target: AppModel.people
        signalName: "selectedPersonChanged"
    }

    // Every state is also found by its name, as the state of a feature outside the model's own
    // list is.
    function test_aStateIsFoundByItsName() {
        verify(AppModel.people !== null)
        compare(AppModel.states.people, AppModel.people)
        compare(AppModel.states.setup, AppModel.setup)
        compare(AppModel.states.nothing, undefined)
    }

    function test_anEqualValueTellsNobody() {
        driver.setSelectedPerson("p1")
        spy.clear()
        driver.setSelectedPerson("p1")
        compare(spy.count, 0)
        driver.setSelectedPerson("p2")
        compare(spy.count, 1)
        compare(AppModel.people.selectedPerson, "p2")
    }
}

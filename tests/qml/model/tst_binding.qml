import QtQuick
import QtTest
import Vusk
import Vusk.People

TestCase {
    name: "Binding"

    Text {
        id: banner
        textFormat: Text.PlainText
        text: SessionCore.errorMessage === undefined ? "" : SessionCore.errorMessage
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
        target: PeopleState
        signalName: "selectedPersonChanged"
    }

    Text {
        id: chosen
        textFormat: Text.PlainText
        text: PeopleState.selectedPerson ?? ""
    }

    // A feature's state is its module's singleton, the one the session core made: a view's
    // binding follows what the core writes.
    function test_aStateIsTheCoresOwn() {
        driver.setSelectedPerson("p7")
        compare(chosen.text, "p7")
    }

    function test_anEqualValueTellsNobody() {
        driver.setSelectedPerson("p1")
        spy.clear()
        driver.setSelectedPerson("p1")
        compare(spy.count, 0)
        driver.setSelectedPerson("p2")
        compare(spy.count, 1)
        compare(PeopleState.selectedPerson, "p2")
    }
}

import QtQuick
import QtTest
import Vusk
import Vusk.Kit
import Vusk.People

Item {
    id: testCase
    width: 1200
    height: 800
    TestCase {
        name: "People"
        when: windowShown
        function test_placeholder() { verify(true) }
    }
}

import QtQuick
import QtTest
import Kithbook

TestCase {
    name: "StoreErrorWindow"
    when: windowShown

    Component {
        id: windowComponent
        StoreErrorWindow {
            problem: "The store file is damaged."
            storePath: "/tmp/somewhere/Kithbook_2.sqlite"
        }
    }

    function test_showsTheFileAndQuits() {
        const window = createTemporaryObject(windowComponent, null)
        tryCompare(window, "visible", true)
        compare(findChild(window.contentItem, "storePath").text, "/tmp/somewhere/Kithbook_2.sqlite")
        const quit = findChild(window.contentItem, "quitButton")
        verify(quit)
        mouseClick(quit)
        tryCompare(window, "visible", false)
    }
}

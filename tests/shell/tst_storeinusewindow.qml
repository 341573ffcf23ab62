import QtQuick
import QtTest
import Kithbook

// The window shown while another Kithbook has the notebook open: its one control, Quit, has
// the keyboard and shows it, as Tab can't take the focus there.
TestCase {
    name: "StoreInUseWindow"
    when: windowShown

    Component {
        id: windowComponent
        StoreInUseWindow {
            holder: "another session on this device"
        }
    }

    function test_quitHasTheKeyboardAndShowsTheRing() {
        const window = createTemporaryObject(windowComponent, null)
        window.requestActivate()
        tryCompare(window, "active", true)
        const quit = findChild(window.contentItem, "quitButton")
        tryCompare(quit, "activeFocus", true)
        tryCompare(findChild(window.contentItem, "focusRing"), "shownOn", quit)
        keyClick(Qt.Key_Tab)
        compare(findChild(window.contentItem, "focusRing").shownOn, quit)
        window.close()
    }
}

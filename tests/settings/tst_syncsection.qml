import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The sync section's sign-in form with the keyboard alone: Tab goes from the server address
// through the user name and password to "Sign In", each named for a screen reader, and
// what is typed reaches the view model.
Item {
    id: host
    width: 320
    height: 600

    Component {
        id: sectionComponent
        SyncSettingsSection { width: host.width }
    }

    TestCase {
        name: "SyncSettingsSection"
        when: windowShown

        function test_signInFormIsWalkedWithTheKeyboard() {
            const section = createTemporaryObject(sectionComponent, host)
            const order = ["syncServerField", "syncUserField", "syncPasswordField", "syncSignInButton"]
            const names = ["Server address", "User name", "Password", "Sign In"]
            const server = findChild(section, order[0])
            server.forceActiveFocus()
            keyClick("c")
            compare(section.viewModel.server, "c")
            for (let i = 1; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                const item = findChild(section, order[i])
                verify(item.activeFocus, order[i] + " has the focus")
                compare(item.Accessible.name, names[i])
            }
            compare(server.Accessible.name, names[0])
        }
    }
}

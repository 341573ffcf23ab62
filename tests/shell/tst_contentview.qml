import QtQuick
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 844

    Component {
        id: contentViewComponent
        ContentView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ContentView"
        when: windowShown

        function cleanup() {
            testDefaults.remove("launchContactId")
            testDelegate.clearContactId()
        }

        function test_menuOpensFromTheMenuButtonAndClosesFromTheDimming() {
            const view = createTemporaryObject(contentViewComponent, host)
            const menu = findChild(view, "sideMenu")
            const dimming = findChild(view, "menuDimming")
            verify(!view.isShowingMenu)
            verify(!menu.visible)

            mouseClick(findChild(view, "menuButton"))
            verify(view.isShowingMenu)
            tryCompare(menu, "x", 0)
            tryCompare(dimming, "opacity", 0.1)

            // A tap on the dimmed group list, right of the menu, closes it.
            mouseClick(view, 360, 400)
            verify(!view.isShowingMenu)
            tryCompare(menu, "visible", false)
            tryCompare(dimming, "visible", false)
        }

        function test_tapInsideTheMenuKeepsItOpen() {
            const view = createTemporaryObject(contentViewComponent, host)
            view.isShowingMenu = true
            const menu = findChild(view, "sideMenu")
            tryCompare(menu, "x", 0)
            // Beside the heading, where no row is.
            mouseClick(view, menu.width - 20, 12)
            verify(view.isShowingMenu)
        }

        function test_launchContactIdIsTakenOnAppearance() {
            testDefaults.setString("launchContactId", "0e2b5c3a-9f1d-4c8e-b7a6-5d4c3b2a1f00")
            createTemporaryObject(contentViewComponent, host)
            compare(testDelegate.contactIdText, "0E2B5C3A-9F1D-4C8E-B7A6-5D4C3B2A1F00")
            verify(!testDefaults.contains("launchContactId"))
            compare(testApp.rootContent, Kithbook_2App.FriendProfile)
        }
    }
}

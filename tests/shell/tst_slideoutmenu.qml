import QtQuick
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 844

    Component {
        id: contentViewComponent
        ContentView { anchors.fill: parent }
    }

    SheetHost { id: sheetHost }
    HandOffAlert { id: handOffAlert }

    SignalSpy {
        id: settingsRequests
        target: Navigation
        signalName: "settingsRequested"
    }

    TestCase {
        name: "SlideOutMenu"
        when: windowShown

        function init() {
            testStore.reset()
            settingsRequests.clear()
            testHandOffs.clear()
            testHandOffs.takenSchemes = []
            handOffAlert.close()
            tryVerify(() => !handOffAlert.visible)
        }

        function cleanup() {
            sheetHost.closeAll()
            tryCompare(sheetHost, "shown", false)
        }

        // The content view with its menu open, and the menu.
        function openMenu() {
            const view = createTemporaryObject(contentViewComponent, host)
            view.isShowingMenu = true
            tryCompare(findChild(view, "sideMenu"), "x", 0)
            const menu = findChild(view, "slideOutMenu")
            verify(menu)
            return [view, menu]
        }

        function test_rowsInOrder() {
            const [view, menu] = openMenu()
            const names = ["searchFriendsRow", "upcomingBirthdaysRow", "rateRow", "feedbackRow", "shareRow", "settingsRow"]
            const texts = ["Search friends", "Upcoming birthdays", "Rate this app", "Feedback & suggestions",
                           "Share this app", "Settings"]
            let previousY = -1
            for (let i = 0; i < names.length; ++i) {
                const row = findChild(menu, names[i])
                compare(row.text, texts[i])
                const y = row.mapToItem(menu, 0, 0).y
                verify(y > previousY, names[i])
                previousY = y
            }
        }

        function test_searchFromTheMenuAndBackLeavesTheMenuOpen() {
            const [view, menu] = openMenu()
            mouseClick(findChild(menu, "searchFriendsRow"))
            tryCompare(sheetHost, "opened", true)
            compare(sheetHost.current.objectName, "searchView")
            mouseClick(findChild(sheetHost.current, "cancelButton"))
            tryCompare(sheetHost, "shown", false)
            verify(view.isShowingMenu)
            verify(findChild(view, "sideMenu").visible)

            mouseClick(findChild(menu, "upcomingBirthdaysRow"))
            tryCompare(sheetHost, "opened", true)
            compare(sheetHost.current.objectName, "upcomingBirthdaysView")
            mouseClick(findChild(sheetHost.current, "cancelButton"))
            tryCompare(sheetHost, "shown", false)
            verify(view.isShowingMenu)
        }

        function test_swipes_data() {
            return [
                {tag: "short swipe to the leading edge", dx: -14, dy: 0, closes: true},
                {tag: "long swipe to the leading edge", dx: -150, dy: 10, closes: true},
                {tag: "swipe to the trailing edge", dx: 60, dy: 0, closes: false},
                {tag: "vertical", dx: 0, dy: 120, closes: false},
            ]
        }

        function test_swipes(data) {
            const [view, menu] = openMenu()
            mouseDrag(menu, 200, 600, data.dx, data.dy)
            compare(view.isShowingMenu, !data.closes)
            if (data.closes)
                tryCompare(findChild(view, "sideMenu"), "visible", false)
        }

        // While swiped the menu follows the finger; let go towards the trailing edge it
        // slides back open, towards the leading edge on out.
        function test_menuFollowsTheFinger() {
            const [view, menu] = openMenu()
            const side = findChild(view, "sideMenu")
            // Positions in the content view, which stays put while the menu moves.
            mousePress(view, 250, 600)
            for (let dx = -10; dx >= -120; dx -= 10)
                mouseMove(view, 250 + dx, 600, 10)
            verify(side.x <= -100 && side.x >= -120, side.x)
            verify(view.isShowingMenu)
            // Back past where it started, slowly, and let go: open again.
            for (let dx = -110; dx <= 20; dx += 10)
                mouseMove(view, 250 + dx, 600, 10)
            compare(side.x, 0)
            wait(300)
            mouseRelease(view, 270, 600)
            verify(view.isShowingMenu)
            wait(300)
            compare(side.x, 0)
        }

        function test_shareOffersExactlyTheStorePage() {
            testSettings.storePageAddress = "https://apps.example.org/kithbook?id=1&from=menu"
            const [view, menu] = openMenu()
            mouseClick(findChild(menu, "shareRow"))
            const share = findChild(menu, "shareSheet")
            tryCompare(share, "opened", true)
            compare(share.items, ["https://apps.example.org/kithbook?id=1&from=menu"])
            mouseClick(findChild(share.contentItem, "shareDoneButton"))
            tryCompare(share, "visible", false)
            verify(view.isShowingMenu)
            testDefaults.remove("storePageAddress")
        }

        function test_linksGoToTheBrowserOrSayThereIsNone_data() {
            return [
                {tag: "rate", row: "rateRow", address: "https://apps.example.org/kithbook?id=1&from=menu"},
                {tag: "feedback", row: "feedbackRow", address: "https://kithbook.app/feedback"},
            ]
        }

        function test_linksGoToTheBrowserOrSayThereIsNone(data) {
            testSettings.storePageAddress = "https://apps.example.org/kithbook?id=1&from=menu"
            const [view, menu] = openMenu()
            testHandOffs.takenSchemes = ["https"]
            mouseClick(findChild(menu, data.row))
            compare(testHandOffs.opened(), [data.address])
            verify(!handOffAlert.visible)

            testHandOffs.takenSchemes = []
            mouseClick(findChild(menu, data.row))
            tryCompare(handOffAlert, "opened", true)
            compare(findChild(handOffAlert, "handOffMessage").text, "No app on this device can open web pages.")
            verify(view.isShowingMenu)
            testDefaults.remove("storePageAddress")
        }

        function test_shareByMailHandsOffTheLinkOrSaysThereIsNoMailApp() {
            const [view, menu] = openMenu()
            mouseClick(findChild(menu, "shareRow"))
            const share = findChild(menu, "shareSheet")
            tryCompare(share, "opened", true)
            testHandOffs.takenSchemes = ["mailto"]
            mouseClick(findChild(share.contentItem, "sendByMailRow"))
            tryCompare(share, "visible", false)
            compare(testHandOffs.opened(), ["mailto:?subject=Kithbook&body=https%3A%2F%2Fkithbook.app%2F"])
            verify(!handOffAlert.visible)

            testHandOffs.takenSchemes = []
            mouseClick(findChild(menu, "shareRow"))
            tryCompare(share, "opened", true)
            mouseClick(findChild(share.contentItem, "sendByMailRow"))
            tryCompare(handOffAlert, "opened", true)
            compare(findChild(handOffAlert, "handOffMessage").text, "No app on this device can send e-mail.")
            verify(view.isShowingMenu)
        }

        function test_settingsRowAsksForTheSettingsPage() {
            const [view, menu] = openMenu()
            mouseClick(findChild(menu, "settingsRow"))
            compare(settingsRequests.count, 1)
        }

        function test_aPageOpenedFromTheMenuClosesIt() {
            const [view, menu] = openMenu()
            view.navigationStack.push(pageComponent)
            verify(!view.isShowingMenu)
        }

        function test_homeScreenButtonsOpenTheSheets() {
            testStore.addGroup("Family", "Red", 0)
            const view = createTemporaryObject(contentViewComponent, host)
            const list = findChild(view, "groupListView")
            list.viewModel.fetchGroups()
            const search = findChild(view, "searchButton")
            tryCompare(search, "visible", true)
            mouseClick(search)
            tryCompare(sheetHost, "opened", true)
            compare(sheetHost.current.objectName, "searchView")
            mouseClick(findChild(sheetHost.current, "cancelButton"))
            tryCompare(sheetHost, "shown", false)

            mouseClick(findChild(view, "birthdaysButton"))
            tryCompare(sheetHost, "opened", true)
            compare(sheetHost.current.objectName, "upcomingBirthdaysView")
        }
    }

    Component {
        id: pageComponent
        Item {}
    }
}

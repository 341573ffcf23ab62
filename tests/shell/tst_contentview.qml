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
    Component {
        id: withSheetsComponent
        Item {
            anchors.fill: parent
            property alias content: content
            property alias sheetHost: sheetHost
            ContentView { id: content; anchors.fill: parent }
            SheetHost { id: sheetHost }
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

        // Back on a profile leads to where it was opened: the search with what was typed,
        // the birthdays, or the page below for a friend opened from a group.
        function test_backFromAProfileLeadsWhereItWasOpened_data() {
            return [
                { tag: "search", open: () => Navigation.showSearch(), list: "searchResults", typed: "An" },
                { tag: "upcoming birthdays", open: () => Navigation.showUpcomingBirthdays(), list: "birthdayList" },
                { tag: "a group", open: null, list: "" },
            ]
        }
        function test_backFromAProfileLeadsWhereItWasOpened(data) {
            testStore.reset()
            const anna = testStore.addFriendNamed("Anna", new Date(1990, 5, 14))
            const app = createTemporaryObject(withSheetsComponent, host)
            const stack = app.content.navigationStack
            let sheet = null
            if (data.open) {
                data.open()
                tryVerify(() => app.sheetHost.opened)
                sheet = app.sheetHost.current
                if (data.typed) {
                    mouseClick(findChild(sheet, "searchField"))
                    for (const letter of data.typed)
                        keyClick(letter)
                }
                const list = findChild(sheet, data.list)
                tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).text === "Anna")
                waitForItemPolished(list)
                mouseClick(list.itemAtIndex(0))
            } else {
                Navigation.openFriend(anna)
            }
            tryCompare(stack, "depth", 2)
            tryCompare(app.sheetHost, "shown", false)
            tryVerify(() => !stack.busy)

            mouseClick(findChild(stack.currentItem, "leadingButton"))
            tryCompare(stack, "depth", 1)
            if (sheet) {
                tryVerify(() => app.sheetHost.opened)
                verify(app.sheetHost.current === sheet)
                if (data.typed)
                    compare(sheet.viewModel.searchText, data.typed)
            } else {
                wait(50)
                verify(!app.sheetHost.shown)
            }
            Navigation.dismissSheet()
            tryCompare(app.sheetHost, "shown", false)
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

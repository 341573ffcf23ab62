import QtQuick
import QtTest
import Kithbook

// From a fresh settings file: the walkthrough, then the group list, the menu, search and
// birthdays, each ending at a friend's profile, as a person taps through them.
Item {
    id: host
    width: 390
    height: 844

    Component {
        id: mainComponent
        Main { width: 390; height: 844 }
    }

    SignalSpy {
        id: friendRequests
        target: Navigation
        signalName: "friendRequested"
    }

    TestCase {
        name: "FirstLaunchJourney"
        when: windowShown

        function cleanup() {
            testDefaults.remove("onboardingShown")
            testApp.showOnboarding = false
        }

        function settledPage(pages) {
            tryVerify(() => Math.abs(pages.currentItem.mapToItem(pages, 0, 0).x) < 0.5)
            return pages.currentItem
        }

        function openSheetRowTo(window, rowName, listName, expected) {
            const before = friendRequests.count
            // The menu's rows may still be on their way in a slow (sanitized) run.
            tryVerify(() => findChild(window, rowName) !== null)
            mouseClick(findChild(window, rowName))
            const sheetHost = findChild(window, "sheetHost")
            tryCompare(sheetHost, "opened", true)
            const list = findChild(sheetHost.current, listName)
            tryVerify(() => list.itemAtIndex(0) !== null)
            mouseClick(list.itemAtIndex(0))
            compare(friendRequests.count, before + 1)
            compare(friendRequests.signalArguments[before][0], expected)
            tryCompare(sheetHost, "shown", false)
        }

        function test_walkthroughMenuSearchBirthdays() {
            testStore.reset()
            testDefaults.remove("onboardingShown")
            testStore.addGroup("Family", "Red", 0)
            const anna = testStore.addFriendNamed("Anna", new Date(1990, 5, 5))
            testStore.addFriendNamed("Bob", new Date(NaN))

            const window = createTemporaryObject(mainComponent, host)
            compare(testApp.rootContent, Kithbook_2App.Onboarding)
            const pages = findChild(window, "onboardingPages")
            verify(pages)
            mouseClick(findChild(settledPage(pages), "continueButton"))
            tryCompare(pages, "currentIndex", 1)
            mouseClick(findChild(settledPage(pages), "continueButton"))
            tryCompare(pages, "currentIndex", 2)
            mouseClick(findChild(settledPage(pages), "getStartedButton"))
            compare(testApp.rootContent, Kithbook_2App.GroupList)
            verify(testSettings.onboardingShown)

            const contentView = findChild(window, "contentView")
            tryVerify(() => contentView !== null)
            mouseClick(findChild(contentView, "menuButton"))
            tryCompare(findChild(contentView, "sideMenu"), "x", 0)
            openSheetRowTo(window, "searchFriendsRow", "searchResults", anna)
            openSheetRowTo(window, "upcomingBirthdaysRow", "birthdayList", anna)
        }
    }
}

import QtQuick
import QtTest
import Kithbook

// What the program's window shows at start-up: the walkthrough on a first launch, the
// group list afterwards, and the profile of a friend whose reminder was tapped while
// Kithbook was closed, with "Done" leading back to the group list.
Item {
    id: host
    width: 390
    height: 844

    Component {
        id: mainComponent
        Main { width: 390; height: 844 }
    }

    TestCase {
        name: "MainWindow"
        when: windowShown

        readonly property var screens: ["onboardingView", "contentView", "contactProfileViewWrapper"]

        function cleanup() {
            testDefaults.remove("onboardingShown")
            testDefaults.remove("launchContactId")
            testDelegate.clearContactId()
            testApp.showOnboarding = false
        }

        // The one root screen the window holds, after checking the others are gone.
        function shownScreen(window, expected) {
            tryVerify(() => findChild(window, expected) !== null, 5000, expected + " is shown")
            // A screen the window replaced is deleted on the next pass of the event loop.
            for (const name of screens) {
                if (name !== expected)
                    tryVerify(() => findChild(window, name) === null, 1000, name + " is not in the window")
            }
            const screen = findChild(window, expected)
            verify(screen.visible)
            compare(screen.width, window.width)
            compare(screen.height, window.height)
            return screen
        }

        function launch(walkthroughDone, launchId) {
            if (walkthroughDone)
                testDefaults.setBool("onboardingShown", true)
            if (launchId !== "")
                testDefaults.setString("launchContactId", launchId)
            return createTemporaryObject(mainComponent, host)
        }

        function test_startScreen_data() {
            return [
                { tag: "first launch", walkthroughDone: false, launchWithAnna: false, expected: "onboardingView" },
                { tag: "later launch", walkthroughDone: true, launchWithAnna: false, expected: "contentView" },
                { tag: "reminder tapped while closed", walkthroughDone: true, launchWithAnna: true,
                  expected: "contactProfileViewWrapper" },
            ]
        }

        function test_startScreen(data) {
            testStore.reset()
            const anna = testStore.addFriendNamed("Anna", new Date(1990, 5, 5))
            const window = launch(data.walkthroughDone, data.launchWithAnna ? anna.idText : "")
            const screen = shownScreen(window, data.expected)
            if (data.expected === "contactProfileViewWrapper")
                tryCompare(findChild(screen, "profileName"), "text", "Anna")
            if (data.expected === "contentView")
                verify(findChild(screen, "groupListView").visible)
        }

        function test_doneOnTheTappedProfileShowsTheGroupList() {
            testStore.reset()
            const anna = testStore.addFriendNamed("Anna", new Date(1990, 5, 5))
            const window = launch(true, anna.idText)
            const profile = shownScreen(window, "contactProfileViewWrapper")
            const done = findChild(profile, "leadingButton")
            tryVerify(() => done !== null && done.visible)
            mouseClick(done)
            shownScreen(window, "contentView")
            // The identifier was taken once: the group list stays.
            verify(!testDefaults.contains("launchContactId"))
            compare(testApp.rootContent, Kithbook_2App.GroupList)
        }

        function test_deletedFriendsReminderSaysSoAndLeadsBack() {
            testStore.reset()
            const window = launch(true, "0e2b5c3a-9f1d-4c8e-b7a6-5d4c3b2a1f00")
            const profile = shownScreen(window, "contactProfileViewWrapper")
            const missing = findChild(profile, "missingFriend")
            tryVerify(() => missing.visible)
            compare(findChild(profile, "contactProfileView"), null)
            mouseClick(findChild(profile, "doneButton"))
            shownScreen(window, "contentView")
        }
    }
}

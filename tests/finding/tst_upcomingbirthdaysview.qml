import QtQuick
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 844

    Component {
        id: birthdaysComponent
        UpcomingBirthdaysView { anchors.fill: parent }
    }

    SignalSpy {
        id: friendRequests
        target: Navigation
        signalName: "friendRequested"
    }

    TestCase {
        name: "UpcomingBirthdaysView"
        when: windowShown

        function init() {
            testStore.reset()
            friendRequests.clear()
        }

        function test_onlyFriendsWithABirthdayWithTheirDateBlock() {
            testStore.addFriendNamed("No birthday", new Date(NaN))
            const cleo = testStore.addFriendNamed("Cleo", new Date(1990, 5, 5))
            const view = createTemporaryObject(birthdaysComponent, host)
            const list = findChild(view, "birthdayList")
            tryCompare(list, "count", 1)
            verify(!findChild(view, "noBirthdays").visible)
            tryVerify(() => list.itemAtIndex(0) !== null)
            const row = list.itemAtIndex(0)
            compare(row.text, "Cleo")
            compare(findChild(row, "birthdayMonth").text, "Jun")
            compare(findChild(row, "birthdayDay").text, "5")

            mouseClick(row)
            compare(friendRequests.count, 1)
            compare(friendRequests.signalArguments[0][0], cleo)
            compare(friendRequests.signalArguments[0][1], true)
        }

        function test_emptyListKeepsTitleAndCancel() {
            testStore.addFriendNamed("Anna", new Date(NaN))
            const view = createTemporaryObject(birthdaysComponent, host)
            compare(findChild(view, "birthdayList").count, 0)
            verify(findChild(view, "noBirthdays").visible)
            const cancel = findChild(view, "cancelButton")
            verify(cancel.visible)
            const dismissed = createTemporaryObject(spyComponent, host, {target: view, signalName: "dismissed"})
            mouseClick(cancel)
            compare(dismissed.count, 1)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}

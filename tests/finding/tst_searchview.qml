import QtQuick
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 844

    Component {
        id: searchComponent
        SearchView { anchors.fill: parent }
    }

    SignalSpy {
        id: friendRequests
        target: Navigation
        signalName: "friendRequested"
    }

    TestCase {
        name: "SearchView"
        when: windowShown

        function init() {
            testStore.reset()
            friendRequests.clear()
        }

        function openSearch() {
            const view = createTemporaryObject(searchComponent, host)
            waitForRendering(view)
            return view
        }

        function type(view, text) {
            const field = findChild(view, "searchField")
            mouseClick(field)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function shownNames(view) {
            const list = findChild(view, "searchResults")
            const names = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, 0)
                names.push(list.itemAtIndex(i).text)
            }
            return names
        }

        function test_typingMatchesAsYouGo() {
            for (const name of ["Joanna", "Annette", "Bob", "Anna"])
                testStore.addFriendNamed(name, new Date(NaN))
            const view = openSearch()
            compare(shownNames(view), ["Anna", "Annette", "Bob", "Joanna"])
            type(view, "Ann")
            compare(view.viewModel.searchText, "Ann")
            compare(shownNames(view), ["Anna", "Annette"])
            // Added elsewhere while the sheet is open: matched at once.
            testStore.addFriendNamed("Annabel", new Date(NaN))
            tryCompare(findChild(view, "searchResults"), "count", 3)
            compare(shownNames(view), ["Anna", "Annabel", "Annette"])

            mouseClick(findChild(view, "clearSearchButton"))
            compare(view.viewModel.searchText, "")
            compare(findChild(view, "searchResults").count, 5)
        }

        function test_noMatchSaysSo() {
            testStore.addFriendNamed("Anna", new Date(NaN))
            const view = openSearch()
            const noResults = findChild(view, "noResults")
            verify(!noResults.visible)
            type(view, "ann")
            verify(noResults.visible)
            compare(noResults.text, "No friends match “ann”")
        }

        // The profile is asked for as one opened from a sheet, which the sheet host puts
        // aside rather than closing, so that Back comes back here.
        function test_rowOpensTheProfileFromTheSheet() {
            testStore.addFriendNamed("Bob", new Date(NaN))
            const anna = testStore.addFriendNamed("Anna", new Date(NaN))
            const view = openSearch()
            const dismissed = createTemporaryObject(spyComponent, host, {target: view, signalName: "dismissed"})
            mouseClick(findChild(view, "searchResults").itemAtIndex(0))
            compare(friendRequests.count, 1)
            compare(friendRequests.signalArguments[0][0], anna)
            compare(friendRequests.signalArguments[0][1], true)
            compare(dismissed.count, 0)
        }

        function test_editModeDeletesTheRowsFriend() {
            for (const name of ["Anna", "Annette", "Bob"])
                testStore.addFriendNamed(name, new Date(NaN))
            const view = openSearch()
            type(view, "Ann")
            mouseClick(findChild(view, "trailingButton"))
            verify(view.editing)
            const list = findChild(view, "searchResults")
            const second = list.itemAtIndex(1)
            mouseClick(second, 38, second.height / 2) // its delete button
            tryCompare(list, "count", 1)
            compare(shownNames(view), ["Anna"])
            // Tapping a row in edit mode opens nothing.
            mouseClick(list.itemAtIndex(0), list.width / 2, 20)
            compare(friendRequests.count, 0)
        }

        function test_failedDeleteSaysWhy() {
            testStore.addFriendNamed("Anna", new Date(NaN))
            const view = openSearch()
            type(view, "Anna")
            mouseClick(findChild(view, "trailingButton"))
            const list = findChild(view, "searchResults")
            testStore.setLocked(true)
            mouseClick(list.itemAtIndex(0), 38, list.itemAtIndex(0).height / 2)
            const alert = findChild(view, "saveErrorAlert")
            verify(alert)
            tryCompare(alert, "opened", true)
            compare(alert.title, "Couldn't delete")
            verify(alert.contentChildren[0].text.length > 0)
            testStore.setLocked(false)
            alert.accept()
            tryCompare(alert, "visible", false)
        }

        function test_cancelCloses() {
            const view = openSearch()
            const dismissed = createTemporaryObject(spyComponent, host, {target: view, signalName: "dismissed"})
            mouseClick(findChild(view, "cancelButton"))
            compare(dismissed.count, 1)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}

import QtQuick
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 844

    Component {
        id: listComponent
        GroupListView {
            anchors.fill: parent
        }
    }

    // Plain text dragged over the list by something that is not the app's drag card.
    Component {
        id: foreignTextComponent
        Rectangle {
            width: 40
            height: 20
            color: "orange"
            Drag.dragType: Drag.Internal
            Drag.keys: ["text/plain"]
            Drag.mimeData: { "text/plain": "hello" }
            Drag.hotSpot.x: 20
            Drag.hotSpot.y: 10
        }
    }

    // Where the app shows the sheets that screens ask for.
    SheetHost { id: sheetHost }

    SignalSpy { id: searchRequests; target: Navigation; signalName: "searchRequested" }
    SignalSpy { id: birthdayRequests; target: Navigation; signalName: "upcomingBirthdaysRequested" }
    SignalSpy { id: groupRequests; target: Navigation; signalName: "groupRequested" }

    TestCase {
        name: "GroupListView"
        when: windowShown

        function init() {
            testStore.reset()
            testDefaults.remove("sortOrderPreference")
        }

        function rowNames(view) {
            const names = []
            const model = view.viewModel.groupList
            for (let i = 0; i < model.count; ++i)
                names.push(model.recordAt(i).name)
            return names
        }

        function rowAt(list, index) {
            list.positionViewAtIndex(index, ListView.Contain)
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index)
        }

        function test_emptyStateGivesWayToTheFirstGroup() {
            const view = createTemporaryObject(listComponent, host)
            verify(findChild(view, "addGroupCallout").visible)
            verify(findChild(view, "emptyExplanation").visible)
            verify(!findChild(view, "bottomBar").visible)

            testStore.addGroup("Family", "Teal", 0)
            tryCompare(view.viewModel.groupList, "count", 1)
            verify(!findChild(view, "addGroupCallout").visible)
            verify(!findChild(view, "emptyExplanation").visible)
            verify(findChild(view, "bottomBar").visible)
        }

        function test_buttonsAskForTheirScreens() {
            testStore.addGroup("Family", "", 0)
            const view = createTemporaryObject(listComponent, host)
            mouseClick(findChild(view, "addGroupButton"))
            tryCompare(sheetHost, "opened", true)
            compare(sheetHost.current.viewTitle, "Add Group")
            mouseClick(findChild(sheetHost.current, "cancelButton"))
            tryCompare(sheetHost, "shown", false)
            compare(testStore.groupCount(), 1)
            searchRequests.clear()
            mouseClick(findChild(view, "searchButton"))
            compare(searchRequests.count, 1)
            birthdayRequests.clear()
            mouseClick(findChild(view, "birthdaysButton"))
            compare(birthdayRequests.count, 1)
            groupRequests.clear()
            mouseClick(rowAt(findChild(view, "groupList"), 0))
            compare(groupRequests.count, 1)
            compare(groupRequests.signalArguments[0][0].name, "Family")
            let toggles = 0
            view.menuToggled.connect(() => ++toggles)
            mouseClick(findChild(view, "menuButton"))
            compare(toggles, 1)
        }

        function test_swipeDeletesARow() {
            testStore.addGroup("Alpha", "Red", 0)
            testStore.addGroup("Beta", "Blue", 1)
            const view = createTemporaryObject(listComponent, host)
            const list = findChild(view, "groupList")
            tryCompare(list, "count", 2)
            const row = rowAt(list, 0)
            mouseDrag(row, row.width - 20, row.height / 2, -200, 0)
            tryCompare(row.swipe, "complete", true)
            const deleteAction = row.swipe.rightItem
            mouseClick(deleteAction)
            tryCompare(list, "count", 1)
            compare(rowNames(view), ["Beta"])
            compare(testStore.groupCount(), 1)
        }

        function test_editModeDeletesAndMoves() {
            testStore.addGroup("A", "", 0)
            testStore.addGroup("B", "", 1)
            testStore.addGroup("C", "", 2)
            const view = createTemporaryObject(listComponent, host)
            const list = findChild(view, "groupList")
            mouseClick(findChild(view, "editButton"))
            verify(view.editing)

            // Move C above A with its handle.
            const handle = findChild(rowAt(list, 2), "moveHandle")
            verify(handle.visible)
            const start = handle.mapToItem(view, handle.width / 2, handle.height / 2)
            const target = rowAt(list, 0).mapToItem(view, 0, 10)
            mousePress(view, start.x, start.y)
            for (let step = 1; step <= 10; ++step)
                mouseMove(view, start.x, start.y + (target.y - start.y) * step / 10, 10)
            mouseRelease(view, start.x, target.y)
            tryCompare(view.viewModel.groupList, "count", 3)
            tryVerify(() => rowNames(view).join() === "C,A,B")
            compare(testDefaults.stringOrEmpty("sortOrderPreference"), "custom")
        }

        // A group held by its handle at the list's bottom edge scrolls the list to its end,
        // and let go there it goes last; held at the top it scrolls back to the start.
        function test_holdingAGroupAtTheEdgeScrollsTheList() {
            for (let i = 0; i < 20; ++i)
                testStore.addGroup("Group " + i, "", i)
            const view = createTemporaryObject(listComponent, host)
            const list = findChild(view, "groupList")
            tryCompare(list, "count", 20)
            mouseClick(findChild(view, "editButton"))
            const handle = findChild(rowAt(list, 0), "moveHandle")
            const start = handle.mapToItem(view, handle.width / 2, handle.height / 2)
            const bottom = list.mapToItem(view, 0, list.height - 4).y
            mousePress(view, start.x, start.y)
            for (let step = 1; step <= 10; ++step)
                mouseMove(view, start.x, start.y + (bottom - start.y) * step / 10, 10)
            tryCompare(list, "atYEnd", true, 5000)

            const top = list.mapToItem(view, 0, 4).y
            for (let step = 1; step <= 10; ++step)
                mouseMove(view, start.x, bottom + (top - bottom) * step / 10, 10)
            tryCompare(list, "atYBeginning", true, 5000)
            mouseMove(view, start.x, bottom, 10)
            tryCompare(list, "atYEnd", true, 5000)
            mouseRelease(view, start.x, bottom)
            tryVerify(() => rowNames(view)[19] === "Group 0")
        }

        function test_longPressDragDropsOntoAnotherCard() {
            testStore.addGroup("A", "", 0)
            testStore.addGroup("B", "", 1)
            testStore.addGroup("C", "", 2)
            const view = createTemporaryObject(listComponent, host)
            const list = findChild(view, "groupList")
            tryCompare(list, "count", 3)
            const first = rowAt(list, 0)
            const start = first.mapToItem(view, first.width / 2, first.height / 2)
            const third = rowAt(list, 2)
            const end = third.mapToItem(view, third.width / 2, third.height / 2)
            mousePress(view, start.x, start.y)
            wait(900) // long press picks the card up
            verify(view.viewModel.draggedGroup !== null)
            for (let step = 1; step <= 10; ++step)
                mouseMove(view, start.x, start.y + (end.y - start.y) * step / 10, 10)
            mouseRelease(view, end.x, end.y)
            tryVerify(() => rowNames(view).join() === "B,A,C")
            compare(view.viewModel.draggedGroup, null)
        }

        // Text from elsewhere crossing the first row on its way to the third, then dropped
        // there or let go without a drop: no move, no custom order, nothing left recorded, and
        // the next long press moves the card pressed.
        function test_textFromElsewhereChangesNothing_data() {
            return [{ tag: "dropped", drop: true }, { tag: "cancelled", drop: false }]
        }
        function test_textFromElsewhereChangesNothing(data) {
            testStore.addGroup("A", "", 0)
            testStore.addGroup("B", "", 1)
            testStore.addGroup("C", "", 2)
            const view = createTemporaryObject(listComponent, host)
            const list = findChild(view, "groupList")
            tryCompare(list, "count", 3)
            const first = rowAt(list, 0)
            const third = rowAt(list, 2)
            const text = createTemporaryObject(foreignTextComponent, view)
            const over = (row) => {
                const centre = row.mapToItem(view, row.width / 2, row.height / 2)
                text.x = centre.x - 20
                text.y = centre.y - 10
            }
            over(first)
            text.Drag.active = true
            over(third)
            if (data.drop)
                text.Drag.drop()
            text.Drag.active = false
            wait(50)
            compare(rowNames(view).join(), "A,B,C")
            compare(view.viewModel.draggedGroup, null)
            compare(first.opacity, 1)
            verify(!testDefaults.contains("sortOrderPreference"))

            const second = rowAt(list, 1)
            const start = second.mapToItem(view, second.width / 2, second.height / 2)
            mousePress(view, start.x, start.y)
            wait(900)
            compare(view.viewModel.draggedGroup.name, "B")
            mouseRelease(view, start.x, start.y)
        }
    }
}

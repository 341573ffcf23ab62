import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook
import Kithbook as Kithbook

Item {
    id: host
    width: 390
    height: 844

    Component {
        id: pageComponent
        StackView {
            anchors.fill: parent
            property alias page: detail
            initialItem: GroupDetailView { id: detail; group: host.group }
        }
    }
    property GroupEntity group: null

    SheetHost { id: sheetHost }

    Component {
        id: dismissedSpy
        SignalSpy { signalName: "dismissed" }
    }
    SignalSpy { id: friendRequests; target: Navigation; signalName: "friendRequested" }
    SignalSpy { id: addRequests; target: Navigation; signalName: "addFriendRequested" }

    TestCase {
        name: "GroupDetailView"
        when: windowShown

        function init() {
            testStore.reset()
            testHandOffs.clear()
            friendRequests.clear()
            addRequests.clear()
            host.group = testStore.addGroup("Climbers", "Teal", 0)
            tryVerify(() => sheetHost.current === null)
        }

        function memberRow(page, index) {
            const list = findChild(page, "memberList")
            list.positionViewAtIndex(index, ListView.Contain)
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index)
        }

        function test_emptyGroupShowsTheHintOnly() {
            const page = createTemporaryObject(pageComponent, host).page
            verify(findChild(page, "addFriendHint").visible)
            verify(!findChild(page, "memberList").visible)
            verify(!findChild(page, "editMembersButton").visible)
            verify(!findChild(page, "groupActionRow").visible)
            compare(findChild(page, "groupName").text, "Climbers")

            mouseClick(findChild(page, "addFriendButton"))
            compare(addRequests.count, 1)
            compare(addRequests.signalArguments[0][0], host.group)

            // The friend the editor saves shows up at once.
            testStore.addFriend(host.group, "Anna")
            tryCompare(page.viewModel.members, "count", 1)
            verify(!findChild(page, "addFriendHint").visible)
            verify(findChild(page, "memberList").visible)
            verify(!findChild(page, "groupActionRow").visible) // one member: no row
        }

        function test_rowShowsNameNicknameAndFamilyAndOpensTheProfile() {
            const anna = testStore.addFriend(host.group, "Anna")
            anna.nickname = "Annie"
            anna.kids = "Mia"
            testStore.save()
            const page = createTemporaryObject(pageComponent, host).page
            const row = memberRow(page, 0)
            compare(findChild(row, "memberName").text, "Anna \"Annie\"")
            compare(row.detailLines.length, 1)
            compare(row.detailLines[0].text, "Mia")
            // The row's smaller icon, red as every family line on a group page.
            const icon = findChild(row, "familyIcon_kids")
            compare(icon.name, "figure.and.child.holdinghands")
            compare(icon.width, 16)
            compare(icon.height, 18)
            verify(Qt.colorEqual(icon.color, Kithbook.Palette.paletteRed))

            anna.nickname = ""
            tryCompare(findChild(row, "memberName"), "text", "Anna")

            mouseClick(row)
            compare(friendRequests.count, 1)
            compare(friendRequests.signalArguments[0][0], anna)
        }

        function test_actionRowTextsAndEmailsTheGroup() {
            const anna = testStore.addFriend(host.group, "Anna")
            const ben = testStore.addFriend(host.group, "Ben")
            const page = createTemporaryObject(pageComponent, host).page
            const row = findChild(page, "groupActionRow")
            verify(row.visible)
            verify(!findChild(page, "messageGroupButton").visible)
            verify(!findChild(page, "emailGroupButton").visible)

            anna.phone = "+1 555"
            ben.phone = "0171"
            anna.email = "anna@x.org"
            ben.email = "ben@x.org"
            tryVerify(() => findChild(page, "emailGroupButton").visible)
            testHandOffs.takenSchemes = ["mailto", "sms"]
            mouseClick(findChild(page, "emailGroupButton"))
            compare(testHandOffs.opened(), ["mailto:anna@x.org,ben@x.org"])

            mouseClick(findChild(page, "messageGroupButton"))
            tryVerify(() => sheetHost.current !== null)
            compare(sheetHost.current.phoneNumbers, ["+1 555", "0171"])
            tryVerify(() => testHandOffs.opened().length === 2)
            compare(testHandOffs.opened()[1], "sms:+1%20555,0171")
            tryVerify(() => !sheetHost.opened) // the messaging app took it

            ben.email = "b en@x.org"
            tryVerify(() => !findChild(page, "emailGroupButton").visible)
        }

        function test_editModeDeletesAndMoves() {
            for (const name of ["Anna", "Ben", "Cleo"])
                testStore.addFriend(host.group, name)
            const page = createTemporaryObject(pageComponent, host).page
            mouseClick(findChild(page, "editMembersButton"))
            verify(page.editing)

            // The last row's handle dragged above the first.
            const last = memberRow(page, 2)
            const handle = findChild(last, "moveHandle")
            verify(handle.visible)
            const start = handle.mapToItem(page, handle.width / 2, handle.height / 2)
            const first = memberRow(page, 0)
            const top = first.mapToItem(page, 0, 5)
            mousePress(page, start.x, start.y)
            for (let step = 1; step <= 10; ++step)
                mouseMove(page, start.x, start.y + (top.y - start.y) * step / 10)
            mouseRelease(page, start.x, top.y)
            tryCompare(page.viewModel.members.recordAt(0), "name", "Cleo")
            compare(testDefaults.stringOrEmpty("contactSortOrderPreference" + host.group.uriRepresentation()), "custom")

            mouseClick(findChild(memberRow(page, 1), "deleteMemberButton"))
            tryCompare(page.viewModel.members, "count", 2)
            compare(page.viewModel.members.recordAt(1).name, "Ben")
        }

        function test_backAndDeletingTheGroupEndThePage() {
            const page = createTemporaryObject(pageComponent, host).page
            const dismissed = createTemporaryObject(dismissedSpy, host, {target: page})
            mouseClick(findChild(page, "backButton"))
            compare(dismissed.count, 1)

            testPersistence.viewContext.remove(host.group)
            verify(testStore.save())
            tryCompare(dismissed, "count", 2)
        }

        function test_editOpensTheGroupEditor() {
            const page = createTemporaryObject(pageComponent, host).page
            mouseClick(findChild(page, "editGroupButton"))
            tryVerify(() => sheetHost.current !== null)
            compare(sheetHost.current.group, host.group)
            compare(sheetHost.current.viewTitle, "Edit Group")
            sheetHost.current.dismissed()
            tryVerify(() => !sheetHost.opened)
        }
    }
}

import QtQuick
import QtTest
import Kithbook

// Every screen on the narrowest phone the window allows (320 x 568): no control or text
// lies outside the window. Lists are checked as far as they show; what scrolls is inside
// its list's bounds by construction.
Item {
    id: host
    width: 320
    height: 568

    Component {
        id: groupList
        GroupListView { anchors.fill: parent }
    }
    Component {
        id: contentView
        ContentView { anchors.fill: parent }
    }
    Component {
        id: groupPage
        GroupDetailView { anchors.fill: parent }
    }
    Component {
        id: addGroup
        AddGroupView { anchors.fill: parent }
    }
    Component {
        id: editGroup
        AddGroupView {
            anchors.fill: parent
            viewTitle: qsTr("Edit Group")
        }
    }
    Component {
        id: imagePicker
        Item {
            anchors.fill: parent
            // A popup lays out in the window's overlay.
            readonly property Item laidOut: picker.contentItem.parent
            ImagePicker { id: picker; visible: true }
        }
    }

    Component {
        id: profile
        ContactProfileView { anchors.fill: parent }
    }
    Component {
        id: friendEditor
        CreateNewMemberView { anchors.fill: parent }
    }
    Component {
        id: search
        SearchView { anchors.fill: parent }
    }
    Component {
        id: birthdays
        UpcomingBirthdaysView { anchors.fill: parent }
    }
    Component {
        id: settings
        SettingsView { anchors.fill: parent }
    }
    Component {
        id: onboarding
        OnboardingView { anchors.fill: parent }
    }
    Component {
        id: cropView
        CropView { anchors.fill: parent; image: testPictures.quadrants(1600, 1200) }
    }
    // What the profile shows when the app has map services and the friend a note.
    Component {
        id: addressMap
        MapSnapshotView { width: parent.width; height: 150; maps: testMaps.services; address: "Springfield, IL" }
    }
    Component {
        id: note
        RichTextView {
            anchors.fill: parent
            readOnly: true
            attributedText: testNotes.styledNote("Likes long walks by the river and jazz on Sundays")
        }
    }
    Component {
        id: shareSheet
        Item {
            anchors.fill: parent
            readonly property Item laidOut: sheet.contentItem.parent
            ShareSheet { id: sheet; items: ["Robert.vcf"]; visible: true }
        }
    }
    Component {
        id: contactPicker
        Item {
            anchors.fill: parent
            readonly property Item laidOut: picker.contentItem.parent
            ContactPicker { id: picker; visible: true }
        }
    }

    TestCase {
        name: "NarrowScreens"
        when: windowShown

        function init() {
            testStore.reset()
        }

        function isControl(item) { return item.padding !== undefined && item.contentItem !== undefined }
        function isText(item) { return item.elide !== undefined && item.contentWidth !== undefined }
        function isFlickable(item) { return item.contentY !== undefined && item.flicking !== undefined }

        property int checked: 0

        // The visible controls and texts under `item` that stick out of the host.
        function outside(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible || child.opacity === 0 || child.width <= 0 || child.height <= 0)
                    continue
                if (isControl(child) || isText(child)) {
                    ++checked
                    const box = child.mapToItem(host, 0, 0, child.width, child.height)
                    if (box.x < -0.5 || box.y < -0.5 || box.x + box.width > host.width + 0.5
                            || box.y + box.height > host.height + 0.5)
                        found.push((child.objectName || child.text || child) + " at " + JSON.stringify(box))
                }
                // A list's rows scroll inside it: the list itself is what must fit.
                if (!isFlickable(child))
                    outside(child, found)
            }
            return found
        }

        function overlap(a, b) {
            const boxA = a.mapToItem(host, 0, 0, a.width, a.height)
            const boxB = b.mapToItem(host, 0, 0, b.width, b.height)
            return boxA.x < boxB.x + boxB.width && boxB.x < boxA.x + boxA.width
                    && boxA.y < boxB.y + boxB.height && boxB.y < boxA.y + boxA.height
        }

        // The first launch's callout leaves the "Groups" title clear, on a narrow phone too.
        function test_calloutLeavesTheTitleClear_data() {
            return [{ tag: "320", width: 320 }, { tag: "390", width: 390 }]
        }
        function test_calloutLeavesTheTitleClear(data) {
            host.width = data.width
            const screen = createTemporaryObject(groupList, host)
            const callout = findChild(screen, "addGroupCallout")
            const title = findChild(screen, "groupsTitle")
            tryVerify(() => callout.visible)
            waitForItemPolished(screen)
            // The title's letters, not the row it sits in.
            const letters = Qt.createQmlObject("import QtQuick; Item {}", title)
            letters.width = title.contentWidth
            letters.height = title.contentHeight
            verify(!overlap(callout, letters))
            verify(callout.mapToItem(host, callout.width, 0).x <= data.width - 8)
            letters.destroy()
            host.width = 320
        }

        // The group's e-mail button keeps the page's margin from the edge.
        function test_groupActionsKeepTheMargin() {
            const group = testStore.addGroup("Climbing", "Green", 0)
            for (const name of ["Anna Berg", "Bob Meyer"]) {
                const friend = testStore.addFriend(group, name)
                friend.phone = "0171 555 01"
                friend.email = name.split(" ")[0].toLowerCase() + "@example.org"
            }
            verify(testStore.save())
            const screen = createTemporaryObject(groupPage, host, { group: group })
            const email = findChild(screen, "emailGroupButton")
            tryVerify(() => email.visible && screen.viewModel.phoneList.length === 2)
            waitForItemPolished(screen)
            const right = email.mapToItem(host, email.width - email.rightPadding, 0).x
            verify(right <= host.width - 16, right)
        }

        function test_nothingOutsideTheWindow_data() {
            return [
                { tag: "group list, empty", component: groupList, groups: 0 },
                { tag: "group list", component: groupList, groups: 12 },
                { tag: "group list, editing", component: groupList, groups: 3, editing: true },
                { tag: "content view, menu open", component: contentView, groups: 3, menu: true },
                { tag: "add group", component: addGroup, groups: 0 },
                { tag: "edit group", component: editGroup, groups: 1, editGroup: true },
                { tag: "photo picker", component: imagePicker, groups: 0 },
                { tag: "group page", component: groupPage, groups: 0, group: true },
                { tag: "profile", component: profile, groups: 0, friend: true },
                { tag: "friend editor", component: friendEditor, groups: 0 },
                { tag: "search", component: search, groups: 0 },
                { tag: "upcoming birthdays", component: birthdays, groups: 0 },
                { tag: "settings", component: settings, groups: 0 },
                { tag: "onboarding", component: onboarding, groups: 0 },
                { tag: "crop", component: cropView, groups: 0 },
                { tag: "address map", component: addressMap, groups: 0, controls: 1 },
                { tag: "note", component: note, groups: 0, controls: 1 },
                { tag: "share sheet", component: shareSheet, groups: 0 },
                { tag: "contact picker", component: contactPicker, groups: 0 },
            ]
        }

        // A friend with family, actions, cards and an address.
        function fullFriend() {
            const friend = testStore.addFriend(null, "Robert Lindqvist")
            friend.nickname = "Bob"
            friend.spouse = "Maja"
            friend.phone = "+1 555 123"
            friend.email = "bob@x.org"
            friend.birthday = new Date(1988, 11, 2)
            friend.occupation = "Boat builder"
            friend.hobbies = "Bouldering, jazz piano"
            friend.city = "Springfield"
            friend.state = "IL"
            testStore.save()
            return friend
        }

        // The screens the table lays out, gathered row by row; checked once all rows ran.
        property var laidOutTypes: ({})
        property int rowsRun: 0

        function cleanupTestCase() {
            if (rowsRun < test_nothingOutsideTheWindow_data().length)
                return // only some rows were asked for
            const missing = testScreens.screensInTheWindow().filter(type => !laidOutTypes[type])
            verify(missing.length === 0, "not laid out at 320: " + missing.join(", ") + " (add a row)")
        }
        function test_nothingOutsideTheWindow(data) {
            for (let i = 0; i < data.groups; ++i)
                testStore.addGroup("Old school friends from Hamburg " + i, "Teal", i)
            const properties = data.editGroup || data.group ? { group: testStore.addGroup("Climbing", "Green", 9) }
                             : data.friend ? { contact: fullFriend() } : {}
            const screen = createTemporaryObject(data.component, host, properties)
            verify(screen)
            if (data.editing)
                screen.editing = true
            if (data.menu)
                screen.isShowingMenu = true
            wait(400) // animations settle
            checked = 0
            const found = outside(screen.laidOut || screen, [])
            const least = data.controls || 2
            verify(checked >= least, "only " + checked + " controls found")
            verify(found.length === 0, found.join("; "))
            for (const type of testScreens.typesUnder(screen))
                laidOutTypes[type] = true
            ++rowsRun
        }
    }
}

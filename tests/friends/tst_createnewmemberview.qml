import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The friend editor as the app shows it (asked for through Navigation, in the sheet host),
// over the real store and notification centre.
Item {
    id: host
    width: 390
    height: 844

    ContentView { id: content; anchors.fill: parent }
    SheetHost { id: sheetHost }

    // The form's text rows: key, what is typed.
    readonly property var typed: [
        ["memberName", "anna lee"], ["nickname", "annie"], ["spouse", "sam"], ["kids", "tom, eva"],
        ["parents", "ruth"], ["pets", "rex"], ["memberPhone", "0171 555"], ["memberEmail", "anna@example.org"],
        ["addressLine1", "1 main st"], ["addressLine2", "flat 2"], ["city", "berlin"], ["state", "be"],
        ["postalCode", "10115"], ["country", "germany"], ["occupation", "nurse"], ["hobbies", "jazz"],
        ["giftIdeas", "records"], ["dietaryRestrictions", "vegan"]
    ]

    TestCase {
        id: testCase
        name: "CreateNewMemberView"
        when: windowShown

        function init() {
            testStore.reset()
            testNotifications.setAuthorization("notDetermined")
        }

        function cleanup() {
            for (let depth = sheetHost.depth; depth > 0; --depth)
                Navigation.dismissSheet()
            tryVerify(() => !sheetHost.shown)
        }

        function openEditor(request) {
            request()
            tryVerify(() => sheetHost.opened && sheetHost.current !== null)
            const editor = sheetHost.current
            compare(editor.objectName, "createNewMemberView")
            waitForItemPolished(editor)
            return editor
        }

        // "Photo Library" in the source chooser, then `file`'s cell in the library's grid.
        function pickFromLibrary(chooser, picker, file) {
            const path = file.toString()
            picker.libraryFolder = path.substring(0, path.lastIndexOf("/"))
            mouseClick(child(chooser.contentItem, "photoLibraryChoice"))
            tryCompare(picker, "opened", true)
            const cells = child(picker, "pictureCells")
            tryCompare(cells, "visible", true)
            const name = path.substring(path.lastIndexOf("/") + 1)
            cells.positionViewAtIndex(cells.model.rowNamed(name), GridView.Contain)
            waitForItemPolished(cells)
            mouseClick(child(cells, "cell:" + name))
            tryCompare(picker, "step", "cropping")
        }

        function child(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        // Up and Down turn the focused wheel, and what they turn to is the birthday chosen.
        function test_arrowKeysTurnTheBirthdayWheels() {
            const editor = openEditor(() => Navigation.addFriend(null))
            click(editor, "birthdayText")
            const month = child(editor, "monthWheel")
            const day = child(editor, "dayWheel")
            month.forceActiveFocus(Qt.TabFocusReason)
            const startMonth = editor.viewModel.selectedMonthIndex
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            compare(editor.viewModel.selectedMonthIndex, (startMonth + 1) % 12)
            compare(month.currentIndex, editor.viewModel.selectedMonthIndex)

            keyClick(Qt.Key_Tab)
            verify(day.activeFocus)
            const startDay = editor.viewModel.selectedDay
            keyClick(Qt.Key_Down)
            compare(editor.viewModel.selectedDay, startDay % day.count + 1)
            compare(day.currentIndex, editor.viewModel.selectedDay - 1)
        }

        // Every keep-in-touch choice is shown whole, on the narrowest phone too, within the window.
        function test_keepInTouchChoicesAreWhole_data() {
            return [{tag: "320", width: 320}, {tag: "390", width: 390}]
        }
        function test_keepInTouchChoicesAreWhole(data) {
            host.width = data.width
            const editor = openEditor(() => Navigation.addFriend(null))
            const picker = child(editor, "frequencyPicker")
            click(editor, "frequencyPicker")
            tryCompare(picker.popup, "opened", true)
            const list = picker.popup.contentItem
            for (let i = 0; i < picker.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                const choice = list.itemAtIndex(i)
                verify(choice)
                const needs = choice.contentItem.implicitWidth + choice.leftPadding + choice.rightPadding
                verify(needs <= choice.width + 0.5, choice.text + " needs " + needs + " of " + choice.width)
            }
            const left = picker.mapToItem(host, picker.popup.x, 0).x
            verify(left >= 0 && left + picker.popup.width <= host.width + 0.5, "the list is inside the window")
            picker.popup.close()
            host.width = 390
        }

        function click(item, name) {
            const target = child(item, name)
            tryCompare(target, "visible", true)
            // Rows that just came in are laid out first.
            waitForItemPolished(sheetHost.current)
            wait(20)
            // Out of sight rows are scrolled in first, as a person would.
            const scroller = findChild(sheetHost.current, "formScroller")
            if (scroller && target.mapToItem(scroller, 0, 0).y + target.height > scroller.height
                    || scroller && target.mapToItem(scroller, 0, 0).y < 0) {
                scroller.contentY = Math.max(0, Math.min(target.mapToItem(scroller.contentItem, 0, 0).y - 100,
                                                         scroller.contentHeight - scroller.height))
                waitForItemPolished(scroller)
            }
            mouseClick(target)
        }

        function type(text) {
            for (const character of text)
                keyClick(character)
        }

        // A popup, made when it is first needed.
        function popup(item, name) {
            tryVerify(() => findChild(item, name) !== null, 5000, name)
            return findChild(item, name)
        }

        function decline(editor) {
            const prompt = popup(editor, "notificationPrompt")
            tryCompare(prompt, "opened", true)
            mouseClick(child(prompt, "promptDecline"))
            tryCompare(prompt, "visible", false)
        }

        function test_newFriendEditedAndDeleted() {
            const group = testStore.addGroup("Family", "Blue", 0)
            let editor = openEditor(() => Navigation.addFriend(group))
            compare(editor.viewModel.viewTitle, "Add Friend")
            verify(!child(editor, "deleteFriendButton").visible)
            verify(!child(editor, "addressBlock").visible)

            // Every text field, typed.
            click(editor, "addAddressButton")
            tryCompare(child(editor, "addressBlock"), "visible", true)
            for (const [key, text] of host.typed) {
                click(editor, key + "Field")
                tryCompare(child(editor, key + "Field"), "activeFocus", true)
                type(text)
            }
            // The note, with a bullet list continued by Return.
            click(editor, "addNoteButton")
            tryVerify(() => findChild(editor, "noteTextArea") && findChild(editor, "noteTextArea").activeFocus)
            type("likes jazz")

            // A photo from the library, cropped to a circle.
            click(editor, "photoControl")
            const chooser = child(editor, "sourceChooser")
            tryCompare(chooser, "opened", true)
            const picker = child(editor, "imagePicker")
            pickFromLibrary(chooser, picker, testPictures.writeJpeg("anna.jpg", 800, 600, 1))
            waitForItemPolished(child(picker, "cropView"))
            mouseClick(child(picker, "cropDoneButton"))
            tryCompare(picker, "visible", false)
            verify(editor.viewModel.hasPhoto)

            // 14 June on the wheels; no notifications asked for yet, so the prompt comes.
            click(editor, "birthdayText")
            child(editor, "monthWheel").currentIndex = 5
            child(editor, "dayWheel").currentIndex = 13
            click(editor, "birthdayOk")
            decline(editor)
            compare(child(editor, "birthdayText").text, editor.viewModel.birthdayText)
            verify(child(editor, "birthdayText").text.indexOf("14") >= 0)

            // "Monthly" from the keep-in-touch menu.
            const picker2 = child(editor, "frequencyPicker")
            click(editor, "frequencyPicker")
            tryCompare(picker2.popup, "opened", true)
            const monthly = picker2.popup.contentItem.itemAtIndex(4)
            verify(monthly)
            compare(monthly.text, "Monthly")
            mouseClick(monthly)
            decline(editor)
            compare(picker2.currentText, "Monthly")

            mouseClick(child(editor, "confirmButton"))
            tryVerify(() => !sheetHost.shown)

            // The record, and its three reminders in the centre's file.
            const friends = testStore.friends()
            compare(friends.length, 1)
            const anna = friends[0]
            compare(anna.name, "anna lee")
            compare(anna.postalCode, "10115")
            compare(anna.dietaryRestrictions, "vegan")
            compare(anna.notesText, "likes jazz")
            compare(anna.reminderFrequency, 4)
            compare(anna.birthday.getMonth(), 5)
            compare(anna.birthday.getDate(), 14)
            compare(anna.birthday.getFullYear(), new Date().getFullYear())
            compare(anna.group, group)
            verify(anna.idText !== "")
            compare(testNotifications.pendingIdentifiers().length, 3)

            // Opened again: every field as stored.
            editor = openEditor(() => Navigation.editFriend(anna))
            compare(editor.viewModel.viewTitle, "Edit Friend")
            for (const [key, text] of host.typed)
                compare(child(editor, key + "Field").text, text, key)
            tryVerify(() => findChild(editor, "noteTextArea") !== null)
            compare(child(editor, "noteTextArea").text, "likes jazz")
            verify(editor.viewModel.hasPhoto)
            // The stored photo, drawn by the image provider.
            const storedPhoto = child(editor, "storedPhotoPreview")
            verify(storedPhoto.visible)
            tryCompare(storedPhoto, "status", Image.Ready)
            verify(!child(editor, "photoPreview").visible)
            compare(child(editor, "frequencyPicker").currentText, "Monthly")
            compare(child(editor, "birthdayText").text, editor.viewModel.birthdayText)

            // Deleted: the record and its reminders go.
            click(editor, "deleteFriendButton")
            const alert = child(editor, "deleteFriendAlert")
            tryCompare(alert, "opened", true)
            mouseClick(child(alert, "destructiveButton"))
            tryVerify(() => !sheetHost.shown)
            compare(testStore.friends().length, 0)
            compare(testNotifications.pendingIdentifiers().length, 0)
        }

        // The picker covers the editor's sheet: the wheel over the crop zooms the picture.
        function test_wheelOverTheCropZooms() {
            const editor = openEditor(() => Navigation.addFriend(null))
            click(editor, "photoControl")
            const chooser = child(editor, "sourceChooser")
            tryCompare(chooser, "opened", true)
            const picker = child(editor, "imagePicker")
            pickFromLibrary(chooser, picker, testPictures.writeJpeg("wide.jpg", 1200, 400, 1))
            waitForItemPolished(child(picker, "cropView"))
            const geometry = child(picker, "cropGeometry")
            const stage = child(picker, "cropStage")
            const fill = geometry.zoom
            mouseWheel(stage, stage.width / 2, stage.height / 2, 0, 120)
            fuzzyCompare(geometry.zoom, fill * 1.2, 1e-6)
            mouseClick(child(picker, "cropCancelButton"))
            tryCompare(picker, "visible", false)
        }

        function test_cancelLeavesNothing() {
            const group = testStore.addGroup("Work", "Red", 0)
            const editor = openEditor(() => Navigation.addFriend(group))
            click(editor, "memberNameField")
            type("ben")
            mouseClick(child(editor, "cancelButton"))
            tryVerify(() => !sheetHost.shown)
            compare(testStore.friends().length, 0)
        }

        function test_clearButtonEmptiesTheFieldAndTheNoteAsks() {
            const editor = openEditor(() => Navigation.addFriend(null))
            click(editor, "nicknameField")
            verify(!child(editor, "nicknameClear").visible)
            type("bo")
            tryCompare(child(editor, "nicknameClear"), "visible", true)
            mouseClick(child(editor, "nicknameClear"))
            compare(child(editor, "nicknameField").text, "")
            compare(editor.viewModel.fields.nickname, "")

            click(editor, "addNoteButton")
            tryVerify(() => findChild(editor, "noteTextArea") && findChild(editor, "noteTextArea").activeFocus)
            type("x")
            tryCompare(child(editor, "noteClear"), "visible", true)
            mouseClick(child(editor, "noteClear"))
            const alert = child(editor, "deleteNoteAlert")
            tryCompare(alert, "opened", true)
            mouseClick(child(alert, "destructiveButton"))
            tryCompare(child(editor, "noteTextArea"), "text", "")
            verify(child(editor, "noteField").viewModel.isNoteEditorVisible)
        }

        function test_declinedBeforeLeadsToTheSettings() {
            testNotifications.setAuthorization("denied")
            const editor = openEditor(() => Navigation.addFriend(null))
            click(editor, "birthdayText")
            click(editor, "birthdayOk")
            const prompt = popup(editor, "notificationPrompt")
            tryCompare(prompt, "opened", true)
            mouseClick(child(prompt, "promptOk"))
            tryCompare(editor.viewModel.prompt, "activeAlert", NotificationPrompt.ManualInstruction)
            tryCompare(prompt, "opened", true)
            verify(!child(prompt, "promptDecline").visible)
            mouseClick(child(prompt, "promptSettings"))
            // The settings go over the editor, which is still there beneath them.
            tryCompare(sheetHost, "depth", 2)
            tryVerify(() => sheetHost.opened)
            const settings = sheetHost.current
            compare(settings.objectName, "settingsView")
            const toggle = findChild(settings, "allowNotificationsSwitch")
            verify(toggle)
            tryCompare(toggle, "enabled", true)
            verify(!toggle.checked)
            mouseClick(toggle)
            tryCompare(toggle, "checked", true)
            mouseClick(findChild(settings, "settingsBack"))
            tryCompare(sheetHost, "depth", 1)
            compare(sheetHost.current, editor)
            tryVerify(() => sheetHost.opened)
            testNotifications.setAuthorization("notDetermined")
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The contact picker as the friend editor opens it ("Import from contacts"), over vCard
// files of the test's own: the list, its search and photos, picking a row into the form,
// Cancel, the messages of empty and unreadable sources, and choosing another source.
Item {
    id: host
    width: 390
    height: 844

    ContentView { id: content; anchors.fill: parent }
    SheetHost { id: sheetHost }

    // A 2 x 2 PNG.
    readonly property string pngBase64: "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg=="

    function card(lines) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines.join("\r\n") + "\r\nEND:VCARD\r\n"
    }

    TestCase {
        id: testCase
        name: "ContactPicker"
        when: windowShown

        property int fileCount: 0

        function init() {
            testStore.reset()
            testNotifications.setAuthorization("notDetermined")
            testSettings.addressBookSource = ""
        }

        function cleanup() {
            Navigation.dismissSheet()
            tryVerify(() => !sheetHost.shown)
        }

        function child(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        // A file of the test's own holding `text`; its path.
        function writeCards(text) {
            const url = testPictures.writeText("cards" + (++fileCount) + ".vcf", text)
            return decodeURIComponent(url.toString().replace(/^file:\/\//, ""))
        }

        function openEditor() {
            const group = testStore.addGroup("Family", "Blue", 0)
            Navigation.addFriend(group)
            tryVerify(() => sheetHost.opened && sheetHost.current !== null)
            const editor = sheetHost.current
            waitForItemPolished(editor)
            return editor
        }

        function openPicker(editor) {
            mouseClick(child(editor, "importContactsButton"))
            const picker = child(editor, "contactPicker")
            tryCompare(picker, "opened", true)
            tryCompare(picker.addressBook, "loading", false)
            waitForItemPolished(picker.contentItem)
            return picker
        }

        function names(list) {
            const shown = []
            for (let i = 0; i < list.count; ++i)
                shown.push(list.itemAtIndex(i).displayName)
            return shown
        }

        function decline(editor) {
            tryVerify(() => findChild(editor, "notificationPrompt") !== null, 5000, "the prompt is made")
            const prompt = findChild(editor, "notificationPrompt")
            tryCompare(prompt, "opened", true)
            mouseClick(child(prompt, "promptDecline"))
            tryCompare(prompt, "visible", false)
        }

        function sampleCards() {
            return card(["N:Lee;Anna;;;", "FN:Anna Lee", "NICKNAME:Annie", "ORG:Acme;", "TITLE:Engineer",
                         "EMAIL:anna@example.org", "EMAIL:lee@example.org", "TEL:+49 30 1234", "TEL:0171 555",
                         "ADR;TYPE=HOME:;;12 Main St\\nApt 4;Berlin;;10115;Germany", "NOTE:Climbs on Tuesdays.",
                         "BDAY:1990-04-15", "item1.X-ABRELATEDNAMES:Tom", "item1.X-ABLabel:_$!<Husband>!$_",
                         "PHOTO;ENCODING=b;TYPE=PNG:" + host.pngBase64])
                + card(["N:Novak;Bob;;;", "FN:Bob Novak", "TEL:030 999"])
                + card(["N:Meyer;Hannah;;;", "FN:Hannah Meyer"])
        }

        function test_listSearchPickAndDone() {
            testSettings.addressBookSource = writeCards(sampleCards())
            const editor = openEditor()
            const picker = openPicker(editor)
            const list = child(picker, "contactList")
            tryCompare(list, "count", 3)
            compare(names(list), ["Anna Lee", "Bob Novak", "Hannah Meyer"])
            verify(child(picker, "sourceName").text.indexOf("cards") >= 0)
            verify(!child(picker, "unreadableNotice").visible)
            // Anna's photo is decoded for her row; the others show the placeholder.
            tryCompare(findChild(list.itemAtIndex(0), "contactPhoto"), "status", Image.Ready)
            compare(findChild(list.itemAtIndex(1), "contactPhoto").status, Image.Null)

            // Typing narrows the list; what matches no name says so.
            mouseClick(child(picker, "searchField"))
            keyClick("h")
            compare(names(list), ["Hannah Meyer"])
            keyClick("x")
            tryCompare(list, "count", 0)
            verify(child(picker, "noMatches").visible)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            keyClick("a")
            keyClick("n")
            tryCompare(list, "count", 2)
            compare(names(list), ["Anna Lee", "Hannah Meyer"])

            // Anna's row: the form fills with her, and the birthday prompt comes.
            mouseClick(list.itemAtIndex(0))
            tryCompare(picker, "visible", false)
            const fields = editor.viewModel.fields
            compare(fields.memberName, "Anna Lee")
            compare(fields.memberEmail, "anna@example.org")
            compare(fields.memberPhone, "+49 30 1234")
            compare(fields.occupation, "Engineer, Acme")
            compare(fields.addressLine1, "12 Main St")
            compare(fields.addressLine2, "Apt 4")
            compare(fields.spouse, "Tom")
            verify(child(editor, "addressBlock").visible)
            verify(editor.viewModel.hasPhoto)
            compare(editor.viewModel.birthdayText, "Apr 15")
            decline(editor)

            mouseClick(child(editor, "confirmButton"))
            tryVerify(() => !sheetHost.shown)
            const friends = testStore.friends()
            compare(friends.length, 1)
            compare(friends[0].name, "Anna Lee")
            compare(friends[0].notesText, "Climbs on Tuesdays.")
            compare(friends[0].birthday.getMonth(), 3)
            compare(friends[0].birthday.getDate(), 15)
            // The birthday reminder and the one a week before are pending.
            compare(testNotifications.pendingIdentifiers().length, 2)
        }

        function test_cancelChangesNothing() {
            testSettings.addressBookSource = writeCards(sampleCards())
            const editor = openEditor()
            editor.viewModel.fields.memberName = "typed name"
            editor.viewModel.fields.spouse = "Sam"
            const picker = openPicker(editor)
            tryCompare(child(picker, "contactList"), "count", 3)
            mouseClick(child(picker, "cancelButton"))
            tryCompare(picker, "visible", false)
            compare(editor.viewModel.fields.memberName, "typed name")
            compare(editor.viewModel.fields.spouse, "Sam")
            compare(editor.viewModel.fields.memberEmail, "")
            verify(!editor.viewModel.hasPhoto)
            verify(!editor.viewModel.birthday || isNaN(editor.viewModel.birthday.getTime()))
            const prompt = findChild(editor, "notificationPrompt")
            verify(!prompt || !prompt.visible)
        }

        function test_sourcesWithoutEntriesSayWhy_data() {
            return [
                { tag: "none chosen", text: null, heading: "Choose Your Contacts", message: "vCard" },
                { tag: "empty file", text: "", heading: "No Contacts", message: "holds no contacts" },
                { tag: "no card can be read", text: "BEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\nFN:B\r\n",
                  heading: "No Contacts", message: "2 entries could not be read" },
                { tag: "missing file", text: undefined, heading: "Can't Read These Contacts", message: "can't be found" },
            ]
        }

        function test_sourcesWithoutEntriesSayWhy(data) {
            if (data.text === undefined)
                testSettings.addressBookSource = writeCards("") + ".gone"
            else if (data.text !== null)
                testSettings.addressBookSource = writeCards(data.text)
            const editor = openEditor()
            const picker = openPicker(editor)
            tryCompare(child(picker, "emptyState"), "visible", true)
            compare(child(picker, "emptyHeading").text, data.heading)
            verify(child(picker, "emptyMessage").text.indexOf(data.message) >= 0, child(picker, "emptyMessage").text)
            verify(child(picker, "chooseFileButton").visible)
            verify(child(picker, "chooseFolderButton").visible)
            verify(!child(picker, "searchField").visible)
            compare(child(picker, "contactList").count, 0)
        }

        function test_skippedEntriesAreCounted() {
            testSettings.addressBookSource = writeCards(card(["FN:Good One"]) + "BEGIN:VCARD\r\nFN:A\r\n"
                                                        + "BEGIN:VCARD\r\nFN:B\r\n" + card(["FN:Good Two"]))
            const picker = openPicker(openEditor())
            tryCompare(child(picker, "contactList"), "count", 2)
            const notice = child(picker, "unreadableNotice")
            verify(notice.visible)
            compare(notice.text, "2 entries could not be read")
        }

        function test_anotherSourceIsListedAndRemembered() {
            const editor = openEditor()
            const picker = openPicker(editor)
            tryCompare(child(picker, "emptyState"), "visible", true)
            const path = writeCards(sampleCards())
            const dialog = child(picker, "addressBookFileDialog")
            dialog.selectedFile = "file://" + path
            mouseClick(child(picker, "chooseFileButton"))
            tryCompare(dialog, "visible", true)
            dialog.accept()
            tryCompare(child(picker, "contactList"), "count", 3)
            compare(testSettings.addressBookSource, path)
            verify(!child(picker, "emptyState").visible)

            // Opened again: the remembered file, searched afresh.
            mouseClick(child(picker, "cancelButton"))
            tryCompare(picker, "visible", false)
            const again = openPicker(editor)
            compare(child(again, "searchField").text, "")
            tryCompare(child(again, "contactList"), "count", 3)
        }

        function test_slowReadingShowsProgress() {
            const cards = []
            for (let i = 0; i < 40000; ++i)
                cards.push(card(["FN:Person " + i, "NOTE:" + "x".repeat(200)]))
            testSettings.addressBookSource = writeCards(cards.join(""))
            const editor = openEditor()
            mouseClick(child(editor, "importContactsButton"))
            const picker = child(editor, "contactPicker")
            const started = Date.now()
            verify(picker.addressBook.loading)
            // Nothing flickers at first; a reading that goes on shows how far it has come.
            verify(!child(picker, "loadingState").visible)
            let progressSeen = false
            while (picker.addressBook.loading) {
                progressSeen = progressSeen || child(picker, "loadingState").visible
                wait(20)
            }
            if (Date.now() - started > 400)
                verify(progressSeen)
            verify(!child(picker, "loadingState").visible)
            compare(child(picker, "contactList").count, 40000)
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook
import Kithbook as Kithbook

Item {
    id: host
    width: 390
    height: 844

    property ContactEntity contact: null
    property string contactId: ""

    Component {
        id: profileComponent
        ContactProfileView { anchors.fill: parent; contact: host.contact }
    }
    Component {
        id: wrapperComponent
        ContactProfileViewWrapper { anchors.fill: parent; contactId: host.contactId }
    }

    SheetHost { id: sheetHost }
    TextMetrics { id: fullSizeWord; font.pixelSize: 17; font.bold: true }
    HandOffAlert { id: handOffAlert }

    SignalSpy { id: editRequests; target: Navigation; signalName: "editFriendRequested" }

    TestCase {
        name: "ContactProfileView"
        when: windowShown

        function init() {
            testStore.reset()
            testHandOffs.clear()
            testHandOffs.takenSchemes = []
            editRequests.clear()
            handOffAlert.close()
            tryVerify(() => !handOffAlert.visible)
            host.contact = testStore.addFriend(null, "Robert")
            tryVerify(() => sheetHost.current === null)
        }

        function cleanup() {
            host.width = 390
        }

        function visibleChild(item, name) {
            const child = findChild(item, name)
            return child !== null && child.visible
        }

        function test_onlyANameShowsTheBareProfile() {
            const page = createTemporaryObject(profileComponent, host)
            compare(findChild(page, "profileName").text, "Robert")
            verify(findChild(page, "profilePhoto").showsPlaceholder)
            verify(!visibleChild(page, "familyBlock"))
            compare(page.viewModel.actions.length, 0)
            verify(!visibleChild(page, "cardGrid"))
            verify(!visibleChild(page, "addressCard"))
            verify(!visibleChild(page, "notesBlock"))
            verify(visibleChild(page, "addNoteButton"))
            verify(visibleChild(page, "deleteFriendButton"))

            host.contact.nickname = "Bob"
            tryCompare(findChild(page, "profileName"), "text", "Robert \"Bob\"")
            mouseClick(findChild(page, "editButton"))
            compare(editRequests.count, 1)
            compare(editRequests.signalArguments[0][0], host.contact)
        }

        // Two cards share a row; the star sign is read whole beside or under the date.
        function test_birthdayCardShowsTheWholeSign_data() {
            return [
                {tag: "Sagittarius, 320", width: 320, birthday: new Date(1988, 11, 2), sign: "Sagittarius",
                 pointSize: 12, spoken: "Birthday, Dec 2, Sagittarius"},
                {tag: "Capricorn, 320", width: 320, birthday: new Date(1990, 11, 30), sign: "Capricorn",
                 pointSize: 12, spoken: "Birthday, Dec 30, Capricorn"},
                {tag: "Aquarius, 320", width: 320, birthday: new Date(1990, 0, 20), sign: "Aquarius",
                 pointSize: 16, spoken: "Birthday, Jan 20, Aquarius"},
                {tag: "Sagittarius, 390", width: 390, birthday: new Date(1988, 11, 2), sign: "Sagittarius",
                 pointSize: 12, spoken: "Birthday, Dec 2, Sagittarius"},
                {tag: "Leo, 390", width: 390, birthday: new Date(1990, 6, 23), sign: "Leo",
                 pointSize: 16, spoken: "Birthday, Jul 23, Leo"},
                {tag: "Gemini, 390", width: 390, birthday: new Date(1990, 5, 14), sign: "Gemini",
                 pointSize: 16, spoken: "Birthday, Jun 14, Gemini"},
            ]
        }

        function test_birthdayCardShowsTheWholeSign(data) {
            host.width = data.width
            host.contact.birthday = data.birthday
            host.contact.occupation = "Boat builder"
            const page = createTemporaryObject(profileComponent, host)
            const sign = findChild(page, "cardSign")
            tryCompare(sign, "text", data.sign)
            // The long names start smaller, every sign may shrink further to fit.
            compare(sign.font.pointSize, data.pointSize)
            verify(sign.visible)
            verify(!sign.truncated)
            verify(sign.contentWidth <= sign.width + 0.5, `${sign.contentWidth} > ${sign.width}`)
            const value = findChild(page, "cardValue")
            verify(!value.truncated)
            // Inside the card: the flow it sits in is as wide as the card's content.
            verify(sign.x + sign.width <= sign.parent.width + 0.5)
            verify(value.x + value.width <= value.parent.width + 0.5)
            // A screen reader reads the card as one, sign included.
            let card = sign
            while (card && card.Accessible.role !== Accessible.StaticText)
                card = card.parent
            verify(card, "the card around the sign")
            compare(card.Accessible.name, data.spoken)
        }

        // Each family line, card and action is drawn with its own symbol and colour.
        function test_eachLineAndCardHasItsSymbol() {
            host.contact.pets = "Rex"
            host.contact.spouse = "Sam"
            host.contact.kids = "Mia"
            host.contact.parents = "Jo"
            host.contact.occupation = "Baker"
            host.contact.dietaryRestrictions = "Vegan"
            host.contact.email = "bob@x.org"
            const page = createTemporaryObject(profileComponent, host)
            const family = [
                ["spouse", "heart.fill", Kithbook.Palette.paletteRed, 18, 16],
                ["kids", "figure.and.child.holdinghands", Kithbook.Palette.paletteYellow, 18, 19],
                ["parents", "person.2.fill", Kithbook.Palette.paletteGreen, 22, 15],
                ["pets", "pawprint.fill", Kithbook.Palette.paletteBlue, 19, 17],
            ]
            for (const [member, symbol, tint, width, height] of family) {
                const icon = findChild(page, "familyIcon_" + member)
                verify(icon, member)
                compare(icon.name, symbol)
                verify(Qt.colorEqual(icon.color, tint), member)
                compare(icon.width, width)
                compare(icon.height, height)
            }
            const grid = findChild(page, "cardGrid")
            const cards = []
            for (let i = 0; i < grid.children.length; ++i)
                if (grid.children[i].kind !== undefined)
                    cards.push(grid.children[i])
            compare(cards.map(card => findChild(card, "cardIcon").name),
                    ["briefcase.fill", "takeoutbag.and.cup.and.straw.fill"])
            verify(Qt.colorEqual(findChild(cards[1], "cardIcon").color, Kithbook.Palette.palettePurple))
            const email = findChild(findChild(page, "action_email"), "actionIcon")
            compare(email.name, "envelope.circle.fill")
            verify(Qt.colorEqual(email.color, "#007AFF"))
        }

        // A word too wide for a card's line at full size is drawn smaller, never broken.
        function test_longWordsAreNotBroken_data() {
            return [
                {tag: "320", width: 320, shrunk: true},
                {tag: "390", width: 390, shrunk: false},
            ]
        }

        function test_longWordsAreNotBroken(data) {
            host.width = data.width
            host.contact.occupation = "Bouldering,"
            host.contact.hobbies = "Chess"
            const page = createTemporaryObject(profileComponent, host)
            const value = findChild(page, "cardValue")
            tryCompare(value, "text", "Bouldering,")
            tryVerify(() => value.width > 0)
            compare(value.lineCount, 1)
            verify(!value.truncated)
            verify(value.contentWidth <= value.width + 0.5)
            fullSizeWord.font.family = value.font.family
            fullSizeWord.text = value.text
            // The case must be what it says in this environment's fonts.
            compare(fullSizeWord.advanceWidth > value.parent.width, data.shrunk)
            compare(value.font.pixelSize < 17, data.shrunk)
        }

        function test_actionsHandOffDigitsAndSayWhenNothingTakesThem() {
            host.contact.phone = "+1 (555) 123-4567"
            host.contact.email = "bob@x.org"
            const page = createTemporaryObject(profileComponent, host)
            testHandOffs.takenSchemes = ["tel", "mailto"]
            mouseClick(findChild(page, "action_call"))
            mouseClick(findChild(page, "action_email"))
            compare(testHandOffs.opened(), ["tel:15551234567", "mailto:bob@x.org"])
            verify(!handOffAlert.opened)

            mouseClick(findChild(page, "action_videoCall"))
            tryVerify(() => handOffAlert.opened)
            compare(findChild(handOffAlert, "handOffMessage").text, "No app on this device can make video calls.")
            handOffAlert.close()
            tryVerify(() => !handOffAlert.visible)

            // The composer gets the phone text as typed, and says when it cannot send.
            mouseClick(findChild(page, "action_message"))
            tryVerify(() => sheetHost.current !== null)
            compare(sheetHost.current.phoneNumbers, ["+1 (555) 123-4567"])
            tryCompare(sheetHost.current.viewModel, "state", MessageComposerViewModel.CannotSend)
            compare(findChild(sheetHost.current, "composerStatus").text, "This device can't send text messages.")
            verify(findChild(sheetHost.current, "copyNumbersButton").visible)
            mouseClick(findChild(sheetHost.current, "closeButton"))
            tryVerify(() => !sheetHost.opened)
        }

        function test_addressCardOpensTheMap() {
            host.contact.city = "Springfield"
            host.contact.state = "IL"
            host.contact.postalCode = "62704"
            const page = createTemporaryObject(profileComponent, host)
            const card = findChild(page, "addressCard")
            verify(card.visible)
            compare(page.viewModel.addressLines, ["Springfield", "IL. 62704"])
            testHandOffs.takenSchemes = ["https"]
            findChild(page, "profileScroller").contentY = card.y - 20
            wait(50)
            mouseClick(card)
            compare(testHandOffs.opened(), ["geo:0,0?q=Springfield%2C%20IL%2C%2062704",
                                            "https://www.openstreetmap.org/search?query=Springfield%2C%20IL%2C%2062704"])
        }

        function test_noteBlockAndNoteSheet() {
            const page = createTemporaryObject(profileComponent, host)
            mouseClick(findChild(page, "addNoteButton"))
            tryVerify(() => sheetHost.current !== null && sheetHost.opened)
            const sheet = sheetHost.current
            verify(!findChild(sheet, "clearNoteButton").visible)
            tryVerify(() => sheet.editor.textArea.activeFocus)
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_I)
            tryVerify(() => findChild(sheet, "clearNoteButton").visible)
            mouseClick(findChild(sheet, "saveButton"))
            tryVerify(() => !sheetHost.opened)
            tryVerify(() => findChild(page, "notesBlock").visible)
            verify(!findChild(page, "addNoteButton").visible)
            compare(host.contact.notesText, "hi")

            // Cleared and cancelled: the stored note stays.
            findChild(page, "profileScroller").contentY = findChild(page, "notesBlock").y
            tryVerify(() => sheetHost.current === null)
            mouseClick(findChild(page, "editNoteButton"))
            tryVerify(() => sheetHost.current !== null && sheetHost.opened)
            mouseClick(findChild(sheetHost.current, "clearNoteButton"))
            tryVerify(() => findChild(sheetHost.current, "clearConfirmation") !== null)
            const confirmation = findChild(sheetHost.current, "clearConfirmation")
            tryVerify(() => confirmation.opened)
            mouseClick(findChild(confirmation, "destructiveButton"))
            tryVerify(() => !findChild(sheetHost.current, "clearNoteButton").visible && !confirmation.visible)
            mouseClick(findChild(sheetHost.current, "cancelButton"))
            tryVerify(() => !sheetHost.opened)
            compare(host.contact.notesText, "hi")
        }

        function test_deleteAsksFirst() {
            const page = createTemporaryObject(profileComponent, host)
            const deleted = createTemporaryObject(signalSpy, host, {target: page, signalName: "deleted"})
            const scroller = findChild(page, "profileScroller")
            scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
            wait(50)
            mouseClick(findChild(page, "deleteFriendButton"))
            tryVerify(() => findChild(page, "deleteConfirmation") !== null)
            const confirmation = findChild(page, "deleteConfirmation")
            tryVerify(() => confirmation.opened)
            compare(confirmation.title, "Are you sure you want to delete this friend?")
            mouseClick(findChild(confirmation, "destructiveButton"))
            compare(deleted.count, 1)
            verify(host.contact.isDeleted)
        }

        // Values another device gave fields changed here too: each note says the value, and
        // its two buttons are in the Tab order, named for their field, pressed by Space or
        // Return; the narrowest phone shows them whole.
        function test_changesFromAnotherDeviceByKeyboard() {
            host.width = 320
            host.contact.phone = "mine"
            host.contact.email = "me@example.org"
            verify(testStore.save())
            verify(testStore.keepFromAnotherDevice(host.contact, {phone: "theirs", email: "them@example.org"}))
            const page = createTemporaryObject(profileComponent, host)
            compare(page.viewModel.keptValues.length, 2)
            const phoneNote = findChild(page, "keptValue_phone")
            compare(findChild(phoneNote, "keptNote").Accessible.name, "Changed on another device: theirs")
            const use = findChild(phoneNote, "useKeptValue")
            compare(use.text, "Use This")
            compare(use.Accessible.name, "Use phone from another device")
            const keepPhone = findChild(phoneNote, "keepOwnValue")
            tryVerify(() => phoneNote.width > 0)
            verify(keepPhone.mapToItem(phoneNote, keepPhone.width, 0).x <= phoneNote.width)

            const tabTo = (target) => {
                for (let i = 0; i < 30 && !target.activeFocus; ++i)
                    keyClick(Qt.Key_Tab)
                verify(target.activeFocus)
            }
            findChild(page, "editButton").forceActiveFocus(Qt.TabFocusReason)
            tabTo(use)
            keyClick(Qt.Key_Space)
            tryCompare(host.contact, "phone", "theirs")
            tryCompare(page.viewModel.keptValues, "length", 1)

            const keep = findChild(findChild(page, "keptValue_email"), "keepOwnValue")
            compare(keep.text, "Keep Mine")
            compare(keep.Accessible.name, "Keep my email")
            tabTo(keep)
            keyClick(Qt.Key_Return)
            tryCompare(page.viewModel.keptValues, "length", 0)
            compare(host.contact.email, "me@example.org")
        }

        function test_wrapperForAMissingFriendOffersDone() {
            host.contactId = "00000000-0000-4000-8000-000000000000"
            const wrapper = createTemporaryObject(wrapperComponent, host)
            const dismissed = createTemporaryObject(signalSpy, host, {target: wrapper, signalName: "dismissed"})
            verify(wrapper.viewModel.isMissing)
            verify(findChild(wrapper, "doneButton").visible)
            mouseClick(findChild(wrapper, "doneButton"))
            compare(dismissed.count, 1)
        }

        function test_wrapperShowsTheFriendAndLeavesWhenDeleted() {
            host.contactId = host.contact.idText
            const wrapper = createTemporaryObject(wrapperComponent, host)
            const dismissed = createTemporaryObject(signalSpy, host, {target: wrapper, signalName: "dismissed"})
            const profile = findChild(wrapper, "contactProfileView")
            verify(profile !== null)
            compare(profile.contact, host.contact)
            compare(findChild(profile, "profileName").text, "Robert")
            compare(findChild(profile, "leadingButton").text, "Done")
            compare(findChild(profile, "editButton").text, "Edit")
            verify(profile.viewModel.deleteFriend())
            verify(host.contact.isDeleted)
            profile.deleted()
            compare(dismissed.count, 1)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}

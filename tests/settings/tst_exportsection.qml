import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// "Export friends…" on the settings page, then the file imported through the contact picker
// into an empty notebook: the friend that comes back is the friend that went out.
Item {
    id: host
    width: 390
    height: 844

    ContentView { id: content; anchors.fill: parent }
    SheetHost { id: sheetHost }

    Component {
        id: sectionComponent
        ExportSettingsSection { width: host.width }
    }

    TestCase {
        id: testCase
        name: "ExportSection"
        when: windowShown

        function init() {
            testStore.reset()
            testNotifications.setAuthorization("authorized")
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

        // Every field the friend editor holds, as the friend has it.
        function fieldsOf(friend) {
            return {
                name: friend.name, email: friend.email, phone: friend.phone, nickname: friend.nickname,
                spouse: friend.spouse, kids: friend.kids, parents: friend.parents, pets: friend.pets,
                occupation: friend.occupation, hobbies: friend.hobbies, giftIdeas: friend.giftIdeas,
                dietaryRestrictions: friend.dietaryRestrictions, favFood: friend.favFood,
                favDrink: friend.favDrink, religion: friend.religion, boundaries: friend.boundaries,
                venmo: friend.venmo, contactPreference: friend.contactPreference,
                addressLine1: friend.addressLine1, addressLine2: friend.addressLine2, city: friend.city,
                state: friend.state, postalCode: friend.postalCode, country: friend.country,
                notesText: friend.notesText, birthday: friend.birthday.toISOString(),
                reminderFrequency: friend.reminderFrequency
            }
        }

        function test_exportedFriendImportsBackWhole() {
            const group = testStore.addGroup("Family", "Blue", 0)
            const anna = testStore.addFriend(group, "Anna Maria Lee")
            const values = {
                email: "anna@example.org", phone: "+49 30 1234", nickname: "Annie", spouse: "Tom",
                kids: "Max, Lea", parents: "Eva", pets: "Rex", occupation: "Engineer, Acme",
                hobbies: "Climbing; chess, go", giftIdeas: "Books", dietaryRestrictions: "Vegetarian",
                favFood: "Ramen", favDrink: "Tea", religion: "None", boundaries: "No calls after 9",
                venmo: "@anna", contactPreference: "Text", addressLine1: "12 Main St",
                addressLine2: "Apt 4", city: "Berlin", state: "BE", postalCode: "10115", country: "Germany"
            }
            for (const key in values)
                anna[key] = values[key]
            anna.birthday = new Date(1985, 3, 15)
            anna.reminderFrequency = 2
            verify(testStore.save())
            const before = fieldsOf(anna)

            // Export through the section's save dialog.
            const section = createTemporaryObject(sectionComponent, host)
            const folderFile = testPictures.writeText("placeholder.txt", "")
            const file = folderFile.toString().replace("placeholder.txt", "friends.vcf")
            section.friendsDialog.selectedFile = file
            section.friendsDialog.accepted()
            tryCompare(section.viewModel, "busy", false)
            compare(section.viewModel.statusText, "1 friend written to “friends.vcf”.")
            verify(child(section, "exportStatus").visible)

            // Into an empty notebook through the contact picker and the friend editor.
            testStore.reset()
            const family = testStore.addGroup("Family", "Blue", 0)
            testSettings.addressBookSource = decodeURIComponent(file.replace(/^file:\/\//, ""))
            Navigation.addFriend(family)
            tryVerify(() => sheetHost.opened && sheetHost.current !== null)
            const editor = sheetHost.current
            waitForItemPolished(editor)
            mouseClick(child(editor, "importContactsButton"))
            const picker = child(editor, "contactPicker")
            tryCompare(picker, "opened", true)
            tryCompare(picker.addressBook, "loading", false)
            const list = child(picker, "contactList")
            tryCompare(list, "count", 1)
            mouseClick(list.itemAtIndex(0))
            tryCompare(picker, "visible", false)
            mouseClick(child(editor, "confirmButton"))
            tryVerify(() => !sheetHost.shown)

            const friends = testStore.friends()
            compare(friends.length, 1)
            compare(fieldsOf(friends[0]), before)
        }
    }
}

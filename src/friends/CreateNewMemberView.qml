import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook
import Kithbook as App

// The friend editor: a new friend in `group`, or `contact` as stored. Nothing is written
// until "Done", which then schedules the friend's reminders; a save that fails keeps the
// form open and says why.
Page {
    id: editor
    objectName: "createNewMemberView"

    property ContactEntity contact: null
    property GroupEntity group: null
    // When set as the form opens, the address-book picker opens at once.
    property bool autoImportContacts: false
    readonly property alias viewModel: viewModel

    // Closes the sheet; `completed` came first when "Done" saved.
    signal dismissed()
    signal completed()
    // "Import from contacts": the address-book picker.
    signal contactPickerRequested()

    // The bar's "Cancel", and Escape.
    function cancel() {
        viewModel.cancel()
        dismissed()
    }

    title: viewModel.viewTitle

    background: Rectangle { color: Theme.background }

    CreateNewMemberViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        reminders: AppEnvironment.reminders
        contact: editor.contact
        group: editor.group
    }

    Component.onCompleted: if (autoImportContacts) contactPickerRequested()
    onContactPickerRequested: contactPicker.open()

    header: SheetHeader {
        title: editor.title
        confirmText: qsTr("Done")
        onCancelled: editor.cancel()
        onConfirmed: {
            saveAlert.heading = qsTr("Couldn't save this friend")
            if (!viewModel.done())
                return
            editor.completed()
            editor.dismissed()
        }
    }

    // Scrolls `item` into the part of the form the keyboard leaves visible.
    function reveal(item) {
        const keyboard = Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height / Screen.devicePixelRatio : 0
        const visible = scroller.height - keyboard
        const top = item.mapToItem(form, 0, 0).y + form.y
        let bottom = top + item.height
        const textArea = item.editor ? item.editor.textArea : null
        if (textArea && textArea.activeFocus)
            bottom = textArea.mapToItem(form, 0, textArea.cursorRectangle.y + textArea.cursorRectangle.height).y + form.y + 16
        if (bottom > scroller.contentY + visible)
            scroller.contentY = Math.min(bottom - visible, Math.max(0, scroller.contentHeight - visible))
        else if (top < scroller.contentY)
            scroller.contentY = top
    }

    Flickable {
        id: scroller
        objectName: "formScroller"
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32 + (Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height / Screen.devicePixelRatio : 0)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 640)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20

            FormSection {
                FormButton {
                    objectName: "importContactsButton"
                    symbol: "person.crop.circle.badge.plus"
                    text: qsTr("Import from contacts")
                    centered: true
                    onClicked: editor.contactPickerRequested()
                }
            }

            PhotoControl {
                viewModel: viewModel
                onClicked: sourceChooser.open()
            }

            FormSectionHeader { text: "NAMES" }
            FormSection {
                FriendTextRow { viewModel: viewModel; key: "memberName"; label: qsTr("Full Name"); symbol: "person.fill"; tint: App.Palette.paletteBlue; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "nickname"; label: qsTr("Nickname"); symbol: "staroflife.fill"; tint: App.Palette.palettePurple; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "spouse"; label: qsTr("Spouse/Partner"); symbol: "heart.fill"; tint: App.Palette.paletteRed; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "kids"; label: qsTr("Kids (comma separated)"); symbol: "figure.and.child.holdinghands"; tint: App.Palette.paletteYellow; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "parents"; label: qsTr("Parents (comma separated)"); symbol: "person.2.fill"; tint: App.Palette.paletteGreen; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "pets"; label: qsTr("Pets (comma separated)"); symbol: "pawprint.fill"; tint: App.Palette.paletteBlue; onFocused: (item) => editor.reveal(item) }
            }

            FormSectionHeader { text: qsTr("Notes") }
            NoteField {
                id: noteField
                viewModel: viewModel
                onFocused: (item) => editor.reveal(item)
                onClearRequested: deleteNoteAlert.open()
            }

            FormSectionHeader { text: qsTr("Contact Details") }
            FormSection {
                FriendTextRow { viewModel: viewModel; key: "memberPhone"; label: qsTr("Phone"); symbol: "phone.fill"; tint: App.Palette.paletteGreen; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "memberEmail"; label: qsTr("Email"); symbol: "envelope.fill"; tint: App.Palette.paletteBlue; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FormButton {
                    objectName: "addAddressButton"
                    visible: !address.visible
                    symbol: "mappin.and.ellipse"
                    text: qsTr("add address")
                    tint: Theme.destructive
                    onClicked: address.isEditingAddress = true
                }
                ColumnLayout {
                    id: address
                    objectName: "addressBlock"
                    property bool isEditingAddress: false
                    Layout.fillWidth: true
                    spacing: 0
                    visible: viewModel.fields.addressLine1 !== "" || isEditingAddress
                    opacity: visible ? 1 : 0
                    scale: visible ? 1 : 0.9
                    Behavior on opacity { NumberAnimation { duration: 250 } }
                    Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                    FriendTextRow { viewModel: viewModel; key: "addressLine1"; label: qsTr("Address Line 1"); symbol: "mappin.and.ellipse"; tint: App.Palette.paletteRed; onFocused: (item) => editor.reveal(item) }
                    RowSeparator {}
                    FriendTextRow { viewModel: viewModel; key: "addressLine2"; label: qsTr("Address Line 2"); onFocused: (item) => editor.reveal(item) }
                    RowSeparator {}
                    FriendTextRow { viewModel: viewModel; key: "city"; label: qsTr("City"); onFocused: (item) => editor.reveal(item) }
                    RowSeparator {}
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        FriendTextRow { viewModel: viewModel; key: "state"; label: qsTr("State"); Layout.preferredWidth: 1; onFocused: (item) => editor.reveal(item) }
                        FriendTextRow { viewModel: viewModel; key: "postalCode"; label: qsTr("Zip Code"); indented: false; Layout.preferredWidth: 1; onFocused: (item) => editor.reveal(item) }
                    }
                    RowSeparator {}
                    FriendTextRow { viewModel: viewModel; key: "country"; label: qsTr("Country"); onFocused: (item) => editor.reveal(item) }
                }
            }

            FormSectionHeader { text: qsTr("Keep in Touch") }
            FormSection {
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 8
                    Layout.minimumHeight: 52
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: qsTr("Remind me to contact:")
                        color: Theme.text
                        font.pixelSize: 17
                        wrapMode: Text.WordWrap
                    }
                    ComboBox {
                        id: frequencyPicker
                        objectName: "frequencyPicker"
                        Layout.preferredWidth: Math.min(implicitWidth, form.width * 0.5)
                        // As wide as its longest choice, and its list too where the picker
                        // is narrower on a narrow phone (the list opens leftwards from its
                        // trailing edge), so no choice is cut short.
                        implicitContentWidthPolicy: ComboBox.WidestText
                        popup.width: Math.max(width, implicitContentWidth + leftPadding + rightPadding)
                        popup.x: width - popup.width
                        flat: true
                        model: viewModel.frequencyNames
                        currentIndex: viewModel.selectedFrequency
                        onActivated: (index) => viewModel.selectedFrequency = index
                        font.pixelSize: 17
                        Material.foreground: Theme.secondaryText
                        Accessible.name: qsTr("Remind me to contact:")
                    }
                }
            }

            FormSectionHeader { text: qsTr("Additional Information") }
            FormSection {
                BirthdayRow {
                    viewModel: viewModel
                    onEditingEnded: editor.forceActiveFocus()
                }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "occupation"; label: qsTr("Occupation/Company"); symbol: "briefcase.fill"; tint: App.Palette.paletteYellow; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "hobbies"; label: qsTr("Hobbies & Interests"); symbol: "paintpalette.fill"; tint: App.Palette.paletteGreen; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "giftIdeas"; label: qsTr("Gift Ideas"); symbol: "gift.fill"; tint: App.Palette.paletteBlue; onFocused: (item) => editor.reveal(item) }
                RowSeparator {}
                FriendTextRow { viewModel: viewModel; key: "dietaryRestrictions"; label: qsTr("Dietary Restrictions"); symbol: "takeoutbag.and.cup.and.straw.fill"; tint: App.Palette.palettePurple; onFocused: (item) => editor.reveal(item) }
            }

            FormSection {
                visible: viewModel.isEditing
                FormButton {
                    objectName: "deleteFriendButton"
                    text: qsTr("Delete Friend")
                    tint: Theme.destructive
                    centered: true
                    onClicked: deleteFriendAlert.open()
                }
            }
        }
    }

    Connections {
        target: Qt.inputMethod
        function onKeyboardRectangleChanged() {
            const focused = editor.Window.activeFocusItem
            if (focused && focused.parent)
                editor.reveal(focused)
        }
    }

    // The form's popups are made when first needed, so that they cost its first frame nothing.
    OnDemandPopup {
        id: sourceChooser
        popup: ImageSourceChooser {
            // The picker is made while the person chooses, so it opens without a pause.
            onAboutToShow: picker.get()
            onChosen: (source) => {
                const imagePicker = picker.get()
                imagePicker.source = source
                imagePicker.open()
            }
        }
    }

    OnDemandPopup {
        id: picker
        popup: ImagePicker {
            objectName: "imagePicker"
            shape: CropGeometry.Circle
            onPicked: (image) => viewModel.setPickedImage(image)
        }
    }

    OnDemandPopup {
        id: contactPicker
        popup: ContactPicker {
            onPicked: (entry) => viewModel.importContact(entry)
        }
    }

    OnDemandPopup {
        id: deleteFriendAlert
        popup: ConfirmationAlert {
            objectName: "deleteFriendAlert"
            title: qsTr("Are you sure you want to delete this friend?")
            destructiveText: qsTr("Yes")
            onConfirmed: {
                saveAlert.heading = qsTr("Couldn't delete this friend")
                if (viewModel.deleteContact())
                    editor.dismissed()
            }
        }
    }

    OnDemandPopup {
        id: deleteNoteAlert
        popup: ConfirmationAlert {
            objectName: "deleteNoteAlert"
            title: qsTr("Delete note?")
            message: qsTr("Are you sure you want to delete this note?")
            onConfirmed: viewModel.clearNote()
        }
    }

    OnDemandPopup {
        needed: viewModel.prompt.showing
        popup: NotificationPromptDialog {
            prompt: viewModel.prompt
            // Over the editor, which stays as it is beneath.
            onSettingsRequested: Navigation.presentSheet(settingsSheet)
        }
    }

    Component {
        id: settingsSheet
        SettingsView { title: qsTr("Settings") }
    }

    OnDemandPopup {
        id: saveAlert
        // Said before a delete, so that its failure is headed as one.
        property string heading: qsTr("Couldn't save your changes")
        needed: viewModel.saveError !== ""
        popup: SaveErrorAlert {
            viewModel: viewModel
            heading: saveAlert.heading
        }
    }
}

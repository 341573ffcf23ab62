import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtCore
import Kithbook
import Kithbook as Kithbook

// A friend's profile on one scrolling page: photo, name, family, the quick actions, the
// detail cards, the address with its map, the note and "Delete Friend". Everything is read
// from the friend as it is now, so what the editor or the note sheet saves shows at once.
Page {
    id: page
    objectName: "contactProfileView"

    required property ContactEntity contact
    // The leading button of the top bar: "Back" on the page stack, "Done" for a tapped reminder.
    property string leadingButtonText: qsTr("Back")
    readonly property alias viewModel: viewModel
    readonly property color cardColor: Theme.dark ? Kithbook.Palette.colorFromHex("1C1C1E") : "white"
    readonly property var actionSymbols: ({
        message: "message.circle.fill",
        call: "phone.circle.fill",
        videoCall: "video.circle.fill",
        email: "envelope.circle.fill",
    })

    signal leadingButtonClicked()
    // The friend was deleted here; whoever showed the page takes it away.
    signal deleted()

    background: Rectangle { color: Theme.background }

    ContactProfileViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        reminders: AppEnvironment.reminders
        contact: page.contact
    }

    header: Rectangle {
        implicitHeight: 52
        color: Theme.background
        Button {
            objectName: "leadingButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            flat: true
            text: page.leadingButtonText
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: Theme.accent
            onClicked: page.leadingButtonClicked()
        }
        SymbolButton {
            objectName: "shareButton"
            anchors { right: editButton.left; verticalCenter: parent.verticalCenter }
            symbol: "square.and.arrow.up"
            accessibleName: qsTr("Share")
            onClicked: shareDialog.open()
        }
        Button {
            id: editButton
            objectName: "editButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            flat: true
            text: qsTr("Edit")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: Theme.accent
            onClicked: Navigation.editFriend(page.contact)
        }
    }

    Flickable {
        id: scroller
        objectName: "profileScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            x: 0
            y: 10
            width: scroller.width
            spacing: 20

            FriendPhoto {
                objectName: "profilePhoto"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 180
                Layout.preferredHeight: 180
                contact: page.contact
                thumbnail: false
                photoAbsent: !viewModel.hasPhoto
                placeholderOnError: false
                placeholderColor: "#007AFF"
            }

            Label {
                objectName: "profileName"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                horizontalAlignment: Text.AlignHCenter
                text: viewModel.nickname === "" ? viewModel.name : viewModel.name + " " + viewModel.nickname
                color: Theme.text
                font.pixelSize: 28
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }

            ColumnLayout {
                objectName: "familyBlock"
                visible: viewModel.familyLines.length > 0
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: page.width - 32
                Layout.bottomMargin: 10
                spacing: 5
                Repeater {
                    model: viewModel.familyLines
                    RowLayout {
                        required property var modelData
                        required property int index
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 6
                        FamilyIcon {
                            member: modelData.member
                            Layout.preferredWidth: implicitWidth
                            Layout.preferredHeight: implicitHeight
                        }
                        Label {
                            Layout.maximumWidth: page.width - 80
                            Layout.rightMargin: modelData.member === "spouse" ? 15 : 0
                            text: modelData.text
                            color: Theme.text
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            Label {
                objectName: "shareStatus"
                visible: text !== ""
                text: viewModel.shareStatus
                color: viewModel.shareFailed ? Theme.destructive : Theme.secondaryText
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Row {
                objectName: "actionRow"
                Layout.alignment: Qt.AlignHCenter
                spacing: page.width < 360 ? 20 : 32
                Repeater {
                    model: viewModel.actions
                    AbstractButton {
                        required property var modelData
                        objectName: "action_" + modelData.action
                        implicitWidth: Math.max(45, actionLabel.implicitWidth)
                        implicitHeight: 45 + 4 + actionLabel.implicitHeight
                        Accessible.name: modelData.label
                        Accessible.role: Accessible.Button
                        onClicked: page.runAction(modelData.action)
                        SymbolIcon {
                            objectName: "actionIcon"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 45
                            height: 45
                            name: page.actionSymbols[modelData.action]
                            // Mail in blue, the phone's three in green.
                            color: modelData.action === "email" ? "#007AFF" : "#34C759"
                        }
                        Label {
                            id: actionLabel
                            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
                            text: modelData.label
                            color: Theme.text
                            font.pixelSize: 12
                        }
                    }
                }
            }

            // Fields another device changed while this one did too: this device's value
            // stayed; each note says the other's and lets the person take it or keep theirs.
            // A positioner, not a layout: Qt 6.4's layouts keep the notes that went until their
            // next polish, and a resize before it reaches them.
            Column {
                id: keptNotes
                objectName: "keptValues"
                visible: viewModel.keptValues.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 20
                Repeater {
                    model: viewModel.keptValues
                    Rectangle {
                        required property var modelData
                        objectName: "keptValue_" + modelData.field
                        width: keptNotes.width
                        // The buttons' own padding is the space below them.
                        implicitHeight: keptColumn.implicitHeight + 16
                        radius: 10
                        color: page.cardColor
                        CardShadow { card: parent }

                        ColumnLayout {
                            id: keptColumn
                            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: modelData.title
                                color: Theme.text
                                font.pixelSize: 17
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                Accessible.role: Accessible.Heading
                            }
                            // One note for a screen reader, the value on a line of its own on screen.
                            ColumnLayout {
                                objectName: "keptNote"
                                Layout.fillWidth: true
                                spacing: 2
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.note
                                Label {
                                    Layout.fillWidth: true
                                    text: modelData.lead
                                    color: Theme.secondaryText
                                    font.pixelSize: 15
                                    wrapMode: Text.Wrap
                                    Accessible.ignored: true
                                }
                                Label {
                                    visible: text !== ""
                                    Layout.fillWidth: true
                                    text: modelData.value
                                    color: Theme.text
                                    font.pixelSize: 17
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 4
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                // The first button's text lines up with the lines above.
                                Layout.leftMargin: -8
                                spacing: 8
                                BarButton {
                                    objectName: "useKeptValue"
                                    text: qsTr("Use This")
                                    emphasized: true
                                    Accessible.name: modelData.useName
                                    // Later: the note, this button with it, goes once the value is taken.
                                    onClicked: Qt.callLater(viewModel.useKeptValue, modelData.field)
                                }
                                BarButton {
                                    objectName: "keepOwnValue"
                                    text: qsTr("Keep Mine")
                                    Accessible.name: modelData.keepName
                                    onClicked: Qt.callLater(viewModel.keepOwnValue, modelData.field)
                                }
                                Item { Layout.fillWidth: true }
                            }
                        }
                    }
                }
            }

            GridLayout {
                objectName: "cardGrid"
                visible: viewModel.cards.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                columns: 2
                columnSpacing: 16
                rowSpacing: 20
                Repeater {
                    model: viewModel.cards
                    CardView {
                        required property var modelData
                        Layout.fillWidth: true
                        // Both cards of a row as tall as the taller one.
                        Layout.fillHeight: true
                        Layout.preferredWidth: 10
                        Layout.minimumWidth: 10
                        kind: modelData.kind
                        title: modelData.title
                        value: modelData.value
                        sign: modelData.sign
                    }
                }
            }

            // The address and its map; the whole card opens the address in a map app.
            Rectangle {
                objectName: "addressCard"
                visible: viewModel.showsAddressCard
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                implicitHeight: Math.min(150, Math.max(addressLines.implicitHeight, map.implicitHeight) + 32)
                radius: 10
                color: page.cardColor

                CardShadow { card: parent }
                // The whole card is the link, for a tap, the keyboard and screen readers.
                AbstractButton {
                    objectName: "addressLink"
                    anchors.fill: parent
                    z: 1
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.Link
                    Accessible.name: viewModel.fullAddress
                    onClicked: AppEnvironment.handOffs.showOnMap(viewModel.fullAddress)
                }

                ColumnLayout {
                    id: addressLines
                    anchors { left: parent.left; right: map.left; verticalCenter: parent.verticalCenter; margins: 16 }
                    spacing: 2
                    Repeater {
                        model: viewModel.addressLines
                        Label {
                            required property string modelData
                            Layout.fillWidth: true
                            text: modelData
                            color: Theme.dark ? "white" : Kithbook.Palette.colorFromHex("3478F6")
                            font.pixelSize: 17
                            // A street too long for the space beside the map goes on over
                            // a second line rather than being cut.
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
                Loader {
                    id: map
                    objectName: "addressMap"
                    anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    active: viewModel.showsAddressCard && AppEnvironment.mapServices !== null
                    sourceComponent: MapSnapshotView {
                        maps: AppEnvironment.mapServices
                        address: viewModel.fullAddress
                    }
                }
            }

            // The note on yellow, or the button that starts one: only the one shown is made.
            Loader {
                objectName: "notesBlock"
                active: viewModel.hasNote
                visible: active
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                sourceComponent: Rectangle {
                    implicitHeight: notesColumn.implicitHeight + 24
                    radius: 10
                    color: Kithbook.Palette.colorFromHex("FFFF99")
                    CardShadow { card: parent }

                    ColumnLayout {
                        id: notesColumn
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                        spacing: 6
                        RowLayout {
                            Label {
                                Layout.leftMargin: 4
                                text: qsTr("Notes:")
                                color: "black"
                                font.pixelSize: 17
                                font.weight: Font.DemiBold
                            }
                            Item { Layout.fillWidth: true }
                            Button {
                                objectName: "editNoteButton"
                                flat: true
                                text: qsTr("Edit")
                                font.capitalization: Font.MixedCase
                                font.pixelSize: 17
                                Material.foreground: "#007AFF"
                                onClicked: page.editNote()
                            }
                        }
                        RichTextView {
                            objectName: "noteView"
                            Layout.fillWidth: true
                            Layout.leftMargin: 4
                            Layout.rightMargin: 4
                            Layout.minimumHeight: 250
                            Layout.preferredHeight: Math.max(250, implicitHeight)
                            readOnly: true
                            interactive: false
                            attributedText: viewModel.notes
                        }
                    }
                }
            }
            Loader {
                objectName: "addNoteButton"
                active: !viewModel.hasNote
                visible: active
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                sourceComponent: Button {
                    flat: true
                    padding: 10
                    text: qsTr("add note")
                    icon.source: "qrc:/icons/journal-text.svg"
                    icon.color: "black"
                    font.capitalization: Font.MixedCase
                    font.pixelSize: 17
                    Material.foreground: "black"
                    background: Rectangle { radius: 10; color: Kithbook.Palette.colorFromHex("FFFF99") }
                    onClicked: page.editNote()
                }
            }

            Button {
                objectName: "deleteFriendButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 10
                flat: true
                text: qsTr("Delete Friend")
                font.capitalization: Font.MixedCase
                font.pixelSize: 17
                Material.foreground: Theme.destructive
                onClicked: deleteConfirmation.open()
            }
        }
    }

    // "Share": the friend's card to a file of the person's choice, which any address book or
    // a second Kithbook reads; the page says where it went, or why it did not.
    FileDialog {
        id: shareDialog
        objectName: "shareDialog"
        title: qsTr("Share %1").arg(viewModel.name)
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("vCard files (*.vcf)")]
        defaultSuffix: "vcf"
        readonly property url documents: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        currentFolder: documents
        selectedFile: documents + "/" + viewModel.shareFileName
        parentWindow: page.Window.window
        onAccepted: viewModel.shareTo(selectedFile)
    }

    function runAction(action) {
        switch (action) {
        case "message":
            Navigation.presentSheet(messageComposer, {phoneNumbers: viewModel.messageRecipients})
            break
        case "call":
            AppEnvironment.handOffs.call(page.contact.phone)
            break
        case "videoCall":
            AppEnvironment.handOffs.videoCall(page.contact.phone)
            break
        case "email":
            AppEnvironment.handOffs.email(page.contact.email)
            break
        }
    }

    function editNote() {
        Navigation.presentSheet(noteSheet, {contact: page.contact})
    }

    // Made when first wanted, so that they cost the page's first frame nothing.
    OnDemandPopup {
        id: deleteConfirmation
        popup: ConfirmationAlert {
            objectName: "deleteConfirmation"
            title: qsTr("Are you sure you want to delete this friend?")
            destructiveText: qsTr("Yes")
            onConfirmed: if (viewModel.deleteFriend()) page.deleted()
        }
    }

    // A delete that could not be saved stays pending; once the person has read why, the
    // page goes as it would have.
    OnDemandPopup {
        needed: viewModel.saveError !== ""
        popup: SaveErrorAlert {
            viewModel: viewModel
            heading: viewModel.isDeleted ? qsTr("Couldn't delete this friend") : qsTr("Couldn't save this friend")
            onClosed: if (viewModel.isDeleted) page.deleted()
        }
    }

    Component {
        id: messageComposer
        MessageComposer {}
    }
    Component {
        id: noteSheet
        EditNote {}
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook
import Kithbook as Kithbook

// The note sheet: a working copy of the friend's note on yellow, kept only on "Save".
// "Cancel" (or closing the sheet) throws the copy away.
Page {
    id: sheet
    objectName: "editNote"

    required property ContactEntity contact
    readonly property alias viewModel: viewModel
    readonly property alias editor: editor

    signal dismissed()

    title: qsTr("Notes")
    background: Rectangle { color: Theme.groupedBackground }

    EditNoteViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        contact: sheet.contact
    }
    // The note field takes the keyboard at once, once the sheet is up.
    Component.onCompleted: Qt.callLater(() => editor.textArea.forceActiveFocus())

    header: Item {
        implicitHeight: 52
        Button {
            objectName: "cancelButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            flat: true
            text: qsTr("Cancel")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: Theme.accent
            onClicked: sheet.dismissed()
        }
        Label {
            anchors.centerIn: parent
            text: sheet.title
            color: Theme.text
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
        Button {
            objectName: "saveButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            flat: true
            text: qsTr("Save")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Material.foreground: Theme.accent
            onClicked: if (viewModel.save()) sheet.dismissed()
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16; topMargin: 10 }
        height: Math.min(parent.height - 20, Math.max(230, editor.implicitHeight) + 30)
        radius: 10
        color: Kithbook.Palette.colorFromHex("FFFF99")

        RichTextEditor {
            id: editor
            objectName: "noteEditor"
            anchors { left: parent.left; right: clearButton.visible ? clearButton.left : parent.right
                      top: parent.top; bottom: parent.bottom; leftMargin: 15; topMargin: 15; bottomMargin: 15; rightMargin: 8 }
            attributedText: viewModel.notes
            onEdited: (value) => viewModel.notes = value
        }
        SymbolButton {
            id: clearButton
            objectName: "clearNoteButton"
            visible: viewModel.showsClearButton
            anchors { right: parent.right; rightMargin: 6; top: parent.top; topMargin: 4 }
            symbol: "xmark.circle.fill"
            symbolColor: "gray"
            accessibleName: qsTr("Clear")
            onClicked: clearConfirmation.open()
        }
    }

    // Made when first wanted, so that they cost the sheet's first frame nothing.
    OnDemandPopup {
        id: clearConfirmation
        popup: ConfirmationAlert {
            objectName: "clearConfirmation"
            title: qsTr("Delete note?")
            message: qsTr("Are you sure you want to delete this note?")
            onConfirmed: viewModel.clearNote()
        }
    }
    OnDemandPopup {
        needed: viewModel.saveError !== ""
        popup: SaveErrorAlert {
            viewModel: viewModel
            heading: qsTr("Couldn't save the note")
        }
    }
}

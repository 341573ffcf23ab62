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
            text: qsTr("Notes")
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

    Dialog {
        id: clearConfirmation
        objectName: "clearConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(parent.width - 64, 300) : 0
        modal: true
        title: qsTr("Delete note?")
        contentItem: Label {
            text: qsTr("Are you sure you want to delete this note?")
            wrapMode: Text.Wrap
            color: Theme.text
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmClearButton"
                text: qsTr("Delete")
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.destructive
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    clearConfirmation.close()
                    viewModel.clearNote()
                }
            }
            Button {
                text: qsTr("Cancel")
                flat: true
                font.capitalization: Font.MixedCase
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: clearConfirmation.close()
            }
        }
    }

    SaveErrorAlert {
        viewModel: viewModel
        heading: qsTr("Couldn't save the note")
    }
}

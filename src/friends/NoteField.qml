import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook
import Kithbook as App

// The friend's note: "add note" until there is one, then the note editor, both on the
// yellow note paper. While the note is being edited and holds text, a clear button asks
// before emptying it.
Item {
    id: noteField
    objectName: "noteField"

    required property CreateNewMemberViewModel viewModel
    readonly property color paper: App.Palette.colorFromHex("FFFF99")
    readonly property Item editor: editorLoader.item
    readonly property bool isEditingNotes: editor !== null && editor.textArea.activeFocus
    // Set when the editor should take the caret as soon as it is there.
    property bool focusWhenReady: false

    signal focused(Item item)
    signal clearRequested()

    Layout.fillWidth: true
    implicitHeight: viewModel.isNoteEditorVisible ? Math.max(150, (editor ? editor.implicitHeight : 0) + 30) + 20 : addNote.implicitHeight

    onEditorChanged: if (editor && focusWhenReady) {
        focusWhenReady = false
        editor.textArea.forceActiveFocus()
    }

    ItemDelegate {
        id: addNote
        objectName: "addNoteButton"
        visible: !noteField.viewModel.isNoteEditorVisible
        width: parent.width
        padding: 10
        focusPolicy: Qt.TabFocus
        Accessible.name: qsTr("add note")
        background: Rectangle { color: noteField.paper; radius: 10 }
        contentItem: RowLayout {
            spacing: 8
            SymbolIcon {
                name: "note.text"
                color: "#3C3C43"
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Label {
                text: qsTr("add note")
                color: "#3C3C43"
                font.pixelSize: 17
                Layout.fillWidth: true
            }
        }
        onClicked: {
            noteField.focusWhenReady = true
            noteField.viewModel.isNoteEditorVisible = true
        }
    }

    Rectangle {
        visible: noteField.viewModel.isNoteEditorVisible
        anchors { fill: parent; topMargin: 10; bottomMargin: 10 }
        color: noteField.paper
        radius: 10

        // A long note takes a while to lay out; the rest of the form comes on screen first.
        Loader {
            id: editorLoader
            anchors { fill: parent; leftMargin: 15; topMargin: 15; bottomMargin: 15; rightMargin: 30 }
            active: noteField.viewModel.isNoteEditorVisible
            asynchronous: true
            sourceComponent: RichTextEditor {
                interactive: false
                attributedText: noteField.viewModel.notes
                onEdited: (note) => noteField.viewModel.notes = note
                textArea.onActiveFocusChanged: if (textArea.activeFocus) noteField.focused(noteField)
                textArea.onCursorRectangleChanged: if (textArea.activeFocus) noteField.focused(noteField)
            }
        }

        SymbolButton {
            objectName: "noteClear"
            anchors { right: parent.right; rightMargin: 0; top: parent.top; topMargin: 2 }
            visible: noteField.isEditingNotes && noteField.viewModel.hasNoteText
            symbol: "xmark.circle.fill"
            accessibleName: qsTr("Clear")
            symbolColor: "#8E8E93"
            symbolSize: 18
            focusPolicy: Qt.NoFocus
            implicitWidth: 36
            implicitHeight: 36
            onClicked: noteField.clearRequested()
        }
    }
}

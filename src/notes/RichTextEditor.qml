import QtQuick
import QtQuick.Controls
import Kithbook

// The editable note field. It shows `attributedText` in the uniform note style, scrolls
// within the height its owner gives it, and continues and ends bullet lists on Return.
// Each change is reported as `edited` with the new note; the owner writes it back.
Flickable {
    id: editor

    property var attributedText
    readonly property alias textArea: area

    signal edited(var attributedText)

    implicitHeight: area.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }

    TextArea.flickable: NoteTextArea {
        id: area
        objectName: "noteTextArea"
        attributedText: editor.attributedText
        onEdited: value => editor.edited(value)
    }
}

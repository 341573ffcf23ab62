import QtQuick
import QtQuick.Controls
import Kithbook

// The note in the uniform note style, display only or editable. Read-only it scrolls
// within the height its owner gives it; editable it does not scroll by itself, so its owner
// lets it grow with its text (implicitHeight). Changes are reported as `edited`.
Flickable {
    id: view

    property var attributedText
    required property bool readOnly
    readonly property alias textArea: area

    signal edited(var attributedText)

    implicitHeight: area.implicitHeight
    clip: true
    interactive: readOnly
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    ScrollBar.vertical: ScrollBar {
        policy: view.readOnly ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }

    TextArea.flickable: NoteTextArea {
        id: area
        objectName: "noteTextArea"
        readOnly: view.readOnly
        activeFocusOnPress: !view.readOnly
        attributedText: view.attributedText
        onEdited: value => view.edited(value)
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The text area both note components wrap: plain text in the uniform note style, no insets
// and no background of its own. Its coordinator shows `attributedText`, reports each change
// the person makes as `edited` and applies the list rule to Return.
TextArea {
    id: area

    property var attributedText

    signal edited(var attributedText)

    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font: coordinator.font
    color: coordinator.textColor
    // Each side on its own: the style's own per-side padding would win over `padding`.
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    background: null
    // A note always lies on the note yellow, so caret and selection keep the light
    // appearance's colours in the dark one too.
    Material.theme: Material.Light
    Material.accent: Theme.accent
    Accessible.name: qsTr("Notes")

    RichTextCoordinator {
        id: coordinator
        textEdit: area
        attributedText: area.attributedText
        onEdited: value => area.edited(value)
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// One map setting as a labelled text field. The text is kept when editing ends, and only
// when the check finds it usable; otherwise the field says what is wrong and the stored
// value stays.
ColumnLayout {
    id: field

    required property string label
    required property string value
    property alias kind: check.kind
    readonly property alias problem: check.problem

    signal accepted(string text)

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.bottomMargin: 8
    spacing: 0

    MapAddressCheck {
        id: check
        text: input.text
    }

    Label {
        text: field.label
        color: Theme.secondaryText
        font.pixelSize: 13
    }
    TextField {
        id: input
        Layout.fillWidth: true
        text: field.value
        inputMethodHints: check.kind === MapAddressCheck.Credit ? Qt.ImhNone : Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        Accessible.name: field.label
        onEditingFinished: if (check.problem === "" && check.usableText !== field.value) field.accepted(check.usableText)
        // Away from the keyboard the field shows where the address starts, not where it ends.
        onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
        Component.onCompleted: cursorPosition = 0
    }
    Label {
        objectName: "fieldProblem"
        visible: field.problem !== ""
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: field.problem
        color: Theme.destructive
        font.pixelSize: 13
    }
}

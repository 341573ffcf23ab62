import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// One map setting as a labelled text field. The text is kept when editing ends, and only
// when it is usable: a web address (with {z}, {x} and {y} for tiles), or any text for the
// credit; otherwise the field says what is wrong and the stored value stays.
ColumnLayout {
    id: field

    required property string label
    required property string value
    property bool isAddress: true
    property bool needsTilePlaceholders: false
    readonly property string problem: {
        const text = input.text.trim()
        if (!isAddress)
            return ""
        if (!/^https?:\/\/[^\s\/]+/.test(text))
            return qsTr("Enter a web address starting with https://")
        if (needsTilePlaceholders && !(text.includes("{z}") && text.includes("{x}") && text.includes("{y}")))
            return qsTr("The address needs {z}, {x} and {y} in it.")
        return ""
    }

    signal accepted(string text)

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.bottomMargin: 8
    spacing: 0

    Label {
        text: field.label
        color: Theme.secondaryText
        font.pixelSize: 13
    }
    TextField {
        id: input
        Layout.fillWidth: true
        text: field.value
        inputMethodHints: field.isAddress ? Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase : Qt.ImhNone
        Accessible.name: field.label
        onEditingFinished: if (field.problem === "" && text.trim() !== field.value) field.accepted(text.trim())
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

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// One text row of the friend editor: the row's symbol in its colour (or room for one), a
// single-line field whose placeholder is the label, and a clear button while the field is
// being edited and holds text. The text lives in the view model under `key`.
Item {
    id: row

    required property CreateNewMemberViewModel viewModel
    required property string key
    required property string label
    property string symbol: ""
    property color tint: Theme.accent
    // The gap kept for a symbol where a row has none, so that fields line up.
    property bool indented: true
    readonly property alias field: field
    readonly property bool isEditing: field.activeFocus

    signal focused(Item item)

    Layout.fillWidth: true
    implicitHeight: 48
    objectName: key + "Row"

    RowLayout {
        anchors { fill: parent; leftMargin: 14; rightMargin: 6 }
        spacing: 10
        Item {
            visible: row.indented
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            SymbolIcon {
                anchors.fill: parent
                visible: row.symbol !== ""
                name: row.symbol
                color: row.tint
            }
        }
        TextField {
            id: field
            objectName: row.key + "Field"
            Layout.fillWidth: true
            Layout.fillHeight: true
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: row.label
            placeholderTextColor: Theme.secondaryText
            text: row.viewModel.fields[row.key]
            onTextEdited: row.viewModel.fields[row.key] = text
            color: Theme.text
            font.pixelSize: 17
            background: null
            leftPadding: 0
            rightPadding: 0
            Accessible.name: row.label
            // Out of editing a long text shows its beginning.
            Component.onCompleted: cursorPosition = 0
            onActiveFocusChanged: activeFocus ? row.focused(row) : cursorPosition = 0
        }
        SymbolButton {
            objectName: row.key + "Clear"
            visible: row.isEditing && field.text !== ""
            symbol: "xmark.circle.fill"
            accessibleName: qsTr("Clear")
            symbolColor: Theme.secondaryText
            symbolSize: 18
            focusPolicy: Qt.NoFocus
            implicitWidth: 36
            implicitHeight: 36
            onClicked: row.viewModel.fields[row.key] = ""
        }
    }
}

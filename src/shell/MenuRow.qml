import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// A row of the side menu or the share sheet: a symbol in its own colour, then the text in
// bold.
ItemDelegate {
    id: row

    required property string symbol
    required property color tint

    Layout.fillWidth: true
    focusPolicy: Qt.TabFocus
    implicitHeight: Math.max(48, label.implicitHeight + 20)
    Accessible.name: text

    background: Rectangle { color: row.down ? Theme.separator : "transparent" }

    contentItem: RowLayout {
        spacing: 12
        SymbolIcon {
            name: row.symbol
            color: row.tint
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        Label {
            id: label
            Layout.fillWidth: true
            text: row.text
            color: Theme.text
            font.pixelSize: 17
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
    }
}

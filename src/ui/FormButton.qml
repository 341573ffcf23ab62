import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// A tappable row of a form: an optional symbol and a text, in the accent colour or `tint`.
ItemDelegate {
    id: button

    property string symbol: ""
    property color tint: Theme.accent
    property bool centered: false

    Layout.fillWidth: true
    implicitHeight: 48
    // Reached by Tab, but a tap leaves the focus where it was (in a text field, say).
    focusPolicy: Qt.TabFocus
    Accessible.name: text

    contentItem: RowLayout {
        spacing: 10
        Item { Layout.fillWidth: button.centered }
        SymbolIcon {
            visible: button.symbol !== ""
            name: button.symbol
            color: button.tint
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        Label {
            text: button.text
            color: button.tint
            font.pixelSize: 17
        }
        Item { Layout.fillWidth: true }
    }
}

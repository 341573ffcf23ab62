import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// A tappable row of a form: an optional symbol and a text, in the accent colour or `tint`
// (grey while it can't be used). `busy` turns the symbol into a spinning indicator while the
// row's work goes on.
ItemDelegate {
    id: button

    property string symbol: ""
    property color tint: Theme.accent
    property bool centered: false
    property bool busy: false
    readonly property color shownTint: enabled || busy ? tint : Theme.secondaryText

    Layout.fillWidth: true
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    // Reached by Tab, but a tap leaves the focus where it was (in a text field, say).
    focusPolicy: Qt.TabFocus
    Accessible.name: text

    contentItem: RowLayout {
        spacing: 10
        Item { Layout.fillWidth: button.centered }
        SymbolIcon {
            visible: button.symbol !== "" && !button.busy
            name: button.symbol
            color: button.shownTint
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        BusyIndicator {
            visible: button.busy
            running: visible
            padding: 0
            Material.accent: button.tint
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        // The rest of the row, its text wrapped onto more lines where it is narrow (a centred
        // text keeps its own width).
        Label {
            text: button.text
            color: button.shownTint
            font.pixelSize: 17
            wrapMode: Text.Wrap
            Layout.fillWidth: !button.centered
        }
        Item { Layout.fillWidth: true; visible: button.centered }
    }
}

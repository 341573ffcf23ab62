import QtQuick
import QtQuick.Controls
import Kithbook

// An icon-only button: a symbol from the symbol table and the name assistive technology
// reads for it.
ToolButton {
    id: button

    required property string symbol
    required property string accessibleName
    property color symbolColor: Theme.accent
    property real symbolSize: 22

    implicitWidth: Math.max(44, symbolSize + 16)
    implicitHeight: Math.max(44, symbolSize + 16)
    Accessible.name: accessibleName
    Accessible.role: Accessible.Button

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            width: button.symbolSize
            height: button.symbolSize
            name: button.symbol
            color: button.enabled ? button.symbolColor : Theme.secondaryText
        }
    }
}

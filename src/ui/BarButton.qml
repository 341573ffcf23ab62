import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// A text button of a sheet's bar ("Cancel", "Edit", "Done"), in the accent colour.
Button {
    property bool emphasized: false

    flat: true
    font.capitalization: Font.MixedCase
    font.pixelSize: 17
    font.weight: emphasized ? Font.DemiBold : Font.Normal
    Material.foreground: Theme.accent
    Accessible.name: text
}

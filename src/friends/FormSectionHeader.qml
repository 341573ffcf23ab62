import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// The small caption over a form section.
Label {
    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.topMargin: 6
    Layout.bottomMargin: -12
    color: Theme.secondaryText
    font.pixelSize: 13
    font.capitalization: Font.AllUppercase
    elide: Text.ElideRight
    Accessible.role: Accessible.Heading
}

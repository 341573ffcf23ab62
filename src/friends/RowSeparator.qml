import QtQuick
import QtQuick.Layouts
import Kithbook

// The hairline between two rows of a form section, starting where the rows' text starts.
Rectangle {
    property real inset: 46
    Layout.fillWidth: true
    Layout.leftMargin: inset
    implicitHeight: 1
    color: Theme.separator
}

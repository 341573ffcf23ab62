import QtQuick
import QtQuick.Controls.Material

// A dialog's card with its shadow, drawn with plain rectangles. The style's own card is
// lifted by a shader effect, which the software renderer leaves out (taking the card with
// it) and which leaves stray light bars at the card's edges under some OpenGL drivers.
Rectangle {
    radius: 8
    color: Material.dialogColor

    Rectangle {
        z: -1
        anchors { fill: parent; margins: -2; topMargin: -1; bottomMargin: -5 }
        radius: parent.radius + 2
        color: Qt.rgba(0, 0, 0, 0.16)
    }
}

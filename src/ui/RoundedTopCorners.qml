import QtQuick

// Rounds the top corners of the item it fills, such as a picture at the top of a form
// section, by covering what lies outside them in the colour behind: no picture is redrawn,
// and the scene graph smooths the curve at any size.
Item {
    id: corners

    property real radius: 10
    // What shows around the rounded shape.
    property color color: Theme.background

    anchors.fill: parent
    clip: true

    // A frame whose inner edge is the rounded shape: its top corners on the item's, its
    // bottom ones out of sight below it.
    Rectangle {
        x: -corners.radius
        y: -corners.radius
        width: parent.width + 2 * corners.radius
        height: parent.height + 3 * corners.radius
        radius: 2 * corners.radius
        color: "transparent"
        border.width: corners.radius
        border.color: corners.color
    }
}

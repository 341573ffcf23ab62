import QtQuick

// The card style's soft shadow: black at 7 %, spread a few points around the card it sits
// under.
Rectangle {
    required property Item card
    z: -1
    anchors.fill: parent
    anchors.margins: -4
    anchors.topMargin: -3
    radius: card.radius + 4
    color: Qt.rgba(0, 0, 0, 0.07)
}

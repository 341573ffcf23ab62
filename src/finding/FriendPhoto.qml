import QtQuick
import Kithbook

// A friend's photo in a 50 x 50 circle, or the person symbol in the accent colour when
// the friend has none (or it cannot be read).
Item {
    id: photo

    required property ContactEntity contact
    // The colour around the circle, so the corners of the photo are hidden.
    property color surroundings: Theme.background

    implicitWidth: 50
    implicitHeight: 50
    clip: true

    SymbolIcon {
        anchors.fill: parent
        visible: picture.status !== Image.Ready
        name: "person.crop.circle.fill"
        color: Theme.accent
    }
    Image {
        id: picture
        anchors.fill: parent
        source: photo.contact ? StoredPictures.address(photo.contact, StoredPictures.Picture) : ""
        sourceSize: Qt.size(photo.width * 2, photo.height * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
    // Hides the photo's corners: a ring in the colour around it, its hole the circle.
    Rectangle {
        readonly property real reach: 10
        visible: picture.visible
        x: -reach
        y: -reach
        width: photo.width + 2 * reach
        height: photo.height + 2 * reach
        radius: width / 2
        color: "transparent"
        border.width: reach
        border.color: photo.surroundings
        antialiasing: true
    }
}

import QtQuick
import QtQuick.Window
import Kithbook

// A group's cover picture on its card, stretched over the tile and rounded like it. The
// stored picture is read and drawn off the GUI thread; until it is there (or when the group
// has none) nothing shows and the card's colour stays visible.
Image {
    id: cover

    property GroupEntity group: null
    property real cornerRadius: 6
    readonly property bool shown: status === Image.Ready

    // Made for the screen's pixels, not its points, so that it is sharp on a dense screen.
    source: group ? StoredPictures.framedAddress(group.pictureAddress, StoredPictures.Stretch,
                                                 cornerRadius * Screen.devicePixelRatio) : ""
    sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio), Math.ceil(height * Screen.devicePixelRatio))
    asynchronous: true
}

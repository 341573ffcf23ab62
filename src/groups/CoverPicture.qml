import QtQuick
import QtQuick.Window
import Kithbook

// A group's cover picture on its card, stretched over the tile and rounded like it. The
// stored picture is read and drawn off the GUI thread; until it is there (or when the group
// has none) nothing shows and the card's colour stays visible.
ScreenImage {
    id: cover

    property GroupEntity group: null
    property real cornerRadius: 6
    readonly property bool shown: status === Image.Ready

    // Its corners rounded in the screen's pixels, as it is made.
    source: group ? StoredPictures.framedAddress(group.pictureAddress, StoredPictures.Stretch,
                                                 cornerRadius * Screen.devicePixelRatio) : ""
}

import QtQuick
import QtQuick.Controls
import Kithbook

// The photo library's grid of a folder's pictures, in a phone-sized window.
ApplicationWindow {
    id: window

    required property url folder

    width: 390
    height: 844
    visible: true
    color: Theme.background

    PictureGrid {
        objectName: "pictureGrid"
        anchors.fill: parent
        folder: window.folder
        focus: true
    }
}

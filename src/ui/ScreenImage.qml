import QtQuick
import QtQuick.Window

// A picture decoded off the GUI thread at the size it is shown in the screen's pixels, not
// its points, so that it is sharp on a dense screen and no larger than it needs to be.
Image {
    readonly property size pixels: Qt.size(Math.ceil(width * Screen.devicePixelRatio),
                                           Math.ceil(height * Screen.devicePixelRatio))

    sourceSize: pixels
    asynchronous: true
}

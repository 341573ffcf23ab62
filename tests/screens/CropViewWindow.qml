import QtQuick
import QtQuick.Controls
import Kithbook

// The cropping view alone in a phone-sized window, as the picture sheet shows it.
ApplicationWindow {
    id: window
    required property var picture
    required property int shape

    width: 390
    height: 844
    visible: true

    CropView {
        anchors.fill: parent
        image: window.picture
        shape: window.shape
    }
}

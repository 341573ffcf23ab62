import QtQuick
import QtQuick.Controls
import Kithbook

// The picture sheet opened on the camera, in a phone-sized window.
ApplicationWindow {
    width: 390
    height: 844
    visible: true

    ImagePicker {
        source: ImagePicker.Camera
        Component.onCompleted: open()
    }
}

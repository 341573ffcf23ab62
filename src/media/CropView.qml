import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The cropping view: the picture under a fixed frame, moved by dragging or the arrow keys and
// zoomed by pinch, scroll wheel or + and -, never leaving part of the frame empty. A friend photo is cut to the
// circle, a group cover to 1.9 : 1. "Done" hands over the cropped picture, "Cancel" nothing.
Rectangle {
    id: view

    // The picture to crop (a QImage).
    property var image
    property int shape: CropGeometry.Circle

    signal done(var image)
    signal cancelled()

    color: "black"
    Material.theme: Material.Dark

    CropGeometry {
        id: geometry
        objectName: "cropGeometry"
        shape: view.shape
        imageSize: picture.imageSize
        viewSize: Qt.size(stage.width, stage.height)
    }

    Label {
        id: hint
        anchors { top: parent.top; horizontalCenter: parent.horizontalCenter; topMargin: 14 }
        text: qsTr("Move and Scale")
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: "white"
        z: 1
    }

    // A control, so that the keyboard reaches it and the focus ring shows on it.
    Control {
        id: stage
        objectName: "cropStage"
        anchors { left: parent.left; right: parent.right; top: hint.bottom; bottom: toolbar.top; topMargin: 8 }
        clip: true
        focus: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Photo to crop: drag or use the arrow keys to move it, pinch, scroll or press plus and minus to zoom")
        Keys.onPressed: event => event.accepted = geometry.stepByKey(event.key)

        PictureItem {
            id: picture
            objectName: "cropPicture"
            image: view.image
            x: geometry.imageRect.x
            y: geometry.imageRect.y
            width: geometry.imageRect.width
            height: geometry.imageRect.height
        }

        // Dims everything outside the frame: a border reaching past every corner of the
        // stage around a hole the size of the frame, round for a circle.
        Rectangle {
            readonly property real reach: Math.hypot(stage.width, stage.height)
            x: geometry.frameRect.x - reach
            y: geometry.frameRect.y - reach
            width: geometry.frameRect.width + 2 * reach
            height: geometry.frameRect.height + 2 * reach
            radius: view.shape === CropGeometry.Circle ? width / 2 : 0
            color: "transparent"
            border.width: reach
            border.color: Qt.rgba(0, 0, 0, 0.6)
            antialiasing: true
        }

        Rectangle {
            objectName: "cropFrame"
            x: geometry.frameRect.x
            y: geometry.frameRect.y
            width: geometry.frameRect.width
            height: geometry.frameRect.height
            radius: view.shape === CropGeometry.Circle ? width / 2 : 0
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.8)
            antialiasing: true
        }

        PinchArea {
            anchors.fill: parent
            onPinchUpdated: pinch => {
                geometry.zoomBy(pinch.scale / pinch.previousScale, pinch.center)
                geometry.panBy(pinch.center.x - pinch.previousCenter.x, pinch.center.y - pinch.previousCenter.y)
            }

            MouseArea {
                property point last

                anchors.fill: parent
                onPressed: mouse => last = Qt.point(mouse.x, mouse.y)
                onPositionChanged: mouse => {
                    geometry.panBy(mouse.x - last.x, mouse.y - last.y)
                    last = Qt.point(mouse.x, mouse.y)
                }
                onWheel: wheel => geometry.zoomByWheel(wheel.angleDelta.y, Qt.point(wheel.x, wheel.y))
            }
        }
    }

    Item {
        id: toolbar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64

        Button {
            objectName: "cropCancelButton"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 8 }
            flat: true
            text: qsTr("Cancel")
            font.pixelSize: 17
            font.capitalization: Font.MixedCase
            onClicked: view.cancelled()
        }
        Button {
            objectName: "cropDoneButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 8 }
            flat: true
            text: qsTr("Done")
            font.pixelSize: 17
            font.weight: Font.DemiBold
            font.capitalization: Font.MixedCase
            enabled: geometry.cropRect.width > 0
            onClicked: view.done(geometry.croppedImage(view.image))
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtMultimedia

// The camera step of the picture sheet: a viewfinder with a shutter button. Where there is
// no camera, or it can't be started, it says so and offers the photo library instead.
Rectangle {
    id: capture

    signal taken(var image)
    signal cancelled()
    signal libraryWanted()

    readonly property bool hasCamera: devices.videoInputs.length > 0
    property string cameraProblem: ""

    color: "black"
    Material.theme: Material.Dark

    MediaDevices {
        id: devices
    }

    Loader {
        anchors.fill: parent
        active: capture.hasCamera && capture.cameraProblem === ""
        sourceComponent: Item {
            CaptureSession {
                camera: Camera {
                    active: true
                    onErrorOccurred: (error, errorString) => capture.cameraProblem =
                                     errorString !== "" ? errorString : qsTr("The camera could not be started.")
                }
                imageCapture: ImageCapture {
                    id: imageCapture
                    onImageCaptured: (requestId, image) => capture.taken(image)
                    onErrorOccurred: (requestId, error, errorString) => capture.cameraProblem = errorString
                }
                videoOutput: viewfinder
            }

            VideoOutput {
                id: viewfinder
                anchors { left: parent.left; right: parent.right; top: parent.top; bottom: controls.top }
                fillMode: VideoOutput.PreserveAspectCrop
            }

            Item {
                id: controls
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 110

                Button {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 8 }
                    flat: true
                    text: qsTr("Cancel")
                    font.capitalization: Font.MixedCase
                    onClicked: capture.cancelled()
                }
                RoundButton {
                    anchors.centerIn: parent
                    width: 72
                    height: 72
                    enabled: imageCapture.readyForCapture
                    Accessible.name: qsTr("Take Photo")
                    onClicked: imageCapture.capture()
                    background: Rectangle {
                        radius: width / 2
                        color: "white"
                        border.width: 4
                        border.color: "#808080"
                        opacity: parent.enabled ? 1 : 0.5
                    }
                }
            }
        }
    }

    Column {
        objectName: "noCameraMessage"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 32 }
        visible: !capture.hasCamera || capture.cameraProblem !== ""
        spacing: 16

        Label {
            objectName: "cameraProblemText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: capture.hasCamera ? capture.cameraProblem : qsTr("This device has no camera.")
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("You can choose a photo from your library instead.")
            opacity: 0.7
        }
        Button {
            objectName: "libraryInsteadButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Choose from Library")
            font.capitalization: Font.MixedCase
            highlighted: true
            onClicked: capture.libraryWanted()
        }
        Button {
            objectName: "noCameraCancelButton"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: qsTr("Cancel")
            font.capitalization: Font.MixedCase
            onClicked: capture.cancelled()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The sheet that brings in a friend photo or a group cover: a picture from the photo library
// (a grid of the Pictures folder's thumbnails) or the camera, then the cropping view.
// Open it with open(); it ends with exactly one of picked(image) (the cropped picture, a
// QImage) or cancelled(), then closes. Every way out but "Done" is a cancel and hands over
// nothing, so the opener's current picture stays. A dialog so that a screen reader hears
// what it is doing now; the steps show their own headings, so the dialog's is left out.
Dialog {
    id: picker

    enum Source { PhotoLibrary, Camera }

    property int source: ImagePicker.PhotoLibrary
    // CropGeometry.Circle for a friend photo, CropGeometry.Cover for a group cover.
    property int shape: CropGeometry.Circle

    signal picked(var image)
    signal cancelled()

    // "library", "camera", "loading", "problem" or "cropping"; empty while closed.
    property string step: ""
    property string problem: ""
    property var workingImage: null
    property bool delivered: false
    // The folder the photo library shows; the Pictures folder until set.
    property alias libraryFolder: library.folder

    function chooseFromLibrary() {
        problem = ""
        step = "library"
        library.model.refresh() // what was saved there since it was last shown
    }

    function deliver(image) {
        delivered = true
        picked(image)
        close()
    }

    parent: Overlay.overlay
    x: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    focus: true
    header: null
    footer: null
    title: step === "camera" ? qsTr("Take a Photo")
           : step === "cropping" ? qsTr("Move and Scale")
           : qsTr("Choose a Photo")

    enter: Transition {
        NumberAnimation { property: "y"; from: picker.height; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; from: 0; to: picker.height; duration: 200; easing.type: Easing.InCubic }
    }

    onAboutToShow: {
        Navigation.sheetCovered = true
        delivered = false
        workingImage = null
        if (source === ImagePicker.Camera) {
            problem = ""
            step = "camera"
        } else {
            chooseFromLibrary()
        }
    }

    onClosed: {
        Navigation.sheetCovered = false
        step = ""
        loader.cancel()
        workingImage = null
        if (!delivered)
            cancelled()
    }

    PictureLoader {
        id: loader
        onLoaded: image => {
            picker.workingImage = image
            picker.step = "cropping"
        }
        onFailed: problem => {
            picker.problem = problem
            picker.step = "problem"
        }
    }

    background: Rectangle {
        color: picker.Material.backgroundColor
    }

    contentItem: Item {
        PictureGrid {
            id: library
            objectName: "photoLibrary"
            anchors.fill: parent
            visible: picker.step === "library"
            focus: visible
            onPicked: file => {
                picker.step = "loading"
                loader.loadFile(file)
            }
            onCancelled: picker.close()
        }

        Column {
            objectName: "loadingIndicator"
            anchors.centerIn: parent
            visible: picker.step === "loading"
            spacing: 16

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: picker.step === "loading"
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Opening the photo…")
                opacity: 0.7
            }
        }

        Column {
            objectName: "problemMessage"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 32 }
            visible: picker.step === "problem"
            spacing: 16

            Label {
                objectName: "problemText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: picker.problem
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Button {
                objectName: "chooseAnotherButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Choose Another Photo")
                font.capitalization: Font.MixedCase
                highlighted: true
                onClicked: picker.chooseFromLibrary()
            }
            Button {
                objectName: "problemCancelButton"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                text: qsTr("Cancel")
                font.capitalization: Font.MixedCase
                onClicked: picker.close()
            }
        }

        Loader {
            anchors.fill: parent
            active: picker.step === "camera"
            sourceComponent: CameraCapture {
                objectName: "cameraCapture"
                onTaken: image => {
                    picker.step = "loading"
                    loader.loadImage(image)
                }
                onCancelled: picker.close()
                onLibraryWanted: picker.chooseFromLibrary()
            }
        }

        Loader {
            anchors.fill: parent
            active: picker.step === "cropping"
            sourceComponent: CropView {
                objectName: "cropView"
                image: picker.workingImage
                shape: picker.shape
                onDone: image => picker.deliver(image)
                onCancelled: picker.close()
            }
        }
    }
}

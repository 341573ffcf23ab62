import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// "Choose Image Source": photo library or camera, from the bottom of the screen. Ends with
// chosen(source) (an ImagePicker source), or nothing when cancelled.
Alert {
    id: chooser
    objectName: "sourceChooser"

    signal chosen(int source)

    title: qsTr("Choose Image Source")
    width: parent ? Math.min(parent.width - 32, 420) : 0
    y: parent ? parent.height - height - 16 : 0
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: [
                { text: qsTr("Photo Library"), source: ImagePicker.PhotoLibrary, choice: "photoLibraryChoice" },
                { text: qsTr("Camera"), source: ImagePicker.Camera, choice: "cameraChoice" }
            ]
            delegate: Button {
                required property var modelData
                objectName: modelData.choice
                Layout.fillWidth: true
                flat: true
                text: modelData.text
                font.capitalization: Font.MixedCase
                font.pixelSize: 17
                Material.foreground: Theme.accent
                onClicked: {
                    chooser.close()
                    chooser.chosen(modelData.source)
                }
            }
        }
        Button {
            Layout.fillWidth: true
            flat: true
            text: qsTr("Cancel")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Material.foreground: Theme.accent
            onClicked: chooser.close()
        }
    }
}

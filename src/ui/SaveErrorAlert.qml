import QtQuick
import QtQuick.Controls
import Kithbook

// Says that a save failed, and why, while the view model has a save error; closing it
// clears the error. Every screen that saves shows its failures with this.
Alert {
    id: alert
    objectName: "saveErrorAlert"

    required property ViewModel viewModel
    property string heading: qsTr("Couldn't save your changes")

    width: parent ? Math.min(parent.width - 64, 300) : 0
    visible: viewModel.saveError !== ""
    title: heading
    standardButtons: Dialog.Ok
    onClosed: viewModel.clearSaveError()

    Label {
        width: alert.availableWidth
        text: alert.viewModel.saveError
        wrapMode: Text.WordWrap
        color: Theme.text
    }
}

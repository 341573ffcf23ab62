import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// The friend's photo in a circle with "Edit" under it, or the placeholder with "Add Photo".
ItemDelegate {
    id: control
    objectName: "photoControl"

    required property CreateNewMemberViewModel viewModel

    Layout.fillWidth: true
    focusPolicy: Qt.TabFocus
    implicitHeight: 120 + 44
    Accessible.name: viewModel.hasPhoto ? qsTr("Edit photo") : qsTr("Add Photo")
    background: null

    contentItem: Item {
        FriendPhoto {
            objectName: "storedPhotoPreview"
            visible: control.viewModel.showsStoredPhoto
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 120
            height: 120
            contact: control.viewModel.contact
            thumbnail: false
            photoAbsent: !control.viewModel.showsStoredPhoto
        }
        PictureItem {
            objectName: "photoPreview"
            visible: control.viewModel.hasPhoto && !control.viewModel.showsStoredPhoto
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 120
            height: 120
            image: control.viewModel.photoPreview
        }
        SymbolIcon {
            visible: !control.viewModel.hasPhoto
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 120
            height: 120
            name: "person.crop.circle.fill"
            color: Theme.accent
        }
        Label {
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 134 }
            text: control.viewModel.hasPhoto ? qsTr("Edit") : qsTr("Add Photo")
            color: Theme.accent
            font.pixelSize: 15
        }
    }
}

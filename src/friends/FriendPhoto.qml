import QtQuick
import Kithbook

// A friend's photo cut to a circle, read and decoded off the GUI thread, or the placeholder
// symbol when there is none. Photo data that does not decode shows the placeholder too, or,
// with `placeholderOnError` off, leaves the circle blank.
Item {
    id: photo

    property ContactEntity contact: null
    property bool thumbnail: true
    property color placeholderColor: Theme.accent
    // Known to have no photo: nothing is asked of the store.
    property bool photoAbsent: false
    property bool placeholderOnError: true
    readonly property url address: contact && !photoAbsent ? (thumbnail ? contact.thumbnailAddress : contact.pictureAddress) : ""
    readonly property bool hasPhoto: address.toString() !== "" && image.status !== Image.Error
    readonly property bool showsPlaceholder: address.toString() === ""
                                             || (placeholderOnError && image.status === Image.Error)
    readonly property alias status: image.status

    implicitWidth: 70
    implicitHeight: 70
    Accessible.role: Accessible.Graphic
    Accessible.name: hasPhoto ? qsTr("Photo") : qsTr("No photo")

    SymbolIcon {
        anchors.fill: parent
        visible: photo.showsPlaceholder
        name: "person.crop.circle.fill"
        color: photo.placeholderColor
    }
    ScreenImage {
        id: image
        objectName: "photoImage"
        anchors.fill: parent
        visible: !photo.showsPlaceholder
        source: photo.address.toString() !== "" ? StoredPictures.framedAddress(photo.address, StoredPictures.Fill, pixels.width / 2) : ""
    }
}

import QtQuick
import Kithbook

// A friend's photo cut to a circle, decoded off the GUI thread, or the placeholder symbol
// when there is none. Photo data that does not decode leaves the circle blank.
Item {
    id: photo

    property ContactEntity contact: null
    property bool thumbnail: true
    property color placeholderColor: Theme.accent
    // What lies behind the photo: the corners outside the circle are painted in it.
    property color backdrop: Theme.background
    readonly property url source: contact && typeof StoredPictures.address === "function"
                                  ? StoredPictures.address(contact, thumbnail ? StoredPictures.Thumbnail : StoredPictures.Picture)
                                  : ""
    readonly property bool hasPhoto: source.toString() !== ""

    implicitWidth: 70
    implicitHeight: 70
    clip: hasPhoto
    Accessible.role: Accessible.Graphic
    Accessible.name: hasPhoto ? qsTr("Photo") : qsTr("No photo")

    SymbolIcon {
        anchors.fill: parent
        visible: !photo.hasPhoto
        name: "person.crop.circle.fill"
        color: photo.placeholderColor
    }
    Image {
        anchors.fill: parent
        visible: photo.hasPhoto
        source: photo.source
        sourceSize: Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
    }
    // A ring in the backdrop's colour over the square's corners (Qt Quick 6.4 has no mask
    // without a shader of our own); the photo's own clip keeps it inside the square.
    Rectangle {
        readonly property real ring: photo.width * 0.22
        visible: photo.hasPhoto
        anchors.centerIn: parent
        width: photo.width + 2 * ring
        height: width
        radius: width / 2
        color: "transparent"
        border.width: ring
        border.color: photo.backdrop
    }
}

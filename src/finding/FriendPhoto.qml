import QtQuick
import Kithbook

// A friend's photo in a 50 x 50 circle, or the person symbol in the accent colour when
// the friend has none (or it cannot be read). The photo is read and drawn off the GUI
// thread, already round.
Item {
    id: photo

    required property ContactEntity contact

    implicitWidth: 50
    implicitHeight: 50

    SymbolIcon {
        anchors.fill: parent
        visible: picture.status !== Image.Ready
        name: "person.crop.circle.fill"
        color: Theme.accent
    }
    Image {
        id: picture
        anchors.fill: parent
        source: photo.contact ? StoredPictures.framedAddress(photo.contact.pictureAddress, StoredPictures.Fill, width / 2) : ""
        sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
        asynchronous: true
        visible: status === Image.Ready
    }
}

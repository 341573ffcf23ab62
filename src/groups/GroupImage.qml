import QtQuick
import Kithbook

// A group's cover tile for its page header: the cover picture filling the frame it is
// given, or the group's colour (gray without one). The cover is read and drawn off the GUI
// thread; until it is there the colour shows.
Item {
    id: tile

    property GroupEntity group: null
    readonly property bool hasPicture: group !== null && group.hasCover

    Rectangle {
        anchors.fill: parent
        visible: !cover.visible
        color: tile.group ? ColorTable.colorNamed(tile.group.groupColor, ColorTable.colorNamed("Gray", "gray")) : "gray"
    }
    ScreenImage {
        id: cover
        objectName: "groupCover"
        anchors.fill: parent
        visible: tile.hasPicture && status === Image.Ready
        source: tile.hasPicture ? StoredPictures.framedAddress(tile.group.pictureAddress, StoredPictures.Fill, 0) : ""
    }
}

import QtQuick
import Kithbook

// A group's cover tile for its page header: the cover picture filling the frame it is
// given, or the group's colour (gray without one).
Item {
    id: tile

    property GroupEntity group: null
    readonly property bool hasPicture: group !== null && group.hasCover

    Rectangle {
        anchors.fill: parent
        visible: !tile.hasPicture
        color: tile.group ? ColorTable.colorNamed(tile.group.groupColor, ColorTable.colorNamed("Gray", "gray")) : "gray"
    }
    PictureItem {
        id: cover
        anchors.fill: parent
        image: StoredPictures.framed(tile.hasPicture ? tile.group.groupImage : "", 0, Qt.size(width, height), 0,
                                     StoredPictures.Fill)
    }
}

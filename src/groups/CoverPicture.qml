import QtQuick
import Kithbook

// A group's cover picture on its card: reduced to 120 points, stretched over the tile and
// rounded like it.
PictureItem {
    id: cover

    property GroupEntity group: null
    property real cornerRadius: 6

    image: StoredPictures.framed(group && group.hasCover ? group.groupImage : "", 120, Qt.size(width, height),
                                 cornerRadius, StoredPictures.Stretch)
}

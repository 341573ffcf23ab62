import QtQuick
import Kithbook

// A group's tile on its card: the cover picture when there is one, otherwise the group's
// colour (the accent colour when it has none) with the group symbol.
Item {
    id: tile

    property GroupEntity group: null

    implicitWidth: 90
    implicitHeight: 65

    Rectangle {
        anchors.fill: parent
        radius: 6
        visible: !cover.visible
        color: tile.group ? ColorTable.colorNamed(tile.group.groupColor, Theme.accent) : Theme.accent

        SymbolIcon {
            anchors.centerIn: parent
            width: 45
            height: 45
            name: "person.3"
            color: "white"
        }
    }

    CoverPicture {
        id: cover
        anchors.fill: parent
        visible: shown
        group: tile.group
    }
    Rectangle {
        anchors.fill: parent
        visible: cover.visible
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: Theme.cardOutline
    }
}

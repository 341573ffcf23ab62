import QtQuick
import Kithbook

// The small map of an address: the map with a blue rounded outline and a red pin over its
// centre once it has come, and the map's credit under it, small but readable on the card in
// light and dark; "Loading map..." until then, "No map available" when there is none (the
// address beside it stays), nothing with maps turned off. The map is asked for each time
// the view comes on screen.
Item {
    id: view

    required property MapServices maps
    required property string address

    readonly property bool showingMap: viewModel.content === MapSnapshotViewModel.Snapshot
    readonly property bool showingText: viewModel.content === MapSnapshotViewModel.Loading
                                        || viewModel.content === MapSnapshotViewModel.Failed

    // The texts keep to the square map's width, so that the address beside keeps its room.
    readonly property real mapWidth: 90

    implicitWidth: showingMap ? viewModel.mapSize.width : showingText ? mapWidth : 0
    implicitHeight: showingMap ? viewModel.mapSize.height + (credit.visible ? credit.implicitHeight + 4 : 0)
                               : showingText ? status.implicitHeight : 0

    MapSnapshotViewModel {
        id: viewModel
        maps: view.maps
        address: view.address
        onScreen: view.visible
    }

    Text {
        id: status
        objectName: "mapStatus"
        anchors.centerIn: parent
        width: view.mapWidth
        visible: view.showingText
        text: viewModel.statusText
        color: viewModel.content === MapSnapshotViewModel.Failed ? Theme.secondaryText : Theme.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: viewModel.content === MapSnapshotViewModel.Failed
                         ? qsTr("No map available of %1").arg(view.address) : text
    }

    Item {
        id: map
        objectName: "mapSnapshot"
        anchors { top: parent.top; horizontalCenter: parent.horizontalCenter }
        width: viewModel.mapSize.width
        height: viewModel.mapSize.height
        visible: view.showingMap
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Map of %1").arg(view.address)

        PictureItem {
            anchors.fill: parent
            image: viewModel.framedImage
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
        }
    }

    Text {
        id: credit
        objectName: "mapCredit"
        anchors { top: map.bottom; topMargin: 4; horizontalCenter: parent.horizontalCenter }
        width: map.width
        visible: view.showingMap && text !== ""
        text: viewModel.credit
        color: Theme.secondaryText
        font.pixelSize: 10
        horizontalAlignment: Text.AlignHCenter
        // Three short lines fit the card beside the map; a longer credit is cut.
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    // The pin, lifted by the empty space below it so that its point sits on the map's centre.
    Column {
        objectName: "mapPin"
        anchors.centerIn: map
        visible: view.showingMap

        SymbolIcon {
            name: "mappin"
            width: 22
            height: 22
            color: Theme.destructive
        }
        Item {
            width: 1
            height: 25
        }
    }
}

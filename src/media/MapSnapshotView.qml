import QtQuick
import Kithbook

// The small map of an address: the map with a blue rounded outline and a red pin over its
// centre once it has come, "Loading map..." until then, nothing when there is none or maps
// are turned off. The map is asked for each time the view comes on screen.
Item {
    id: view

    required property MapServices maps
    required property string address

    readonly property bool showingMap: viewModel.content === MapSnapshotViewModel.Snapshot
    readonly property bool showingText: viewModel.content === MapSnapshotViewModel.Loading
                                        || viewModel.content === MapSnapshotViewModel.Failed

    implicitWidth: showingMap ? viewModel.mapSize.width : showingText ? status.implicitWidth : 0
    implicitHeight: showingMap ? viewModel.mapSize.height : showingText ? status.implicitHeight : 0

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
        visible: view.showingText
        text: viewModel.statusText
        color: Theme.text
    }

    Item {
        objectName: "mapSnapshot"
        anchors.centerIn: parent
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

    // The pin, lifted by the empty space below it so that its point sits on the map's centre.
    Column {
        objectName: "mapPin"
        anchors.centerIn: parent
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

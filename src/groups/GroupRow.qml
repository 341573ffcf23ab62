import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// One group's card in the list: its tile and name. Tap opens the group, a swipe to the
// left offers Delete, a long press picks the card up to drop it onto another; in edit
// mode a delete button and a handle to move it are shown.
ListRow {
    id: row

    required property ManagedObject record
    required property GroupListViewModel viewModel
    required property GroupDragProxy dragProxy
    property bool editing: false
    readonly property GroupEntity group: record as GroupEntity

    signal opened()
    signal deleteRequested()
    signal moveRequested(int destination)

    implicitHeight: 73
    restingColor: "transparent"
    padding: 0
    leftPadding: 16
    rightPadding: 16
    text: group ? group.name : ""
    Accessible.name: text
    swipe.enabled: !editing && !dragProxy.active
    opacity: viewModel.draggedGroup === group ? 0.4 : 1
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

    onClicked: if (!editing) opened()
    onPressAndHold: if (!editing) dragProxy.pickUp(row, false)

    contentItem: RowLayout {
        spacing: 0

        SymbolButton {
            visible: row.editing
            symbol: "minus.circle.fill"
            symbolColor: Theme.destructive
            accessibleName: qsTr("Delete %1").arg(row.text)
            onClicked: row.deleteRequested()
        }
        GroupTile {
            group: row.group
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            Layout.rightMargin: 5
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: row.text
            color: Theme.text
            font.pixelSize: 17
            elide: Text.ElideRight
        }
        SymbolIcon {
            id: handle
            objectName: "moveHandle"
            visible: row.editing
            name: "line.3.horizontal"
            color: Theme.secondaryText
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Accessible.name: qsTr("Move %1").arg(row.text)
            DragHandler {
                target: null
                enabled: row.editing
                onActiveChanged: if (active) row.dragProxy.pickUp(row, true)
            }
        }
    }

    swipe.right: Rectangle {
        width: 96
        height: row.height
        anchors.right: parent.right
        color: Theme.destructive
        Label {
            anchors.centerIn: parent
            text: qsTr("Delete")
            color: "white"
            font.pixelSize: 17
        }
        SwipeDelegate.onClicked: row.deleteRequested()
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Delete")
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/plain"]
        GroupDropDelegate {
            id: dropDelegate
            viewModel: row.viewModel
            group: row.group
        }
        // Only the app's own drag card moves groups: text dragged in from elsewhere (another
        // item or another program) is turned away, so it records nothing and drops nothing.
        onEntered: (drag) => {
            if (drag.source !== row.dragProxy || !dropDelegate.validateDrop()) {
                drag.accepted = false
                return
            }
            dropDelegate.dropEntered()
            drag.accept(dropDelegate.dropUpdated())
        }
        onDropped: (drop) => {
            if (drop.source !== row.dragProxy || row.dragProxy.inEditMode) return
            dropDelegate.performDrop()
            drop.accept(dropDelegate.dropUpdated())
        }
    }
}

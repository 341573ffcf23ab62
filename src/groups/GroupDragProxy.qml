import QtQuick
import Kithbook

// A picked-up group card following the pointer. A card picked up by a long press is
// dropped onto the card under it (the plain-text drag carries the group's identifier);
// one picked up by its edit-mode handle is moved to the place it is let go.
Item {
    id: proxy

    required property GroupListViewModel viewModel
    required property ListView list
    // Tracks the pointer over the whole screen without taking it from what was pressed.
    required property PointHandler tracker
    readonly property bool active: Drag.active
    property bool inEditMode: false
    property GroupEntity group: null
    property int fromIndex: -1
    property real grabOffset: 0

    height: 73
    visible: active
    z: 10
    Drag.dragType: Drag.Internal
    Drag.keys: ["text/plain"]
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2

    function pickUp(row, editMode) {
        inEditMode = editMode
        group = row.group
        fromIndex = row.index
        const rowTop = row.mapToItem(parent, 0, 0).y
        grabOffset = tracker.point.position.y - rowTop
        y = rowTop
        Drag.mimeData = { "text/plain": viewModel.beginDrag(row.group) }
        Drag.active = true
    }

    function letGo() {
        if (!Drag.active)
            return
        if (inEditMode) {
            Drag.active = false
            const local = list.mapFromItem(parent, width / 2, y + height / 2)
            let target = list.indexAt(local.x, local.y + list.contentY)
            if (target < 0)
                target = local.y < 0 ? 0 : list.count
            else if (target > fromIndex)
                target += 1
            viewModel.moveGroups([fromIndex], target)
        } else {
            Drag.drop()
            Drag.active = false
        }
        viewModel.endDrag()
        group = null
    }

    // Held near the list's top or bottom, the list scrolls under the card, a frame at a time.
    Timer {
        id: edgeScroll
        objectName: "edgeScroll"
        readonly property real pointerInList: proxy.list.mapFromItem(proxy.parent, 0, proxy.y + proxy.grabOffset).y
        readonly property real speed: proxy.active ? DragScroll.speed(pointerInList, proxy.list.height) : 0
        interval: 16
        repeat: true
        running: speed !== 0
        onTriggered: {
            const list = proxy.list
            list.contentY = DragScroll.scrolled(list.contentY, speed, interval / 1000, list.originY,
                                                list.originY + list.contentHeight - list.height)
        }
    }

    Connections {
        target: proxy.tracker
        function onPointChanged() {
            if (proxy.Drag.active)
                proxy.y = proxy.tracker.point.position.y - proxy.grabOffset
        }
        function onActiveChanged() {
            if (!proxy.tracker.active)
                proxy.letGo()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        opacity: 0.95
        radius: 8
        border.color: Theme.separator
    }
    Row {
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 13
        GroupTile {
            visible: proxy.group !== null
            group: proxy.group
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: proxy.group ? proxy.group.name : ""
            color: Theme.text
            font.pixelSize: 17
        }
    }
}

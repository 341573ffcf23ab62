import QtQuick
import QtQuick.Controls
import Kithbook

// One wheel of the birthday row. `index` shows where it stands; turning it reports
// moved(index), and the owner moves `index`.
Tumbler {
    id: wheel

    required property string label
    property int index: 0

    signal moved(int index)

    implicitHeight: 170
    visibleItemCount: 5
    currentIndex: index
    Accessible.name: label
    // Positions the wheel takes while it is being made are not the person's.
    property bool ready: false
    Component.onCompleted: ready = true
    onCurrentIndexChanged: if (ready && currentIndex !== index) moved(currentIndex)

    // Reached by Tab; Up and Down turn it by one row, round the end where it wraps.
    focusPolicy: Qt.StrongFocus
    Keys.onUpPressed: turn(-1)
    Keys.onDownPressed: turn(1)
    function turn(by) {
        const next = currentIndex + by
        if (wrap)
            moved((next + count) % count)
        else if (next >= 0 && next < count)
            moved(next)
    }

    delegate: Label {
        required property var modelData
        required property int index
        text: modelData
        color: Theme.text
        font.pixelSize: 20
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
    }

    // The band that marks the chosen row.
    Rectangle {
        z: -1
        anchors.centerIn: parent
        width: parent.width - 4
        height: parent.height / wheel.visibleItemCount
        radius: 8
        color: Theme.separator
        opacity: 0.45
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    width: 390
    height: 844
    visible: true
    title: "List"

    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: "Items"
        }
    }

    ListView {
        anchors.fill: parent
        model: 1000
        delegate: ItemDelegate {
            width: ListView.view.width
            text: "Item " + (index + 1)
        }
    }
}

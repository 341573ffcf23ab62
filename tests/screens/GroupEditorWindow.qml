import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The group editor for an existing group, in a window of its own, as the group's page
// will present it.
ApplicationWindow {
    id: window
    required property GroupEntity group

    width: 390
    height: 844
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    AddGroupView {
        objectName: "groupEditor"
        anchors.fill: parent
        group: window.group
        viewTitle: qsTr("Edit Group")
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The maps section of the settings page, in a window of its own.
ApplicationWindow {
    width: 390
    height: 844
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    MapSettingsSection {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 24 }
    }
}

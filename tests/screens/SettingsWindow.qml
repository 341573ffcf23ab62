import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The settings page in a window of its own, as the page stack shows it.
ApplicationWindow {
    property int windowWidth: 390
    property int windowHeight: 844

    width: windowWidth
    height: windowHeight
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    SettingsView { anchors.fill: parent }
}

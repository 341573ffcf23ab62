import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// One section of the settings page (the maps section unless `section` names another), in a
// window of its own.
ApplicationWindow {
    id: window

    property string section: "MapSettingsSection"

    width: 390
    height: 844
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    Loader {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 24 }
        source: "qrc:/qt/qml/Kithbook/" + window.section + ".qml"
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The friend editor in a window of its own, as the group page or the profile presents it.
ApplicationWindow {
    id: window
    property ContactEntity contact: null
    property GroupEntity group: null
    property int windowWidth: 390
    property int windowHeight: 844

    width: windowWidth
    height: windowHeight
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    CreateNewMemberView {
        anchors.fill: parent
        contact: window.contact
        group: window.group
    }
    // For the sheets the editor presents (the settings).
    SheetHost {}
}

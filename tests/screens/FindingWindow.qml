import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The group list, with the side menu open when `menuOpen`, and the sheet host for what
// the menu opens.
ApplicationWindow {
    id: window
    property bool menuOpen: true

    width: 390
    height: 844
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    ContentView {
        anchors.fill: parent
        isShowingMenu: window.menuOpen
    }
    SheetHost {}
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// One of the group and friend pages in a window of its own, as the content view pushes it,
// with the sheet host over it: `page` is "group", "profile" or "wrapper".
ApplicationWindow {
    id: window

    required property string page
    property GroupEntity group: null
    property ContactEntity contact: null
    property string contactId: ""

    width: 390
    height: 844
    visible: true
    color: Theme.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    StackView {
        anchors.fill: parent
        initialItem: window.page === "group" ? groupPage : window.page === "wrapper" ? wrapper : profile
    }
    SheetHost {}
    HandOffAlert {}

    Component {
        id: groupPage
        GroupDetailView { objectName: "shownPage"; group: window.group }
    }
    Component {
        id: profile
        ContactProfileView { objectName: "shownPage"; contact: window.contact }
    }
    Component {
        id: wrapper
        ContactProfileViewWrapper { objectName: "shownPage"; contactId: window.contactId }
    }
}

import QtQuick
import Kithbook
import QtQuick.Controls
import QtQuick.Controls.Material

// The usual root: the group list inside a navigation stack, with the side menu sliding in
// over it from the leading edge and a dimming layer that closes the menu when tapped. It
// owns the stack: pages are pushed here when any screen asks Navigation for them.
Item {
    id: root
    objectName: "contentView"

    property bool isShowingMenu: false
    readonly property alias navigationStack: navigation
    // The menu is 325 wide, but never more than 85 % of a narrow phone.
    readonly property real menuWidth: Math.min(325, width * 0.85)

    Component.onCompleted: AppEnvironment.app.contentViewAppeared()

    // The keyboard goes back from the closing menu to the button that opens it.
    onIsShowingMenuChanged: {
        if (isShowingMenu)
            return
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === menu) {
                navigation.get(0).menuButtonTakesFocus()
                return
            }
        }
    }

    function leaveProfile(backToSheet) {
        navigation.pop()
        if (backToSheet)
            Navigation.returnToSheet()
    }

    // The screens behind the group list are made from their files the first time they open:
    // named here as types, each of them and every module it imports would be loaded before
    // the first frame.
    function pushScreen(file, properties) {
        const component = Qt.createComponent(file)
        const page = navigation.push(component, properties)
        if (!page)
            console.warn("The page could not be made:", component.errorString())
        return page
    }

    Connections {
        target: Navigation
        // The group page, the friend's profile and editor, the settings page and the search
        // and birthday sheets answer these as their screens are built.
        function onGroupRequested(group) {
            const page = root.pushScreen("GroupDetailView.qml", {group: group})
            if (page)
                page.dismissed.connect(() => navigation.pop())
        }
        function onFriendRequested(contact, fromSheet) {
            const page = root.pushScreen("ContactProfileView.qml", {contact: contact})
            if (!page)
                return
            // Opened from a sheet's list: leaving goes back to that list, not to the groups.
            page.leadingButtonClicked.connect(() => root.leaveProfile(fromSheet))
            // Deleted here: back to where it was opened from (without the friend now).
            page.deleted.connect(() => root.leaveProfile(fromSheet))
        }
        function onAddFriendRequested(group) {
            Navigation.presentSheet(Qt.createComponent("CreateNewMemberView.qml"), {group: group})
        }
        function onEditFriendRequested(contact) {
            Navigation.presentSheet(Qt.createComponent("CreateNewMemberView.qml"), {contact: contact})
        }
        function onSettingsRequested() {
            const page = root.pushScreen("SettingsView.qml", {})
            if (page)
                page.dismissed.connect(() => navigation.pop())
        }
        function onSearchRequested() { Navigation.presentSheet(Qt.createComponent("SearchView.qml")) }
        function onUpcomingBirthdaysRequested() {
            Navigation.presentSheet(Qt.createComponent("UpcomingBirthdaysView.qml"))
        }
    }

    // Layer 1: the navigation stack with the group list.
    StackView {
        id: navigation
        anchors.fill: parent
        initialItem: GroupListView {
            objectName: "groupListView"
            isShowingMenu: root.isShowingMenu
            onMenuToggled: root.isShowingMenu = !root.isShowingMenu
        }
        // A page opened from the menu (a friend from its search, the settings) is seen
        // without it.
        onDepthChanged: if (depth > 1) root.isShowingMenu = false
    }

    // Layer 3: dims the group list while the menu is open; a tap anywhere closes it.
    Rectangle {
        id: dimming
        objectName: "menuDimming"
        anchors.fill: parent
        color: "black"
        opacity: root.isShowingMenu ? 0.1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

        // Only beside the menu: a tap on the menu's own empty space reaches this layer too.
        TapHandler { onTapped: if (point.position.x > menu.x + menu.width) root.isShowingMenu = false }
    }

    // While the menu is open, a screen reader finds it alone, as a sighted user reaches it alone.
    ModalLayer {
        item: menu
        active: root.isShowingMenu
    }

    // Layer 2: the side menu, drawn above the dimming layer.
    Pane {
        id: menu
        objectName: "sideMenu"
        width: root.menuWidth
        height: root.height
        // How far it is out: animated on its own, so that a change of the window's width
        // moves the closed menu with the edge instead of sliding it across the screen.
        property real openness: root.isShowingMenu ? 1 : 0
        Behavior on openness { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        // Pulled along by a swipe on it, too.
        x: -width * (1 - openness) + (menuContent.item ? menuContent.item.dragOffset : 0)
        visible: openness > 0
        padding: 0
        Material.elevation: 16

        // Made each time the menu opens, and gone once it has closed.
        Loader {
            id: menuContent
            anchors.fill: parent
            active: menu.visible
            sourceComponent: SlideOutMenu {
                onCloseRequested: root.isShowingMenu = false
            }
        }
    }
}

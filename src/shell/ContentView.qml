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

    Connections {
        target: Navigation
        // The group page, the friend's profile and editor, the settings page and the search
        // and birthday sheets answer these as their screens are built.
        function onGroupRequested(group) { navigation.push(groupDetailView, {group: group}) }
        function onFriendRequested(contact, fromSheet) {
            navigation.push(contactProfileView, {contact: contact, backToSheet: fromSheet})
        }
        function onAddFriendRequested(group) { Navigation.presentSheet(friendEditor, { group: group }) }
        function onEditFriendRequested(contact) { Navigation.presentSheet(friendEditor, { contact: contact }) }
        function onSettingsRequested() { navigation.push(settingsPage) }
        function onSearchRequested() { Navigation.presentSheet(searchView) }
        function onUpcomingBirthdaysRequested() { Navigation.presentSheet(upcomingBirthdaysView) }
    }

    Component {
        id: searchView
        SearchView {}
    }
    Component {
        id: upcomingBirthdaysView
        UpcomingBirthdaysView {}
    }

    Component {
        id: groupDetailView
        GroupDetailView { onDismissed: navigation.pop() }
    }
    Component {
        id: contactProfileView
        ContactProfileView {
            // Opened from a sheet's list: leaving goes back to that list, not to the groups.
            property bool backToSheet: false
            onLeadingButtonClicked: root.leaveProfile(backToSheet)
            // Deleted here: back to where it was opened from (without the friend now).
            onDeleted: root.leaveProfile(backToSheet)
        }
    }

    Component {
        id: friendEditor
        CreateNewMemberView {}
    }
    Component {
        id: settingsPage
        SettingsView { onDismissed: navigation.pop() }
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

import QtQuick
import Kithbook
import QtQuick.Controls
import QtQuick.Controls.Material

// The program's one window. Its content is what the application entry's root rule says:
// the profile of a friend whose reminder was tapped, the walkthrough, or the group list.
// Sheets and the notification permission question show over whatever that is.
ApplicationWindow {
    id: window

    readonly property Kithbook_2App app: AppEnvironment.app

    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 568
    visible: true
    title: qsTr("Kithbook")
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    color: Theme.background

    // The walkthrough is decided before the root content is made, so a first launch does
    // not build the group list only to throw it away.
    Component.onCompleted: {
        app.rootAppeared()
        root.active = true
    }

    Loader {
        id: root
        objectName: "rootContent"
        anchors.fill: parent
        active: false
        sourceComponent: {
            switch (window.app.rootContent) {
            case Kithbook_2App.FriendProfile:
                return tappedFriendProfile
            case Kithbook_2App.Onboarding:
                return onboardingView
            default:
                return contentView
            }
        }
    }

    SheetHost {}
    HandOffAlert {}
    FocusRing {}

    // Over whatever is shown, while the notification centre waits for the user's answer.
    NotificationPermissionDialog {
        center: AppEnvironment.notificationCenter
    }

    Component {
        id: contentView
        ContentView {}
    }
    Component {
        id: onboardingView
        OnboardingView {}
    }
    Component {
        id: tappedFriendProfile
        ContactProfileViewWrapper {
            contactId: window.app.tappedContactId
            onDismissed: window.app.dismissProfile()
        }
    }
}

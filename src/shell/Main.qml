import QtQuick
import Kithbook
import QtQuick.Controls
import QtQuick.Controls.Material

// The program's one window. Its content follows the application entry's root rule: the
// profile of a friend whose reminder was tapped, the walkthrough, or the group list.
ApplicationWindow {
    id: window

    required property Kithbook_2App app
    required property PersistenceController persistence
    required property NotificationCenter notificationCenter

    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: qsTr("Kithbook")
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    color: Theme.background

    Component.onCompleted: app.rootAppeared()

    // The walkthrough and the profile by identifier take their places here as they are
    // built; until then every root content is the group list.
    Loader {
        id: rootContent
        anchors.fill: parent
        sourceComponent: contentView
    }

    // Over whatever is shown, while the notification centre waits for the user's answer.
    NotificationPermissionDialog {
        center: window.notificationCenter
    }

    Component {
        id: contentView
        ContentView {
            app: window.app
            persistence: window.persistence
        }
    }
}

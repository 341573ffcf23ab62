import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The notification centre's question, asked once: may Kithbook show notifications? It is on
// screen while the centre waits for the answer, and the answer goes back to the centre.
Alert {
    id: dialog
    objectName: "notificationPermissionDialog"

    required property NotificationCenter center

    // The question, larger than an alert's title: shown in the body, and only named here.
    title: qsTr("Allow Kithbook to send you notifications?")
    header: null

    // The question in full, wrapped, then why; Escape is "Don't Allow".
    Column {
        width: dialog.availableWidth
        spacing: 16

        Label {
            objectName: "question"
            width: parent.width
            text: dialog.title
            wrapMode: Text.WordWrap
            font.pixelSize: 20
            font.weight: Font.Medium
        }
        Label {
            width: parent.width
            text: qsTr("Kithbook uses them to remind you of birthdays and of friends you want to keep in touch with.")
            wrapMode: Text.WordWrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "dontAllowButton"
            text: qsTr("Don't Allow")
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "allowButton"
            text: qsTr("Allow")
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: center.answerPermission(true)
    onRejected: center.answerPermission(false)

    function follow() {
        if (center.isAskingPermission)
            open()
        else
            close()
    }
    Component.onCompleted: follow()
    Connections {
        target: dialog.center
        function onIsAskingPermissionChanged() { dialog.follow() }
    }
}

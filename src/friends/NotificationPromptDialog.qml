import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// The friend editor's question about notifications, as its prompt says: "OK" and, except
// for the instructions, "No Thanks". The instructions also offer Kithbook's settings.
Alert {
    id: dialog
    objectName: "notificationPrompt"

    required property NotificationPrompt prompt

    signal settingsRequested()

    title: prompt.title
    // Escape turns the question down, as "No Thanks" does (or "OK" where it is the only answer).
    onRejected: prompt.dismiss()

    // Opened and closed by the prompt alone: a binding to `visible` would break when the
    // dialog closes itself.
    Connections {
        target: dialog.prompt
        function onShowingChanged() { dialog.prompt.showing ? dialog.open() : dialog.close() }
    }
    // Made while its question is already asked.
    Component.onCompleted: if (prompt.showing) open()

    contentItem: Label {
        text: dialog.prompt.message
        wrapMode: Text.WordWrap
        color: Theme.text
    }

    footer: DialogFooter {
        Button {
            objectName: "promptSettings"
            visible: dialog.prompt.activeAlert === NotificationPrompt.ManualInstruction
            flat: true
            text: qsTr("Settings")
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.accent
            onClicked: {
                dialog.prompt.dismiss()
                dialog.settingsRequested()
            }
        }
        Button {
            objectName: "promptDecline"
            visible: dialog.prompt.declineText !== ""
            flat: true
            text: dialog.prompt.declineText
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.accent
            onClicked: dialog.prompt.dismiss()
        }
        Button {
            objectName: "promptOk"
            flat: true
            text: qsTr("OK")
            font.capitalization: Font.MixedCase
            font.weight: Font.DemiBold
            Material.foreground: Theme.accent
            onClicked: dialog.prompt.accept()
        }
    }
}

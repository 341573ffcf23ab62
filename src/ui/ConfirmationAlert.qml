import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// A question before something is destroyed: a title, an optional message, a red button
// that does it and "Cancel".
Alert {
    id: alert

    property string message: ""
    property string destructiveText: qsTr("Delete")

    signal confirmed()

    // A question without a message needs no room for one between it and the buttons.
    topPadding: message !== "" ? 20 : 8
    bottomPadding: message !== "" ? 24 : 0

    contentItem: Label {
        visible: alert.message !== ""
        text: alert.message
        wrapMode: Text.WordWrap
        color: Theme.text
    }

    footer: DialogFooter {
        Button {
            objectName: "cancelConfirmation"
            flat: true
            text: qsTr("Cancel")
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.accent
            onClicked: alert.reject()
        }
        Button {
            objectName: "destructiveButton"
            flat: true
            text: alert.destructiveText
            font.capitalization: Font.MixedCase
            font.weight: Font.DemiBold
            Material.foreground: Theme.destructive
            onClicked: alert.accept()
        }
    }
    onAccepted: confirmed()
}

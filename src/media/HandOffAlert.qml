import QtQuick
import QtQuick.Controls
import Kithbook

// Says so when a call, e-mail, map or web page handed to another app found no app to take it.
Alert {
    id: alert
    objectName: "handOffAlert"

    property string message: ""

    width: parent ? Math.min(parent.width - 64, 300) : 0
    title: qsTr("Not available")
    standardButtons: Dialog.Ok

    Connections {
        target: AppEnvironment.handOffs
        function onFailed(message) {
            alert.message = message
            alert.open()
        }
    }

    Label {
        objectName: "handOffMessage"
        width: alert.availableWidth
        text: alert.message
        wrapMode: Text.WordWrap
        color: Theme.text
    }
}

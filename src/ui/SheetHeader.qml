import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The navigation bar of an editing sheet: "Cancel" at the leading edge, the title in the
// middle, the confirming action at the trailing edge.
Item {
    id: header

    required property string title
    required property string confirmText

    signal cancelled()
    signal confirmed()

    implicitHeight: 52

    Button {
        id: cancel
        objectName: "cancelButton"
        anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
        flat: true
        text: qsTr("Cancel")
        font.capitalization: Font.MixedCase
        font.pixelSize: 17
        Material.foreground: Theme.accent
        onClicked: header.cancelled()
    }
    Label {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(cancel.width, confirm.width) - 16)
        text: header.title
        elide: Text.ElideRight
        color: Theme.text
        font.pixelSize: 17
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
    }
    Button {
        id: confirm
        objectName: "confirmButton"
        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        flat: true
        text: header.confirmText
        font.capitalization: Font.MixedCase
        font.pixelSize: 17
        font.weight: Font.DemiBold
        Material.foreground: Theme.accent
        onClicked: header.confirmed()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// The top of a finding sheet: "Cancel" at the leading end, an optional button at the
// trailing end, and the page's large title under them.
ColumnLayout {
    id: bar

    required property string title
    // The trailing button's text; none when empty.
    property string trailingText: ""

    signal cancelled()
    signal trailingClicked()

    spacing: 0

    Item {
        Layout.fillWidth: true
        implicitHeight: 52
        BarButton {
            objectName: "cancelButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            text: qsTr("Cancel")
            onClicked: bar.cancelled()
        }
        BarButton {
            objectName: "trailingButton"
            visible: bar.trailingText !== ""
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            text: bar.trailingText
            emphasized: true
            onClicked: bar.trailingClicked()
        }
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 8
        text: bar.title
        color: Theme.text
        font.pixelSize: 34
        font.weight: Font.Bold
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
    }
}

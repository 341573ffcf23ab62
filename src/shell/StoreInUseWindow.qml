import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// Shown instead of the app while another Kithbook (in another session, or on another
// computer sharing the folder) has the notebook open: two at once would undo each other's
// changes. The program tries again by itself and opens as soon as the other one is closed.
ApplicationWindow {
    id: window

    // Who has the notebook open, in words.
    required property string holder

    width: 390
    height: 844
    visible: true
    title: qsTr("Kithbook")
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    color: Theme.background

    ColumnLayout {
        anchors { fill: parent; margins: 24 }
        spacing: 16

        Item { Layout.fillHeight: true }

        SymbolIcon {
            name: "person.2.fill"
            color: Theme.accent
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            Layout.alignment: Qt.AlignHCenter
            Accessible.ignored: true
        }
        Label {
            text: qsTr("Kithbook is open somewhere else")
            font.pixelSize: 24
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        Label {
            objectName: "holder"
            text: window.holder
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            text: qsTr("Two copies of Kithbook on one notebook would undo each other's changes, so this one "
                       + "waits. It opens by itself as soon as the other one is closed.")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            opacity: 0.8
            Layout.fillWidth: true
        }
        BusyIndicator {
            running: window.visible
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: qsTr("Waiting for the other Kithbook to close")
        }

        Item { Layout.fillHeight: true }

        Button {
            objectName: "quitButton"
            text: qsTr("Quit")
            highlighted: true
            focus: true
            // The window's only control: Tab never brings the focus here, so no ring would
            // show where the keyboard is. It shows as if Tab had.
            onActiveFocusChanged: {
                if (activeFocus)
                    focusReason = Qt.TabFocusReason
            }
            font.capitalization: Font.MixedCase
            Layout.fillWidth: true
            onClicked: window.close()
        }
    }

    FocusRing {}
}

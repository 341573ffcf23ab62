import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// Kithbook's settings: what a phone's own settings app would hold, one section each.
Page {
    id: page
    objectName: "settingsView"

    // Back (on the page stack) or closed (in a sheet).
    signal dismissed()

    background: Rectangle { color: Theme.background }

    header: Item {
        implicitHeight: 52
        SymbolButton {
            objectName: "settingsBack"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            symbol: "chevron.left"
            accessibleName: qsTr("Back")
            onClicked: page.dismissed()
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("Settings")
            color: Theme.text
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
    }

    Flickable {
        objectName: "settingsScroller"
        anchors.fill: parent
        contentHeight: sections.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: sections
            y: 16
            width: Math.min(parent.width - 32, 640)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24

            NotificationSettingsSection {}
            SyncSettingsSection {
                visible: AppEnvironment.sync !== null
            }
            MapSettingsSection { Layout.fillWidth: true }
            ExportSettingsSection {}
            BackupSettingsSection {
                Layout.fillWidth: true
                visible: service !== null
            }
        }
    }
}

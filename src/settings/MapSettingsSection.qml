import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// The settings page's maps section: whether profiles show a map of the friend's address
// (off: nothing is asked of any map service), and the services' addresses.
ColumnLayout {
    id: section
    objectName: "mapSettingsSection"

    property Settings settings: AppEnvironment.settings

    spacing: 6

    FormSectionHeader {
        text: qsTr("Maps")
        Layout.topMargin: 0
        Layout.bottomMargin: 0
    }
    FormSection {
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Label {
                Layout.fillWidth: true
                text: qsTr("Show maps")
                color: Theme.text
                font.pixelSize: 17
            }
            Switch {
                objectName: "showMapsSwitch"
                checked: section.settings.showMaps
                Accessible.name: qsTr("Show maps")
                onToggled: section.settings.showMaps = checked
            }
        }
        MapServiceField {
            objectName: "geocoderField"
            visible: section.settings.showMaps
            label: qsTr("Address search")
            kind: MapAddressCheck.ServiceAddress
            value: section.settings.mapGeocoderAddress
            onAccepted: (text) => section.settings.mapGeocoderAddress = text
        }
        MapServiceField {
            objectName: "tileField"
            visible: section.settings.showMaps
            label: qsTr("Map tiles")
            value: section.settings.mapTileAddress
            kind: MapAddressCheck.TileAddress
            onAccepted: (text) => section.settings.mapTileAddress = text
        }
        MapServiceField {
            objectName: "attributionField"
            visible: section.settings.showMaps
            label: qsTr("Map credit")
            value: section.settings.mapAttribution
            kind: MapAddressCheck.Credit
            onAccepted: (text) => section.settings.mapAttribution = text
        }
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        wrapMode: Text.Wrap
        text: section.settings.showMaps
              ? qsTr("Addresses are looked up and maps drawn by these services. Maps already seen are kept on this device.")
              : qsTr("Profiles show addresses without a map, and nothing is sent to a map service.")
        color: Theme.secondaryText
        font.pixelSize: 13
    }
}

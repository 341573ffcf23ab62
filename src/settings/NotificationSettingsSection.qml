import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook
import Kithbook as App

// Whether Kithbook may show notifications. Switching it on schedules every friend's
// reminders again; switching it off withdraws the pending ones.
ColumnLayout {
    id: section
    objectName: "notificationSettingsSection"

    readonly property alias viewModel: viewModel

    Layout.fillWidth: true
    spacing: 6

    NotificationSettingsViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        reminders: AppEnvironment.reminders
    }

    FormSectionHeader {
        text: qsTr("Notifications")
        Layout.topMargin: 0
        Layout.bottomMargin: 0
    }

    FormSection {
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 8
            Layout.minimumHeight: 52
            spacing: 10
            SymbolIcon {
                name: "bell.fill"
                color: App.Palette.paletteRed
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Allow Notifications")
                color: Theme.text
                font.pixelSize: 17
                wrapMode: Text.WordWrap
            }
            Switch {
                objectName: "allowNotificationsSwitch"
                enabled: viewModel.known && AppEnvironment.reminders !== null
                checked: viewModel.allowed
                onToggled: viewModel.allowed = checked
                Material.accent: App.Palette.paletteGreen
                Accessible.name: qsTr("Allow Notifications")
            }
        }
    }

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: qsTr("Kithbook reminds you of your friends' birthdays, on the day and a week before at 9:00, "
                   + "and to get in touch at the interval you choose for each friend.")
        color: Theme.secondaryText
        font.pixelSize: 13
        wrapMode: Text.WordWrap
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtCore
import Kithbook

// Taking friends out of Kithbook: every friend to one vCard file that address books and a
// second Kithbook read, and every birthday to a calendar file. A large notebook shows how far
// its export has come; the end says how many were written, or why none were.
ColumnLayout {
    id: section
    objectName: "exportSettingsSection"

    readonly property alias viewModel: viewModel
    readonly property alias friendsDialog: friendsDialog
    readonly property alias birthdaysDialog: birthdaysDialog

    Layout.fillWidth: true
    spacing: 6

    ExportViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
    }

    readonly property url documents: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)

    FormSectionHeader {
        text: qsTr("Export")
        Layout.topMargin: 0
        Layout.bottomMargin: 0
    }

    FormSection {
        FormButton {
            objectName: "exportFriendsButton"
            symbol: "square.and.arrow.up"
            text: qsTr("Export friends…")
            enabled: !viewModel.busy
            onClicked: friendsDialog.open()
        }
        Rectangle { color: Theme.separator; implicitHeight: 1; Layout.fillWidth: true }
        FormButton {
            objectName: "exportBirthdaysButton"
            symbol: "birthday.cake.fill"
            text: qsTr("Export birthdays…")
            enabled: !viewModel.busy
            onClicked: birthdaysDialog.open()
        }
        ColumnLayout {
            objectName: "exportProgress"
            visible: viewModel.busy
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 6
            Label {
                text: qsTr("Writing %1 of %2 friends…").arg(viewModel.written).arg(viewModel.total)
                color: Theme.secondaryText
                font.pixelSize: 15
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProgressBar {
                objectName: "exportProgressBar"
                from: 0
                to: Math.max(1, viewModel.total)
                value: viewModel.written
                Layout.fillWidth: true
                Accessible.name: qsTr("Export progress")
            }
        }
        Label {
            objectName: "exportStatus"
            visible: !viewModel.busy && text !== ""
            text: viewModel.statusText
            color: viewModel.failed ? Theme.destructive : Theme.secondaryText
            font.pixelSize: 15
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.margins: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    FileDialog {
        id: friendsDialog
        objectName: "exportFriendsDialog"
        title: qsTr("Export Friends")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("vCard files (*.vcf)")]
        defaultSuffix: "vcf"
        currentFolder: section.documents
        selectedFile: section.documents + "/" + qsTr("Kithbook friends.vcf")
        parentWindow: section.Window.window
        onAccepted: viewModel.exportFriends(selectedFile)
    }
    FileDialog {
        id: birthdaysDialog
        objectName: "exportBirthdaysDialog"
        title: qsTr("Export Birthdays")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Calendar files (*.ics)")]
        defaultSuffix: "ics"
        currentFolder: section.documents
        selectedFile: section.documents + "/" + qsTr("Kithbook birthdays.ics")
        parentWindow: section.Window.window
        onAccepted: viewModel.exportBirthdays(selectedFile)
    }
}

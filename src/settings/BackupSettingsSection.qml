import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// The settings page's backups: the daily copies of the notebook, newest first, a way to make
// one now, and a way to go back to one. Restoring happens when Kithbook next starts, after
// the current notebook has been kept as a backup too.
ColumnLayout {
    id: section

    property BackupService service: AppEnvironment.backups
    // Kithbook quits once a restore is arranged, so that the next start restores it.
    property bool quitsAfterRestore: true
    signal restoreArranged()

    spacing: 6

    BackupSettingsViewModel {
        id: viewModel
        service: section.service
    }

    FormSectionHeader {
        text: qsTr("Backups")
        Layout.topMargin: 0
        Layout.bottomMargin: 0
    }

    FormSection {
        Repeater {
            model: viewModel.rows
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "backup" + index
                Layout.fillWidth: true
                // Taller when the date goes on over a second line on a narrow phone.
                implicitHeight: Math.max(56, implicitContentHeight + 16)
                Accessible.name: modelData.accessibleName
                onClicked: confirmRestore.ask(modelData.path)
                contentItem: RowLayout {
                    spacing: 10
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            objectName: "backupTitle"
                            text: row.modelData.title
                            color: Theme.text
                            font.pixelSize: 17
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            text: row.modelData.sizeText
                            color: Theme.secondaryText
                            font.pixelSize: 13
                        }
                    }
                    Label {
                        text: qsTr("Restore")
                        color: Theme.accent
                        font.pixelSize: 17
                    }
                }
            }
        }
        Label {
            visible: viewModel.rows.length === 0
            text: qsTr("No backups yet. Kithbook makes one each day.")
            color: Theme.secondaryText
            font.pixelSize: 15
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.margins: 16
        }
        Rectangle { color: Theme.separator; implicitHeight: 1; Layout.fillWidth: true }
        FormButton {
            objectName: "backUpNow"
            text: viewModel.backUpText
            enabled: viewModel.canBackUp
            onClicked: viewModel.backUpNow()
        }
    }

    Label {
        objectName: "backupNote"
        text: viewModel.note
        color: viewModel.noteIsError ? Theme.destructive : Theme.secondaryText
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }

    Alert {
        id: confirmRestore
        objectName: "confirmRestore"

        function ask(path) {
            viewModel.askToRestore(path)
            open()
        }

        width: Math.min(parent ? parent.width - 48 : 300, 360)
        title: viewModel.restoreQuestion

        contentItem: Label {
            text: viewModel.restoreText
            color: viewModel.restoreFailed ? Theme.destructive : Theme.text
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "cancelRestore"
                text: qsTr("Cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "restoreAndQuit"
                text: qsTr("Restore and Quit")
                flat: true
                enabled: !viewModel.restoreFailed
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: {
            if (!viewModel.restore())
                open()
            else {
                section.restoreArranged()
                if (section.quitsAfterRestore)
                    Qt.quit()
            }
        }
    }
}

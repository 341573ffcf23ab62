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

    function dayText(made) {
        return made.toLocaleDateString(Qt.locale(), "dddd d MMMM yyyy")
    }
    function sizeText(bytes) {
        return bytes >= 1048576 ? (bytes / 1048576).toFixed(1) + " MB" : Math.max(1, Math.round(bytes / 1024)) + " KB"
    }

    FormSectionHeader {
        text: qsTr("Backups")
        Layout.topMargin: 0
        Layout.bottomMargin: 0
    }

    FormSection {
        Repeater {
            model: section.service ? section.service.backups : []
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "backup" + index
                Layout.fillWidth: true
                // Taller when the date goes on over a second line on a narrow phone.
                implicitHeight: Math.max(56, implicitContentHeight + 16)
                readonly property string title: modelData.beforeRestore
                                                ? "Before restoring on " + section.dayText(modelData.made)
                                                : section.dayText(modelData.made)
                Accessible.name: modelData.beforeRestore ? title : "Backup of " + title
                onClicked: confirmRestore.ask(modelData)
                contentItem: RowLayout {
                    spacing: 10
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            objectName: "backupTitle"
                            text: row.title
                            color: Theme.text
                            font.pixelSize: 17
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            text: section.sizeText(row.modelData.size)
                            color: Theme.secondaryText
                            font.pixelSize: 13
                        }
                    }
                    Label {
                        text: "Restore"
                        color: Theme.accent
                        font.pixelSize: 17
                    }
                }
            }
        }
        Label {
            visible: !section.service || section.service.backups.length === 0
            text: "No backups yet. Kithbook makes one each day."
            color: Theme.secondaryText
            font.pixelSize: 15
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.margins: 16
        }
        Rectangle { color: Theme.separator; implicitHeight: 1; Layout.fillWidth: true }
        FormButton {
            objectName: "backUpNow"
            text: section.service && section.service.isBackingUp ? "Backing Up…" : "Back Up Now"
            enabled: section.service && !section.service.isBackingUp
            onClicked: section.service.backUpNow()
        }
    }

    Label {
        objectName: "backupNote"
        text: !section.service ? ""
              : section.service.error !== "" ? section.service.error
              : section.service.scheduledRestore !== "" ? "The chosen backup replaces your notebook the next time Kithbook starts."
              : "Kithbook keeps a copy of your notebook from each of the last seven days, beside it in the backups folder."
        color: section.service && section.service.error !== "" ? Theme.destructive : Theme.secondaryText
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }

    Alert {
        id: confirmRestore
        objectName: "confirmRestore"

        property var backup: null
        property string problem: ""

        function ask(chosen) {
            backup = chosen
            problem = ""
            open()
        }

        width: Math.min(parent ? parent.width - 48 : 300, 360)
        title: !backup ? ""
               : backup.beforeRestore ? "Restore your notebook as it was before restoring on " + section.dayText(backup.made) + "?"
               : "Restore the backup of " + section.dayText(backup.made) + "?"

        contentItem: Label {
            text: confirmRestore.problem !== "" ? confirmRestore.problem
                  : "Your notebook goes back to how it was then. The notebook as it is now is kept as a backup, "
                    + "and every reminder is set again. Kithbook restores it the next time it starts."
            color: confirmRestore.problem !== "" ? Theme.destructive : Theme.text
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "cancelRestore"
                text: "Cancel"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "restoreAndQuit"
                text: "Restore and Quit"
                flat: true
                enabled: confirmRestore.problem === ""
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: {
            problem = section.service.restoreAtNextStart(backup.path)
            if (problem !== "")
                open()
            else {
                section.restoreArranged()
                if (section.quitsAfterRestore)
                    Qt.quit()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// Shown instead of the app when the store file cannot be opened. It says what happened and
// where the file is; the file itself is left exactly as it was. When there is a backup, it
// offers to go back to the latest one at the next start (the file is kept as a backup too).
ApplicationWindow {
    id: window

    required property string problem
    required property string storePath
    // The store's BackupService, when it has one.
    property var backups: null
    // A backup is not offered where it would meet the same problem (a full disk).
    property bool restoreMayHelp: true
    readonly property var latestBackup: backups && backups.latestBackup ? backups.latestBackup : null
    property string restoreProblem: ""

    width: 390
    height: 844
    visible: true
    title: qsTr("Kithbook")
    // The app's own look, light or dark, though the app itself didn't start.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    color: Theme.background

    ColumnLayout {
        anchors { fill: parent; margins: 24 }
        spacing: 16

        Item { Layout.fillHeight: true }

        SymbolIcon {
            name: "exclamationmark.triangle.fill"
            color: Material.color(Material.Orange)
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: qsTr("Warning")
        }
        Label {
            text: qsTr("Kithbook can't open your notebook")
            font.pixelSize: 24
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            text: window.problem
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            text: qsTr("Your groups and friends are kept in this file. Kithbook has not changed it. "
                       + "Keep a copy of it somewhere safe before you try anything else.")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            opacity: 0.8
            Layout.fillWidth: true
        }
        // Selectable, to be copied, but plainly not a field to type in.
        TextEdit {
            objectName: "storePath"
            text: window.storePath
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            horizontalAlignment: TextEdit.AlignHCenter
            font.family: "monospace"
            color: Theme.text
            selectionColor: Theme.accent
            Layout.fillWidth: true
            Accessible.name: qsTr("Store file")
        }

        Label {
            objectName: "restoreNote"
            visible: text !== ""
            text: window.restoreProblem !== "" ? window.restoreProblem
                  : window.backups && window.backups.scheduledRestore !== ""
                    ? qsTr("The backup replaces your notebook when you start Kithbook again. The file as it is now "
                           + "is kept in the backups folder.")
                    : ""
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        Item { Layout.fillHeight: true }

        Button {
            objectName: "restoreButton"
            visible: window.restoreMayHelp && window.latestBackup !== null && window.backups.scheduledRestore === ""
            text: window.latestBackup
                  ? qsTr("Restore the Backup of %1").arg(window.latestBackup.made.toLocaleDateString(Qt.locale(), "d MMMM yyyy"))
                  : ""
            font.capitalization: Font.MixedCase
            Layout.fillWidth: true
            onClicked: window.restoreProblem = window.backups.restoreAtNextStart(window.latestBackup.path)
        }
        Button {
            objectName: "quitButton"
            text: qsTr("Quit")
            highlighted: true
            font.capitalization: Font.MixedCase
            Layout.fillWidth: true
            onClicked: window.close()
        }
    }

    FocusRing {}
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Shown instead of the app when the store file cannot be opened. It says what happened and
// where the file is; the file itself is left exactly as it was.
ApplicationWindow {
    id: window

    required property string problem
    required property string storePath

    width: 390
    height: 844
    visible: true
    title: qsTr("Kithbook")

    ColumnLayout {
        anchors { fill: parent; margins: 24 }
        spacing: 16

        Item { Layout.fillHeight: true }

        Label {
            text: "⚠"
            font.pixelSize: 56
            color: Material.color(Material.Orange)
            Layout.alignment: Qt.AlignHCenter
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
        TextArea {
            objectName: "storePath"
            text: window.storePath
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.family: "monospace"
            Layout.fillWidth: true
            Accessible.name: qsTr("Store file")
        }

        Item { Layout.fillHeight: true }

        Button {
            objectName: "quitButton"
            text: qsTr("Quit")
            highlighted: true
            Layout.fillWidth: true
            onClicked: window.close()
        }
    }
}

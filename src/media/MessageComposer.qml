import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// A text message to `phoneNumbers`: handed to the device's messaging app as soon as the
// sheet opens, which then goes. Where no app sends text messages, it says so and offers the
// numbers to copy.
Page {
    id: composer
    objectName: "messageComposer"

    required property var phoneNumbers
    readonly property alias viewModel: viewModel

    signal dismissed()

    title: qsTr("New Message")
    background: Rectangle { color: Theme.background }

    MessageComposerViewModel {
        id: viewModel
        handOffs: AppEnvironment.handOffs
        phoneNumbers: composer.phoneNumbers
        onStateChanged: if (state === MessageComposerViewModel.HandedOff) composer.dismissed()
    }
    // Once the sheet is up: an app may answer at once, and the sheet must be there to go.
    Component.onCompleted: Qt.callLater(viewModel.send)

    header: Item {
        implicitHeight: 52
        Button {
            objectName: "closeButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            flat: true
            text: qsTr("Close")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: Theme.accent
            onClicked: composer.dismissed()
        }
        Label {
            anchors.centerIn: parent
            text: composer.title
            color: Theme.text
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
    }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16

        BusyIndicator {
            visible: viewModel.state === MessageComposerViewModel.HandingOff
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "composerStatus"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: viewModel.state === MessageComposerViewModel.CannotSend
                  ? qsTr("This device can't send text messages.")
                  : qsTr("Opening your messaging app…")
            color: Theme.text
            font.pixelSize: 17
        }
        Label {
            visible: viewModel.state === MessageComposerViewModel.CannotSend
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Copy the numbers to send the message from another device.")
            color: Theme.secondaryText
            font.pixelSize: 15
        }
        FormSection {
            visible: viewModel.state === MessageComposerViewModel.CannotSend
            Repeater {
                model: composer.phoneNumbers
                Label {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.margins: 12
                    text: modelData
                    color: Theme.text
                    font.pixelSize: 17
                    elide: Text.ElideRight
                }
            }
        }
        Button {
            objectName: "copyNumbersButton"
            visible: viewModel.state === MessageComposerViewModel.CannotSend
            Layout.alignment: Qt.AlignHCenter
            text: composer.phoneNumbers.length === 1 ? qsTr("Copy Number") : qsTr("Copy Numbers")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.background: Theme.accent
            Material.foreground: "white"
            onClicked: {
                viewModel.copyNumbers()
                text = qsTr("Copied")
            }
        }
    }
}

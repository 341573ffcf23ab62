import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// The profile of the friend a tapped reminder names. "Done" gives the window back to what
// it showed before; so does deleting the friend. When no friend has the identifier any
// more, it says so, and "Done" still leads back.
Page {
    id: wrapper
    objectName: "contactProfileViewWrapper"

    required property string contactId
    readonly property alias viewModel: viewModel

    signal dismissed()

    background: Rectangle { color: Theme.background }

    ContactProfileViewWrapperModel {
        id: viewModel
        context: AppEnvironment.viewContext
        contactId: wrapper.contactId
    }
    StackView.onActivated: viewModel.loadContact()

    // Made from its file once there is a friend to show: named here as a type, the profile
    // and the modules it imports would load with the window at every start.
    Loader {
        id: profile
        objectName: "wrappedProfile"
        anchors.fill: parent

        readonly property ContactEntity contact: wrapper.viewModel.contact
        onContactChanged: {
            if (contact)
                setSource("ContactProfileView.qml", {contact: contact, leadingButtonText: qsTr("Done")})
            else
                source = ""
        }
    }
    Connections {
        target: profile.item
        function onLeadingButtonClicked() { wrapper.dismissed() }
        function onDeleted() { wrapper.dismissed() }
    }

    ColumnLayout {
        objectName: "missingFriend"
        visible: viewModel.contact === null
        anchors.fill: parent
        spacing: 12

        Button {
            objectName: "doneButton"
            Layout.leftMargin: 4
            visible: viewModel.isMissing
            flat: true
            text: qsTr("Done")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: Theme.accent
            onClicked: wrapper.dismissed()
        }
        Item { Layout.fillHeight: true }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: viewModel.isMissing ? qsTr("This friend no longer exists.") : qsTr("Loading...")
            color: Theme.text
            font.pixelSize: 17
        }
        Label {
            visible: viewModel.isMissing
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("The reminder was for a friend who has been deleted.")
            color: Theme.secondaryText
            font.pixelSize: 15
        }
        Item { Layout.fillHeight: true }
    }
}

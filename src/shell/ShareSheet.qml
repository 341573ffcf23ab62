import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// Shares links: shows what is shared and offers to copy it or to send it in an e-mail.
// Slides up from the bottom over everything. A dialog so that its title names it to screen
// readers; it shows its own heading, so the dialog's is left out.
Dialog {
    id: sheet
    objectName: "shareSheet"

    property alias items: model.items
    property string subject: ""
    property bool copied: false

    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 0
    height: content.implicitHeight + 32
    modal: true
    focus: true
    padding: 16
    title: qsTr("Share")
    header: null
    footer: null
    onAboutToShow: copied = false

    ShareSheetModel { id: model }

    background: Rectangle {
        color: Theme.background
        radius: 12
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
    }
    Overlay.modal: Rectangle { color: Theme.dimming }
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 250; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.InCubic } }

    contentItem: ColumnLayout {
        id: content
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: sheet.title
            color: Theme.text
            font.pixelSize: 17
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
        }
        FormSection {
            Repeater {
                model: sheet.items
                Label {
                    required property string modelData
                    objectName: "sharedItem"
                    Layout.fillWidth: true
                    Layout.margins: 12
                    text: modelData
                    color: Theme.secondaryText
                    font.pixelSize: 15
                    elide: Text.ElideMiddle
                }
            }
        }
        FormSection {
            MenuRow {
                objectName: "copyLinkRow"
                symbol: "doc.on.doc.fill"
                tint: Theme.accent
                text: sheet.copied ? qsTr("Copied") : qsTr("Copy link")
                onClicked: {
                    model.copyToClipboard()
                    sheet.copied = true
                }
            }
            MenuRow {
                objectName: "sendByMailRow"
                symbol: "envelope.fill"
                tint: Theme.accent
                text: qsTr("Send by e-mail")
                // The sheet makes way; a device without a mail app says so in the hand-off alert.
                onClicked: {
                    AppEnvironment.handOffs.emailLinks(sheet.subject, sheet.items)
                    sheet.close()
                }
            }
        }
        BarButton {
            objectName: "shareDoneButton"
            Layout.alignment: Qt.AlignHCenter
            text: sheet.copied ? qsTr("Done") : qsTr("Cancel")
            emphasized: true
            onClicked: sheet.close()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook
import Kithbook as Kithbook

// One member of a group: the photo, the name with nickname and the family lines. A tap opens
// the profile; a swipe to the left offers Delete; in edit mode a delete button and a handle
// to move the row are shown.
SwipeDelegate {
    id: row

    required property ManagedObject record
    required property int index
    required property GroupDetailViewModel viewModel
    property bool editing: false
    readonly property ContactEntity member: record as ContactEntity
    // Read again whenever the member changes (`changed` notifies every attribute).
    readonly property var detailLines: member ? (member.spouse, member.kids, member.parents, member.pets,
                                                 viewModel.detailLines(member)) : []

    signal opened()
    signal deleteRequested()
    // The handle was dragged by `offset` points and let go.
    signal moveDropped(real offset)

    implicitHeight: Math.max(86, content.implicitHeight + 16)
    padding: 0
    leftPadding: 16
    rightPadding: 16
    text: member ? (member.name, member.nickname, viewModel.nameLine(member)) : ""
    Accessible.name: text
    swipe.enabled: !editing

    onClicked: if (!editing) opened()

    background: Rectangle { color: row.down && !row.swipe.position ? Theme.separator : Theme.background }

    contentItem: RowLayout {
        id: content
        spacing: 12

        SymbolButton {
            objectName: "deleteMemberButton"
            visible: row.editing
            symbol: "minus.circle.fill"
            symbolColor: Theme.destructive
            accessibleName: qsTr("Delete %1").arg(row.text)
            onClicked: row.deleteRequested()
        }
        FriendPhoto {
            contact: row.member
            Layout.preferredWidth: 70
            Layout.preferredHeight: 70
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "memberName"
                Layout.fillWidth: true
                text: row.text
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Repeater {
                model: row.detailLines
                RowLayout {
                    required property var modelData
                    Layout.leftMargin: 8
                    Layout.fillWidth: true
                    spacing: 6
                    SymbolIcon {
                        name: modelData.symbol
                        color: Kithbook.Palette.paletteRed
                        Layout.preferredWidth: modelData.iconWidth
                        Layout.preferredHeight: modelData.iconHeight
                    }
                    Label {
                        Layout.fillWidth: true
                        text: modelData.text
                        color: Theme.secondaryText
                        font.pixelSize: 17
                        elide: Text.ElideRight
                    }
                }
            }
        }
        SymbolIcon {
            objectName: "moveHandle"
            visible: row.editing
            name: "line.3.horizontal"
            color: Theme.secondaryText
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Accessible.name: qsTr("Move %1").arg(row.text)
            DragHandler {
                id: drag
                target: null
                enabled: row.editing
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: if (!active) row.moveDropped(translation.y)
            }
        }
    }
    // The row follows the handle while it is dragged.
    transform: Translate { y: drag.active ? drag.translation.y : 0 }
    z: drag.active ? 10 : 0

    swipe.right: Rectangle {
        width: 96
        height: row.height
        anchors.right: parent.right
        color: Theme.destructive
        Label {
            anchors.centerIn: parent
            text: qsTr("Delete")
            color: "white"
            font.pixelSize: 17
        }
        SwipeDelegate.onClicked: row.deleteRequested()
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Delete")
    }
}

import QtQuick
import QtQuick.Controls
import Kithbook
import Kithbook as Kithbook

// One member of a group: the photo, the name with nickname and the family lines. A tap opens
// the profile; a swipe to the left offers Delete; in edit mode a delete button and a handle
// to move the row are shown.
//
// A page may hold a thousand of these, made while it scrolls: positioners and anchors rather
// than layouts, and the edit-mode controls made only in edit mode.
ListRow {
    id: row

    required property ManagedObject record
    required property GroupDetailViewModel viewModel
    property bool editing: false
    readonly property ContactEntity member: record as ContactEntity
    // Read again whenever the member changes (`changed` notifies every attribute).
    readonly property var detailLines: member ? (member.spouse, member.kids, member.parents, member.pets,
                                                 viewModel.detailLines(member)) : []
    // How far the move handle has been dragged, while it is.
    property real dragOffset: 0
    property bool dragging: false

    signal opened()
    signal deleteRequested()
    // The handle was dragged by `offset` points and let go.
    signal moveDropped(real offset)

    implicitHeight: Math.max(86, lines.implicitHeight + 16)
    padding: 0
    leftPadding: 16
    rightPadding: 16
    text: member ? (member.name, member.nickname, viewModel.nameLine(member)) : ""
    Accessible.name: text
    swipe.enabled: !editing

    onClicked: if (!editing) opened()

    contentItem: Item {
        Loader {
            id: deleteButton
            active: row.editing
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: SymbolButton {
                objectName: "deleteMemberButton"
                symbol: "minus.circle.fill"
                symbolColor: Theme.destructive
                accessibleName: qsTr("Delete %1").arg(row.text)
                onClicked: row.deleteRequested()
            }
        }
        FriendPhoto {
            id: photo
            x: deleteButton.active ? deleteButton.width + 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: 70
            height: 70
            contact: row.member
        }
        Column {
            id: lines
            anchors { left: photo.right; leftMargin: 12; right: handle.left; rightMargin: handle.active ? 12 : 0
                      verticalCenter: parent.verticalCenter }
            spacing: 2
            Label {
                objectName: "memberName"
                width: parent.width
                text: row.text
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            // By count, so that a reused row with as many lines keeps its items.
            Repeater {
                model: row.detailLines.length
                Row {
                    required property int index
                    readonly property var line: row.detailLines[index]
                    x: 8
                    spacing: 6
                    FamilyIcon {
                        id: icon
                        anchors.verticalCenter: parent.verticalCenter
                        member: line ? line.member : ""
                        compact: true
                    }
                    Label {
                        width: lines.width - 8 - icon.width - 6
                        text: line ? line.text : ""
                        color: Theme.secondaryText
                        font.pixelSize: 17
                        elide: Text.ElideRight
                    }
                }
            }
        }
        Loader {
            id: handle
            active: row.editing
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: active ? 24 : 0
            sourceComponent: SymbolIcon {
                objectName: "moveHandle"
                name: "line.3.horizontal"
                color: Theme.secondaryText
                width: 24
                height: 24
                Accessible.name: qsTr("Move %1").arg(row.text)
                DragHandler {
                    target: null
                    yAxis.enabled: true
                    xAxis.enabled: false
                    onTranslationChanged: row.dragOffset = active ? translation.y : 0
                    onActiveChanged: {
                        row.dragging = active
                        if (!active) {
                            row.dragOffset = 0
                            row.moveDropped(translation.y)
                        }
                    }
                }
            }
        }
    }
    // The row follows the handle while it is dragged.
    transform: Translate { y: row.dragOffset }
    z: row.dragging ? 10 : 0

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

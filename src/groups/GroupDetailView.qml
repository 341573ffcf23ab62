import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// A group's page: its cover and name, texting or e-mailing the whole group, and its members,
// who are added, opened, deleted and rearranged here. It draws its own top bar. "Back", and
// the group deleted in its editor, end it with dismissed(): the page stack's owner takes it away.
Page {
    id: page
    objectName: "groupDetailView"

    required property GroupEntity group
    property bool editing: false
    readonly property alias viewModel: viewModel
    readonly property bool isEmpty: viewModel.members.count === 0

    signal dismissed()

    background: Rectangle { color: Theme.background }
    onIsEmptyChanged: if (isEmpty) editing = false

    GroupDetailViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        settings: AppEnvironment.settings
        reminders: AppEnvironment.reminders
        group: page.group
    }

    // Deleted in its own editor: nothing is left to show.
    Connections {
        target: page.group
        function onChanged() {
            if (page.group.isDeleted)
                page.dismissed()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: the cover with the name and the edit button over its lower part.
        GroupImage {
            id: header
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            group: page.group

            Label {
                objectName: "groupName"
                anchors { left: parent.left; right: editGroupButton.left; bottom: parent.bottom; margins: 16 }
                text: page.group ? page.group.name : ""
                color: "white"
                font.pixelSize: 28
                font.weight: Font.Bold
                elide: Text.ElideRight
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.6)
                Accessible.role: Accessible.Heading
            }
            SymbolButton {
                id: editGroupButton
                objectName: "editGroupButton"
                anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
                symbol: "pencil.circle.fill"
                symbolSize: 30
                symbolColor: "white"
                accessibleName: qsTr("Edit Group")
                onClicked: Navigation.presentSheet(editGroupView, {group: page.group, viewTitle: qsTr("Edit Group")})
            }
        }

        // The group-action row, from two members on; a little smaller on a narrow phone, so
        // that both actions keep the page's margin.
        Item {
            id: actions
            readonly property int fontSize: width < 360 ? 15 : 17
            Layout.fillWidth: true
            implicitHeight: 48
            RowLayout {
                objectName: "groupActionRow"
                visible: viewModel.showsActionRow
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                spacing: 0

                RowLayout {
                    visible: viewModel.phoneList.length > 0
                    spacing: 6
                    SymbolIcon { name: "message.fill"; color: Theme.accent; Layout.preferredWidth: 18; Layout.preferredHeight: 17 }
                    Button {
                        objectName: "messageGroupButton"
                        flat: true
                        padding: 4
                        text: qsTr("Message Group")
                        font.capitalization: Font.MixedCase
                        font.pixelSize: actions.fontSize
                        Material.foreground: Theme.accent
                        onClicked: Navigation.presentSheet(messageComposer, {phoneNumbers: viewModel.phoneList})
                    }
                }
                RowLayout {
                    visible: viewModel.showsEmailGroup
                    Layout.leftMargin: viewModel.phoneList.length > 0 ? 15 : 0
                    spacing: 6
                    SymbolIcon { name: "envelope.fill"; color: Theme.accent; Layout.preferredWidth: 18; Layout.preferredHeight: 14 }
                    Button {
                        objectName: "emailGroupButton"
                        flat: true
                        padding: 4
                        text: qsTr("Email Group")
                        font.capitalization: Font.MixedCase
                        font.pixelSize: actions.fontSize
                        Material.foreground: Theme.accent
                        onClicked: AppEnvironment.handOffs.emailGroup(viewModel.emailList)
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "memberList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.isEmpty
            clip: true
            model: viewModel.members
            reuseItems: true
            cacheBuffer: 400
            displaced: Transition { NumberAnimation { properties: "y"; duration: 200; easing.type: Easing.InOutQuad } }
            delegate: MemberRow {
                width: list.width
                viewModel: viewModel
                editing: page.editing
                onOpened: Navigation.openFriend(member)
                onDeleteRequested: viewModel.deleteMembers([index])
                onMoveDropped: (offset) => {
                    const target = list.indexAt(10, y + height / 2 + offset)
                    const destination = target < 0 ? (offset < 0 ? 0 : list.count) : target
                    if (destination !== index)
                        viewModel.moveMembers([index], destination > index ? destination + 1 : destination)
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: page.isEmpty
        }
        // The edit-mode toggle, under the list.
        Button {
            objectName: "editMembersButton"
            visible: !page.isEmpty
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 10
            flat: true
            text: page.editing ? qsTr("Done") : qsTr("Edit")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: Theme.accent
            onClicked: page.editing = !page.editing
        }
    }

    // Top bar over the header.
    Item {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 52
        Button {
            objectName: "backButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            flat: true
            text: qsTr("Back")
            icon.source: "qrc:/icons/chevron-left.svg"
            icon.width: 18
            icon.height: 18
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: "white"
            onClicked: page.dismissed()
        }
        SymbolButton {
            id: addButton
            objectName: "addFriendButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            symbol: "plus"
            symbolSize: 20
            symbolColor: "white"
            accessibleName: qsTr("Add Friend")
            onClicked: Navigation.addFriend(page.group)
        }
    }

    // The hint under the add button while the group has no members.
    Rectangle {
        objectName: "addFriendHint"
        visible: page.isEmpty
        anchors { top: parent.top; topMargin: 52; right: parent.right; rightMargin: 30 }
        width: 150
        height: 40
        radius: 10
        color: Theme.calloutFill
        Rectangle { // shadow
            z: -1
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.2)
        }
        Row {
            anchors.centerIn: parent
            spacing: 6
            Label { text: qsTr("Add a friend"); color: Theme.calloutText; font.pixelSize: 17; anchors.verticalCenter: parent.verticalCenter }
            SymbolIcon { name: "arrow.up.right"; color: Theme.calloutText; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    OnDemandPopup {
        needed: viewModel.saveError !== ""
        popup: SaveErrorAlert {
            viewModel: viewModel
            heading: qsTr("Couldn't change the group's members")
        }
    }

    Component {
        id: editGroupView
        AddGroupView {}
    }
    Component {
        id: messageComposer
        MessageComposer {}
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// Friend search, shown as a sheet: friends whose name contains what is typed (capitals
// count; accented letters match however they were typed), in name order, updated with
// every key and every change to the friends. A row opens the friend's profile; a swipe to
// the left, or Edit, deletes the friend and withdraws their reminders.
Page {
    id: view
    objectName: "searchView"

    property bool editing: false
    readonly property alias viewModel: viewModel

    signal dismissed()

    title: qsTr("Search Friends")
    background: Rectangle { color: Theme.background }

    SearchViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        reminders: AppEnvironment.reminders
        searchText: searchField.text
    }

    header: ColumnLayout {
        spacing: 0
        LargeTitleBar {
            Layout.fillWidth: true
            title: view.title
            trailingText: view.editing ? qsTr("Done") : qsTr("Edit")
            onCancelled: view.dismissed()
            onTrailingClicked: view.editing = !view.editing
        }
        SearchField {
            id: searchField
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
        }
    }

    ListView {
        id: list
        objectName: "searchResults"
        anchors.fill: parent
        clip: true
        reuseItems: true
        model: viewModel.matches
        boundsBehavior: Flickable.StopAtBounds
        delegate: ListRow {
            id: row

            required property ManagedObject record
            readonly property ContactEntity contact: record as ContactEntity

            width: list.width
            implicitHeight: 66
            leftPadding: 16
            rightPadding: 16
            text: contact && contact.name ? contact.name : ""
            Accessible.name: text
            swipe.enabled: !view.editing
            ListView.onReused: swipe.close()

            onClicked: {
                if (view.editing)
                    return
                Navigation.openFriendFromSheet(contact)
            }

            contentItem: RowLayout {
                spacing: 12
                SymbolButton {
                    visible: view.editing
                    symbol: "minus.circle.fill"
                    symbolColor: Theme.destructive
                    accessibleName: qsTr("Delete %1").arg(row.text)
                    onClicked: viewModel.deleteFriends([row.index])
                }
                FriendPhoto {
                    contact: row.contact
                    Layout.preferredWidth: 50
                    Layout.preferredHeight: 50
                }
                Label {
                    Layout.fillWidth: true
                    text: row.text
                    color: Theme.text
                    font.pixelSize: 17
                    elide: Text.ElideRight
                }
            }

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
                SwipeDelegate.onClicked: viewModel.deleteFriends([row.index])
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Delete")
            }
        }
    }

    Label {
        objectName: "noResults"
        visible: viewModel.matches.count === 0
        anchors.centerIn: parent
        width: parent.width - 64
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        color: Theme.secondaryText
        font.pixelSize: 17
        text: viewModel.searchText === "" ? qsTr("No friends yet") : qsTr("No friends match “%1”").arg(viewModel.searchText)
    }

    OnDemandPopup {
        needed: viewModel.saveError !== ""
        popup: SaveErrorAlert {
            viewModel: viewModel
            heading: qsTr("Couldn't delete")
        }
    }
}

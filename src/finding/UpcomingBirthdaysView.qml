import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// Upcoming birthdays, shown as a sheet: every friend with a birthday, today's first, then
// round the year; each row shows the month and day of the birthday. A row opens the
// friend's profile.
Page {
    id: view
    objectName: "upcomingBirthdaysView"

    readonly property alias viewModel: viewModel

    signal dismissed()

    title: qsTr("Birthdays")
    background: Rectangle { color: Theme.background }

    UpcomingBirthdaysViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
    }

    header: LargeTitleBar {
        title: view.title
        onCancelled: view.dismissed()
    }

    ListView {
        id: list
        objectName: "birthdayList"
        anchors.fill: parent
        clip: true
        reuseItems: true
        model: viewModel.birthdays
        boundsBehavior: Flickable.StopAtBounds
        delegate: ListRow {
            id: row

            required property ManagedObject record
            readonly property ContactEntity contact: record as ContactEntity
            readonly property var birthday: contact ? contact.birthday : undefined

            width: list.width
            implicitHeight: 66
            leftPadding: 16
            rightPadding: 10
            text: contact && contact.name ? contact.name : ""
            Accessible.name: text + ", " + month.text + " " + day.text

            onClicked: {
                Navigation.openFriendFromSheet(contact)
            }

            swipe.enabled: false

            contentItem: RowLayout {
                spacing: 5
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
                Column {
                    Layout.minimumWidth: 36
                    Label {
                        id: month
                        objectName: "birthdayMonth"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: row.birthday ? viewModel.monthText(row.birthday) : ""
                        color: ColorTable.colorNamed("Red", Theme.destructive)
                        font.pixelSize: 14
                    }
                    Label {
                        id: day
                        objectName: "birthdayDay"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: row.birthday ? viewModel.dayText(row.birthday) : ""
                        color: Theme.text
                        font.pixelSize: 17
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }

    Label {
        objectName: "noBirthdays"
        visible: viewModel.birthdays.count === 0
        anchors.centerIn: parent
        width: parent.width - 64
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font.pixelSize: 17
        text: qsTr("Friends' birthdays will show here, the next one first.")
    }
}

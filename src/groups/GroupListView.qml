import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// The home screen: the user's groups as cards, in alphabetical or hand-made order. From
// here groups are opened, added, deleted and rearranged (drag a card onto another, or use
// Edit), and the side menu, search and birthdays are reached.
Page {
    id: page

    property bool isShowingMenu: false
    property bool editing: false
    readonly property alias viewModel: viewModel
    readonly property bool isEmpty: viewModel.groupList.count === 0

    signal menuToggled()

    // Where the keyboard goes when the side menu closes.
    function menuButtonTakesFocus() {
        menuButton.forceActiveFocus()
    }

    title: qsTr("Groups")
    background: Rectangle { color: Theme.background }

    GroupListViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        settings: AppEnvironment.settings
    }
    StackView.onActivated: viewModel.fetchGroups()
    onIsEmptyChanged: if (isEmpty) editing = false

    header: Item {
        implicitHeight: 48
        SymbolButton {
            id: menuButton
            objectName: "menuButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            symbol: "line.horizontal.3"
            accessibleName: qsTr("Menu")
            onClicked: page.menuToggled()
        }
        SymbolButton {
            id: addButton
            objectName: "addGroupButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            symbol: "plus"
            symbolSize: 20
            accessibleName: qsTr("Add Group")
            // Its type loads when first wanted, not with the list.
            onClicked: Navigation.presentSheet(Qt.createComponent("AddGroupView.qml"),
                                               {nextGroupOrder: viewModel.nextGroupOrder()})
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            id: pageTitle
            objectName: "groupsTitle"
            Layout.leftMargin: 16
            Layout.bottomMargin: 8
            text: page.title
            color: Theme.text
            font.pixelSize: 34
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }

        ListView {
            id: list
            objectName: "groupList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: viewModel.groupList
            interactive: !dragProxy.active
            displaced: Transition { NumberAnimation { properties: "y"; duration: 200; easing.type: Easing.InOutQuad } }
            move: Transition { NumberAnimation { properties: "y"; duration: 200; easing.type: Easing.InOutQuad } }
            delegate: GroupRow {
                width: list.width
                viewModel: viewModel
                editing: page.editing
                dragProxy: dragProxy
                onOpened: Navigation.openGroup(group)
                onDeleteRequested: viewModel.deleteGroups([index])
                onMoveRequested: (destination) => viewModel.moveGroups([index], destination)
            }
        }
    }

    // The card that follows the finger while a group is dragged onto another.
    GroupDragProxy {
        id: dragProxy
        width: list.width
        viewModel: viewModel
        list: list
        tracker: pointer
    }
    // Above the cards, so that it sees every press before a card takes it.
    Item {
        anchors.fill: parent
        z: 100
        PointHandler {
            id: pointer
            target: null
        }
    }

    SaveErrorAlert { viewModel: viewModel }

    // Bottom bar, once there are groups: on the page's background with a hairline above, so
    // the cards stop above it instead of scrolling underneath. Search and birthdays keep to
    // the edges of a 382-point bar, closer in on a narrow phone; Edit stays in the middle.
    footer: Rectangle {
        objectName: "bottomBar"
        visible: !page.isEmpty
        implicitHeight: 64
        color: Theme.background

        readonly property real sideMargin: Math.max(8, (width - 382) / 2)

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Theme.separator
        }
        SymbolButton {
            objectName: "searchButton"
            anchors { left: parent.left; leftMargin: parent.sideMargin; verticalCenter: parent.verticalCenter }
            symbol: "magnifyingglass"
            accessibleName: qsTr("Search friends")
            onClicked: Navigation.showSearch()
        }
        Button {
            objectName: "editButton"
            anchors.centerIn: parent
            flat: true
            text: page.editing ? qsTr("Done") : qsTr("Edit")
            font.pixelSize: 17
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.accent
            onClicked: page.editing = !page.editing
        }
        SymbolButton {
            objectName: "birthdaysButton"
            anchors { right: parent.right; rightMargin: parent.sideMargin; verticalCenter: parent.verticalCenter }
            symbol: "gift"
            accessibleName: qsTr("Upcoming birthdays")
            onClicked: Navigation.showUpcomingBirthdays()
        }
    }

    // Empty state: a callout pointing at the add button, and what groups are for.
    Rectangle {
        objectName: "addGroupCallout"
        visible: page.isEmpty
        // 40 in from the edge, closer to it on a narrow phone, so that the title stays clear.
        anchors {
            top: parent.top; topMargin: 4; right: parent.right
            rightMargin: Math.max(8, Math.min(40, parent.width - width - (16 + pageTitle.contentWidth + 8)))
        }
        width: 155
        height: 40
        radius: 10
        color: Theme.calloutFill
        Rectangle { // shadow
            z: -1
            anchors.fill: parent
            anchors.topMargin: 5
            anchors.bottomMargin: -5
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.2)
        }
        Row {
            anchors.centerIn: parent
            spacing: 6
            Label { text: qsTr("Add a group"); color: Theme.calloutText; font.pixelSize: 17; anchors.verticalCenter: parent.verticalCenter }
            SymbolIcon { name: "arrow.up.right"; color: Theme.calloutText; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
        }
    }
    ColumnLayout {
        objectName: "emptyExplanation"
        visible: page.isEmpty
        anchors { centerIn: parent; }
        width: parent.width - 32
        spacing: 16
        Image {
            Layout.alignment: Qt.AlignHCenter
            // Read only while shown: loading a picture file the first time loads every
            // picture format the system has.
            source: page.isEmpty ? "qrc:/pictures/lightbulb.svg" : ""
            sourceSize: Qt.size(140, 140)
            Layout.preferredWidth: 70
            Layout.preferredHeight: 70
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("This app is organized by groups, reflecting how we naturally categorize our relationships.")
            color: Theme.text
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 17
        }
    }
}

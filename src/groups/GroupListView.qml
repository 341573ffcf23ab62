import QtQuick
import QtQuick.Controls

// The home screen: the user's groups. The menu button opens and closes the side menu.
Page {
    id: page

    property bool isShowingMenu: false
    signal menuToggled()

    title: qsTr("Groups")

    header: Item {
        implicitHeight: 48
        ToolButton {
            objectName: "menuButton"
            anchors.verticalCenter: parent.verticalCenter
            text: "☰"
            font.pixelSize: 22
            Accessible.name: qsTr("Menu")
            onClicked: page.menuToggled()
        }
    }

    Label {
        anchors { left: parent.left; top: parent.top; leftMargin: 16; topMargin: 4 }
        text: page.title
        font.pixelSize: 34
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kithbook

// The photo library: one folder's pictures as a grid of thumbnails, its subfolders first to
// go into, and a way up to the folder around it. A tap, Return or Space picks a picture or
// opens a folder; the arrow keys move in the grid. Thumbnails are decoded off the GUI thread
// at the cell's size, and only for the cells in sight.
FocusScope {
    id: grid

    // The folder shown; the photo library's until set.
    property alias folder: pictures.folder
    readonly property alias model: pictures

    signal picked(url file)
    signal cancelled()

    function activate(row) {
        if (row < 0 || row >= pictures.count)
            return
        const index = pictures.index(row, 0)
        if (pictures.data(index, PictureFolderModel.IsFolderRole))
            pictures.enter(row)
        else
            grid.picked(pictures.data(index, PictureFolderModel.FileRole))
    }

    PictureFolderModel {
        id: pictures
        onFolderChanged: cells.currentIndex = 0
    }

    Item {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 52

        SymbolButton {
            id: up
            objectName: "folderUpButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            visible: pictures.canGoUp
            symbol: "chevron.left"
            accessibleName: qsTr("Up to the enclosing folder")
            onClicked: pictures.goUp()
        }
        Label {
            objectName: "folderTitle"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Math.max(up.width, cancel.width) - 16)
            text: pictures.folderName
            elide: Text.ElideMiddle
            color: Theme.text
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
        Button {
            id: cancel
            objectName: "libraryCancelButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            flat: true
            text: qsTr("Cancel")
            font.capitalization: Font.MixedCase
            font.pixelSize: 17
            Material.foreground: Theme.accent
            onClicked: grid.cancelled()
        }
    }

    GridView {
        id: cells
        objectName: "pictureCells"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom; leftMargin: 2 }
        // Three to a row on a phone, more on a wider window; square cells with a 2 px gap.
        readonly property int columns: Math.max(3, Math.floor(width / 130))
        cellWidth: Math.floor((width - 2) / columns)
        cellHeight: cellWidth
        clip: true
        focus: true
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        model: pictures
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Pictures in %1").arg(pictures.folderName)
        Keys.onReturnPressed: grid.activate(currentIndex)
        Keys.onEnterPressed: grid.activate(currentIndex)
        Keys.onSpacePressed: grid.activate(currentIndex)
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property bool isFolder
            required property url thumbnail

            objectName: "cell:" + name
            width: cells.cellWidth
            height: cells.cellHeight
            Accessible.role: Accessible.ListItem
            Accessible.name: isFolder ? qsTr("Folder %1").arg(name) : name
            Accessible.selected: GridView.isCurrentItem
            Accessible.onPressAction: grid.activate(index)

            Rectangle {
                id: frame
                anchors { fill: parent; rightMargin: 2; bottomMargin: 2 }
                color: Theme.groupedBackground
                clip: true

                ScreenImage {
                    id: thumb
                    objectName: "cellPicture"
                    // A file that isn't a picture comes back as no picture (no warning for it).
                    readonly property bool shown: status === Image.Ready && implicitWidth > 0
                    readonly property bool failed: status === Image.Error
                                                   || (status === Image.Ready && implicitWidth === 0)
                    anchors.fill: parent
                    visible: !cell.isFolder
                    source: cell.thumbnail
                    fillMode: Image.PreserveAspectCrop
                    cache: false
                }

                // While it loads, for a file that doesn't decode, and for a folder.
                Column {
                    anchors.centerIn: parent
                    width: parent.width - 12
                    visible: !thumb.shown
                    spacing: 4

                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 32
                        height: 32
                        name: cell.isFolder ? "folder.fill" : "photo"
                        color: cell.isFolder ? Theme.accent : Theme.secondaryText
                    }
                    Label {
                        objectName: "cellName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        // Folders by their names; a picture's name only where it shows no picture.
                        visible: cell.isFolder || thumb.failed
                        text: cell.name
                        elide: Text.ElideMiddle
                        color: cell.isFolder ? Theme.text : Theme.secondaryText
                        font.pixelSize: 13
                    }
                }
            }

            // The keyboard's place in the grid.
            Rectangle {
                anchors.fill: frame
                visible: cell.GridView.isCurrentItem && cells.activeFocus
                color: "transparent"
                border.width: 3
                border.color: Theme.accent
            }

            TapHandler {
                onTapped: {
                    cells.currentIndex = cell.index
                    grid.activate(cell.index)
                }
            }
        }
    }

    BusyIndicator {
        objectName: "folderListing"
        anchors { horizontalCenter: parent.horizontalCenter; top: bar.bottom; topMargin: 80 }
        // While a folder is read; reading one again keeps its cells meanwhile.
        running: pictures.listing && pictures.count === 0
        visible: running
        Accessible.name: qsTr("Reading the folder")
    }

    Label {
        objectName: "emptyFolderText"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; margins: 32; topMargin: 80 }
        visible: pictures.count === 0 && !pictures.listing
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("There are no pictures or folders in this folder.")
        color: Theme.secondaryText
        font.pixelSize: 17
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kithbook

// The address-book picker of the friend editor: the entries of a vCard file or a folder of
// vCards by name, with their photos and a search over the names. Tapping a row ends it with
// picked(entry), exactly that entry (a variant for CreateNewMemberViewModel.importContact);
// "Cancel" ends it with cancelled() and hands over nothing. The file or folder is the one
// last chosen here (the settings remember it), read again at every opening, and can be
// changed from the sheet.
Sheet {
    id: picker
    objectName: "contactPicker"
    title: qsTr("Contacts")

    readonly property alias addressBook: viewModel.addressBook
    readonly property alias entries: viewModel.entries

    signal picked(var entry)
    signal cancelled()

    onAboutToShow: {
        searchField.clear()
        viewModel.open()
    }
    // "Cancel" and Escape.
    onRejected: cancelled()
    onClosed: {
        fileDialog.close()
        folderDialog.close()
    }

    ContactPickerViewModel {
        id: viewModel
        settings: AppEnvironment.settings
    }
    Binding {
        target: viewModel.entries
        property: "searchText"
        value: searchField.text
    }

    // Reading that ends within this time shows no progress, so nothing flickers.
    Timer {
        id: progressDelay
        interval: 200
        running: picker.addressBook.loading
    }
    readonly property bool showsProgress: addressBook.loading && !progressDelay.running

    contentItem: ColumnLayout {
        spacing: 0

        LargeTitleBar {
            Layout.fillWidth: true
            title: picker.title
            onCancelled: picker.reject()
        }
        SearchField {
            id: searchField
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 4
            visible: picker.addressBook.count > 0
            placeholderText: qsTr("Search")
        }
        RowLayout {
            objectName: "sourceRow"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 4
            visible: viewModel.source !== ""
            spacing: 4
            Label {
                objectName: "sourceName"
                Layout.fillWidth: true
                text: viewModel.sourceText
                color: Theme.secondaryText
                font.pixelSize: 15
                elide: Text.ElideMiddle
            }
            BarButton {
                objectName: "changeSourceButton"
                text: qsTr("Change")
                onClicked: sourceMenu.popup()
                Menu {
                    id: sourceMenu
                    MenuItem { text: qsTr("Choose a File…"); onTriggered: fileDialog.open() }
                    MenuItem { text: qsTr("Choose a Folder…"); onTriggered: folderDialog.open() }
                }
            }
        }
        Label {
            objectName: "unreadableNotice"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 4
            visible: text !== ""
            text: viewModel.unreadableNotice
            color: Theme.destructive
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
            visible: list.count > 0
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "contactList"
                anchors.fill: parent
                clip: true
                reuseItems: true
                model: picker.addressBook.loading ? null : picker.entries
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string displayName
                    required property url photoAddress

                    width: list.width
                    implicitHeight: 60
                    leftPadding: 16
                    rightPadding: 16
                    text: displayName
                    Accessible.name: displayName
                    onClicked: {
                        picker.picked(picker.entries.entry(index))
                        picker.close()
                    }

                    background: Rectangle {
                        color: row.down ? Theme.separator : Theme.background
                        Rectangle {
                            anchors { left: parent.left; leftMargin: 68; right: parent.right; bottom: parent.bottom }
                            height: 1
                            color: Theme.separator
                        }
                    }

                    contentItem: RowLayout {
                        spacing: 12
                        Item {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            SymbolIcon {
                                anchors.fill: parent
                                visible: photo.status !== Image.Ready
                                name: "person.crop.circle.fill"
                                color: Theme.secondaryText
                            }
                            // Read and cut to a circle off the GUI thread, only for rows shown.
                            ScreenImage {
                                id: photo
                                objectName: "contactPhoto"
                                anchors.fill: parent
                                visible: status === Image.Ready
                                source: row.photoAddress
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.displayName !== "" ? row.displayName : qsTr("No Name")
                            color: row.displayName !== "" ? Theme.text : Theme.secondaryText
                            font.pixelSize: 17
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            Label {
                objectName: "noMatches"
                visible: !picker.addressBook.loading && picker.addressBook.count > 0 && picker.entries.count === 0
                anchors.centerIn: parent
                width: parent.width - 64
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: Theme.secondaryText
                font.pixelSize: 17
                text: viewModel.noMatchesText
            }

            ColumnLayout {
                objectName: "loadingState"
                visible: picker.showsProgress
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 320)
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: viewModel.loadingText
                    color: Theme.secondaryText
                    font.pixelSize: 17
                    elide: Text.ElideMiddle
                }
                ProgressBar {
                    objectName: "loadingProgress"
                    Layout.fillWidth: true
                    from: 0
                    to: 1
                    value: picker.addressBook.progress
                    // Until the first entry is read, only that something is going on.
                    indeterminate: picker.addressBook.progress === 0
                }
            }

            ColumnLayout {
                objectName: "emptyState"
                visible: viewModel.emptyState !== ContactPickerViewModel.None
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                spacing: 10
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 56
                    name: viewModel.emptyState === ContactPickerViewModel.Unreadable
                          ? "exclamationmark.triangle.fill" : "person.2.fill"
                    color: Theme.secondaryText
                }
                Label {
                    objectName: "emptyHeading"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    text: viewModel.emptyHeading
                }
                Label {
                    objectName: "emptyMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font.pixelSize: 15
                    text: viewModel.emptyMessage
                }
                FormButton {
                    objectName: "chooseFileButton"
                    Layout.topMargin: 6
                    centered: true
                    text: qsTr("Choose a File…")
                    onClicked: fileDialog.open()
                }
                FormButton {
                    objectName: "chooseFolderButton"
                    centered: true
                    text: qsTr("Choose a Folder…")
                    onClicked: folderDialog.open()
                }
            }
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "addressBookFileDialog"
        title: qsTr("Choose Contacts File")
        nameFilters: [qsTr("vCard files (*.vcf *.vcard)"), qsTr("All files (*)")]
        parentWindow: picker.parent ? picker.parent.Window.window : null
        currentFolder: picker.addressBook.folderAround(viewModel.source)
        fileMode: FileDialog.OpenFile
        onAccepted: viewModel.choose(picker.addressBook.localPath(selectedFile))
    }
    FolderDialog {
        id: folderDialog
        objectName: "addressBookFolderDialog"
        title: qsTr("Choose Contacts Folder")
        parentWindow: picker.parent ? picker.parent.Window.window : null
        currentFolder: picker.addressBook.folderAround(viewModel.source)
        onAccepted: viewModel.choose(picker.addressBook.localPath(selectedFolder))
    }
}

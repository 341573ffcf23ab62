import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook

// The group editor: name, colour or cover picture; for an existing group also deleting
// its cover or the whole group. Nothing is written until "Save", except deleting the
// cover of an existing group.
Page {
    id: editor

    property GroupEntity group: null
    property int nextGroupOrder: 0
    property string viewTitle: qsTr("Add Group")
    readonly property alias viewModel: viewModel

    signal dismissed()

    title: viewTitle
    // A new group starts at its name, so the keyboard can type it at once.
    focus: true

    // The bar's "Cancel", and Escape.
    function cancel() {
        viewModel.cancel()
        dismissed()
    }

    background: Rectangle { color: Theme.background }

    AddGroupViewModel {
        id: viewModel
        context: AppEnvironment.viewContext
        group: editor.group
        nextGroupOrder: editor.nextGroupOrder
    }

    header: SheetHeader {
        title: editor.title
        confirmText: qsTr("Save")
        onCancelled: editor.cancel()
        onConfirmed: if (viewModel.save()) editor.dismissed()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 20

            FormSection {
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 12
                    Rectangle {
                        visible: !viewModel.hasSelectedImage
                        width: 25
                        height: 25
                        radius: 12.5
                        color: viewModel.groupColor
                    }
                    TextField {
                        id: nameField
                        objectName: "groupNameField"
                        focus: !editor.group
                        Layout.fillWidth: true
                        placeholderText: qsTr("Group name")
                        text: viewModel.groupName
                        onTextEdited: viewModel.groupName = text
                        font.pixelSize: 20
                        color: Theme.text
                        background: null
                        Accessible.name: qsTr("Group name")
                    }
                }
            }

            FormSection {
                visible: viewModel.hasSelectedImage
                Layout.topMargin: 10
                // Its top corners follow the section's. A newly picked picture is at hand; the
                // stored one is drawn by the image provider.
                Item {
                    objectName: "coverPreview"
                    Layout.fillWidth: true
                    readonly property size chosenSize: viewModel.selectedImageSize
                    Layout.preferredHeight: chosenSize.width > 0 ? width * chosenSize.height / chosenSize.width : 0
                    PictureItem {
                        anchors.fill: parent
                        visible: viewModel.storedCoverAddress.toString() === ""
                        image: viewModel.selectedImage
                    }
                    ScreenImage {
                        objectName: "storedCoverPreview"
                        anchors.fill: parent
                        visible: viewModel.storedCoverAddress.toString() !== ""
                        source: viewModel.storedCoverAddress
                    }
                    RoundedTopCorners {
                        radius: 10
                        color: editor.background.color
                    }
                }
                FormButton {
                    objectName: "deleteCoverButton"
                    symbol: "trash.fill"
                    text: qsTr("Delete Cover Image")
                    tint: Theme.destructive
                    onClicked: viewModel.deleteCover()
                }
            }

            FormSection {
                visible: !viewModel.hasSelectedImage
                FormButton {
                    objectName: "addCoverButton"
                    symbol: "photo"
                    text: qsTr("Add cover image")
                    onClicked: sourceChooser.open()
                }
            }

            FormSection {
                visible: !viewModel.hasSelectedImage
                ColumnLayout {
                    Layout.margins: 12
                    spacing: 12
                    Label { text: qsTr("color:"); color: Theme.text; font.pixelSize: 17 }
                    GridLayout {
                        objectName: "colorChoice"
                        columns: 6
                        columnSpacing: (form.width - 24 - 6 * 43) / 5
                        rowSpacing: 12
                        Repeater {
                            model: ColorTable.colors
                            // One choice each, for a tap, Tab and Space, and screen readers.
                            delegate: AbstractButton {
                                id: swatch
                                required property color modelData
                                required property int index
                                width: 43
                                height: 43
                                focusPolicy: Qt.TabFocus
                                readonly property bool chosen: index === viewModel.colorIndex
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: ColorTable.colorNames[index]
                                Accessible.checkable: true
                                Accessible.checked: chosen
                                onClicked: viewModel.colorIndex = index
                                background: Rectangle {
                                    radius: 21.5
                                    color: swatch.modelData
                                    // The chosen colour: a ring of the section's colour inside it.
                                    Rectangle {
                                        objectName: "chosenColorRing"
                                        visible: swatch.chosen
                                        anchors.fill: parent
                                        anchors.margins: 3
                                        radius: width / 2
                                        color: "transparent"
                                        border.width: 3
                                        border.color: Theme.groupedBackground
                                    }
                                }
                            }
                        }
                    }
                }
            }

            FormSection {
                visible: viewModel.isEditing
                FormButton {
                    objectName: "deleteGroupButton"
                    text: qsTr("Delete Group")
                    tint: Theme.destructive
                    centered: true
                    onClicked: if (viewModel.deleteGroup()) editor.dismissed()
                }
            }
        }
    }

    ImageSourceChooser {
        id: sourceChooser
        onChosen: (source) => {
            picker.source = source
            picker.open()
        }
    }

    ImagePicker {
        id: picker
        objectName: "imagePicker"
        shape: CropGeometry.Cover
        onPicked: (image) => viewModel.setPickedImage(image)
    }

    SaveErrorAlert { viewModel: viewModel }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kithbook
import Kithbook as App

// The birthday row: "add birthday"; or the birthday with a clear button; or, while it is
// being set, a month wheel and a day wheel with "OK".
Item {
    id: row
    objectName: "birthdayRow"

    required property CreateNewMemberViewModel viewModel

    // Ends text editing anywhere in the form before the wheels come.
    signal editingEnded()

    Layout.fillWidth: true
    implicitHeight: wheels.item ? wheels.item.implicitHeight + 16 : 48

    SymbolIcon {
        id: cake
        x: 14
        y: 13
        width: 22
        height: 22
        name: "birthday.cake.fill"
        color: App.Palette.paletteRed
    }

    RowLayout {
        visible: !row.viewModel.isDatePickerVisible
        anchors { left: parent.left; leftMargin: 46; right: parent.right; rightMargin: 6; top: parent.top; bottom: parent.bottom }
        spacing: 4
        AbstractButton {
            objectName: "birthdayText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focusPolicy: Qt.TabFocus
            text: row.viewModel.birthdayText !== "" ? row.viewModel.birthdayText : qsTr("add birthday")
            Accessible.name: text
            contentItem: Label {
                text: parent.text
                color: Theme.accent
                font.pixelSize: 17
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                row.editingEnded()
                row.viewModel.showDatePicker()
            }
        }
        SymbolButton {
            objectName: "birthdayClear"
            visible: row.viewModel.birthdayText !== ""
            symbol: "xmark.circle.fill"
            accessibleName: qsTr("Clear")
            symbolColor: Theme.secondaryText
            symbolSize: 18
            implicitWidth: 36
            implicitHeight: 36
            onClicked: row.viewModel.clearBirthday()
        }
    }

    // The wheels are made when they are wanted: most visits to the form never open them.
    Loader {
        id: wheels
        active: row.viewModel.isDatePickerVisible
        anchors { left: parent.left; leftMargin: 46; right: parent.right; rightMargin: 6; top: parent.top; topMargin: 8 }
        sourceComponent: RowLayout {
            spacing: 0
            BirthdayWheel {
                objectName: "monthWheel"
                // 140 wide where there is room; narrower on a narrow phone, so "OK" stays.
                Layout.fillWidth: true
                Layout.maximumWidth: 140
                Layout.minimumWidth: 100
                label: qsTr("Month")
                model: row.viewModel.months
                index: row.viewModel.selectedMonthIndex
                onMoved: (index) => row.viewModel.selectedMonthIndex = index
            }
            BirthdayWheel {
                objectName: "dayWheel"
                Layout.preferredWidth: 80
                Layout.minimumWidth: 56
                label: qsTr("Day")
                model: row.viewModel.days
                index: row.viewModel.selectedDay - 1
                onMoved: (index) => row.viewModel.selectedDay = index + 1
            }
            Button {
                objectName: "birthdayOk"
                Layout.leftMargin: 15
                flat: true
                text: qsTr("OK")
                font.capitalization: Font.MixedCase
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Material.foreground: Theme.accent
                onClicked: row.viewModel.confirmBirthday()
            }
            Item { Layout.fillWidth: true }
        }
    }
}

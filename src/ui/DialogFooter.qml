import QtQuick
import QtQuick.Layouts

// The buttons of an alert, in a row at its trailing edge. (A DialogButtonBox sizes itself
// from the dialog that sizes itself from it.)
Item {
    default property alias buttons: row.data

    implicitHeight: row.implicitHeight + 16

    RowLayout {
        id: row
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 0
    }
}

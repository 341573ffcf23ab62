import QtQuick
import QtQuick.Layouts
import Kithbook

// A rounded section of a form, holding rows one under another.
Rectangle {
    default property alias rows: column.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: 10
    color: Theme.groupedBackground
    clip: true

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
    }
}

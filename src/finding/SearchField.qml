import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook

// A search field: the magnifying glass, the text and, while there is text, a button that
// clears it.
Rectangle {
    id: box

    property alias text: field.text
    property alias placeholderText: field.placeholderText

    implicitHeight: 40
    radius: 10
    color: Theme.dark ? Qt.rgba(0.46, 0.46, 0.5, 0.24) : Qt.rgba(0.46, 0.46, 0.5, 0.12)

    function clear() { field.clear() }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        spacing: 6

        SymbolIcon {
            name: "magnifyingglass"
            color: Theme.secondaryText
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: qsTr("Search")
            placeholderTextColor: Theme.secondaryText
            color: Theme.text
            font.pixelSize: 17
            background: null
            topPadding: 0
            bottomPadding: 0
            inputMethodHints: Qt.ImhNoPredictiveText
            Accessible.name: placeholderText
        }
        SymbolButton {
            objectName: "clearSearchButton"
            visible: field.text !== ""
            symbol: "xmark.circle.fill"
            symbolColor: Theme.secondaryText
            symbolSize: 18
            implicitWidth: 36
            implicitHeight: 36
            accessibleName: qsTr("Clear")
            onClicked: field.clear()
        }
    }
}

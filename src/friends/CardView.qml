import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kithbook
import Kithbook as Kithbook

// A labelled detail card: the symbol and title, then the value. A birthday card adds the
// star sign in green after the date.
Rectangle {
    id: card

    required property string icon
    required property string title
    required property string value
    property real iconWidth: 17
    property real iconHeight: 17
    property color iconColor: Theme.accent
    property string sign: ""
    property int signPointSize: 16

    implicitHeight: Math.min(150, column.implicitHeight + 32)
    radius: 10
    color: Theme.dark ? Kithbook.Palette.colorFromHex("1C1C1E") : "white"
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ": " + value + (sign ? " " + sign : "")

    CardShadow { card: card }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10
        RowLayout {
            spacing: 6
            SymbolIcon {
                name: card.icon
                color: card.iconColor
                Layout.preferredWidth: card.iconWidth
                Layout.preferredHeight: card.iconHeight
            }
            Label {
                Layout.fillWidth: true
                text: card.title
                color: Theme.secondaryText
                font.pixelSize: 15
                elide: Text.ElideRight
            }
        }
        // The sign follows the date on its line when there is room, else goes under it.
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "cardValue"
                width: Math.min(implicitWidth, parent.width)
                text: card.value
                color: Theme.text
                font.pixelSize: 17
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Label {
                objectName: "cardSign"
                visible: card.sign !== ""
                // Drawn smaller, down to 10 points, rather than cut, on the narrowest cards.
                width: Math.min(implicitWidth, parent.width)
                text: card.sign
                color: "green"
                font.pointSize: card.signPointSize
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 10
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Kithbook
import Kithbook as Kithbook

// One of the profile's detail cards: its symbol and title, then the value. The birthday card
// adds the star sign in green after the date.
Rectangle {
    id: card

    // "birthday", "occupation", "hobbies", "giftIdeas", "dietary" or "reminder".
    required property string kind
    required property string title
    required property string value
    property string sign: ""

    readonly property var look: ({
        birthday: {symbol: "birthday.cake.fill", width: 17, height: 17, tint: Kithbook.Palette.paletteRed},
        occupation: {symbol: "briefcase.fill", width: 19, height: 16, tint: Kithbook.Palette.paletteYellow},
        hobbies: {symbol: "paintpalette.fill", width: 20, height: 17, tint: Kithbook.Palette.paletteGreen},
        giftIdeas: {symbol: "gift.fill", width: 17, height: 17, tint: Kithbook.Palette.paletteBlue},
        dietary: {symbol: "takeoutbag.and.cup.and.straw.fill", width: 20, height: 17,
                  tint: Kithbook.Palette.palettePurple},
        reminder: {symbol: "bell.fill", width: 20, height: 20, tint: Kithbook.Palette.paletteRed},
    })[kind]

    implicitHeight: Math.min(150, column.implicitHeight + 32)
    radius: 10
    color: Theme.dark ? Kithbook.Palette.colorFromHex("1C1C1E") : "white"
    // Read as one: "Birthday, Jun 14, Gemini"; its labels are not read again one by one.
    // Named through `card`: here the labels' ids hide the properties of the same names.
    Accessible.role: Accessible.StaticText
    Accessible.name: [card.title, card.value, card.sign].filter(part => part !== "").join(", ")

    // The widest word of the value at its full size.
    readonly property real longestWordWidth: Math.max(1, ...card.value.split(/\s+/).map(word => fullSize.advanceWidth(word)))

    CardShadow { card: card }
    FontMetrics { id: fullSize; font.family: value.font.family; font.pixelSize: 17; font.bold: true }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10
        Row {
            width: parent.width
            spacing: 6
            SymbolIcon {
                id: symbol
                objectName: "cardIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: card.look.width
                height: card.look.height
                name: card.look.symbol
                color: card.look.tint
            }
            Label {
                id: title
                width: parent.width - symbol.width - parent.spacing
                text: card.title
                color: Theme.secondaryText
                // A little smaller rather than cut on the narrowest cards (measured once: a
                // fitted font size is laid out again at every resize).
                font.pixelSize: titleWidth.advanceWidth <= width ? 15 : 13
                elide: Text.ElideRight
                Accessible.ignored: true
                TextMetrics { id: titleWidth; font.pixelSize: 15; font.family: title.font.family; text: title.text }
            }
        }
        // The sign follows the date on its line when there is room, else goes under it. The
        // widths come from measuring: a wrapping label's own width would depend on itself.
        Flow {
            width: parent.width
            spacing: 6
            Label {
                id: value
                objectName: "cardValue"
                width: card.sign === "" ? parent.width : Math.min(Math.ceil(valueWidth.advanceWidth) + 1, parent.width)
                text: card.value
                color: Theme.text
                // Smaller, down to 13 pixels, rather than broken inside a word too long for
                // the card's line ("Bouldering," on the narrowest phones).
                font.pixelSize: Math.max(13, Math.min(17, Math.floor(17 * parent.width / card.longestWordWidth)))
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Accessible.ignored: true
                TextMetrics { id: valueWidth; font: value.font; text: value.text }
            }
            Label {
                id: sign
                objectName: "cardSign"
                visible: card.sign !== ""
                // Drawn smaller, down to 10 points, rather than cut, on the narrowest cards.
                width: Math.min(Math.ceil(signWidth.advanceWidth) + 1, parent.width)
                text: card.sign
                // The light green is as easy to read on a dark card as green is on white.
                color: Theme.dark ? "#30D158" : "green"
                // The two long names start smaller.
                font.pointSize: card.sign === "Sagittarius" || card.sign === "Capricorn" ? 12 : 16
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 10
                Accessible.ignored: true
                TextMetrics { id: signWidth; font: sign.font; text: sign.text }
            }
        }
    }
}

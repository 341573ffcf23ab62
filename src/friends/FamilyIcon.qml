import QtQuick
import Kithbook
import Kithbook as Kithbook

// A family line's symbol: each member in its own colour on the profile, smaller and all red
// in a group's member rows (a group page makes one per line as it scrolls: plain tables).
SymbolIcon {
    // "spouse", "kids", "parents" or "pets".
    required property string member
    property bool compact: false

    objectName: "familyIcon_" + member
    readonly property int kind: ["spouse", "kids", "parents", "pets"].indexOf(member)

    name: ["heart.fill", "figure.and.child.holdinghands", "person.2.fill", "pawprint.fill"][kind] ?? ""
    implicitWidth: (compact ? [14, 16, 17, 14] : [18, 18, 22, 19])[kind] ?? 0
    implicitHeight: (compact ? [13, 18, 13, 13] : [16, 19, 15, 17])[kind] ?? 0
    color: compact ? Kithbook.Palette.paletteRed
                   : [Kithbook.Palette.paletteRed, Kithbook.Palette.paletteYellow, Kithbook.Palette.paletteGreen,
                      Kithbook.Palette.paletteBlue][kind] ?? "transparent"
}

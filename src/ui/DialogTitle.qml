import QtQuick
import QtQuick.Controls
import Kithbook

// A dialog's title that goes on to a second line rather than being cut short on a narrow
// phone; set as the dialog's header with the dialog's title as its text.
Label {
    visible: text !== ""
    wrapMode: Text.WordWrap
    padding: 24
    bottomPadding: 0
    font.bold: true
    font.pixelSize: 16
    color: Theme.text
}

import QtQuick
import QtQuick.Controls
import Kithbook

// A sheet: slides up over the current screen, leaving a strip of it visible at the top,
// and closes by its own actions, or by Escape as its Cancel would (rejected()). It takes
// the keyboard while open and Tab stays inside it; its title names it to screen readers
// (it shows its own title bar, so the dialog's is left out).
Dialog {
    id: sheet

    parent: Overlay.overlay
    x: 0
    y: 10
    width: parent ? parent.width : 0
    height: parent ? parent.height - 10 : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    header: null
    footer: null

    background: Rectangle {
        color: Theme.background
        radius: 12
        // Square off the bottom corners.
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
    }
    Overlay.modal: Rectangle { color: Theme.dimming }

    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: 10; duration: 250; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.InCubic } }
}

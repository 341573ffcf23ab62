import QtQuick
import QtQuick.Controls
import Kithbook

// An alert in the middle of the window: its title (which also names it to screen readers),
// what it says, and its buttons. It takes the keyboard while open, Tab stays inside it, and
// Escape answers it as its Cancel would (rejected()). Every alert of the app is one of these.
Dialog {
    id: alert

    parent: Overlay.overlay
    width: parent ? Math.min(parent.width - 48, 320) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: AlertBackground {}
    header: DialogTitle { text: alert.title }
}

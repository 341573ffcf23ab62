import QtQuick
import Kithbook

// Where the keyboard is: a ring inside the control that has the focus, while it came there
// by the keyboard (a tap shows none). One per window; the ring moves into the focused
// control, so it scrolls, clips and stacks with it, in popups too.
Item {
    id: holder
    objectName: "focusRing"

    readonly property Item focused: Window.activeFocusItem
    // Controls say whether their focus came from the keyboard; other items never show it.
    readonly property Item shownOn: focused !== null && focused.visualFocus === true ? focused : null

    Rectangle {
        parent: holder.shownOn ? holder.shownOn : holder
        visible: holder.shownOn !== null
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - 2
        z: 1000
        color: "transparent"
        radius: 6
        border.width: 2
        border.color: Theme.accent
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// A popup made the first time it is asked for. Most visits to a screen never open its
// alerts and pickers, and each one takes milliseconds to make, which would all come
// before the screen's first frame.
Item {
    id: holder

    // What to make: a popup of any kind (dialog, sheet, menu).
    required property Component popup
    // Makes the popup as soon as this holds, for popups that open themselves on a state.
    property bool needed: false
    // The popup once made; null before.
    property T.Popup made: null

    // The popup, made now if it was not made yet.
    function get() {
        if (!made)
            made = popup.createObject(holder, { parent: holder.Overlay.overlay })
        return made
    }

    onNeededChanged: if (needed) get()
    Component.onCompleted: if (needed) get()

    function open() {
        get().open()
    }
}

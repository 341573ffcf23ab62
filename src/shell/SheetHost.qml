import QtQuick
import Kithbook

// The one place sheets are shown: whatever a screen asks Navigation to present slides up
// here, and goes when it calls Navigation.dismissSheet() or emits a `dismissed()` signal.
// A sheet whose list opened a friend's profile is put aside as it is (what was typed, where
// the list stood) and shown again when the profile is left.
Sheet {
    id: host
    objectName: "sheetHost"

    // What the sheet shows now, and the one put aside under a profile.
    property Item current: null
    property Item parked: null

    // Under a full-screen cover the pointer must reach the cover (Navigation.sheetCovered).
    modal: !Navigation.sheetCovered
    // Named after what it shows, for screen readers.
    title: current && current.title ? current.title : ""
    contentItem: Item { id: holder }

    // Escape is the shown screen's own Cancel, where it has one.
    onRejected: if (current && typeof current.cancel === "function") current.cancel()

    onClosed: {
        if (current)
            current.destroy()
        current = null
    }

    Connections {
        target: Navigation
        function onSheetRequested(component, properties) {
            if (host.current)
                host.current.destroy()
            // Made with its properties at once, so required ones are satisfied.
            host.current = component.createObject(holder, properties)
            if (!host.current) {
                console.warn("The sheet could not be made:", component.errorString())
                return
            }
            host.current.anchors.fill = holder
            if (host.current.dismissed)
                host.current.dismissed.connect(Navigation.dismissSheet)
            host.open()
        }
        function onSheetDismissed() { host.close() }
        function onFriendRequested(contact, fromSheet) {
            if (!fromSheet || !host.current)
                return
            if (host.parked)
                host.parked.destroy()
            host.parked = host.current
            host.parked.visible = false
            host.current = null
            host.close()
        }
        function onSheetReturnRequested() {
            if (!host.parked)
                return
            if (host.current)
                host.current.destroy()
            host.current = host.parked
            host.parked = null
            host.current.visible = true
            host.open()
        }
    }
}

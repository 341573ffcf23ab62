import QtQuick
import Kithbook

// The one place sheets are shown: whatever a screen asks Navigation to present slides up
// here. A sheet asked for while another is open goes over it; Escape, its own `dismissed()`
// signal or Navigation.dismissSheet() closes the top one, and the one beneath takes the
// keyboard back where it was (popups hand focus down when one closes). Screen readers find
// the top sheet only (AccessibleWindow reads the topmost popup).
// A sheet whose list opened a friend's profile is put aside as it is (what was typed, where
// the list stood) and shown again when the profile is left.
Item {
    id: host
    objectName: "sheetHost"

    // The sheets on screen, bottom first, until each has slid away.
    property var layers: []
    readonly property int depth: layers.length
    readonly property var topSheet: depth > 0 ? layers[depth - 1] : null
    // What the top sheet shows.
    readonly property Item current: topSheet ? topSheet.content : null
    // The sheet put aside under a profile, closed with what it shows.
    property var parked: null
    // The top sheet is fully open.
    readonly property bool opened: topSheet !== null && topSheet.opened
    // Any sheet is on screen, one sliding away included.
    readonly property bool shown: depth > 0

    component Layer: Sheet {
        id: layer

        property Item content: null
        // Sliding away: closing the top sheet means the one beneath.
        property bool leaving: false
        // Put aside rather than ended when it closes.
        property bool kept: false

        // Under a full-screen cover the pointer must reach the cover (Navigation.sheetCovered).
        modal: !Navigation.sheetCovered
        // Named after what it shows, for screen readers.
        title: content && content.title ? content.title : ""
        contentItem: Item { id: holder }

        function show() {
            leaving = false
            host.layers = host.layers.concat([layer])
            open()
        }

        function make(component, properties) {
            // Made with its properties at once, so required ones are satisfied.
            const item = component.createObject(holder, properties)
            if (!item) {
                console.warn("The sheet could not be made:", component.errorString())
                layer.destroy()
                return
            }
            content = item
            item.anchors.fill = holder
            if (item.dismissed)
                item.dismissed.connect(layer.close)
            show()
        }

        // Escape is the shown screen's own Cancel, where it has one.
        onRejected: if (content && typeof content.cancel === "function") content.cancel()
        onAboutToHide: leaving = true
        onClosed: {
            host.layers = host.layers.filter(other => other !== layer)
            if (!kept)
                end()
        }

        function end() {
            if (content)
                content.destroy()
            layer.destroy()
        }
    }

    Component { id: layerComponent; Layer {} }

    // Closes the top sheet of those not already sliding away.
    function closeTop() {
        const staying = layers.filter(layer => !layer.leaving)
        if (staying.length > 0)
            staying[staying.length - 1].close()
    }

    // Closes every sheet, top first.
    function closeAll() {
        for (const layer of layers.slice().reverse())
            layer.close()
    }

    Connections {
        target: Navigation
        function onSheetRequested(component, properties) {
            layerComponent.createObject(host).make(component, properties)
        }
        function onSheetDismissed() { host.closeTop() }
        function onFriendRequested(contact, fromSheet) {
            if (!fromSheet || !host.topSheet)
                return
            if (host.parked)
                host.parked.end()
            host.parked = host.topSheet
            host.parked.kept = true
            // The profile is a page: every sheet makes way for it.
            host.closeAll()
        }
        function onSheetReturnRequested() {
            if (!host.parked)
                return
            const layer = host.parked
            host.parked = null
            layer.kept = false
            layer.show()
        }
    }
}

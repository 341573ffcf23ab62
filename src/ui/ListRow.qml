import QtQuick
import QtQuick.Controls
import Kithbook

// A row of a list, for the tap and the keyboard alike. Tab and Shift+Tab go through the
// rows in the list's order, each scrolled into view (the list makes and reuses rows in no
// order of its own), then on to what is after or before the list; Space and Return open it.
SwipeDelegate {
    id: row

    required property int index
    // The row's colour when it is not pressed.
    property color restingColor: Theme.background

    readonly property ListView list: ListView.view

    focusPolicy: Qt.TabFocus
    // A row the list let go of (its friend filtered out, say) lingers until it is deleted:
    // hidden at once, so that no screen reader still finds it.
    visible: index >= 0
    background: Rectangle { color: row.down && !row.swipe.position ? Theme.separator : row.restingColor }

    // The row at `target` takes the focus; the keyboard's own moves are shown like Tab's.
    function focusRow(target) {
        list.positionViewAtIndex(target, ListView.Contain)
        const next = list.itemAtIndex(target)
        if (next)
            next.forceActiveFocus(Qt.ShortcutFocusReason)
    }
    // The first item the focus chain reaches outside the list, going `forward` or back.
    function leaveList(forward) {
        let item = row.nextItemInFocusChain(forward)
        while (item && item !== row && isInList(item))
            item = item.nextItemInFocusChain(forward)
        if (item && item !== row)
            item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    function isInList(item) {
        for (let up = item; up; up = up.parent)
            if (up === list)
                return true
        return false
    }

    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
            return
        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
        if (forward)
            index < list.count - 1 ? focusRow(index + 1) : leaveList(true)
        else
            index > 0 ? focusRow(index - 1) : leaveList(false)
        event.accepted = true
    }
    // Tab into the list from outside lands on the first row, Shift+Tab on the last, wherever
    // the focus chain put it.
    onActiveFocusChanged: {
        if (!activeFocus || !list)
            return
        if (focusReason === Qt.TabFocusReason && index !== 0)
            focusRow(0)
        else if (focusReason === Qt.BacktabFocusReason && index !== list.count - 1)
            focusRow(list.count - 1)
        else
            list.positionViewAtIndex(index, ListView.Contain)
    }
}

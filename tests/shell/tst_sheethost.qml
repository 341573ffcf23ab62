import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

Item {
    id: host
    width: 390
    height: 844

    SheetHost { id: sheetHost }

    // A sheet with two fields, which says when its Cancel ran.
    Component {
        id: formSheet
        Item {
            property string title: "Form"
            property int cancels: 0
            signal dismissed()
            function cancel() { cancels += 1; dismissed() }
            Column {
                TextField { objectName: "first"; focus: true }
                TextField { objectName: "second" }
            }
        }
    }

    TestCase {
        name: "SheetHost"
        when: windowShown

        function cleanup() {
            for (let depth = sheetHost.depth; depth > 0; --depth)
                Navigation.dismissSheet()
            tryVerify(() => !sheetHost.shown)
        }

        function present(title) {
            const depth = sheetHost.depth
            Navigation.presentSheet(formSheet, {title: title})
            tryCompare(sheetHost, "depth", depth + 1)
            tryVerify(() => sheetHost.opened)
            compare(sheetHost.current.title, title)
            return sheetHost.current
        }

        function field(sheet, name) {
            const found = findChild(sheet, name)
            verify(found, name)
            return found
        }

        function test_aSheetOverASheetStacksAndEachCloseTakesTheTop_data() {
            return [
                {tag: "Escape", close: sheet => keyClick(Qt.Key_Escape), cancels: 1},
                {tag: "dismissSheet", close: sheet => Navigation.dismissSheet(), cancels: 0},
                {tag: "the sheet's own dismissed()", close: sheet => sheet.dismissed(), cancels: 0},
            ]
        }

        function test_aSheetOverASheetStacksAndEachCloseTakesTheTop(data) {
            const below = present("Below")
            mouseClick(field(below, "second"))
            keyClick("a")
            compare(field(below, "second").text, "a")

            const above = present("Above")
            verify(field(above, "first").activeFocus)
            compare(sheetHost.topSheet.title, "Above")

            data.close(above)
            compare(above.cancels, data.cancels)
            compare(below.cancels, 0)
            tryCompare(sheetHost, "depth", 1)
            compare(sheetHost.current, below)
            tryVerify(() => sheetHost.opened)
            compare(sheetHost.topSheet.title, "Below")
            // What was typed below is still there, and the keyboard is back where it was.
            compare(field(below, "second").text, "a")
            tryVerify(() => field(below, "second").activeFocus)
            keyClick("b")
            compare(field(below, "second").text, "ab")

            data.close(below)
            tryCompare(sheetHost, "depth", 0)
            tryVerify(() => !sheetHost.shown)
        }

        // Tab goes round the top sheet's fields and never reaches the sheet beneath.
        function test_tabStaysInTheTopSheet() {
            const below = present("Below")
            const above = present("Above")
            verify(field(above, "first").activeFocus)
            for (let i = 0; i < 4; ++i) {
                keyClick(Qt.Key_Tab)
                verify(!field(below, "first").activeFocus && !field(below, "second").activeFocus)
            }
            tryVerify(() => field(above, "first").activeFocus || field(above, "second").activeFocus)
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The group editor's cover: a newly picked picture shown as it is, its top corners rounded
// as the section's and its bottom ones square. Where the keyboard is when the editor opens.
Item {
    id: host
    width: 390
    height: 844

    SheetHost { id: sheetHost }

    Component {
        id: editorComponent
        AddGroupView { anchors.fill: parent }
    }

    TestCase {
        name: "AddGroupView"
        when: windowShown

        function init() {
            testStore.reset()
        }

        function cleanup() {
            for (let depth = sheetHost.depth; depth > 0; --depth)
                Navigation.dismissSheet()
            tryVerify(() => !sheetHost.shown)
        }

        // A new group's name can be typed as soon as the sheet is open; an existing group's
        // editor takes no field, so a phone's keyboard does not cover the form unasked.
        function test_aNewGroupStartsAtItsName_data() {
            return [
                { tag: "new group", existing: false, typed: "Family" },
                { tag: "existing group", existing: true, typed: "Work" },
            ]
        }
        function test_aNewGroupStartsAtItsName(data) {
            const group = data.existing ? testStore.addGroup("Work", "#FF0000", 0) : null
            Navigation.presentSheet(editorComponent, {group: group})
            tryVerify(() => sheetHost.opened)
            const name = findChild(sheetHost.current, "groupNameField")
            keyClick("F"); keyClick("a"); keyClick("m"); keyClick("i"); keyClick("l"); keyClick("y")
            compare(name.text, data.typed)
            compare(name.activeFocus, !data.existing)
        }

        function test_pickedCoverHasRoundedTopCorners_data() {
            // Where on the preview, from its left and top (or, negative, its right and bottom).
            return [
                { tag: "top left corner", x: 0, y: 0, background: true },
                { tag: "top right corner", x: -1, y: 0, background: true },
                { tag: "outside the top left curve", x: 2, y: 2, background: true },
                { tag: "inside the top left curve", x: 7, y: 7, background: false },
                { tag: "top edge", x: 100, y: 0, background: false },
                { tag: "bottom left corner", x: 0, y: -1, background: false },
                { tag: "bottom right corner", x: -1, y: -1, background: false },
            ]
        }
        function test_pickedCoverHasRoundedTopCorners(data) {
            const editor = createTemporaryObject(editorComponent, host)
            editor.viewModel.setPickedImage(testPictures.quadrants(380, 200))
            const preview = findChild(editor, "coverPreview")
            tryVerify(() => preview.visible && preview.height > 0)
            waitForRendering(preview)
            // The editor whole: a grab of the preview alone would not show what is behind it.
            const shot = grabImage(editor)
            const at = preview.mapToItem(editor, data.x < 0 ? preview.width + data.x : data.x,
                                         data.y < 0 ? preview.height + data.y : data.y)
            const x = Math.floor(at.x)
            const y = Math.floor(at.y)
            const shown = Qt.rgba(shot.red(x, y) / 255, shot.green(x, y) / 255, shot.blue(x, y) / 255, 1)
            const behind = editor.background.color
            const near = (a, b) => Math.abs(a.r - b.r) < 0.04 && Math.abs(a.g - b.g) < 0.04 && Math.abs(a.b - b.b) < 0.04
            compare(near(shown, behind), data.background, `${shown} at ${x}, ${y}`)
        }
    }
}

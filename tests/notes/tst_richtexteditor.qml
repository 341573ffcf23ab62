import QtQuick
import QtQuick.Controls
import QtTest
import Kithbook

// The note editor and viewer in a window, as their owners use them: the owner keeps the
// note, binds it and writes every edit back. Keys are typed into the real text area.
Item {
    id: host
    width: 390
    height: 600

    component EditorOwner: Item {
        id: owner
        property var note
        property int edits: 0
        readonly property alias component: editor
        width: 360
        height: 300

        RichTextEditor {
            id: editor
            anchors.fill: parent
            attributedText: owner.note
            onEdited: value => {
                owner.note = value
                owner.edits += 1
            }
        }
    }

    component ViewOwner: Item {
        id: owner
        property var note
        property bool readOnly: true
        property int edits: 0
        readonly property alias component: view
        width: 360
        height: 300

        RichTextView {
            id: view
            anchors.fill: parent
            readOnly: owner.readOnly
            attributedText: owner.note
            onEdited: value => {
                owner.note = value
                owner.edits += 1
            }
        }
    }

    Component {
        id: editorOwner
        EditorOwner {}
    }

    Component {
        id: viewOwner
        ViewOwner {}
    }

    TestCase {
        name: "RichTextEditor"
        when: windowShown

        function cleanup() {
            Theme.dark = false
        }

        // An owner holding `note`, with the caret at `caret` in its text area.
        function open(component, note, caret, properties) {
            const owner = createTemporaryObject(component, host, Object.assign({ note: note }, properties || {}))
            verify(owner)
            const area = owner.component.textArea
            area.forceActiveFocus()
            area.cursorPosition = caret
            waitForRendering(area)
            return owner
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_showsTheCharactersInTheUniformStyle_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }

        function test_showsTheCharactersInTheUniformStyle(data) {
            Theme.dark = data.dark
            const owner = open(editorOwner, testNotes.styledNote("Ana 😀 Ben"), 0)
            const area = owner.component.textArea
            compare(area.text, "Ana 😀 Ben")
            compare(area.textFormat, TextEdit.PlainText)
            verify(Qt.colorEqual(area.color, "black"))
            compare(area.font.pixelSize, 20)
            compare(area.font.bold, false)
            compare(area.font.italic, false)
            compare(area.font.underline, false)
            compare(area.Accessible.name, "Notes")
            // No inset around the text: the first line starts at the top left.
            compare([area.topPadding, area.bottomPadding, area.leftPadding, area.rightPadding], [0, 0, 0, 0])
            compare(owner.component.contentY, 0)
            // Showing the note is not an edit.
            compare(owner.edits, 0)
        }

        function test_returnContinuesTheList() {
            const owner = open(editorOwner, testNotes.plainNote("• milk"), 6)
            const area = owner.component.textArea
            keyClick(Qt.Key_Return)
            compare(area.text, "• milk\n• ")
            compare(area.cursorPosition, 9)
            compare(testNotes.textOf(owner.note), "• milk\n• ")
            verify(testNotes.isUniform(owner.note))
            // Typing goes on after the new bullet and space.
            type("eggs")
            compare(testNotes.textOf(owner.note), "• milk\n• eggs")
            compare(area.cursorPosition, 13)
        }

        function test_returnOnAnEmptyItemEndsTheList() {
            const owner = open(editorOwner, testNotes.plainNote("• milk"), 6)
            const area = owner.component.textArea
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            compare(area.text, "• milk\n\n")
            compare(area.cursorPosition, 8)
            type("Call")
            compare(testNotes.textOf(owner.note), "• milk\n\nCall")
        }

        function test_returnOnAnEmptyItemWithTextAfter() {
            const owner = open(editorOwner, testNotes.plainNote("• milk\n• \nCall Ana"), 9)
            const area = owner.component.textArea
            keyClick(Qt.Key_Enter)
            compare(area.text, "• milk\n\n\nCall Ana")
            compare(area.cursorPosition, 8)
            type("x")
            compare(testNotes.textOf(owner.note), "• milk\n\nx\nCall Ana")
        }

        function test_ordinaryReturn_data() {
            return [
                { tag: "hyphen", note: "- milk", caret: 6, after: "- milk\n", caretAfter: 7 },
                { tag: "bare bullet first in the text", note: "•", caret: 1, after: "•\n", caretAfter: 2 },
                { tag: "very start, before an item", note: "• milk", caret: 0, after: "\n• milk", caretAfter: 1 },
                { tag: "very end of a plain text", note: "Call Ana", caret: 8, after: "Call Ana\n", caretAfter: 9 }
            ]
        }

        function test_ordinaryReturn(data) {
            const owner = open(editorOwner, testNotes.plainNote(data.note), data.caret)
            const area = owner.component.textArea
            keyClick(Qt.Key_Return)
            compare(area.cursorPosition, data.caretAfter)
            compare(testNotes.textOf(owner.note), data.after)
        }

        function test_shiftReturnIsLeftToTheTextArea() {
            const owner = open(editorOwner, testNotes.plainNote("• milk"), 6)
            const area = owner.component.textArea
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(area.cursorPosition, 7)
            compare(testNotes.textOf(owner.note), "• milk\u2028")
        }

        function test_aLaterEditStoresTheNoteWithoutItsStyling() {
            const owner = open(editorOwner, testNotes.styledNote("Ana 😀 Ben"), 10)
            type("!")
            compare(testNotes.textOf(owner.note), "Ana 😀 Ben!")
            verify(testNotes.isUniform(owner.note))
            compare(owner.edits, 1)
        }

        function test_writingBackKeepsTheCaret() {
            const owner = open(editorOwner, testNotes.plainNote("• milk"), 3)
            const area = owner.component.textArea
            type("o")
            compare(testNotes.textOf(owner.note), "• moilk")
            compare(area.cursorPosition, 4)
        }

        function test_aNewNoteFromTheOwnerIsShown() {
            const owner = open(editorOwner, testNotes.plainNote("• milk"), 6)
            const area = owner.component.textArea
            owner.note = testNotes.plainNote("")
            compare(area.text, "")
            owner.note = undefined
            compare(area.text, "")
            owner.note = testNotes.styledNote("Call Ana")
            compare(area.text, "Call Ana")
            compare(owner.edits, 0)
        }

        function test_readOnlyViewTakesNoTyping() {
            const owner = open(viewOwner, testNotes.styledNote("• milk"), 6)
            const view = owner.component
            const area = view.textArea
            verify(area.readOnly)
            verify(view.interactive)
            keyClick(Qt.Key_Return)
            type("x")
            compare(area.text, "• milk")
            compare(owner.edits, 0)
        }

        function test_editableViewContinuesTheList() {
            const owner = open(viewOwner, testNotes.plainNote("• milk"), 6, { readOnly: false })
            const view = owner.component
            const area = view.textArea
            verify(!view.interactive)
            keyClick(Qt.Key_Return)
            compare(area.text, "• milk\n• ")
            compare(area.cursorPosition, 9)
            compare(testNotes.textOf(owner.note), "• milk\n• ")
        }

        function test_editorScrollsALongNote() {
            const lines = []
            for (let i = 0; i < 60; ++i)
                lines.push("• item " + i)
            const owner = open(editorOwner, testNotes.plainNote(lines.join("\n")), 0)
            const editor = owner.component
            verify(editor.contentHeight > editor.height)
            // Typing at the end brings the caret into view.
            editor.textArea.cursorPosition = editor.textArea.length
            keyClick(Qt.Key_Return)
            tryVerify(() => editor.contentY > 0)
            compare(testNotes.textOf(owner.note), lines.join("\n") + "\n• ")
        }
    }
}

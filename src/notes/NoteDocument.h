#pragma once

#include <QString>
#include <optional>

class QTextDocument;

// A note in the QTextDocument of a plain-text text area. The document keeps paragraphs
// apart by its own separator; the note's text has "\n" there.
namespace NoteDocument {

// Shows `text` as the document's whole content, replacing what it held (and its undo
// history). Line breaks \r\n, \r and U+2029 become paragraph breaks, so they read back as
// "\n"; every other character reads back as it was.
void setText(QTextDocument &document, const QString &text);

// The note's text as the document holds it.
QString text(const QTextDocument &document);

// Return typed over the selection [selectionStart, selectionEnd): applies the list rule as
// one undoable edit and gives the caret to set, or nothing when Return is an ordinary line
// break for the text area to insert. Reads only the caret's paragraph.
std::optional<int> typeReturn(QTextDocument &document, int selectionStart, int selectionEnd);

} // namespace NoteDocument

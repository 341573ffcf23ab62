#include "notes/NoteDocument.h"

#include "notes/NoteListRules.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace NoteDocument {

void setText(QTextDocument &document, const QString &text)
{
    document.setPlainText(text);
}

QString text(const QTextDocument &document)
{
    // Not toPlainText(): that also turns no-break spaces and U+2028 into other characters.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

std::optional<int> typeReturn(QTextDocument &document, int selectionStart, int selectionEnd)
{
    if (selectionStart < 0 || selectionEnd < selectionStart || selectionEnd >= document.characterCount())
        return std::nullopt;
    const QTextBlock block = document.findBlock(selectionStart);
    // The rule reads the caret's line and the unit before it: the paragraph, preceded by
    // the break that ends the one above, if any.
    const bool first = !block.previous().isValid();
    const QString window = first ? block.text() : u'\n' + block.text();
    const int offset = block.position() - (first ? 0 : 1);
    const std::optional<NoteListRules::ListEdit> edit =
        NoteListRules::continueList(window, {selectionStart - offset, selectionEnd - selectionStart}, u"\n");
    if (!edit)
        return std::nullopt;

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(int(edit->range.start) + offset);
    cursor.setPosition(int(edit->range.end()) + offset, QTextCursor::KeepAnchor);
    cursor.insertText(edit->text);
    cursor.endEditBlock();
    return int(edit->caret) + offset;
}

} // namespace NoteDocument

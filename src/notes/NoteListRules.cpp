/*
 * Finds the line around the caret and decides from its trimmed text whether Return continues a
 * bullet list, ends it or is left to the editor.
 */
#include "notes/NoteListRules.h"

namespace NoteListRules {

namespace {
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}
} // namespace

QStringView currentLine(QStringView text, qsizetype position)
{
    if (position < 0 || position > text.size())
        return {};
    qsizetype start = position;
    // A position between \r and \n belongs to the line that the pair ends.
    if (start > 0 && start < text.size() && text[start] == u'\n' && text[start - 1] == u'\r')
        --start;
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    qsizetype end = position;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    if (end < text.size())
        end += text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
    return text.sliced(start, end - start);
}

std::optional<ListEdit> continueList(QStringView text, TextRange proposed, QStringView replacement)
{
    if (replacement != u"\n")
        return std::nullopt;
    const QStringView line = currentLine(text, proposed.start);
    const QStringView item = line.trimmed();
    if (!item.startsWith(kBullet))
        return std::nullopt;
    // trimmed() returns a view into the same characters, so the pointer difference is the bullet's
    // index in `text`.
    const qsizetype bullet = item.data() - text.data();
    if (proposed.start <= bullet)
        return std::nullopt;
    // Trimming has dropped the space after a lone bullet, so "• a" counts 3 and continues, while
    // "• " counts 1.
    if (item.size() > 2)
        return ListEdit{proposed, kContinuation.toString(), proposed.start + kContinuation.size()};
    if (proposed.start < 2)
        return std::nullopt;
    // With "x\n• " and the caret at 4, units 2 and 3 become a line break, and the caret goes to 3.
    return ListEdit{{proposed.start - 2, 2}, QStringLiteral("\n"), proposed.start - 1};
}

} // namespace NoteListRules

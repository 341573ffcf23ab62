#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The one list rule of a note: Return typed on a line that starts with the bullet either
// continues the list with a new bullet or, on an empty item, ends it. Positions and lengths
// count UTF-16 code units, as QString and the text area do.
namespace NoteListRules {

inline constexpr QChar kBullet = QChar(0x2022);
// What Return inserts to continue a list: line break, bullet, space.
inline constexpr QStringView kContinuation = u"\n\u2022 ";

struct TextRange
{
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
};

// What the editor does instead of the typed text: replace `range` with `text`, then put
// the caret at `caret` with nothing selected.
struct ListEdit
{
    TextRange range;
    QString text;
    qsizetype caret = 0;
};

// The whole line holding `position`: from the character after the previous line break up
// to and including the next line break, if any. Line breaks are \n, \r, \r\n, U+0085,
// U+2028 and U+2029. Empty when `position` is outside the text.
QStringView currentLine(QStringView text, qsizetype position);

// What typing `replacement` over `proposed` does to a list; nothing when the text area
// should apply the typing itself (for Return, an ordinary line break). Only the line
// holding `proposed.start` and the unit before it are read, so `text` may be a window of a
// longer text that holds them (`proposed` may then end beyond it).
//  - Return after the bullet of an item with content inserts kContinuation over `proposed`.
//  - Return after the bullet of an empty item (the bullet alone, or with one character)
//    replaces the two units before the caret with a line break, so the item becomes an
//    empty line and the list ends; the caret then stands after that line break.
//  - Return with the caret at or before the bullet is an ordinary line break: the item
//    moves down as it is. (Continuing there would put a second bullet before the first,
//    and ending there would take the last character and line break of the line above.)
//    So is Return after a bullet that fewer than two units precede.
std::optional<ListEdit> continueList(QStringView text, TextRange proposed, QStringView replacement);

} // namespace NoteListRules

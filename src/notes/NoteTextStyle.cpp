/*
 * Gives the uniform note style as a font for display and as a single-run text.
 */
#include "notes/NoteTextStyle.h"

#include <QFontDatabase>

QFont NoteTextStyle::font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(int(kPointSize));
    return font;
}

AttributedText NoteTextStyle::styled(const QString &text)
{
    // Empty text carries no run, rather than one of length zero.
    if (text.isEmpty())
        return AttributedText();
    TextRun run;
    run.length = text.size();
    run.pointSize = kPointSize;
    run.color = color();
    return AttributedText(text, {run});
}

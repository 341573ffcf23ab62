#pragma once

#include "common/AttributedText.h"

#include <QColor>
#include <QFont>
#include <QString>

// The one style every note is shown and stored in, whatever styling its stored value
// carries: the system font at 20 points, in black. Black holds in the dark appearance too,
// because every screen puts the note on the note yellow ("FFFF99") in both appearances.
struct NoteTextStyle
{
    static constexpr qreal kPointSize = 20;

    // The system font at kPointSize, sized in pixels as the rest of the app's sizes are.
    static QFont font();
    static QColor color() { return QColor(Qt::black); }

    // `text` with the style over the whole of it, as a note is written back: one run whose
    // family is left empty, which readers take as the system font.
    static AttributedText styled(const QString &text);
};

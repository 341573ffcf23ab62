/*
 * Passes a palette's colour reading on to the shared free function.
 */
#include "Palette.h"

#include "ColorFromHex.h"

QColor Palette::colorFromHex(const QString &text) const
{
    // Without the leading :: the method would call itself.
    return ::colorFromHex(text);
}

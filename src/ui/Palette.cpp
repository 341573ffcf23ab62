/*
 * Forwards to the global colorFromHex(); without the ::, the method would call itself.
 */
#include "ui/Palette.h"

#include "common/ColorFromHex.h"

QColor Palette::colorFromHex(const QString &text) const
{
    return ::colorFromHex(text);
}

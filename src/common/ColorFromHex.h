#pragma once

#include <QColor>
#include <QString>

// Reads a colour written as hexadecimal text ("FFFF99", "#1C1C1E", "ABC", "80FF0000").
// Never rejects input: text it cannot use gives an almost black colour (1/255 per channel).
QColor colorFromHex(const QString &text);

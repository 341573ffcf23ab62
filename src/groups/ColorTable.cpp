/*
 * Keeps colour names and colour values in two lists matched by position, for C++ callers through
 * the namespace and for QML through the singleton. An entry added, moved or removed in one list
 * needs the same change in the other: "Teal" is at position 4, and so is its value.
 */
#include "groups/ColorTable.h"

const QStringList &colorTable::names()
{
    static const QStringList names = {
        QStringLiteral("Red"),  QStringLiteral("Orange"), QStringLiteral("Yellow"), QStringLiteral("Green"),
        QStringLiteral("Teal"), QStringLiteral("Blue"),   QStringLiteral("Indigo"), QStringLiteral("Purple"),
        QStringLiteral("Pink"), QStringLiteral("Gray"),   QStringLiteral("Brown"),  QStringLiteral("Black"),
    };
    return names;
}

const QList<QColor> &colorTable::colors()
{
    static const QList<QColor> colors = {
        QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x95, 0x00), QColor(0xFF, 0xCC, 0x00), QColor(0x34, 0xC7, 0x59),
        QColor(0x30, 0xB0, 0xC7), QColor(0x00, 0x7A, 0xFF), QColor(0x58, 0x56, 0xD6), QColor(0xAF, 0x52, 0xDE),
        QColor(0xFF, 0x2D, 0x55), QColor(0x8E, 0x8E, 0x93), QColor(0xA2, 0x84, 0x5E), QColor(0x00, 0x00, 0x00),
    };
    return colors;
}

int colorTable::indexOf(const QString &name)
{
    return int(names().indexOf(name));
}

QVariantList ColorTable::colors() const
{
    QVariantList list;
    for (const QColor &color : colorTable::colors())
        list.append(color);
    return list;
}

QColor ColorTable::colorNamed(const QString &name, const QColor &fallback) const
{
    // -1 must be caught before it is used as an index; "teal" in lower case gives the fallback
    // too.
    const int index = colorTable::indexOf(name);
    return index < 0 ? fallback : colorTable::colors()[index];
}

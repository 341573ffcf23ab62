/*
 * Holds the five palette colours as inline constants, one copy for the whole program, and offers
 * the same values to QML through the getters of a singleton.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The shared palette colours, made once, and the hex-colour reader, for C++ and QML alike.
namespace palette {
inline const QColor red = QColor::fromRgb(255, 79, 80);
inline const QColor yellow = QColor::fromRgb(255, 198, 56);
inline const QColor green = QColor::fromRgb(148, 213, 74);
inline const QColor blue = QColor::fromRgb(79, 192, 232);
inline const QColor purple = QColor::fromRgb(171, 146, 236);
} // namespace palette

// QML makes the single instance itself, through the constructor inherited from QObject. The
// properties are CONSTANT because the getters return fixed values, so bindings need no change
// signal; a colour that could change at run time would need one.
class Palette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor paletteRed READ paletteRed CONSTANT)
    Q_PROPERTY(QColor paletteYellow READ paletteYellow CONSTANT)
    Q_PROPERTY(QColor paletteGreen READ paletteGreen CONSTANT)
    Q_PROPERTY(QColor paletteBlue READ paletteBlue CONSTANT)
    Q_PROPERTY(QColor palettePurple READ palettePurple CONSTANT)

public:
    using QObject::QObject;

    QColor paletteRed() const { return palette::red; }
    QColor paletteYellow() const { return palette::yellow; }
    QColor paletteGreen() const { return palette::green; }
    QColor paletteBlue() const { return palette::blue; }
    QColor palettePurple() const { return palette::purple; }

    Q_INVOKABLE QColor colorFromHex(const QString &text) const;
};

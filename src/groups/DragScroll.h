#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A list scrolling by itself while something dragged is held near its top or bottom edge,
// so that a group can be carried past the cards on screen: the deeper into the edge band,
// the faster, and never past the list's ends.
class DragScroll : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The band along each edge, in points; a third of a list too short for two of them.
    static constexpr qreal kEdgeBand = 56;
    // Points per second at the edge itself and beyond it.
    static constexpr qreal kFastest = 900;

    // Points per second for a pointer at `y` over a list `height` tall: negative (up) near
    // the top, positive near the bottom, 0 in between.
    Q_INVOKABLE static qreal speed(qreal y, qreal height);
    // The list's contentY after `seconds` at `speed`, kept between `top` and `bottom` (the
    // positions that show the list's first and last rows).
    Q_INVOKABLE static qreal scrolled(qreal contentY, qreal speed, qreal seconds, qreal top, qreal bottom);
};

#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// The side menu's closing swipe: the menu follows a drag towards the leading edge, and
// closes when the drag ends if it would come to rest that way, judged from where it is and
// how fast it moves.
class MenuGesture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int minimumDistance READ minimumDistance CONSTANT)

public:
    using QObject::QObject;

    // Movement, in points, before a touch on the menu counts as a drag.
    static constexpr int kMinimumDistance = 10;
    int minimumDistance() const { return kMinimumDistance; }

    // Where a drag that ends with `translation` (from its start) and `velocity` (points
    // per second) would come to rest, relative to its start.
    static QPointF predictedEndTranslation(QPointF translation, QPointF velocity);
    // Whether that resting point lies towards the leading (left) edge, where the menu is.
    Q_INVOKABLE static bool closesMenu(QPointF translation, QPointF velocity);
    // How far a menu `menuWidth` wide is pulled out of place by a drag of `translationX`:
    // towards the leading edge as far as the finger goes, until it is all off screen; never
    // the other way, where it is already all out.
    Q_INVOKABLE static qreal followedOffset(qreal translationX, qreal menuWidth);
};

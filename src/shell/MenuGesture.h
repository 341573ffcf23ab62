#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// The side menu's closing swipe: a drag on the menu closes it when it ends, if it would
// come to rest towards the leading edge, judged from where it is and how fast it moves.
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
};

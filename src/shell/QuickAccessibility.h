#pragma once

class QObject;
class QQuickItem;

// Qt Quick's accessibility object of `item`, the one QML's `Accessible` properties are set on;
// null when it has none.
QObject *accessibleAttached(const QObject *item);

// Whether Qt Quick gives `item` an accessibility interface of its own: it has its
// accessibility object, and is not ignored.
bool isAccessible(const QQuickItem *item);

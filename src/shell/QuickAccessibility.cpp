/*
 * Finds the accessibility object among an item's direct children and reads its ignored flag.
 */
#include "shell/QuickAccessibility.h"

#include <QQuickItem>

QObject *accessibleAttached(const QObject *item)
{
    for (QObject *child : item->children()) {
        // Matched by name, since Qt declares this class only in private headers.
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool isAccessible(const QQuickItem *item)
{
    const QObject *attached = accessibleAttached(item);
    return attached && !attached->property("ignored").toBool();
}

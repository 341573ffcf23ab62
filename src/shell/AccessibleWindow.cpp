#include "shell/AccessibleWindow.h"

#include "shell/ModalLayer.h"
#include "shell/QuickAccessibility.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <algorithm>

namespace {
QList<QQuickItem *> inPaintingOrder(QList<QQuickItem *> items)
{
    // The sort has to be stable: items of equal z are painted in child order. Items with z 0, 1, 0
    // come out as first, third, second.
    std::stable_sort(items.begin(), items.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return items;
}

// The nearest items under `item` with interfaces of their own, as Qt Quick finds them.
void collectAccessible(QQuickItem *item, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : inPaintingOrder(item->childItems())) {
        // The search stops at an accessible item, since what lies under it belongs to that item's
        // own interface. Plain layout items are looked through.
        if (isAccessible(child))
            found.append(child);
        else
            collectAccessible(child, found);
    }
}

// `item` when it has an interface of its own, else the nearest items under it that do.
QList<QQuickItem *> accessibleAt(QQuickItem *item)
{
    if (isAccessible(item))
        return {item};
    QList<QQuickItem *> found;
    collectAccessible(item, found);
    return found;
}

// The topmost popup showing in `window`, if any: popups are drawn on the window's overlay.
QQuickItem *topPopup(const QQuickWindow *window)
{
    QQuickItem *top = nullptr;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        // Going from bottom to top, each visible popup replaces the one before, so the last one
        // left is the topmost.
        for (QQuickItem *popup : inPaintingOrder(layer->childItems())) {
            if (popup->inherits("QQuickPopupItem") && popup->isVisible())
                top = popup;
        }
    }
    return top;
}

QAccessibleInterface *windowInterface(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<QQuickWindow *>(object))
        return new AccessibleWindow(window);
    // Null leaves every other kind of object to the factories Qt has besides this one.
    return nullptr;
}
} // namespace

AccessibleWindow::AccessibleWindow(QQuickWindow *window) : QAccessibleObject(window)
{
    m_shownLayer = topLayer();
    for (QQuickItem *item : topItems())
        m_shownItems.append(item);
    // Nothing tells when a popup or a layer comes or goes, but a frame is drawn each time:
    // the top is compared then, which costs a look at the overlay's few children.
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] { announceTopChange(); });
}

QQuickItem *AccessibleWindow::topLayer() const
{
    const QQuickWindow *shown = quickWindow();
    if (QQuickItem *popup = topPopup(shown))
        return popup;
    if (QQuickItem *layer = ModalLayer::activeLayer(shown))
        return layer;
    return shown->contentItem();
}

void AccessibleWindow::announceTopChange()
{
    QQuickItem *layer = topLayer();
    if (layer == m_shownLayer)
        return;
    m_shownLayer = layer;
    const QList<QQuickItem *> now = topItems();
    // Qt 6.4 passes a child's coming and going on to AT-SPI as a change of its parent's
    // children, the window here, and has no event for the children changing as a whole.
    for (const QPointer<QQuickItem> &item : std::as_const(m_shownItems)) {
        if (item && !now.contains(item.get())) {
            QAccessibleEvent left(item.get(), QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&left);
        }
    }
    QList<QPointer<QQuickItem>> shown;
    for (QQuickItem *item : now) {
        if (!m_shownItems.contains(item)) {
            QAccessibleEvent came(item, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&came);
        }
        shown.append(item);
    }
    m_shownItems = shown;
}

// May be called repeatedly. Qt caches interfaces, so a window that was asked for earlier keeps the
// one it has: call this before windows are shown.
void AccessibleWindow::install()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(windowInterface);
    installed = true;
}

QQuickWindow *AccessibleWindow::quickWindow() const
{
    // The cast holds because the constructor takes nothing but a QQuickWindow.
    return static_cast<QQuickWindow *>(object());
}

QList<QQuickItem *> AccessibleWindow::topItems() const
{
    return accessibleAt(topLayer());
}

QWindow *AccessibleWindow::window() const
{
    return quickWindow();
}

QAccessibleInterface *AccessibleWindow::parent() const
{
    return QAccessible::queryAccessibleInterface(qApp);
}

QAccessibleInterface *AccessibleWindow::child(int index) const
{
    const QList<QQuickItem *> items = topItems();
    return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
}

int AccessibleWindow::childCount() const
{
    return int(topItems().size());
}

int AccessibleWindow::indexOfChild(const QAccessibleInterface *child) const
{
    // An object that is no QQuickItem casts to null, which is never in the list, so it gives -1.
    // So does an item deeper down than the direct children.
    return child ? int(topItems().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
}

QAccessibleInterface *AccessibleWindow::focusChild() const
{
    QQuickItem *focused = quickWindow()->activeFocusItem();
    // Focus may sit on an inner item without an interface, so the nearest accessible ancestor
    // stands for it. Null when there is none up to the root.
    while (focused && !isAccessible(focused))
        focused = focused->parentItem();
    return focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
}

QAccessibleInterface *AccessibleWindow::childAt(int x, int y) const
{
    const QList<QQuickItem *> items = topItems();
    // Backwards through the painting order, so that where items overlap the one drawn on top is
    // found.
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        QAccessibleInterface *child = QAccessible::queryAccessibleInterface(*item);
        if (child && child->rect().contains(x, y))
            return child;
    }
    return nullptr;
}

QString AccessibleWindow::text(QAccessible::Text type) const
{
    return type == QAccessible::Name ? quickWindow()->title() : QString();
}

QRect AccessibleWindow::rect() const
{
    // In screen coordinates and without the window frame.
    return quickWindow()->geometry();
}

QAccessible::Role AccessibleWindow::role() const
{
    return QAccessible::Window;
}

QAccessible::State AccessibleWindow::state() const
{
    QAccessible::State state;
    state.active = quickWindow()->isActive();
    state.invisible = !quickWindow()->isVisible();
    return state;
}

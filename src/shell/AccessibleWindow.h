#pragma once

#include <QAccessibleObject>
#include <QPointer>
#include <QQuickWindow>

// What a screen reader finds in one of the app's windows. While a popup or a marked layer
// (ModalLayer) is on top, it is all the reader finds: the page under a sheet, an alert or
// the open side menu is left out, as a sighted user cannot reach it either. Otherwise the
// window's items, as Qt Quick gives them. Qt 6.4 lists every item of the window whatever
// covers it. When what is on top changes, the reader is told that the window's children
// changed, so that one that keeps a copy of the tree reads it again.
class AccessibleWindow : public QAccessibleObject
{
public:
    explicit AccessibleWindow(QQuickWindow *window);

    // Makes this the interface of every Qt Quick window of the application.
    static void install();

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // The items a reader finds at the top of the window, in painting order.
    QList<QQuickItem *> topItems() const;

private:
    QQuickWindow *quickWindow() const;
    // The popup or marked layer on top, or the window's content item.
    QQuickItem *topLayer() const;
    // Tells the reader which items came to the top and which left it, if the top changed.
    void announceTopChange();

    QPointer<QQuickItem> m_shownLayer;
    QList<QPointer<QQuickItem>> m_shownItems;
};

#pragma once

#include <QAccessibleObject>
#include <QQuickWindow>

// What a screen reader finds in one of the app's windows. While a popup or a marked layer
// (ModalLayer) is on top, it is all the reader finds: the page under a sheet, an alert or
// the open side menu is left out, as a sighted user cannot reach it either. Otherwise the
// window's items, as Qt Quick gives them. Qt 6.4 lists every item of the window whatever
// covers it.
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
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Marks an item that, while active, is the only part of its window a screen reader should
// find: a side menu over the page, say. Popups (sheets, alerts, menus) are such layers
// without being marked. Read by AccessibleWindow.
class ModalLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)

public:
    explicit ModalLayer(QObject *parent = nullptr);
    ~ModalLayer() override;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool active() const { return m_active; }
    void setActive(bool active);

    // The active layer of `window`, if one is marked and visible.
    static QQuickItem *activeLayer(const QQuickWindow *window);

signals:
    void changed();

private:
    QPointer<QQuickItem> m_item;
    bool m_active = false;
};

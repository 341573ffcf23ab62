/*
 * Lists each ModalLayer from construction to destruction, and searches that list whenever
 * activeLayer() is asked about a window.
 */
#include "shell/ModalLayer.h"

#include <QList>
#include <QQuickWindow>

namespace {
// Every layer that exists, in the order they were made.
QList<ModalLayer *> &layers()
{
    static QList<ModalLayer *> all;
    return all;
}
} // namespace

ModalLayer::ModalLayer(QObject *parent) : QObject(parent)
{
    layers().append(this);
}

ModalLayer::~ModalLayer()
{
    layers().removeAll(this);
}

void ModalLayer::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    m_item = item;
    emit changed();
}

void ModalLayer::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit changed();
}

QQuickItem *ModalLayer::activeLayer(const QQuickWindow *window)
{
    // If two layers qualify, the one made earlier wins. An item deleted before its layer leaves
    // the QPointer null, and the layer is passed over.
    for (const ModalLayer *layer : std::as_const(layers())) {
        if (layer->m_active && layer->m_item && layer->m_item->window() == window && layer->m_item->isVisible())
            return layer->m_item;
    }
    return nullptr;
}
